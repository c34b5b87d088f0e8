/*
 * Starts the game and holds two small helpers. LaunchPageManager runs one coroutine from Start:
 * engine settings, stored progress, a short wait, the sound volumes, then the loading overlay that
 * carries the player to the home page, or a direct scene load when no overlay can be made.
 * LogoController answers a tap with a squash and a click sound, and stays disabled until the
 * squash has ended.
 */
#include "game/flow/Launch.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Debug.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/Scene.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "game/flow/Loading.h"
#include "game/services/AudioManager.h"
#include "game/services/UnlockManager.h"

namespace game {

void LaunchPageManager::Start() { StartCoroutine(LaunchRoutine()); }

engine::Routine LaunchPageManager::LaunchRoutine() {
    engine::Time::targetFrameRate(60);
    engine::Input::multiTouchEnabled(false);
    UnlockManager::instance()->Init();
    co_await engine::Seconds(0.12f);
    // The stored value is used directly as the listener's volume: 0 is silent, 1 is full, and a
    // player with nothing stored gets 1.
    engine::AudioListener::volume(static_cast<float>(engine::PlayerPrefs::GetInt("audio", 1)));
    AudioManager::Instance()->bgMusicVolume(bgVolume);
    Loading* loading = Loading::Create("HomePage", 0);
    if (!loading) {
        // The overlay is damaged or missing (Create has said why): the home page
        // still opens, without the studio cover.
        engine::Debug::LogWarning("LaunchPageManager: opening the home page without the loading overlay");
        engine::SceneManager::LoadScene("HomePage");
        co_return;
    }
    loading->isLaunchLoading = true;
    // Added to the overlay's fixed 3 s on "LoadingPage", so the launch waits 5 s there.
    loading->nextDelay = 2;
}

void LaunchPageManager::Describe(engine::TypeInfo<LaunchPageManager>& t) {
    t.Field("bgVolume", &LaunchPageManager::bgVolume);
}

void LogoController::Start() { m_sc = 1.0f; }

void LogoController::OnPointerClick(engine::PointerEventData*) {
    enabled(false);
    // With s = 1 the logo goes to 1.05 x 0.95, then 0.95 x 1.05, then back to 1 x 1, in 0.15 + 0.2
    // + 0.15 = 0.5 s.
    float s = m_sc;
    engine::Transform* tr = transform();
    auto seq = engine::tween::NewSequence();
    seq.Append(engine::tween::Scale(tr, engine::Vector3{s + 0.05f, s - 0.05f, 1}, 0.15f));
    seq.Append(engine::tween::Scale(tr, engine::Vector3{s - 0.05f, s + 0.05f, 1}, 0.2f));
    seq.Append(engine::tween::Scale(tr, engine::Vector3{s, s, 1}, 0.15f));
    engine::Ref<LogoController> self = this;
    seq.OnComplete([self] {
        if (self) self->enabled(true);
    });
    AudioManager::Instance()->PlaySoundEffect("button", 1, 0);
}

void LogoController::Describe(engine::TypeInfo<LogoController>& t) {
    t.Field("m_sc", &LogoController::m_sc);
}

GameManager* GameManager::Instance() {
    struct Holder {
        GameManager instance;
    };
    return &engine::PerEngine<Holder>().instance;
}

REGISTER_COMPONENT(game::LaunchPageManager, Behaviour);
REGISTER_COMPONENT(game::LogoController, Behaviour);

}  // namespace game
