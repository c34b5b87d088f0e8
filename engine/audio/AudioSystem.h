// AudioSystem: the per-engine audio state. It advances every active source once
// a frame in unscaled time, holds the listener volume, and owns the mixer and
// the SDL2 device that pulls from it on the audio thread. Headless engines (and
// machines where no device opens) have no device: sources still keep time.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioMixer.h"

namespace engine {

class AudioSource;

class AudioSystem {
public:
    // Device format: 48 kHz stereo float, at most 1024 frames a buffer.
    static constexpr int kDeviceRate = 48000;
    static constexpr int kDeviceBufferFrames = 512;

    AudioSystem();
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    static AudioSystem& Get();

    float listenerVolume() const { return listenerVolume_; }
    void listenerVolume(float v);

    // True when an SDL2 device is open and pulling from the mixer.
    bool hasDevice() const { return device_ != 0; }
    // The mixer fed by this engine's sources (null when there is none).
    AudioMixer* mixer() const { return mixer_.get(); }
    // Feeds a mixer that nothing pulls from a device: the caller renders it (tests,
    // offline capture). Ignored while a device is open.
    void UseMixer(std::unique_ptr<AudioMixer> m);

    // ---- voices, for AudioSource ----
    uint32_t StartVoice(std::shared_ptr<const ClipPcm> pcm, double seconds, float volume, bool loop);
    void StopVoice(uint32_t voice);
    void PauseVoice(uint32_t voice, bool paused);
    void SetVoiceVolume(uint32_t voice, float volume);
    void SeekVoice(uint32_t voice, double seconds);
    void SetVoiceLoop(uint32_t voice, bool loop);

    void Track(AudioSource* s);
    void Untrack(AudioSource* s);
    size_t activeSources() const { return sources_.size(); }

    // Advances every active source by `dt` seconds; the frame hook calls it with
    // the unscaled frame time.
    void Advance(double dt);

private:
    void OpenDevice();
    void Send(const MixCommand& c);
    void Flush();
    static void DeviceCallback(void* user, unsigned char* stream, int len);

    float listenerVolume_ = 1.0f;
    std::vector<AudioSource*> sources_;
    std::unique_ptr<AudioMixer> mixer_;
    uint32_t device_ = 0;
    bool sdlAudioInit_ = false;
    uint32_t nextVoice_ = 1;
    std::unordered_map<uint32_t, std::shared_ptr<const ClipPcm>> retained_;
    std::vector<MixCommand> pending_;
    std::vector<uint32_t> released_;
    int hook_ = 0;
};

}  // namespace engine
