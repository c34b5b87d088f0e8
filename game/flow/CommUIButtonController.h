// The buttons every recipe scene shows in a corner: home (straight to the home
// page), map (to the map after a question; the food box is moved off the stage
// first, whatever the answer) and share (the photo popup).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace game {

class CommUIButtonController : public engine::Behaviour {
public:
    void OnClickHomeButton();
    void OnClickMapButton();
    void OnClickShareButton();
    void OnDownShareButton() {}

    static void Describe(engine::TypeInfo<CommUIButtonController>& t);

private:
    void PutFoodBoxAway();
};

}  // namespace game
