// The page of the level-3 recipe scenes: it reports level 3, and once the
// loading overlay has gone it starts the recipe that sits on "GameView" after
// that view has preloaded its pictures.
#pragma once

#include "game/levels/common/LevelPageManagerBase.h"

namespace game::Level3 {

class GameUIController;
class GameViewController;

class LevelPageManager : public LevelPageManagerBase {
public:
    LevelPageManager() : LevelPageManagerBase("Level3") {}

    // The level-3 page of the running scene; empty once that page is gone.
    static LevelPageManager* Instance();

    engine::Ref<GameUIController> uiController;        // "Canvas"
    engine::Ref<GameViewController> gameViewController;  // "GameView" (the ice-pop recipe)

    void Awake() override;
    static void Describe(engine::TypeInfo<LevelPageManager>& t);
};

}  // namespace game::Level3
