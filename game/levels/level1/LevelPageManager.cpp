/*
 * Hands the page's two controller references to the base at Awake and gives recipe code a way to
 * reach the running page.
 */
#include "game/levels/level1/LevelPageManager.h"

#include <string>

#include "engine/core/Debug.h"
#include "game/levels/level1/GameUIController.h"
#include "game/levels/level1/icepops/GameViewController.h"

namespace Level1 {

LevelPageManager* LevelPageManager::Instance() { return Running<LevelPageManager>(); }

LevelPageManager* LevelPageManager::Require(const char* who) {
    LevelPageManager* page = Instance();
    // The warning does not stop the caller: null is still returned, so the result must be tested
    // before use.
    if (!page) engine::Debug::LogWarning(std::string(who) + ": no level-1 page");
    return page;
}

void LevelPageManager::Awake() { AwakeWith(uiController, gameViewController); }

void LevelPageManager::Describe(engine::TypeInfo<LevelPageManager>& t) {
    t.Field("uiController", &LevelPageManager::uiController)
        .Field("gameViewController", &LevelPageManager::gameViewController);
}

REGISTER_COMPONENT(Level1::LevelPageManager, game::LevelPageManagerBase);

}  // namespace Level1
