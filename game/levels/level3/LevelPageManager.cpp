#include "game/levels/level3/LevelPageManager.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Reflection.h"
#include "game/flow/BlockLayer.h"
#include "game/levels/level3/GameUIController.h"
#include "game/levels/level3/GameViewController.h"

namespace game::Level3 {

namespace {
// The namespace of this page's classes; its last character is the level number.
constexpr const char* kLevelName = "Level3";

struct PageState {
    engine::Ref<LevelPageManager> instance;
};
}  // namespace

// Held as a handle: once the page is destroyed, readers see an empty page
// rather than a dangling one.
LevelPageManager* LevelPageManager::Instance() { return engine::PerEngine<PageState>().instance.get(); }

void LevelPageManager::Awake() {
    GamePageManager::Awake();
    engine::PerEngine<PageState>().instance = this;
    if (baseGameUIController) uiController = baseGameUIController->gameObject()->GetComponent<GameUIController>();
    if (baseGameViewController)
        gameViewController = baseGameViewController->gameObject()->GetComponent<GameViewController>();
}

void LevelPageManager::OnDestroy() {
    auto& state = engine::PerEngine<PageState>();
    if (state.instance.get() == this) state.instance = nullptr;
    GamePageManager::OnDestroy();
}

int LevelPageManager::GetLevelIndex() {
    const std::string name = kLevelName;
    engine::Debug::Log("currentLevelName: " + name);
    return name.back() - '0';
}

void LevelPageManager::PreLoadComplete() { GamePageManager::PreLoadComplete(); }

void LevelPageManager::OnLoadingRemoved() {
    GamePageManager::OnLoadingRemoved();
    StartGame();
}

void LevelPageManager::StartGame() {
    // The view on "GameView" is the recipe of this scene: the ice pops, or the cup.
    BaseGameViewController* view = baseGameViewController.get();
    if (!view) {
        engine::Debug::LogError("Level3.LevelPageManager: no recipe view on \"GameView\"");
        return;
    }
    BlockLayer::Show("BlockLayer2");
    view->gameObject()->SetActive(true);
    startedView = view;
    view->OnPreloaded.AddListener(this, &LevelPageManager::OnViewPreloaded);
    view->StartPreLoad();
}

void LevelPageManager::OnViewPreloaded() {
    BaseGameViewController* view = startedView.get();
    if (view) view->OnPreloaded.RemoveListener(this, &LevelPageManager::OnViewPreloaded);
    BlockLayer::Remove(0);
    if (uiController) uiController->StartCoroutine(uiController->ShowUI(0.5f));
    else if (baseGameUIController) baseGameUIController->StartCoroutine(baseGameUIController->ShowUI(0.5f));
    if (!view) return;
    view->StartGame();
}

void LevelPageManager::Describe(engine::TypeInfo<LevelPageManager>& t) { (void)t; }

REGISTER_COMPONENT(game::Level3::LevelPageManager, game::GamePageManager);

}  // namespace game::Level3
