// Drags a UI element on the canvas: picks it up at the touch (or at the drag
// threshold), lifts it under a dragging parent, follows the finger with a
// damping that grows each frame, sends hover and drop messages by name to the
// colliders under its trigger point, and on release leaves it where it was
// dropped or sends it home with one of seven back effects.
#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/ui/EventSystem.h"
#include "game/tools/BaseDrag.h"
#include "game/tools/DragTypes.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

namespace game {

class CanvasDrag : public BaseDrag,
                   public engine::IBeginDragHandler,
                   public engine::IEndDragHandler,
                   public engine::IDragHandler,
                   public engine::IPointerDownHandler,
                   public engine::IPointerUpHandler {
public:
    CanvasDrag() : BaseDrag(1, {1, 1}) {}

    // Takes the pointer data (null never reaches a predicate) and may refuse.
    using DragValidCheck = PredicateList<engine::PointerEventData*>;
    // (drag, pointer data); the pointer data is null for the end event of a
    // return home or of a loss of focus.
    using PointerAction = engine::Event<CanvasDrag*, engine::PointerEventData*>;
    using DragAction = engine::Event<CanvasDrag*>;

    // ---- pose caches ----
    int m_cacheIndex = 0;
    int m_defaultIndex = 0;
    engine::Vector3 m_worldPos;
    engine::Vector3 m_touchDownTargetOffset;
    engine::Ref<engine::Transform> m_parent;
    bool m_dragValid = false;
    bool m_isBacking = false;

    // ---- scene settings ----
    engine::Ref<engine::RectTransform> dragTarget;  // unset: own rect transform
    int rayCastMask = 1;                            // layer 0 only
    float raycastDepth = 100;
    engine::Ref<engine::Transform> dragingParentNode;
    std::string dragingParent = "Canvas";
    bool dragOnPointerDown = true;

    // ---- handler lists (code subscribers) ----
    PointerAction OnPrevBeginDragAction;
    PointerAction OnBeginDragAction;
    PointerAction OnDragAction;
    DragAction OnDragTargetMoveAction;
    PointerAction OnEndDragAction;
    DragAction OnTweenStartAction;
    DragAction OnTweenOverAction;
    DragAction OnTweenOverActionOnce;  // emptied after each use
    DragValidCheck DragValidCheckEvent;
    DragValidCheck MoveValidCheckEvent;

    // ---- properties ----
    engine::Transform* prevParent() const;
    engine::Vector3 dragTargetWorldPos() const { return m_worldPos; }
    void dragTargetWorldPos(engine::Vector3 p) { m_worldPos = p; }

    // ---- operations ----
    void SetDefaultPosition();
    void SetDefaultIndex();
    void BackPosition();
    void BackPosition(DragBackEffect effect, float during);

    // ---- canvas pointer notifications (pointer up acts as end drag) ----
    void OnBeginDrag(engine::PointerEventData* eventData) override;
    void OnEndDrag(engine::PointerEventData* eventData) override;
    void OnDrag(engine::PointerEventData* eventData) override;
    void OnPointerDown(engine::PointerEventData* eventData) override;
    void OnPointerUp(engine::PointerEventData* eventData) override;

    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool focus) override;

    static void Describe(engine::TypeInfo<CanvasDrag>& t);

private:
    engine::Transform* dragTransform() const override;
    void Release(engine::PointerEventData* eventData);
    // The pointer's screen point on the element's plane (world space).
    engine::Vector3 ProjectPointer(engine::Vector2 screen) const;
    engine::Vector3 FollowPoint(engine::Vector2 screen) const;
    // Runs the hover or drop query; false when nothing was found.
    bool SendQuery(const std::string& method);
    void ReturnToParent();
    void FinishBack(bool clearBacking);
    void Prepare();
    bool prepared_ = false;
    bool hasCache_ = false;  // a drag has begun, so the pose cache is filled
};

}  // namespace game
