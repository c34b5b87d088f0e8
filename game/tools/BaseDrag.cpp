/*
 * Holds the state handling that concrete drags inherit: ending a hold, measuring the trigger's
 * offset, restoring the default turn and scale, and registering the settings by name. The moving
 * transform comes from the derived class through dragTransform, which may return null, so the
 * methods that use it check first.
 */
#include "game/tools/BaseDrag.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace game {

using engine::Vector3;

// Both press flags are cleared, so switching back on doesn't resume the old hold; a new press is
// needed.
void BaseDrag::canDrag(bool value) {
    m_canDrag = value;
    if (!value) {
        m_isDown = false;
        m_isDragging = false;
    }
}

// Adding the result to a wanted trigger position gives the target's position. With the target at y
// 5 and the trigger at y 7 the offset is -2, and 7 - 2 = 5. Without a trigger of its own the
// target is measured against itself, which gives zero.
Vector3 BaseDrag::orginToTriggerOffset() const {
    engine::Transform* target = dragTransform();
    engine::Transform* trig = triggerPos ? triggerPos.get() : target;
    if (!target || !trig) return Vector3::zero();
    return target->position() - trig->position();
}

// Relies on m_defaultRotation having been filled by the derived drag; nothing in the base sets it.
void BaseDrag::SetDefaultRotation() {
    if (engine::Transform* t = dragTransform()) t->localEulerAngles(m_defaultRotation);
}

void BaseDrag::SetDefaultScale() {
    if (engine::Transform* t = dragTransform()) t->localScale(m_defaultScale);
}

void BaseDrag::OnEnable() {
    m_isDown = false;
    m_isDragging = false;
}

// A hold doesn't outlast disabling; m_canDrag is left as it was.
void BaseDrag::OnDisable() {
    m_isDown = false;
    m_isDragging = false;
}

void BaseDrag::Describe(engine::TypeInfo<BaseDrag>& t) {
    t.Field("rayCastCamera", &BaseDrag::rayCastCamera);
    t.Field("isDragOriginPoint", &BaseDrag::isDragOriginPoint).Field("dragOffset", &BaseDrag::dragOffset);
    t.Field("dragOffsetZ", &BaseDrag::dragOffsetZ).Field("dragChangeScale", &BaseDrag::dragChangeScale);
    t.Field("dragChangeRotate", &BaseDrag::dragChangeRotate);
    t.Field("triggerPos", &BaseDrag::triggerPos).Field("triggerType", &BaseDrag::triggerType);
    t.Field("triggerRadius", &BaseDrag::triggerRadius).Field("triggerRange", &BaseDrag::triggerRange);
    t.Field("sendHoverEvent", &BaseDrag::sendHoverEvent);
    t.Field("onHoverMethodName", &BaseDrag::onHoverMethodName);
    t.Field("onHoverOutMethodName", &BaseDrag::onHoverOutMethodName);
    t.Field("onDropMethodName", &BaseDrag::onDropMethodName);
    t.Field("releaseAutoBack", &BaseDrag::releaseAutoBack).Field("backEffect", &BaseDrag::backEffect);
    t.Field("backDuring", &BaseDrag::backDuring).Field("tweenEase", &BaseDrag::tweenEase);
    t.Message("SetDefaultRotation", &BaseDrag::SetDefaultRotation);
    t.Message("SetDefaultScale", &BaseDrag::SetDefaultScale);
}

REGISTER_COMPONENT(game::BaseDrag, Behaviour);

}  // namespace game

namespace {
// Each number must equal the value of the same name in DragBackEffect, so a change to the enum
// needs one here too.
const std::vector<std::pair<const char*, int>> kBackEffectNames{
    {"None", 0},         {"Immediately", 1},    {"TweenPosition", 2}, {"TweenScale", 3},
    {"ScaleDestroy", 4}, {"FadeOutDestroy", 5}, {"Destroy", 6}};
const std::vector<std::pair<const char*, int>> kTriggerTypeNames{{"Point", 0}, {"Circle", 1}, {"Range", 2}};
}  // namespace

const std::vector<std::pair<const char*, int>>* engine::EnumNames<game::BaseDrag::DragBackEffect>::names() {
    return &kBackEffectNames;
}
const std::vector<std::pair<const char*, int>>* engine::EnumNames<game::BaseDrag::TriggerType>::names() {
    return &kTriggerTypeNames;
}
