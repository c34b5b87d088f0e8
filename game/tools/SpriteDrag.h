// Drags a world sprite: reads the primary pointer each frame, picks its sprite
// with a 2D query under the pointer, follows with a damping that grows each
// frame, lifts the sprite in the sorting order while dragged, sends hover and
// drop messages by name to the colliders under its trigger point, and returns
// the sprite home with one of seven back effects.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/tween/Ease.h"
#include "game/tools/DragTypes.h"

namespace engine {
class Camera;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace game {

class SpriteDrag : public engine::Behaviour {
public:
    enum class DragBackEffect {
        None = 0,
        Immediately = 1,
        TweenPosition = 2,
        TweenScale = 3,
        ScaleDestroy = 4,
        FadeOutDestroy = 5,
        Destroy = 6,
    };
    enum class TriggerType { Point = 0, Circle = 1, Range = 2 };
    using DragValidCheck = PredicateList<>;
    using DragAction = engine::Event<SpriteDrag*>;

    float m_dragMoveDamp = 0;
    engine::Vector3 m_cachePosition;  // world position: the home of the back effects
    engine::Vector3 m_cacheScale;
    engine::Vector3 m_cacheRotation;
    engine::Vector3 m_defaultPosition;
    engine::Vector3 m_defaultScale;
    engine::Vector3 m_defaultRotation;
    engine::Vector3 m_dragOffset;
    engine::Vector3 m_screenPosition;
    engine::Vector3 m_currentPosition;
    engine::Vector3 m_mousePressPosition;
    float m_downTime = 0;
    bool m_isDown = false;
    bool m_isDragging = false;
    bool m_canDrag = true;
    bool m_isPauseDrag = false;
    std::string m_sortLayerName;

    engine::Ref<engine::Transform> dragTarget;  // unset: own transform
    engine::Ref<engine::Camera> rayCastCamera;  // unset: main camera
    int dragRayCastMask = ~0;
    int dropRayCastMask = ~0;
    bool dragCheckCanvas = true;
    bool dragIgnoreTop = true;
    bool dropIgnoreBottom = true;
    bool isDragOriginPoint = false;
    engine::Vector2 dragOffset{0, 0};  // world units, only with isDragOriginPoint
    float dragOffsetZ = 0;
    float dragChangeScale = 1;
    float dragChangeRotate = 0;
    std::string dragSortLayerName;  // empty: the first-frame layer
    int dragChangeOrder = 0;
    engine::Ref<engine::Transform> triggerPos;  // unset: dragTarget
    TriggerType triggerType = TriggerType::Point;
    float triggerRadius = 0.5f;
    engine::Vector2 triggerRange{0.5f, 0.5f};
    bool sendHoverEvent = false;
    std::string onHoverMethodName = "OnHover";
    std::string onHoverOutMethodName = "OnHoverOut";
    std::string onDropMethodName = "OnDrop";
    bool releaseAutoBack = false;
    DragBackEffect backEffect = DragBackEffect::None;
    float backDuring = 0.5f;
    engine::Ease tweenEase = engine::Ease::Linear;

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
    bool isDragging() const { return m_isDragging && m_isDown; }
    bool canDrag() const { return m_canDrag; }
    void canDrag(bool value);
    engine::Vector3 orginToTriggerOffset() const;
    engine::Vector3 cachePosition() const { return m_cachePosition; }
    void cachePosition(engine::Vector3 p) { m_cachePosition = p; }
    engine::Vector3 cacheScale() const { return m_cacheScale; }
    void cacheScale(engine::Vector3 s) { m_cacheScale = s; }
    bool touchEnable() const { return m_touchEnable; }
    void touchEnable(bool on) { m_touchEnable = on; }

    // ---- operations ----
    void SetDefaultPosition();
    void SetDefaultRotation();
    void SetDefaultScale();
    void BackPosition();
    void BackPosition(DragBackEffect effect, float during);
    void PauseDragState();
    void ResumeDragState();
    void EndDragAndBackPosition();
    void EndDragAndBackPosition(engine::Vector3 worldPos);

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationFocus(bool focus) override;

    static void Describe(engine::TypeInfo<SpriteDrag>& t);

private:
    bool PickedAtPointer() const;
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

template <>
struct engine::EnumNames<game::SpriteDrag::DragBackEffect> {
    static const std::vector<std::pair<const char*, int>>* names();
};
template <>
struct engine::EnumNames<game::SpriteDrag::TriggerType> {
    static const std::vector<std::pair<const char*, int>>* names();
};
