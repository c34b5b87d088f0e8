#include "game/services/AudioHelper.h"

#include "game/services/Singleton.h"
#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/PerEngine.h"
#include "engine/io/Resources.h"
#include "game/services/AudioManager.h"
#include "game/services/BottomText.h"
#include "game/services/Messenger.h"

namespace game {

namespace {
}  // namespace

AudioHelper* AudioHelper::Instance() {
    return SingletonInstance<AudioHelper>("AudioHelper");
}

void AudioHelper::Awake() {
    if (!ClaimSingleton(this, "[AudioHelper]", false)) return;
}

void AudioHelper::OnEnable() {
    if (listening_ || SingletonRef<AudioHelper>().get() != this) return;
    listening_ = true;
    Messenger::AddListener(BottomText::EVENT_SKIP_TEXT, this, &AudioHelper::Skip);
}

void AudioHelper::OnDisable() {
    if (!listening_) return;
    listening_ = false;
    Messenger::RemoveListener(BottomText::EVENT_SKIP_TEXT, this, &AudioHelper::Skip);
}

void AudioHelper::OnDestroy() {
    if (SingletonRef<AudioHelper>().get() == this) SingletonRef<AudioHelper>().reset();
}

bool AudioHelper::IsPending(const std::string& resourcePath) const {
    return std::any_of(_soundEffectCallBack.begin(), _soundEffectCallBack.end(),
                       [&](const Pending& p) { return p.path == resourcePath; });
}

float AudioHelper::PlaySoundEffect(const std::string& resourcePath, float volume, float delay) {
    auto* clip = engine::Resources::Load<engine::AudioClip>(resourcePath);
    if (!clip) {
        engine::Debug::LogWarning("Sound not found: " + resourcePath);
        return 0.0f;
    }
    clip->name(resourcePath);
    AudioManager::Instance()->PlaySoundEffect(clip, volume, delay);
    return clip->length();
}

float AudioHelper::PlaySoundEffectWithText(const std::string& resourcePath, const std::string& text, bool dirRight,
                                           std::function<void()> callBack) {
    // Each request is a line of its own, even for a path whose earlier line is
    // still pending: every callback runs exactly once, at its own voice's end or skip.
    const uint64_t serial = ++nextSerial_;
    _soundEffectCallBack.push_back({resourcePath, serial, std::move(callBack)});

    auto* clip = engine::Resources::Load<engine::AudioClip>(resourcePath);
    if (!clip) {
        engine::Debug::LogWarning("Sound not found: " + resourcePath);
        ExcuteCallBack(serial);
        return 0.0f;
    }
    clip->name(resourcePath);
    engine::Ref<AudioHelper> self = this;
    AudioManager::Instance()->PlaySoundEffectWithCallBack(clip, 1.0f, kVoiceDelay, [self, serial] {
        // The helper goes with its scene; the audio service outlives it.
        if (self) self->ExcuteCallBack(serial);
    });

    const float length = clip->length();
    const float typing = length * 0.5f;
    if (!bottomText) {
        Messenger::DispatchEvent(BottomText::EVENT_SHOW_TIMELINE_TEXT, std::string(text), typing);
    } else if (!text.empty()) {
        bottomText->ShowText(text, typing, dirRight);
    }
    return length;
}

void AudioHelper::ExcuteCallBack(uint64_t serial) {
    auto it = std::find_if(_soundEffectCallBack.begin(), _soundEffectCallBack.end(),
                           [&](const Pending& p) { return p.serial == serial; });
    if (it == _soundEffectCallBack.end()) return;
    // Forget the line before its callback runs, so that a callback starting a new
    // line (of the same path or not) keeps that new line pending.
    std::function<void()> cb = std::move(it->callBack);
    _soundEffectCallBack.erase(it);
    if (cb) cb();
}

void AudioHelper::Skip() {
    if (_soundEffectCallBack.empty()) return;
    const Pending& first = _soundEffectCallBack.front();
    const std::string path = first.path;
    const uint64_t serial = first.serial;
    // The voice stops before the callback runs, so that a line the callback
    // starts with the same path keeps its voice.
    AudioManager::Instance()->StopSoundEffect(path);
    ExcuteCallBack(serial);
}

void AudioHelper::Describe(engine::TypeInfo<AudioHelper>& t) {
    t.Field("bottomText", &AudioHelper::bottomText);
    t.Message("Skip", &AudioHelper::Skip);
}

REGISTER_COMPONENT(game::AudioHelper, Behaviour);

}  // namespace game
