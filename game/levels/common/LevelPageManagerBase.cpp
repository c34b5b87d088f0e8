/*
 * Starts a level's recipe in two steps joined by an event. Removal of the loading overlay leads to
 * StartGame, which begins the preload and returns; the view's OnPreloaded then leads to
 * OnViewPreloaded, which finishes the start. startedView carries the view from one step to the
 * other, and a per-engine slot, set in Awake and cleared in OnDestroy, backs Current.
 */
#include "game/levels/common/LevelPageManagerBase.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/PerEngine.h"
#include "game/flow/BlockLayer.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/gameview/BaseGameViewController.h"

namespace game {

namespace {
struct PageState {
    engine::Ref<LevelPageManagerBase> running;
};
}  // namespace

LevelPageManagerBase* LevelPageManagerBase::Current() { return engine::PerEngine<PageState>().running.get(); }

void LevelPageManagerBase::Awake() {
    GamePageManager::Awake();
    engine::PerEngine<PageState>().running = this;
}

engine::GameObject* LevelPageManagerBase::UiObject() const {
    return baseGameUIController ? baseGameUIController->gameObject() : nullptr;
}

engine::GameObject* LevelPageManagerBase::ViewObject() const {
    return baseGameViewController ? baseGameViewController->gameObject() : nullptr;
}

void LevelPageManagerBase::OnDestroy() {
    auto& state = engine::PerEngine<PageState>();
    // Cleared only while it still names this page, so a page destroyed after its successor's Awake
    // leaves the successor registered.
    if (state.running.get() == this) state.running = nullptr;
    GamePageManager::OnDestroy();
}

int LevelPageManagerBase::GetLevelIndex() {
    const std::string name = levelName_;
    engine::Debug::Log("currentLevelName: " + name);
    // Just the last character counts: "Level2" gives '2' - '0' = 2. The name must be non-empty and
    // end in a digit.
    return name.back() - '0';
}

void LevelPageManagerBase::PreLoadComplete() { GamePageManager::PreLoadComplete(); }

void LevelPageManagerBase::OnLoadingRemoved() {
    GamePageManager::OnLoadingRemoved();
    StartGame();
}

void LevelPageManagerBase::StartGame() {
    // The view on "GameView" is the recipe of this scene, whichever it is.
    BaseGameViewController* view = baseGameViewController.get();
    // Leaves before the block layer is shown, so a missing view doesn't leave input blocked.
    if (!view) {
        engine::Debug::LogError(std::string(levelName_) + ".LevelPageManager: no recipe view on \"GameView\"");
        return;
    }
    BlockLayer::Show("BlockLayer2");
    view->gameObject()->SetActive(true);
    startedView = view;
    // Attached before StartPreLoad, so a preload that finishes inside that call is still heard.
    view->OnPreloaded.AddListener(this, &LevelPageManagerBase::OnViewPreloaded);
    view->StartPreLoad();
}

void LevelPageManagerBase::OnViewPreloaded() {
    BaseGameViewController* view = startedView.get();
    if (view) view->OnPreloaded.RemoveListener(this, &LevelPageManagerBase::OnViewPreloaded);
    // Runs even when the view has gone meanwhile, since nothing else here lifts the block.
    BlockLayer::Remove(0);
    if (BaseGameUIController* ui = baseGameUIController.get()) ui->StartCoroutine(ui->ShowUI(0.5f));
    if (view) view->StartGame();
}

}  // namespace game

REGISTER_COMPONENT(game::LevelPageManagerBase, game::GamePageManager);
