// A canvas tool that works on target colliders: the targets take part in
// physics queries only while the tool is held, and every pointer move during
// which the tool's trigger point lies over a remaining target is reported as a
// hover (onHoverCollisionsEvt). currentCollider names the target hovered last;
// RemoveCurrentCollider retires it and calls back when none remains.
//
// Note: a release, and every later return home, raises onToolEnd twice.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Event.h"
#include "game/tools/BaseTool.h"
#include "game/tools/DragTypes.h"

namespace engine {
class AudioSource;
class Collider2D;
class ParticleSystem;
}  // namespace engine

namespace game {

class CollisionTriggerTool : public BaseTool {
public:
    bool sendHoverEvtOnce = false;
    std::vector<engine::Ref<engine::Collider2D>> colliders;   // scene targets
    std::vector<engine::Ref<engine::Collider2D>> _colliders;  // remaining targets, in order
    engine::Ref<engine::Transform> collidersContainer;
    engine::Ref<engine::ParticleSystem> dragingParticle;
    engine::Ref<engine::ParticleSystem> hoverParticle;
    engine::Ref<engine::AudioSource> hoverAudio;
    int m_sendCount = 0;
    engine::Ref<engine::Collider2D> m_currentCollider;
    int targetColliderCount = 0;
    int totalColliderCount = 0;
    engine::Event<> m_onHoverCollisions;
    engine::Event<> m_onHoverOutCollisions;
    engine::Event<> m_onStayInCollisions;
    bool m_isStayInTarget = false;

    engine::Collider2D* currentCollider() const;
    engine::Event<>& onHoverCollisionsEvt() { return m_onHoverCollisions; }
    engine::Event<>& onHoverOutCollisionsEvt() { return m_onHoverOutCollisions; }
    engine::Event<>& onStayInCollisionsEvt() { return m_onStayInCollisions; }

    void Start() override;
    void ResetStatus() override;
    void InitStatus() override {}
    void OnDragToolBegin(CanvasDrag* drag, engine::PointerEventData* eventData) override;
    void OnDragToolEnd(CanvasDrag* drag, engine::PointerEventData* eventData) override;
    // Messages from the drag ("OnToolHover" with every collider under the
    // trigger point, "OnToolHoverOut" when there is none).
    virtual void OnToolHover(ColliderArray cols);
    virtual void OnToolHoverOut();
    void Update() override;

    int GetCollidersCount() const { return static_cast<int>(_colliders.size()); }
    // The new target's enabled state is left alone; an indicator joins the dragging hints.
    void AddCollider(engine::Collider2D* col, engine::GameObject* indicator = nullptr);
    // Retires the current target (nothing without one); the callback runs when
    // that leaves no target.
    void RemoveCurrentCollider(std::function<void()> callback = nullptr, bool destroy = false);
    void RemoveTargetCollider(engine::Collider2D* col, std::function<void()> callback = nullptr, bool destroy = false);

    static void Describe(engine::TypeInfo<CollisionTriggerTool>& t);

private:
    void SetTargetsEnabled(bool on);
    bool IsRemainingTarget(const engine::Collider2D* c) const;
};

}  // namespace game
