/*
 * Connects playing sources to a mixer and, when one opens, an SDL device. Sources call the voice
 * methods, which build MixCommands; Send posts them, or parks them in pending_ when the queue is
 * full. The FrameStart hook advances the tracked sources and then flushes: it retries parked
 * commands and drops the sample data of voices the mixer has released. retained_ holds that data
 * by voice id, because the mixer reads it through a raw pointer.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include <SDL.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/PerEngine.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
// "No device" is said once per process, not once per engine.
std::atomic<bool> g_deviceWarned{false};

void WarnNoDevice(const std::string& why) {
    if (!g_deviceWarned.exchange(true)) Debug::LogWarning("Audio: no sound device (" + why + "); continuing silent");
}

// Frame hooks of the audio system run early in FrameStart, before input handling
// could start new sounds for this frame.
constexpr int kHookOrder = 50;
}  // namespace

AudioSystem& AudioSystem::Get() { return PerEngine<AudioSystem>(); }

AudioSystem::AudioSystem() {
    Engine* e = Engine::Current();
    // Without a current engine there is no hook and no device; Advance can still be called by
    // hand.
    if (!e) return;
    hook_ = e->AddHook(Phase::FrameStart, kHookOrder, [this] {
        Advance(Time::unscaledDeltaTime());
        Flush();
    });
    if (!e->config().headless) OpenDevice();
}

AudioSystem::~AudioSystem() {
    // Closed first, because the callback reads mixer_ and the samples in retained_, which are
    // destroyed with the members afterwards.
    if (device_) SDL_CloseAudioDevice(device_);  // waits for a running callback
    device_ = 0;
    if (sdlAudioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Sources may outlive the system; with a null pointer they send it nothing more.
    for (AudioSource* s : sources_) s->system_ = nullptr;
    sources_.clear();
    if (hook_)
        if (Engine* e = Engine::Current()) e->RemoveHook(hook_);
}

void AudioSystem::OpenDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        WarnNoDevice(SDL_GetError());
        return;
    }
    sdlAudioInit_ = true;
    // Held in a local until the device opens, so a failure leaves mixer_ null and the engine
    // silent.
    auto mixer = std::make_unique<AudioMixer>(kDeviceRate);
    SDL_AudioSpec want{}, have{};
    want.freq = kDeviceRate;
    want.format = AUDIO_F32SYS;
    want.channels = AudioMixer::kChannels;
    want.samples = kDeviceBufferFrames;
    want.callback = &AudioSystem::DeviceCallback;
    // The raw pointer stays valid when the unique_ptr moves into mixer_, as the object itself does
    // not move.
    want.userdata = mixer.get();
    // No changes allowed: SDL converts to whatever the hardware wants.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        WarnNoDevice(SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlAudioInit_ = false;
        return;
    }
    // SDL opens a device paused, so the volume is in place before the first callback.
    mixer->listenerVolume(listenerVolume_);
    mixer_ = std::move(mixer);
    SDL_PauseAudioDevice(device_, 0);
}

void AudioSystem::DeviceCallback(void* user, unsigned char* stream, int len) {
    auto* mixer = static_cast<AudioMixer*>(user);
    // len is in bytes: 4096 bytes of stereo float are 512 frames.
    mixer->Render(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float) * AudioMixer::kChannels));
}

void AudioSystem::UseMixer(std::unique_ptr<AudioMixer> m) {
    if (device_) return;
    // The old mixer goes first, since its voices point into data held by retained_. Parked
    // commands must go too, as they may point at the data freed here.
    mixer_ = std::move(m);
    retained_.clear();
    pending_.clear();
    if (mixer_) mixer_->listenerVolume(listenerVolume_);
}

void AudioSystem::listenerVolume(float v) {
    if (std::isnan(v)) {
        Debug::LogWarning("AudioListener.volume: not a number; keeping " + std::to_string(listenerVolume_));
        return;
    }
    listenerVolume_ = std::clamp(v, 0.0f, 1.0f);
    if (mixer_) mixer_->listenerVolume(listenerVolume_);
}

void AudioSystem::Send(const MixCommand& c) {
    if (!mixer_) return;
    // Order matters (a stop must not overtake its start): once anything waits, all wait.
    if (!pending_.empty() || !mixer_->Post(c)) pending_.push_back(c);
}

void AudioSystem::Flush() {
    if (!mixer_) return;
    size_t sent = 0;
    while (sent < pending_.size() && mixer_->Post(pending_[sent])) ++sent;
    // Only the accepted commands at the front are removed, which keeps the rest in order.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(sent));
    released_.clear();
    mixer_->CollectReleased(released_);
    for (uint32_t id : released_) retained_.erase(id);
}

uint32_t AudioSystem::StartVoice(std::shared_ptr<const ClipPcm> pcm, double seconds, float volume, bool loop) {
    uint32_t id = nextVoice_++;
    // 0 means no voice, so the counter skips it when it wraps.
    if (nextVoice_ == 0) nextVoice_ = 1;
    // An id is handed out even without a mixer; commands about it are then dropped in Send.
    if (!mixer_ || !pcm) return id;
    MixCommand c;
    c.kind = MixCommand::Kind::Start;
    c.voice = id;
    c.pcm = pcm.get();
    c.seconds = seconds;
    c.volume = volume;
    c.loop = loop;
    retained_[id] = std::move(pcm);
    Send(c);
    return id;
}

namespace {
// A command about one voice; the caller fills in what the kind carries.
MixCommand VoiceCommand(MixCommand::Kind kind, uint32_t voice) {
    MixCommand c;
    c.kind = kind;
    c.voice = voice;
    return c;
}
}  // namespace

// Callers may pass 0 for no voice, as a source does while its start is delayed.
void AudioSystem::StopVoice(uint32_t voice) {
    if (voice) Send(VoiceCommand(MixCommand::Kind::Stop, voice));
}

void AudioSystem::PauseVoice(uint32_t voice, bool paused) {
    if (voice) Send(VoiceCommand(paused ? MixCommand::Kind::Pause : MixCommand::Kind::Resume, voice));
}

void AudioSystem::SetVoiceVolume(uint32_t voice, float volume) {
    if (!voice) return;
    MixCommand c = VoiceCommand(MixCommand::Kind::Volume, voice);
    c.volume = volume;
    Send(c);
}

void AudioSystem::SeekVoice(uint32_t voice, double seconds) {
    if (!voice) return;
    MixCommand c = VoiceCommand(MixCommand::Kind::Seek, voice);
    c.seconds = seconds;
    Send(c);
}

void AudioSystem::SetVoiceLoop(uint32_t voice, bool loop) {
    if (!voice) return;
    MixCommand c = VoiceCommand(MixCommand::Kind::Loop, voice);
    c.loop = loop;
    Send(c);
}

void AudioSystem::Track(AudioSource* s) {
    // system_ doubles as the mark of membership, so a second Track adds no duplicate.
    if (s->system_ == this) return;
    s->system_ = this;
    sources_.push_back(s);
}

void AudioSystem::Untrack(AudioSource* s) {
    if (s->system_ != this) return;
    s->system_ = nullptr;
    sources_.erase(std::remove(sources_.begin(), sources_.end(), s), sources_.end());
}

void AudioSystem::Advance(double dt) {
    if (dt <= 0 || sources_.empty()) return;
    // A source may leave the list while it advances: walk a copy.
    std::vector<AudioSource*> now = sources_;
    for (AudioSource* s : now)
        if (s->system_ == this) s->Advance(dt);
}

}  // namespace engine
