/*
 * Registers the level-3 page component and ties it to the shared page base: Awake hands that base
 * the UI and the recipe view, and Instance asks it for the running page.
 */
#include "game/levels/level3/LevelPageManager.h"

#include "engine/core/Reflection.h"
#include "game/levels/level3/GameUIController.h"
#include "game/levels/level3/juiceicepops/GameViewController.h"

namespace game::Level3 {

LevelPageManager* LevelPageManager::Instance() { return Running<LevelPageManager>(); }

void LevelPageManager::Awake() { AwakeWith(uiController, gameViewController); }

void LevelPageManager::Describe(engine::TypeInfo<LevelPageManager>& t) { (void)t; }

REGISTER_COMPONENT(game::Level3::LevelPageManager, game::LevelPageManagerBase);

}  // namespace game::Level3
