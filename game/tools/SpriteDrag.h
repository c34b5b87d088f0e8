// Drags a world sprite: reads the primary pointer each frame, picks its sprite
// with a 2D query under the pointer, follows with a damping that grows each
// frame, lifts the sprite in the sorting order while dragged, sends hover and
// drop messages by name to the colliders under its trigger point, and returns
// the sprite home with one of seven back effects.
#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "game/tools/BaseDrag.h"
#include "game/tools/DragTypes.h"

namespace engine {
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace game {

class SpriteDrag : public BaseDrag {
public:
    SpriteDrag() : BaseDrag(0.5f, {0.5f, 0.5f}) {}

    using DragValidCheck = PredicateList<>;
    using DragAction = engine::Event<SpriteDrag*>;

    engine::Vector3 m_dragOffset;
    engine::Vector3 m_screenPosition;
    engine::Vector3 m_currentPosition;
    engine::Vector3 m_mousePressPosition;
    float m_downTime = 0;
    bool m_isPauseDrag = false;
    std::string m_sortLayerName;

    engine::Ref<engine::Transform> dragTarget;  // unset: own transform
    int dragRayCastMask = ~0;
    int dropRayCastMask = ~0;
    bool dragCheckCanvas = true;
    bool dragIgnoreTop = true;
    bool dropIgnoreBottom = true;
    std::string dragSortLayerName;  // empty: the first-frame layer
    int dragChangeOrder = 0;

    DragAction OnPrevBeginDragAction;
    DragAction OnBeginDragAction;
    DragAction OnDragAction;
    DragAction OnEndDragAction;
    DragAction OnTweenStartAction;
    DragAction OnTweenBackAction;
    DragAction OnTweenBackActionOnce;  // emptied after each use
    DragValidCheck DragValidCheckEvent;

    bool moveEnable = true;
    bool m_touchEnable = true;
    engine::Ref<engine::SpriteRenderer> spriteRender;

    // ---- properties ----
    float mouseDownTime() const { return m_downTime; }
    engine::Vector3 mousePressPosition() const { return m_mousePressPosition; }
    // A world position: the home of the back effects.
    engine::Vector3 cachePosition() const { return m_cachePosition; }
    void cachePosition(engine::Vector3 p) { m_cachePosition = p; }
    engine::Vector3 cacheScale() const { return m_cacheScale; }
    void cacheScale(engine::Vector3 s) { m_cacheScale = s; }
    bool touchEnable() const { return m_touchEnable; }
    void touchEnable(bool on) { m_touchEnable = on; }

    // ---- operations ----
    void SetDefaultPosition();
    void BackPosition();
    void BackPosition(DragBackEffect effect, float during);
    void PauseDragState();
    void ResumeDragState();
    void EndDragAndBackPosition();
    void EndDragAndBackPosition(engine::Vector3 worldPos);

    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool focus) override;

    static void Describe(engine::TypeInfo<SpriteDrag>& t);

private:
    engine::Transform* dragTransform() const override;
    bool PickedAtPointer() const;
    bool MovedSincePress() const;  // the finger has left the point it pressed
    void HandleDrag();
    void BeginDrag();
    void Release();
    ColliderArray Query() const;
    void SetDragSorting(bool dragged);
    void BackEvents();
    engine::Vector3 PointerWorld(float depth) const;
    void Prepare();
    bool prepared_ = false;
    bool sortingLifted_ = false;  // the drag's sorting layer and order are applied
};

}  // namespace game
