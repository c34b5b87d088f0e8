// The page of the level-3 recipe scenes: it reports level 3, and once the
// loading overlay has gone it starts the recipe that sits on "GameView" after
// that view has preloaded its pictures.
#pragma once

#include "game/flow/GamePageManager.h"

namespace game::Level3 {

class GameUIController;
class GameViewController;

class LevelPageManager : public GamePageManager {
public:
    // The level-3 page of the running scene; empty once that page is gone.
    static LevelPageManager* Instance();

    engine::Ref<GameUIController> uiController;        // "Canvas"
    engine::Ref<GameViewController> gameViewController;  // "GameView" (the ice-pop recipe)

    // Blocks input, activates the view and starts its preload; the recipe starts
    // when the view reports it has preloaded.
    void StartGame();

    void Awake() override;
    static void Describe(engine::TypeInfo<LevelPageManager>& t);

protected:
    void PreLoadComplete() override;
    void Init() override {}
    void OnLoadingRemoved() override;
    int GetLevelIndex() override;
    void OnDestroy() override;

private:
    void OnViewPreloaded();
    engine::Ref<BaseGameViewController> startedView;
};

}  // namespace game::Level3
