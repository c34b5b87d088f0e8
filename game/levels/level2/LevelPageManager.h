// The page manager of the level-2 recipe scenes: it reports level 2, and once
// the loading overlay is gone and the recipe view has preloaded, it drops the UI
// in and starts the recipe that sits on "GameView".
#pragma once

#include "game/levels/common/LevelPageManagerBase.h"

namespace game::Level2 {

class GameUIController;
class GameViewController;

class LevelPageManager : public LevelPageManagerBase {
public:
    LevelPageManager() : LevelPageManagerBase("Level2") {}

    // The page of the running level-2 scene, or null: the handle is weak, so a page
    // whose scene has ended reads back as null. Readers check it, log and return.
    static LevelPageManager* Instance();

    engine::Ref<GameUIController> uiController;
    // The fruit ice-pop recipe, when the scene holds it (the farm-cup scene does not).
    engine::Ref<GameViewController> gameViewController;

    void Awake() override;
    static void Describe(engine::TypeInfo<LevelPageManager>& t);
};

}  // namespace game::Level2
