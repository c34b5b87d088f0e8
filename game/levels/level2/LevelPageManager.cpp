#include "game/levels/level2/LevelPageManager.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Reflection.h"
#include "game/flow/BlockLayer.h"
#include "game/levels/level2/GameUIController.h"
#include "game/levels/level2/GameViewController.h"

namespace game::Level2 {

namespace {
// The namespace that declares this page: its last character is the level number.
constexpr const char* kLevelNamespace = "Level2";

struct PageState {
    engine::Ref<LevelPageManager> instance;
};
}  // namespace

LevelPageManager* LevelPageManager::Instance() { return engine::PerEngine<PageState>().instance.get(); }

void LevelPageManager::Awake() {
    GamePageManager::Awake();
    engine::PerEngine<PageState>().instance = this;
    if (baseGameUIController) uiController = baseGameUIController->gameObject()->GetComponent<GameUIController>();
    if (baseGameViewController)
        gameViewController = baseGameViewController->gameObject()->GetComponent<GameViewController>();
}

int LevelPageManager::GetLevelIndex() {
    const std::string name = kLevelNamespace;
    engine::Debug::Log("currentLevelName: " + name);
    return name.back() - '0';
}

void LevelPageManager::PreLoadComplete() { GamePageManager::PreLoadComplete(); }

void LevelPageManager::OnLoadingRemoved() {
    GamePageManager::OnLoadingRemoved();
    StartGame();
}

void LevelPageManager::StartGame() {
    BaseGameViewController* view = baseGameViewController.get();
    if (!view) {
        engine::Debug::LogError("Level2.LevelPageManager: the scene has no recipe view on \"GameView\"");
        return;
    }
    BlockLayer::Show("BlockLayer2");
    view->gameObject()->SetActive(true);
    view->OnPreloaded.AddListener(this, &LevelPageManager::OnViewPreloaded);
    view->StartPreLoad();
}

void LevelPageManager::OnViewPreloaded() {
    BlockLayer::Remove(0);
    if (BaseGameUIController* ui = baseGameUIController.get()) ui->StartCoroutine(ui->ShowUI(0.5f));
    if (GameViewController* recipe = gameViewController.get()) {
        recipe->StartGame();
    } else if (BaseGameViewController* view = baseGameViewController.get()) {
        // The other level-2 recipe answers the same start by name.
        view->gameObject()->SendMessage("StartGame");
    }
}

void LevelPageManager::Describe(engine::TypeInfo<LevelPageManager>& t) {
    t.Field("uiController", &LevelPageManager::uiController)
        .Field("gameViewController", &LevelPageManager::gameViewController);
    t.Message("StartGame", &LevelPageManager::StartGame);
}

}  // namespace game::Level2

REGISTER_COMPONENT(game::Level2::LevelPageManager, game::GamePageManager);
