#include "game/levels/level1/LevelPageManager.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/PerEngine.h"
#include "game/flow/BlockLayer.h"
#include "game/gameview/BaseGameViewController.h"
#include "game/levels/level1/GameUIController.h"
#include "game/levels/level1/GameViewController.h"

namespace Level1 {

namespace {
struct PageState {
    engine::Ref<LevelPageManager> instance;
};
}  // namespace

LevelPageManager* LevelPageManager::Instance() { return engine::PerEngine<PageState>().instance.get(); }

LevelPageManager* LevelPageManager::Require(const char* who) {
    LevelPageManager* page = Instance();
    if (!page) engine::Debug::LogWarning(std::string(who) + ": no level-1 page");
    return page;
}

void LevelPageManager::Awake() {
    GamePageManager::Awake();
    engine::PerEngine<PageState>().instance = this;
    if (baseGameUIController)
        uiController = baseGameUIController->gameObject()->GetComponent<GameUIController>();
    if (baseGameViewController)
        gameViewController = baseGameViewController->gameObject()->GetComponent<GameViewController>();
}

int LevelPageManager::GetLevelIndex() {
    const std::string name = "Level1";  // this class's namespace
    engine::Debug::Log("currentLevelName: " + name);
    return name.back() - '0';
}

void LevelPageManager::Init() {}

void LevelPageManager::PreLoadComplete() { GamePageManager::PreLoadComplete(); }

void LevelPageManager::OnLoadingRemoved() {
    GamePageManager::OnLoadingRemoved();
    StartGame();
}

void LevelPageManager::StartGame() {
    game::BlockLayer::Show("BlockLayer2");
    game::BaseGameViewController* view = baseGameViewController.get();
    if (!view) {
        engine::Debug::LogError("LevelPageManager: \"GameView\" holds no recipe view controller");
        return;
    }
    view->gameObject()->SetActive(true);
    engine::Ref<LevelPageManager> self = this;
    view->OnPreloaded.AddListener([self] {
        if (self) self->OnViewPreloaded();
    });
    view->StartPreLoad();
}

void LevelPageManager::OnViewPreloaded() {
    game::BlockLayer::Remove(0);
    if (uiController) uiController->StartCoroutine(uiController->ShowUI(0.5f));
    if (baseGameViewController) baseGameViewController->StartGame();
}

void LevelPageManager::Describe(engine::TypeInfo<LevelPageManager>& t) {
    t.Field("uiController", &LevelPageManager::uiController)
        .Field("gameViewController", &LevelPageManager::gameViewController);
}

REGISTER_COMPONENT(Level1::LevelPageManager, game::GamePageManager);

}  // namespace Level1
