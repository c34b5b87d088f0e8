// The page manager of the level-2 recipe scenes: it reports level 2, and once
// the loading overlay is gone and the recipe view has preloaded, it drops the UI
// in and starts the recipe that sits on "GameView".
#pragma once

#include "game/flow/GamePageManager.h"

namespace game::Level2 {

class GameUIController;
class GameViewController;

class LevelPageManager : public GamePageManager {
public:
    // The page of the running level-2 scene, or null: the handle is weak, so a page
    // whose scene has ended reads back as null. Readers check it, log and return.
    static LevelPageManager* Instance();

    engine::Ref<GameUIController> uiController;
    // The fruit ice-pop recipe, when the scene holds it (the farm-cup scene does not).
    engine::Ref<GameViewController> gameViewController;

    // Input blocked, the recipe view shown and preloading; when it has preloaded,
    // the block goes, the UI drops in after 0.5 s and the recipe starts.
    void StartGame();

    void Awake() override;
    static void Describe(engine::TypeInfo<LevelPageManager>& t);

protected:
    void PreLoadComplete() override;
    void Init() override {}
    void OnLoadingRemoved() override;
    int GetLevelIndex() override;

private:
    void OnViewPreloaded();
};

}  // namespace game::Level2
