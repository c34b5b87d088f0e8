/*
 * Registers the level-3 game UI as a component derived from BaseGameUIController.
 */
#include "game/levels/level3/GameUIController.h"

#include "engine/core/Reflection.h"

namespace game::Level3 {

REGISTER_COMPONENT(game::Level3::GameUIController, game::BaseGameUIController);

}  // namespace game::Level3
