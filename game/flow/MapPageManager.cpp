/*
 * Connects the end of the loading overlay to the two halves of the map: OnLoadingRemoved starts
 * the view controller's intro and the UI controller's button drop-in. Awake puts the page into a
 * per-engine handle, and Instance reads it back. The rateus message repeats the same two starts
 * and then decides, from a count kept in PlayerPrefs, whether to prompt as well.
 */
#include "game/flow/MapPageManager.h"

#include "engine/core/Debug.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Reflection.h"
#include "engine/io/PlayerPrefs.h"
#include "game/flow/BasePopUp.h"
#include "game/flow/MapPageViewController.h"
#include "game/flow/MapUIController.h"
#include "game/flow/RateUsPopUp.h"

namespace game {

namespace {
struct MapPageState {
    engine::Ref<MapPageManager> instance;
};
}  // namespace

MapPageManager* MapPageManager::Instance() { return engine::PerEngine<MapPageState>().instance.get(); }

void MapPageManager::Awake() { engine::PerEngine<MapPageState>().instance = this; }

void MapPageManager::Init() {
    // A missing reference is logged but does not stop the page: the later uses test each
    // reference, so the half that is set still runs.
    if (!viewController) engine::Debug::LogError("MapPageManager: the view controller is not set");
    if (!uiController) engine::Debug::LogError("MapPageManager: the UI controller is not set");
}

void MapPageManager::PreLoadComplete() { GamePageManager::PreLoadComplete(); }

void MapPageManager::OnDestroy() { GamePageManager::OnDestroy(); }

void MapPageManager::OnLoadingRemoved() {
    if (viewController) viewController->ShowAnim();
    if (uiController) uiController->ShowUI();
}

int MapPageManager::GetPlayLvTimes() { return engine::PlayerPrefs::GetInt(kPlayLvTimesKey, 0); }

void MapPageManager::ResetPlayLvTimes() {
    engine::PlayerPrefs::SetInt(kPlayLvTimesKey, 0);
    engine::PlayerPrefs::Save();
}

void MapPageManager::rateus() {
    if (viewController) viewController->ShowAnim();
    if (uiController) uiController->ShowUI();
    // A stored 5 prompts as well as a 3. The reset follows at once, so the next call finds 0 and
    // replays just the intro.
    if (GetPlayLvTimes() >= 3) {
        BasePopUp::Show<RateUsPopUp>("RateUsPopUp", nullptr);
        ResetPlayLvTimes();
    }
}

void MapPageManager::Describe(engine::TypeInfo<MapPageManager>& t) {
    t.Field("viewController", &MapPageManager::viewController).Field("uiController", &MapPageManager::uiController);
    t.Message("rateus", &MapPageManager::rateus).Message("ResetPlayLvTimes", &MapPageManager::ResetPlayLvTimes);
}

REGISTER_COMPONENT(game::MapPageManager, game::GamePageManager);

}  // namespace game
