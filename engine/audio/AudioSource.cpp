/*
 * Keeps a source's own clock of what it plays and mirrors it to mixer voices through AudioSystem.
 * Play, PlayDelayed and PlayOneShot call Track, which sets system_; from then on the system calls
 * Advance once a frame to move positions, start delayed clips and drop finished ones.
 * UntrackIfIdle leaves the system once neither the clip nor a one-shot is left. The timing rests
 * on dt alone, so it works the same when no mixer exists and the voice commands go nowhere.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/testing/Records.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
// Tolerance of the end-of-clip test: float frame times summed in double land a
// hair short of a whole number of seconds.
constexpr double kEndSlack = 1e-6;
}  // namespace

// A source destroyed while tracked must leave the list, since AudioSystem holds plain pointers to
// its sources.
AudioSource::~AudioSource() {
    if (system_) {
        system_->StopVoice(voice_);
        for (auto& o : oneShots_) system_->StopVoice(o.voice);
        system_->Untrack(this);
    }
}

void AudioSource::Describe(TypeInfo<AudioSource>& t) {
    // The clip is a plain field so that unloading unused assets sees the source
    // holding it (scene reading and copying happen before the source plays, so
    // the setter's stop is not needed there).
    t.Field("clip", &AudioSource::clip_);
    t.Property("volume", &AudioSource::volume, &AudioSource::volume);
    t.Property("loop", &AudioSource::loop, &AudioSource::loop);
    t.Property("mute", &AudioSource::mute, &AudioSource::mute);
    t.Field("playOnAwake", &AudioSource::playOnAwake);
    // No messages: messages by name are for scripts. The service object that
    // receives "Pause" and "Resume" also carries the background-music source,
    // which must not pause with the others.
}

void AudioSource::clip(Ref<AudioClip> c) {
    if (c == clip_) return;
    // A position set while stopped is kept for the new clip; Play resets it if it lies past the
    // end.
    if (state_ != State::Stopped) {
        StopMain();
        pos_ = 0;
    }
    clip_ = c;
    UntrackIfIdle();
}

void AudioSource::volume(float v) {
    // NaN and infinities become 0; clamp alone would let NaN through.
    v = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
    if (v == volume_) return;
    volume_ = v;
    SendVolumes();
}

void AudioSource::loop(bool on) {
    if (on == loop_) return;
    loop_ = on;
    if (system_ && voice_) system_->SetVoiceLoop(voice_, on);
}

void AudioSource::mute(bool on) {
    if (on == mute_) return;
    mute_ = on;
    SendVolumes();
}

// Muting is sent as volume 0, so muted voices keep running and return at the right position.
void AudioSource::SendVolumes() {
    if (!system_) return;
    system_->SetVoiceVolume(voice_, gain());
    for (auto& o : oneShots_) system_->SetVoiceVolume(o.voice, gain() * o.scale);
}

bool AudioSource::isPlaying() const {
    return !paused_ && (state_ != State::Stopped || !oneShots_.empty());
}

void AudioSource::Record(const std::string& name, float volume, float time, float delay) {
    testing::SoundRecord r;
    r.name = name;
    r.volume = volume;
    r.time = time;
    r.delay = delay;
    testing::Records::Get().sounds.push_back(std::move(r));
}

std::string AudioSource::RecordName(const AudioClip* c) {
    return c->resourcePath().empty() ? c->name() : c->resourcePath();
}

void AudioSource::Track() { AudioSystem::Get().Track(this); }

void AudioSource::UntrackIfIdle() {
    if (system_ && state_ == State::Stopped && oneShots_.empty()) {
        paused_ = false;
        system_->Untrack(this);
    }
}

void AudioSource::StartVoice() {
    if (system_) voice_ = system_->StartVoice(pcm_, pos_, gain(), loop_);
}

void AudioSource::StopVoice() {
    if (system_) system_->StopVoice(voice_);
    voice_ = 0;
}

void AudioSource::StopMain() {
    StopVoice();
    state_ = State::Stopped;
    delay_ = 0;
    pcm_.reset();
}

void AudioSource::StopOneShots() {
    if (system_)
        for (auto& o : oneShots_) system_->StopVoice(o.voice);
    oneShots_.clear();
}

void AudioSource::Play() {
    if (paused_) {
        // A paused clip or pending delay just resumes and is not recorded again. When only
        // one-shots were paused, they resume and the clip then starts.
        bool resumes = state_ != State::Stopped;
        UnPause();
        if (resumes) return;
    }
    AudioClip* c = clip_.get();
    if (!c) return;
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("Can not play a disabled audio source");
        return;
    }
    if (state_ != State::Stopped) pos_ = 0;  // a playing source starts over
    StopVoice();
    pcm_ = c->pcm();
    if (pos_ >= pcm_->length()) pos_ = 0;
    delay_ = 0;
    state_ = State::Playing;
    // Track comes before StartVoice, which does nothing while system_ is null.
    Track();
    StartVoice();
    Record(RecordName(c), volume_, Time::unscaledTime(), 0);
}

void AudioSource::PlayDelayed(float delay) {
    AudioClip* c = clip_.get();
    if (!c) return;
    // A NaN or infinite delay also counts as "play now". UnPause keeps Play from taking its resume
    // path, and the reset position makes it start at 0.
    if (!std::isfinite(delay) || delay <= 0) {
        UnPause();
        StopMain();
        pos_ = 0;
        Play();
        return;
    }
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("Can not play a disabled audio source");
        return;
    }
    // A source left paused would hold the countdown, because Advance returns at once while paused.
    UnPause();
    StopVoice();
    pcm_ = c->pcm();
    pos_ = 0;
    delay_ = delay;
    state_ = State::Scheduled;
    // Recorded when it starts sounding: a delayed play stopped before its start
    // was never heard.
    pendingRecord_ = RecordName(c);
    pendingDelay_ = delay;
    pendingAt_ = static_cast<double>(Time::unscaledTime()) + delay;
    Track();
}

void AudioSource::PlayOneShot(Ref<AudioClip> c, float volumeScale) {
    AudioClip* clip = c.get();
    if (!clip) {
        Debug::LogWarning("PlayOneShot was called with a null audio clip");
        return;
    }
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("Can not play a disabled audio source");
        return;
    }
    OneShot o;
    o.pcm = clip->pcm();
    // The scale has no upper limit here, unlike volume_: at volume 0.5 and scale 3 the voice is
    // sent 1.5.
    o.scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f;
    Track();
    if (system_) {
        o.voice = system_->StartVoice(o.pcm, 0, gain() * o.scale, false);
        // A one-shot added to a paused source waits with the rest until UnPause.
        if (paused_) system_->PauseVoice(o.voice, true);
    }
    const float scale = o.scale;
    oneShots_.push_back(std::move(o));
    Record(RecordName(clip), volume_ * scale, Time::unscaledTime(), 0);
}

void AudioSource::Pause() {
    if (paused_ || (state_ == State::Stopped && oneShots_.empty())) return;
    paused_ = true;
    if (!system_) return;
    system_->PauseVoice(voice_, true);
    for (auto& o : oneShots_) system_->PauseVoice(o.voice, true);
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    if (!system_) return;
    system_->PauseVoice(voice_, false);
    for (auto& o : oneShots_) system_->PauseVoice(o.voice, false);
}

void AudioSource::Stop() {
    StopVoice();
    StopOneShots();
    state_ = State::Stopped;
    pos_ = 0;
    delay_ = 0;
    paused_ = false;
    pcm_.reset();
    // Runs last: the stop commands above need system_, which this clears.
    UntrackIfIdle();
}

void AudioSource::time(float t) {
    const ClipPcm* p = pcm_ ? pcm_.get() : (clip_ ? clip_->pcm().get() : nullptr);
    if (!p || !std::isfinite(t)) return;
    double len = p->length();
    // The upper bound is one frame short of the end: at 1000 Hz a 2 s clip stops at 1.999.
    pos_ = std::clamp(static_cast<double>(t), 0.0, std::max(0.0, len - 1.0 / p->frequency));
    if (state_ == State::Playing && system_) system_->SeekVoice(voice_, pos_);
}

void AudioSource::Advance(double dt) {
    if (paused_) return;
    if (state_ == State::Scheduled) {
        delay_ -= dt;
        if (delay_ <= kEndSlack) {
            // With 0.010 s left and a 0.016 s frame, delay_ becomes -0.006 and the clip starts at
            // 0.006.
            pos_ = std::max(0.0, -delay_);  // the part of the frame after the start
            delay_ = 0;
            state_ = State::Playing;
            StartVoice();
            // Uses the volume at this moment but the planned start time, not the time of this
            // frame.
            Record(pendingRecord_, volume_, static_cast<float>(pendingAt_), pendingDelay_);
        }
    } else if (state_ == State::Playing) {
        pos_ += dt;
    }
    // Tested anew rather than chained to the branches above, so a clip that has just started can
    // also end in this frame if it is shorter than the leftover.
    if (state_ == State::Playing) {
        const double len = pcm_->length();
        if (pos_ + kEndSlack >= len) {
            if (loop_ && len > 0) {
                pos_ = std::fmod(pos_, len);
                // The wrapped position can still lie within the slack of the end: in a 2 s clip,
                // 1.9999999 is unchanged by fmod and becomes 0 here.
                if (pos_ + kEndSlack >= len) pos_ = 0;
            } else {
                // The mixer ends the voice on its own, at its own clock: stopping it
                // here could clip the tail the device has not played yet.
                voice_ = 0;
                state_ = State::Stopped;
                pos_ = 0;
                pcm_.reset();
            }
        }
    }
    for (size_t i = 0; i < oneShots_.size();) {
        OneShot& o = oneShots_[i];
        o.pos += dt;
        if (o.pos + kEndSlack >= o.pcm->length()) {
            // Only the bookkeeping goes; the mixer still plays the voice out.
            oneShots_.erase(oneShots_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
    UntrackIfIdle();
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    Stop();
    if (system_) system_->Untrack(this);
}

// Covers a source still tracked at this point; the voices are stopped before Untrack clears
// system_.
void AudioSource::OnComponentDestroyed() {
    if (system_) {
        StopVoice();
        StopOneShots();
        system_->Untrack(this);
    }
}

REGISTER_COMPONENT(AudioSource, Behaviour);

}  // namespace engine
