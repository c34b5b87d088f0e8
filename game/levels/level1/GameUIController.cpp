/*
 * Registers the component under its base, forwards Awake to that base and describes no fields.
 */
#include "game/levels/level1/GameUIController.h"

namespace Level1 {

void GameUIController::Awake() { BaseGameUIController::Awake(); }

void GameUIController::Describe(engine::TypeInfo<GameUIController>& t) { (void)t; }

REGISTER_COMPONENT(Level1::GameUIController, game::BaseGameUIController);

}  // namespace Level1
