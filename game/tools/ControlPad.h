// Relays touch events from a set of UITouchScale buttons (bound in the scene)
// and a dragged circle; OnTouchDownHold repeats every frame while a button is held.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Reflection.h"
#include "engine/ui/EventSystem.h"

namespace engine {
class RectTransform;
}

namespace game {

class CanvasDrag;
class UITouchScale;

class ControlPad : public engine::Behaviour {
public:
    std::vector<engine::Ref<UITouchScale>> currentTouch;
    engine::Event<UITouchScale*> OnTouchDown;
    engine::Event<UITouchScale*> OnTouchUp;
    engine::Event<UITouchScale*> OnClick;
    engine::Event<UITouchScale*> OnTouchDownHold;
    engine::Ref<engine::RectTransform> circleRect;
    engine::Ref<UITouchScale> circleTouch;
    engine::Ref<CanvasDrag> circleDrag;
    float radius = 0;

    void TouchDown(UITouchScale* button);
    void TouchUp(UITouchScale* button);
    void Click(UITouchScale* button);

    void Awake() override;
    void Update() override;
    static void Describe(engine::TypeInfo<ControlPad>& t);

private:
    bool CircleCheck(engine::PointerEventData* eventData);
};

}  // namespace game
