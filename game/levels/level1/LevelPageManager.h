// The page manager of the level-1 recipe scenes ("Level1": ice pops, "Level2":
// the fruit cup). It binds the scene's view and UI controllers, reports level 1,
// and starts the recipe on "GameView" once the loading overlay is gone and the
// view's own pictures are preloaded. Recipe code reaches the level-1 UI through
// Instance(), which is null once the page's scene is gone.
#pragma once

#include "engine/core/Reflection.h"
#include "game/levels/common/LevelPageManagerBase.h"

namespace Level1 {

class GameUIController;
class GameViewController;

class LevelPageManager : public game::LevelPageManagerBase {
public:
    LevelPageManager() : LevelPageManagerBase("Level1") {}

    // The page manager of the running level-1 scene, or null when there is none
    // (no level-1 scene loaded, or its page already destroyed).
    static LevelPageManager* Instance();
    // Instance() for readers that need the page: logs `who` when it is missing.
    static LevelPageManager* Require(const char* who);

    engine::Ref<GameUIController> uiController;
    // The ice-pop controller when "GameView" holds one (null in the cup scene).
    engine::Ref<GameViewController> gameViewController;

    void Awake() override;
    static void Describe(engine::TypeInfo<LevelPageManager>& t);
};

}  // namespace Level1
