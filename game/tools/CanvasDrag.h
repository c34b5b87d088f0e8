// Drags a UI element on the canvas: picks it up at the touch (or at the drag
// threshold), lifts it under a dragging parent, follows the finger with a
// damping that grows each frame, sends hover and drop messages by name to the
// colliders under its trigger point, and on release leaves it where it was
// dropped or sends it home with one of seven back effects.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/tween/Ease.h"
#include "engine/ui/EventSystem.h"
#include "game/tools/DragTypes.h"

namespace engine {
class Camera;
class RectTransform;
class Transform;
}  // namespace engine

namespace game {

class CanvasDrag : public engine::Behaviour,
                   public engine::IBeginDragHandler,
                   public engine::IEndDragHandler,
                   public engine::IDragHandler,
                   public engine::IPointerDownHandler,
                   public engine::IPointerUpHandler {
public:
    enum class DragBackEffect {
        None = 0,            // as Immediately
        Immediately = 1,     // snap home at once
        TweenPosition = 2,   // tween position, scale and rotation home
        TweenScale = 3,      // appear at home at scale 0 and grow
        ScaleDestroy = 4,    // shrink where it is, then destroy
        FadeOutDestroy = 5,  // fade out where it is, then destroy
        Destroy = 6,         // destroy at once
    };
    enum class TriggerType { Point = 0, Circle = 1, Range = 2 };

    // Takes the pointer data (null never reaches a predicate) and may refuse.
    using DragValidCheck = PredicateList<engine::PointerEventData*>;
    // (drag, pointer data); the pointer data is null for the end event of a
    // return home or of a loss of focus.
    using PointerAction = engine::Event<CanvasDrag*, engine::PointerEventData*>;
    using DragAction = engine::Event<CanvasDrag*>;

    // ---- pose caches ----
    engine::Vector3 m_cachePosition;
    engine::Vector3 m_cacheScale;
    engine::Vector3 m_cacheRotation;
    int m_cacheIndex = 0;
    engine::Vector3 m_defaultPosition;
    engine::Vector3 m_defaultScale;
    engine::Vector3 m_defaultRotation;
    int m_defaultIndex = 0;
    float m_dragMoveDamp = 0;
    engine::Vector3 m_worldPos;
    engine::Vector3 m_touchDownTargetOffset;
    engine::Ref<engine::Transform> m_parent;
    bool m_isDown = false;
    bool m_isDragging = false;
    bool m_dragValid = false;
    bool m_canDrag = true;
    bool m_isBacking = false;

    // ---- scene settings ----
    engine::Ref<engine::RectTransform> dragTarget;  // unset: own rect transform
    engine::Ref<engine::Camera> rayCastCamera;      // unset: main camera
    int rayCastMask = 1;                            // layer 0 only
    float raycastDepth = 100;
    bool isDragOriginPoint = false;
    engine::Vector2 dragOffset{0, 0};  // hundredths of a world unit
    float dragOffsetZ = 0;
    float dragChangeScale = 1;  // 0: no scale tween
    float dragChangeRotate = 0;
    engine::Ref<engine::Transform> dragingParentNode;
    std::string dragingParent = "Canvas";
    bool dragOnPointerDown = true;
    engine::Ref<engine::Transform> triggerPos;  // unset: dragTarget
    TriggerType triggerType = TriggerType::Point;
    float triggerRadius = 1;
    engine::Vector2 triggerRange{1, 1};
    bool sendHoverEvent = false;
    std::string onHoverMethodName = "OnHover";
    std::string onHoverOutMethodName = "OnHoverOut";
    std::string onDropMethodName = "OnDrop";
    bool releaseAutoBack = false;
    DragBackEffect backEffect = DragBackEffect::None;
    float backDuring = 0.5f;
    engine::Ease tweenEase = engine::Ease::Linear;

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
    bool isDragging() const { return m_isDragging && m_isDown; }
    bool canDrag() const { return m_canDrag; }
    // Off also ends the current hold (no end event).
    void canDrag(bool value);
    engine::Vector3 dragTargetWorldPos() const { return m_worldPos; }
    void dragTargetWorldPos(engine::Vector3 p) { m_worldPos = p; }
    // Element world position minus trigger world position.
    engine::Vector3 orginToTriggerOffset() const;

    // ---- operations ----
    void SetDefaultPosition();
    void SetDefaultRotation();
    void SetDefaultScale();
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
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationFocus(bool focus) override;

    static void Describe(engine::TypeInfo<CanvasDrag>& t);

private:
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

template <>
struct engine::EnumNames<game::CanvasDrag::DragBackEffect> {
    static const std::vector<std::pair<const char*, int>>* names();
};
template <>
struct engine::EnumNames<game::CanvasDrag::TriggerType> {
    static const std::vector<std::pair<const char*, int>>* names();
};
