// The story page: plays the summary slideshow once the loading overlay has gone,
// and leaves for the map page when the slideshow ends or is skipped. Unlike the
// home and level pages it does not become the current game page.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/time/Routine.h"
#include "game/flow/GamePageManager.h"

namespace engine {
class Image;
class RawImage;
class Texture2D;
}  // namespace engine

namespace game {

class StoryUIController;
class SummaryDisplayUI;

class StoryPageManager : public GamePageManager {
public:
    static constexpr float kSkipDelay = 0.6f;

    // The live story page (null when none).
    static StoryPageManager* Instance();

    engine::Ref<engine::Transform> gameView;  // scene data, not read
    engine::Ref<engine::Image> btnSkip;
    engine::Ref<StoryUIController> uiController;
    engine::Ref<SummaryDisplayUI> prevSmDisplay;

    void StartPrevSmDisplay();
    void OnStoryEnd();
    // Leaves the page for the map.
    void Skip();
    void ShowSkip();
    void HideSkipAndText();
    void OnClickSkip();
    engine::Routine LoadSpriteAndReplace(std::string url, engine::RawImage* sr,
                                         std::function<void(engine::Texture2D*)> callBack);

    // Creation: only records the page (no game view, no current game page).
    void Awake() override;
    void OnDestroy() override;
    static void Describe(engine::TypeInfo<StoryPageManager>& t);

protected:
    void PreLoadComplete() override { GamePageManager::PreLoadComplete(); }
    void Init() override;
    void OnLoadingRemoved() override;
};

}  // namespace game
