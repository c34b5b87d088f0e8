/*
 * Registers the level-2 UI component with the shared game UI as base.
 */
#include "game/levels/level2/GameUIController.h"

#include "engine/core/Reflection.h"

REGISTER_COMPONENT(game::Level2::GameUIController, game::BaseGameUIController);
