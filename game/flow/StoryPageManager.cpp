/*
 * Plays the story slideshow when the loading overlay has gone and then moves on to the map. The
 * slideshow's finished and skipped events both lead through OnStoryEnd to Skip, the single way
 * out; the page's own skip button gets there too, after a short delay. A missing slideshow also
 * ends in Skip, so the player is not left on an empty page. The live page is kept in a slot that
 * Awake fills and OnDestroy clears.
 */
#include "game/flow/StoryPageManager.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "game/flow/Loading.h"
#include "game/flow/PageAssets.h"
#include "game/flow/StoryUIController.h"
#include "game/flow/SummaryDisplayUI.h"
#include "game/services/AudioHelper.h"

namespace game {

namespace {
struct StoryPageState {
    engine::Ref<StoryPageManager> instance;
};
}  // namespace

StoryPageManager* StoryPageManager::Instance() { return engine::PerEngine<StoryPageState>().instance.get(); }

void StoryPageManager::Awake() { engine::PerEngine<StoryPageState>().instance = this; }

void StoryPageManager::OnDestroy() {
    auto& s = engine::PerEngine<StoryPageState>();
    // The slot is cleared only if it still holds this page; a newer page whose Awake has already
    // run keeps its place.
    if (s.instance.get() == this) s.instance = nullptr;
    GamePageManager::OnDestroy();
}

void StoryPageManager::Init() {
    // The button starts at zero scale and stays unseen until ShowSkip grows it.
    if (btnSkip) btnSkip->transform()->localScale({0, 0, 0});
}

void StoryPageManager::OnLoadingRemoved() {
    // Started but not awaited, so these three seconds do not hold up the slideshow.
    if (uiController) StartCoroutine(uiController->ShowUI(3));
    StartPrevSmDisplay();
}

void StoryPageManager::StartPrevSmDisplay() {
    if (!prevSmDisplay) {
        // Without a slideshow there is nothing to show: go on to the map.
        engine::Debug::LogError("StoryPageManager: no slideshow set; going on to the map");
        Skip();
        return;
    }
    // The listeners must be added before Show: the slideshow turns its pages only while OnFinished
    // has a listener.
    prevSmDisplay->OnFinished.AddListener(this, &StoryPageManager::OnStoryEnd);
    prevSmDisplay->OnSkiped.AddListener(this, &StoryPageManager::OnStoryEnd);
    prevSmDisplay->gameObject()->SetActive(true);
    prevSmDisplay->Show();
}

void StoryPageManager::OnStoryEnd() { Skip(); }

void StoryPageManager::Skip() {
    StopAllCoroutines();
    engine::Object::Destroy(AudioHelper::Instance()->gameObject());
    Loading::Create("MapPage", 0);
}

void StoryPageManager::OnClickSkip() {
    // Taps are switched off first, so a second tap during the delay does not schedule another
    // departure.
    if (btnSkip) btnSkip->raycastTarget(false);
    Invoke("Skip", kSkipDelay);
}

void StoryPageManager::ShowSkip() {
    if (!btnSkip) return;
    engine::Image* b = btnSkip.get();
    b->gameObject()->SetActive(true);
    // An earlier animation is stopped before the scale is reset, or the two would work against
    // each other. Taps are accepted only when the new one completes.
    engine::tween::Kill(b->transform());
    b->raycastTarget(false);
    b->transform()->localScale({0, 0, 0});
    engine::Ref<engine::Image> ref = b;
    engine::tween::Scale(b->transform(), 1.0f, 0.5f).SetEase(engine::Ease::OutBack).OnComplete([ref] {
        if (ref) ref->raycastTarget(true);
    });
}

void StoryPageManager::HideSkipAndText() {
    if (!btnSkip) return;
    // A pop-in still running would otherwise go on scaling the button up after it was hidden.
    engine::tween::Kill(btnSkip->transform());
    btnSkip->transform()->localScale({0, 0, 0});
    btnSkip->gameObject()->SetActive(false);
}

engine::Routine StoryPageManager::LoadSpriteAndReplace(std::string url, engine::RawImage* sr,
                                                       std::function<void(engine::Texture2D*)> callBack) {
    // The game:: prefix is needed because the plain name would find this member first. The raw
    // image goes in the fourth place; the third is for an Image.
    return game::LoadSpriteAndReplace(std::move(url), nullptr, nullptr, sr, std::move(callBack));
}

void StoryPageManager::Describe(engine::TypeInfo<StoryPageManager>& t) {
    t.Field("gameView", &StoryPageManager::gameView)
        .Field("btnSkip", &StoryPageManager::btnSkip)
        .Field("uiController", &StoryPageManager::uiController)
        .Field("prevSmDisplay", &StoryPageManager::prevSmDisplay);
    // OnClickSkip passes this same name to Invoke as a string, so a rename has to change both.
    t.Message("Skip", &StoryPageManager::Skip);
    t.Message("OnStoryEnd", &StoryPageManager::OnStoryEnd);
    t.Message("ShowSkip", &StoryPageManager::ShowSkip);
    t.Message("HideSkipAndText", &StoryPageManager::HideSkipAndText);
    t.Message("OnClickSkip", &StoryPageManager::OnClickSkip);
    t.Message("StartPrevSmDisplay", &StoryPageManager::StartPrevSmDisplay);
}

REGISTER_COMPONENT(game::StoryPageManager, game::GamePageManager);

}  // namespace game
