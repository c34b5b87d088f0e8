/*
 * Forwards button touches as events and keeps the buttons still held in currentTouch, in the order
 * they were pressed. TouchDown and TouchUp maintain that list, and Update reads it each frame to
 * repeat the hold event for the oldest one.
 */
#include "game/tools/ControlPad.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/tools/CanvasDrag.h"
#include "game/tools/TouchComponents.h"

namespace game {

void ControlPad::Awake() {
    if (!circleDrag) return;
    circleRect = engine::ComponentCast<engine::RectTransform>(circleDrag->transform());
    circleDrag->DragValidCheckEvent.Add(this, &ControlPad::CircleCheck);
}

// Logs the circle's position and refuses nothing. In a PredicateList the last result decides, so
// this true can outweigh an earlier refusal.
bool ControlPad::CircleCheck(engine::PointerEventData*) {
    if (circleRect) {
        const engine::Vector2 p = circleRect->anchoredPosition();
        engine::Debug::Log("(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")");
    }
    return true;
}

// Listeners run before the button joins the list; in TouchUp they run while it is still there.
void ControlPad::TouchDown(UITouchScale* button) {
    OnTouchDown.Invoke(button);
    currentTouch.emplace_back(button);
}

void ControlPad::TouchUp(UITouchScale* button) {
    OnTouchUp.Invoke(button);
    for (auto it = currentTouch.begin(); it != currentTouch.end(); ++it)
        if (it->get() == button) {
            currentTouch.erase(it);
            break;
        }
}

void ControlPad::Click(UITouchScale* button) { OnClick.Invoke(button); }

// Destroyed buttons have to go first, or front() could hand a null button to the listeners.
void ControlPad::Update() {
    // A held button destroyed meanwhile no longer counts.
    std::erase_if(currentTouch, [](const auto& r) { return !r; });
    if (!currentTouch.empty()) OnTouchDownHold.Invoke(currentTouch.front().get());
}

void ControlPad::Describe(engine::TypeInfo<ControlPad>& t) {
    t.Field("OnTouchDown", &ControlPad::OnTouchDown).Field("OnTouchUp", &ControlPad::OnTouchUp);
    t.Field("OnClick", &ControlPad::OnClick).Field("OnTouchDownHold", &ControlPad::OnTouchDownHold);
    t.Field("circleTouch", &ControlPad::circleTouch).Field("circleDrag", &ControlPad::circleDrag);
    t.Field("radius", &ControlPad::radius);
    t.Message("TouchDown", &ControlPad::TouchDown);
    t.Message("TouchUp", &ControlPad::TouchUp);
    t.Message("Click", &ControlPad::Click);
}

REGISTER_COMPONENT(game::ControlPad, Behaviour);

}  // namespace game
