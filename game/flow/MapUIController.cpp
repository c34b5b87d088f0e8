/*
 * Brings in the map's two buttons and keeps the sound setting in step with its toggle. ShowUI
 * starts a routine that moves the buttons, loads the toggle from PlayerPrefs and binds it to
 * OnAudioChange, which writes the setting back. The stored "audio" value is the opposite of the
 * toggle: 1 means sound and 0 means muted.
 */
#include "game/flow/MapUIController.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/PerEngine.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UITweens.h"
#include "game/services/AudioManager.h"

namespace game {

namespace {
struct MapUIState {
    engine::Ref<MapUIController> instance;
};
}  // namespace

MapUIController* MapUIController::Instance() { return engine::PerEngine<MapUIState>().instance.get(); }

void MapUIController::Awake() { engine::PerEngine<MapUIState>().instance = this; }

void MapUIController::ShowUI() { StartCoroutine(ShowUIRoutine()); }

engine::Routine MapUIController::ShowUIRoutine() {
    co_await engine::Seconds(0.1f);
    AudioManager* audio = AudioManager::Instance();
    if (btnHome) engine::tween::AnchorPosY(btnHome.get(), -70, 0.2f).SetEase(engine::Ease::OutBack);
    audio->PlaySoundEffect("UI/RopeSwing", 1, 0);
    if (btnSound) {
        // The toggle starts 0.2 seconds after the home button, when that one's move ends, and its
        // rope sound has the same delay. A new timing has to be set in both calls.
        engine::tween::AnchorPosY(btnSound->rectTransform(), -70, 0.2f).SetEase(engine::Ease::OutBack).SetDelay(0.2f);
        audio->PlaySoundEffect("UI/RopeSwing", 1, 0.2f);
        // Set before binding, so that showing the stored state makes no click.
        btnSound->isOn(engine::PlayerPrefs::GetInt("audio", 1) == 0);
        // A second intro (the rate prompt replays it) must not bind twice.
        btnSound->onValueChanged.RemoveListener(this, &MapUIController::OnAudioChange);
        btnSound->onValueChanged.AddListener(this, &MapUIController::OnAudioChange);
    }
}

// With flag true, "audio" becomes 0 and the volume 0; with false, both become 1. The method is
// also registered as a message, and setting isOn keeps the toggle right when the call does not
// come from it.
void MapUIController::OnAudioChange(bool flag) {
    AudioManager::Instance()->PlaySoundEffect("UI/button_common", 1, 0);
    if (btnSound) btnSound->isOn(flag);
    engine::PlayerPrefs::SetInt("audio", flag ? 0 : 1);
    engine::AudioListener::volume(flag ? 0.0f : 1.0f);
    engine::PlayerPrefs::Save();
}

void MapUIController::Describe(engine::TypeInfo<MapUIController>& t) {
    t.Field("btnSound", &MapUIController::btnSound).Field("btnHome", &MapUIController::btnHome);
    t.Message("ShowUI", &MapUIController::ShowUI).Message("OnAudioChange", &MapUIController::OnAudioChange);
    t.Message("Init", &MapUIController::Init);
}

REGISTER_COMPONENT(game::MapUIController, Behaviour);

}  // namespace game
