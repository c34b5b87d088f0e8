/*
 * Turns a pointer drag into a 0..1 `value` and moves the handle to match. Awake records the
 * handle's resting x, both drag events go through Follow, and Follow measures each pointer
 * position between that x and the end point's. The handle's place is computed from `value`, so the
 * two agree after each completed update.
 */
#include "game/levels/level1/icepops/SwitchSlider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Level1 {

engine::Image* SwitchSlider::handleImage() const {
    return handle ? handle->gameObject()->GetComponent<engine::Image>() : nullptr;
}

// Looked up by path on each call, so a renamed child gives null, and Follow then ignores the drag.
engine::Transform* SwitchSlider::endPos() const { return transform()->Find("Sliding Area/EndPos"); }

engine::Transform* SwitchSlider::hintHandle() const { return transform()->Find("Sliding Area/HandleHint"); }

// Has to run before anything moves the handle, since this x is the zero of `value`.
void SwitchSlider::Awake() {
    if (handle) m_startX = handle->localPosition().x;
}

void SwitchSlider::OnBeginDrag(engine::PointerEventData* eventData) { Follow(eventData); }

void SwitchSlider::OnDrag(engine::PointerEventData* eventData) { Follow(eventData); }

void SwitchSlider::Follow(engine::PointerEventData* eventData) {
    engine::Transform* end = endPos();
    if (!handle || !end || !eventData) return;
    // Tested on every event, so switching the raycast target off also stops a drag already under
    // way. A handle without an image can still be dragged.
    if (engine::Image* img = handleImage(); img && !img->raycastTarget()) return;
    auto* area = engine::ComponentCast<engine::RectTransform>(handle->parent());
    if (!area) return;
    engine::Vector3 world;
    if (!engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(area, eventData->position,
                                                                          eventData->pressEventCamera(), world))
        return;
    // x is in the space of the handle's parent, so it compares with `endX` only while EndPos sits
    // under that same parent.
    const float x = area->InverseTransformPoint(world).x;
    const float endX = end->localPosition().x;
    // Guards the division below against a track of zero length.
    if (endX == m_startX) return;
    // With rest at -100, end at 100 and x at 50, this gives 150 / 200 = 0.75. If the handle is 80
    // wide, the 50 left exceeds its half width of 40, so 0.75 stands; at x = 60 the 40 left is
    // enough and `value` becomes 1.
    value = std::clamp((x - m_startX) / (endX - m_startX), 0.0f, 1.0f);
    // The handle has reached the end once it covers the end point: a finger
    // that stops with the handle over the track's drawn end has thrown it.
    if (std::abs(endX - x) <= handle->sizeDelta().x * 0.5f) value = 1;
    // Only x changes, so a drag that wanders up or down leaves the handle on its track.
    engine::Vector3 p = handle->localPosition();
    p.x = m_startX + value * (endX - m_startX);
    handle->localPosition(p);
}

void SwitchSlider::Describe(engine::TypeInfo<SwitchSlider>& t) {
    t.Field("fillImage", &SwitchSlider::fillImage).Field("handle", &SwitchSlider::handle).Field("value", &SwitchSlider::value);
}

REGISTER_COMPONENT(Level1::SwitchSlider, engine::Behaviour);

}  // namespace Level1
