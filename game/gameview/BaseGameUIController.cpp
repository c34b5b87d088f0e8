#include "game/gameview/BaseGameUIController.h"

#include "engine/core/Reflection.h"

namespace game {

void BaseGameUIController::Describe(engine::TypeInfo<BaseGameUIController>& t) {
    t.Field("hideSecondBarAutoShowFirstBar", &BaseGameUIController::hideSecondBarAutoShowFirstBar);
}

REGISTER_COMPONENT(game::BaseGameUIController, Behaviour);

}  // namespace game
