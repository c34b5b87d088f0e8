/*
 * Puts a count-down overlay on the canvas and plays it once when told to. Show() only creates the
 * object and Awake() hides its parts, so a caller can add its listener to OnCountDownDone before
 * StartAnimation() starts Run(). Run() then steps through dimming, clock and fade-out, and raises
 * the event at the end.
 */
#include "game/gameview/CountDownClock.h"

#include <memory>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Resources.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UITweens.h"
#include "game/services/AudioManager.h"

namespace game {

CountDownClock* CountDownClock::Show() {
    auto* canvas = engine::GameObject::FindWithTag("Canvas");
    auto* tmpl = engine::Resources::Load<engine::GameObject>(RESOURCE);
    if (!canvas || !tmpl) {
        // The canvas is tested first, so when both are missing the warning names the canvas.
        engine::Debug::LogWarning(std::string("CountDownClock: cannot show ") + RESOURCE +
                                  (canvas ? " (template missing)" : " (no object tagged Canvas)"));
        return nullptr;
    }
    auto* go = engine::Instantiate(tmpl, canvas->transform());
    go->transform()->localScale(engine::Vector3::one());
    go->transform()->localPosition(engine::Vector3::zero());
    return go->GetComponent<CountDownClock>();
}

void CountDownClock::Awake() {
    clockArmature = gameObject()->GetComponentInChildren<engine::Armature>(true);
    if (clockArmature) {
        clockArmature->transform()->localScale(engine::Vector3::zero());
        clockArmature->Play("1standby");
    }
    if (auto* m = transform()->Find("Mask")) bgMask = m->gameObject()->GetComponent<engine::Image>();
    // Alpha 0 keeps the screen undimmed until Run() fades the mask to 0.6.
    if (bgMask) bgMask->color(engine::Color(0, 0, 0, 0));
}

void CountDownClock::StartAnimation() { StartCoroutine(Run()); }

engine::Routine CountDownClock::Run() {
    if (bgMask) {
        auto dim = engine::tween::Fade(bgMask.get(), 0.6f, 0.5f);
        co_await dim;
    }
    // Without an armature the clock part is skipped, yet the event below still fires, so listeners
    // are not left waiting.
    if (clockArmature) {
        auto grow = engine::tween::Scale(clockArmature->transform(), engine::Vector3(100, 100, 100), 0.5f)
                        .SetEase(engine::Ease::OutBack);
        co_await grow;
        // Shared with the armature's callback, which may outlive this routine.
        auto ended = std::make_shared<bool>(false);
        clockArmature->Play("2work", 1, [ended] { *ended = true; });
        AudioManager::Instance()->PlayMusic(CLOCK_SOUND, 1, true, false);
        AudioManager::Instance()->bgMusicVolume(0);
        // The routine keeps `ended` alive while it waits.
        co_await engine::Until([e = ended.get()] { return *e; });
        // Reached only after "2work" reports its end; undoes the mute and stops the loop by the
        // path it was started with.
        AudioManager::Instance()->bgMusicVolume(1);
        AudioManager::Instance()->StopMusicByPath(CLOCK_SOUND);
        auto shrink = engine::tween::Scale(clockArmature->transform(), 0.0f, 0.5f).SetEase(engine::Ease::InBack);
        co_await shrink;
    }
    // Not awaited, so listeners run while the mask is still fading out.
    if (bgMask) engine::tween::Fade(bgMask.get(), 0.0f, 0.5f);
    OnCountDownDone.Invoke(this);
}

void CountDownClock::Describe(engine::TypeInfo<CountDownClock>& t) {
    t.Field("clockArmature", &CountDownClock::clockArmature).Field("bgMask", &CountDownClock::bgMask);
    t.Message("StartAnimation", &CountDownClock::StartAnimation);
}

}  // namespace game

REGISTER_COMPONENT(game::CountDownClock, Behaviour);
