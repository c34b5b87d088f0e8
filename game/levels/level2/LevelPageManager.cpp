/*
 * Binds the level-2 page to its UI and recipe view: both references are described as fields, and
 * Awake hands them to the shared base, which supplies the rest of the page's behaviour.
 */
#include "game/levels/level2/LevelPageManager.h"

#include "engine/core/Reflection.h"
#include "game/levels/level2/GameUIController.h"
#include "game/levels/level2/fruiticepops/GameViewController.h"

namespace game::Level2 {

LevelPageManager* LevelPageManager::Instance() { return Running<LevelPageManager>(); }

void LevelPageManager::Awake() { AwakeWith(uiController, gameViewController); }

void LevelPageManager::Describe(engine::TypeInfo<LevelPageManager>& t) {
    t.Field("uiController", &LevelPageManager::uiController)
        .Field("gameViewController", &LevelPageManager::gameViewController);
    // StartGame is inherited, and is registered here under its message name.
    t.Message("StartGame", &LevelPageManager::StartGame);
}

}  // namespace game::Level2

REGISTER_COMPONENT(game::Level2::LevelPageManager, game::LevelPageManagerBase);
