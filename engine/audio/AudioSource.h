// AudioSource: plays a clip (once, looped, after a delay) and one-shot clips on
// top of it. Sources advance in unscaled time, with or without a sound device,
// so isPlaying turns false after the clip's length in tests exactly as on a
// device. Every start is recorded for tests (engine::testing::Records) when it
// begins to sound: a delayed play at the end of its delay.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace engine {

class AudioSystem;

class AudioSource : public Behaviour {
public:
    ~AudioSource() override;

    Ref<AudioClip> clip() const { return clip_; }
    // Setting another clip stops what the source plays.
    void clip(Ref<AudioClip> c);
    float volume() const { return volume_; }
    void volume(float v);  // clamped to 0..1
    bool loop() const { return loop_; }
    void loop(bool on);
    bool mute() const { return mute_; }
    void mute(bool on);
    // Starts playing whenever the source comes up (enabled on an active object).
    bool playOnAwake = true;

    // Plays the clip from `time` (0 unless set while stopped). A paused source
    // continues where it was; a playing one starts again from the beginning.
    void Play();
    // Plays after `delay` seconds of unscaled time; isPlaying is true meanwhile.
    // A delay of 0 or less plays at once.
    void PlayDelayed(float delay);
    // Plays `c` once over whatever the source plays, at volume × volumeScale.
    void PlayOneShot(Ref<AudioClip> c, float volumeScale = 1.0f);
    void Pause();
    void UnPause();
    // Stops the clip and every one-shot; time goes back to 0.
    void Stop();

    // True while the clip plays or waits for its delayed start, or a one-shot plays;
    // false while paused.
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    // Position in the clip, seconds.
    float time() const { return static_cast<float>(pos_); }
    void time(float t);

    static void Describe(TypeInfo<AudioSource>& t);

    // Internal: the audio system's per-frame advance.
    void Advance(double dt);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnComponentDestroyed() override;

private:
    friend class AudioSystem;
    enum class State { Stopped, Scheduled, Playing };
    struct OneShot {
        std::shared_ptr<const ClipPcm> pcm;
        double pos = 0;
        float scale = 1;
        uint32_t voice = 0;
    };
    static std::string RecordName(const AudioClip* c);
    static void Record(const std::string& name, float volume, float time, float delay);
    void StartVoice();
    void StopVoice();
    void StopMain();
    void StopOneShots();
    void SendVolumes();
    void Track();
    void UntrackIfIdle();
    float gain() const { return mute_ ? 0.0f : volume_; }

    Ref<AudioClip> clip_;
    float volume_ = 1.0f;
    bool loop_ = false;
    bool mute_ = false;

    State state_ = State::Stopped;
    bool paused_ = false;                 // covers the clip and the one-shots
    std::shared_ptr<const ClipPcm> pcm_;  // what the current play reads
    double pos_ = 0;                      // seconds into the clip
    double delay_ = 0;                    // seconds left before a delayed start
    uint32_t voice_ = 0;
    std::vector<OneShot> oneShots_;
    std::string pendingRecord_;           // a delayed start, recorded once it sounds
    float pendingDelay_ = 0;
    double pendingAt_ = 0;
    AudioSystem* system_ = nullptr;       // set while tracked
};

}  // namespace engine
