// What the canvas drag and the sprite drag share: the pose caches and press
// flags, the pickup changes, the hover and drop query's settings and the way
// home, with their scene keys. Each drag keeps its own input, target type and
// events; the trigger's reach is the one default that differs between them.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/tween/Ease.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace game {

class BaseDrag : public engine::Behaviour {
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

    // ---- pose caches and press state ----
    float m_dragMoveDamp = 0;
    engine::Vector3 m_cachePosition;
    engine::Vector3 m_cacheScale;
    engine::Vector3 m_cacheRotation;
    engine::Vector3 m_defaultPosition;
    engine::Vector3 m_defaultScale;
    engine::Vector3 m_defaultRotation;
    bool m_isDown = false;
    bool m_isDragging = false;
    bool m_canDrag = true;

    // ---- scene settings ----
    engine::Ref<engine::Camera> rayCastCamera;  // unset: main camera
    bool isDragOriginPoint = false;
    // Canvas drag: hundredths of a world unit, always added; sprite drag: world
    // units, only with isDragOriginPoint.
    engine::Vector2 dragOffset{0, 0};
    float dragOffsetZ = 0;
    float dragChangeScale = 1;  // 0: no scale tween
    float dragChangeRotate = 0;
    engine::Ref<engine::Transform> triggerPos;  // unset: the drag target
    TriggerType triggerType = TriggerType::Point;
    float triggerRadius;
    engine::Vector2 triggerRange;
    bool sendHoverEvent = false;
    std::string onHoverMethodName = "OnHover";
    std::string onHoverOutMethodName = "OnHoverOut";
    std::string onDropMethodName = "OnDrop";
    bool releaseAutoBack = false;
    DragBackEffect backEffect = DragBackEffect::None;
    float backDuring = 0.5f;
    engine::Ease tweenEase = engine::Ease::Linear;

    // ---- properties ----
    bool isDragging() const { return m_isDragging && m_isDown; }
    bool canDrag() const { return m_canDrag; }
    // Off also ends the current hold (no end event).
    void canDrag(bool value);
    // Target world position minus trigger world position.
    engine::Vector3 orginToTriggerOffset() const;

    // ---- restoring the first-frame pose ----
    void SetDefaultRotation();
    void SetDefaultScale();

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(engine::TypeInfo<BaseDrag>& t);

protected:
    // kPickUpSeconds: the pickup's turn, and the canvas drag's growth.
    // kReleaseSeconds: the release's restoring tweens, and the sprite drag's growth.
    static constexpr float kPickUpSeconds = 0.4f;
    static constexpr float kReleaseSeconds = 0.25f;

    BaseDrag(float radius, engine::Vector2 range) : triggerRadius(radius), triggerRange(range) {}
    // The transform that moves (the drag target, or the own one while unset).
    virtual engine::Transform* dragTransform() const = 0;
};

}  // namespace game

template <>
struct engine::EnumNames<game::BaseDrag::DragBackEffect> {
    static const std::vector<std::pair<const char*, int>>* names();
};
template <>
struct engine::EnumNames<game::BaseDrag::TriggerType> {
    static const std::vector<std::pair<const char*, int>>* names();
};
