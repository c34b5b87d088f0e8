// World-sprite tools beside a SpriteDrag. SpriteCollisionTriggerTool: enables
// its target colliders while the sprite is held and reports a hover when the
// first collider under the trigger point is a target. SpriteDragTool: keeps the
// dragged sprite inside a zone and reports each step longer than moveDistance.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "game/tools/DragTypes.h"

namespace engine {
class Collider2D;
class GameObject;
class ParticleSystem;
class Sprite;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace game {

class SpriteDrag;

// What both sprite tools show and sound while held: a particle, the dragging
// hints in place of the resting ones, and at pick-up a one-shot, a loop and a
// voice; at release the particle and the loops stop.
struct SpriteToolFeedback {
    std::string beginDragSoundPath;
    std::string draggingSoundPath;
    std::string hoverSoundPath;
    std::string startDragSoundTipPath;
    engine::Ref<engine::ParticleSystem> dragingParticle;
    engine::Ref<engine::Transform> tips;
    engine::Ref<engine::Transform> draggingTips;

    void ShowPickUp() const;
    void EndPickUp() const;
    // The fields' scene keys, for the tools' own Describe.
    template <class T>
    static void DescribeFeedback(engine::TypeInfo<T>& t);
};

class SpriteCollisionTriggerTool : public engine::Behaviour, public SpriteToolFeedback {
public:
    engine::Ref<engine::Sprite> usedSprite;
    engine::Ref<engine::GameObject> shadow;
    std::vector<engine::Ref<engine::Collider2D>> cols;
    bool sendHoverOnce = false;
    engine::Ref<SpriteDrag> m_drag;
    bool m_isSendedHover = false;
    engine::Event<> m_onHover;
    engine::Event<> m_onBeginDrag;
    engine::Event<> m_onEndDrag;
    engine::Ref<engine::Collider2D> m_hoverCollider2D;
    engine::Ref<engine::SpriteRenderer> m_render;
    engine::Ref<engine::Sprite> m_default;

    engine::Event<>& onHover() { return m_onHover; }
    engine::Event<>& onBeginDrag() { return m_onBeginDrag; }
    engine::Event<>& onEndDrag() { return m_onEndDrag; }
    engine::Collider2D* hoverCollider2D() const;
    engine::Sprite* defaultSprite() const;

    void Start() override;
    virtual void OnTweenBackAction(SpriteDrag* drag);
    virtual void OnToolHoverObject(engine::GameObject*) {}
    virtual void OnToolHover(ColliderArray colliders);
    virtual void OnToolHoverOut();
    virtual void OnBeginDragAction(SpriteDrag* drag);
    virtual void OnEndDragAction(SpriteDrag* drag);
    void OnDisable() override;
    void OnDestroy() override;
    static void Describe(engine::TypeInfo<SpriteCollisionTriggerTool>& t);
};

class SpriteDragTool : public engine::Behaviour, public SpriteToolFeedback {
public:
    engine::Ref<SpriteDrag> m_drag;
    engine::Ref<engine::Sprite> usedSprite;
    engine::Event<> m_onDragMove;
    engine::Ref<engine::Collider2D> dragZone;
    float moveDistance = 0.02f;
    engine::Vector2 m_dragPos;
    engine::Ref<engine::Sprite> m_defaultSprite;
    engine::Ref<engine::SpriteRenderer> m_sr;

    engine::Event<>& onDragMove() { return m_onDragMove; }

    void Start() override;
    virtual void OnDragAction(SpriteDrag* drag);
    virtual void OnBeginDragAction(SpriteDrag* drag);
    virtual void OnEndDragAction(SpriteDrag* drag);
    void OnDisable() override;
    void OnDestroy() override;
    static void Describe(engine::TypeInfo<SpriteDragTool>& t);
};

}  // namespace game
