// The map page's page manager: the page from which the child picks a recipe.
// It never becomes the current game page; once the loading overlay is gone it
// starts the map's intro and drops in its buttons.
#pragma once

#include "game/flow/GamePageManager.h"

namespace game {

class MapPageViewController;
class MapUIController;

class MapPageManager : public GamePageManager {
public:
    static constexpr const char* kPlayLvTimesKey = "play_lv_times";

    // The map page of the running scene (null on other pages).
    static MapPageManager* Instance();

    engine::Ref<MapPageViewController> viewController;
    engine::Ref<MapUIController> uiController;

    // The stored count of levels played (nothing in the game raises it).
    int GetPlayLvTimes();
    void ResetPlayLvTimes();
    // Plays the intro again; on a count of 3, also the rate prompt.
    void rateus();

    // Creation: only the page's own handle (not the current game page).
    void Awake() override;
    static void Describe(engine::TypeInfo<MapPageManager>& t);

protected:
    void Init() override;
    void PreLoadComplete() override;
    void OnLoadingRemoved() override;
    void OnDestroy() override;
};

}  // namespace game
