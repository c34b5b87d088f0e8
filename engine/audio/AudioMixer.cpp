/*
 * Mixes voices at the device rate, driven by commands that arrive through a queue. Render drains
 * that queue through Apply, adds the unpaused voices into a zeroed buffer with MixVoice, then
 * applies the listener volume and the clamp. Live voices sit packed in the first count_ slots of
 * voices_, and Release closes the gap when one ends. The id of a released or refused voice goes
 * back through the second queue, which CollectReleased empties for the sender.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

// At least 1, because Apply divides by the rate.
AudioMixer::AudioMixer(int deviceRate) : rate_(std::max(deviceRate, 1)) {}

void AudioMixer::CollectReleased(std::vector<uint32_t>& out) {
    uint32_t id;
    while (released_.Pop(id)) out.push_back(id);
}

// The pointer is good only until the next Release, which moves later voices down a slot.
AudioMixer::Voice* AudioMixer::Find(uint32_t id) {
    for (int i = 0; i < count_; ++i)
        if (voices_[i].id == id) return &voices_[i];
    return nullptr;
}

void AudioMixer::Release(int index) {
    // A full return queue only delays freeing the data until the engine closes.
    released_.Push(voices_[index].id);
    // Keep the order of the others: the sum is then the same from run to run.
    for (int i = index + 1; i < count_; ++i) voices_[i - 1] = voices_[i];
    voices_[--count_] = Voice{};
}

void AudioMixer::Apply(const MixCommand& c) {
    switch (c.kind) {
        case MixCommand::Kind::Start: {
            // A start without data or a free slot is refused by handing its id straight back, so
            // the sender can let go of the samples.
            if (!c.pcm || count_ == kMaxVoices || Find(c.voice)) {
                released_.Push(c.voice);
                return;
            }
            Voice& v = voices_[count_++];
            v = Voice{};
            v.id = c.voice;
            v.pcm = c.pcm;
            v.pos = std::max(0.0, c.seconds) * c.pcm->frequency;
            // A 24000 Hz clip on a 48000 Hz device steps 0.5, so a clip frame spans two output
            // frames.
            v.step = static_cast<double>(c.pcm->frequency) / rate_;
            v.volume = c.volume;
            v.loop = c.loop;
            return;
        }
        case MixCommand::Kind::StopAll:
            while (count_ > 0) Release(count_ - 1);
            return;
        default: break;
    }
    Voice* v = Find(c.voice);
    if (!v) return;  // already ended on this side
    switch (c.kind) {
        case MixCommand::Kind::Stop: Release(static_cast<int>(v - voices_.data())); break;
        case MixCommand::Kind::Pause: v->paused = true; break;
        case MixCommand::Kind::Resume: v->paused = false; break;
        case MixCommand::Kind::Volume: v->volume = c.volume; break;
        case MixCommand::Kind::Seek: v->pos = std::max(0.0, c.seconds) * v->pcm->frequency; break;
        case MixCommand::Kind::Loop: v->loop = c.loop; break;
        default: break;
    }
}

bool AudioMixer::MixVoice(Voice& v, float* out, int frames) {
    const ClipPcm& p = *v.pcm;
    const int64_t n = p.frames;
    if (n <= 0) return false;
    const double end = static_cast<double>(n);
    // A silent voice still advances below, so it ends on time and comes back at the right place
    // when its volume rises.
    const bool audible = !p.samples.empty() && v.volume != 0.0f;
    const int16_t* s = p.samples.data();
    const int ch = p.channels;
    const float k = v.volume * (1.0f / 32768.0f);
    double pos = v.pos;
    for (int f = 0; f < frames; ++f) {
        if (pos >= end) {
            if (!v.loop) {
                v.pos = pos;
                return false;
            }
            // Keeps the fraction past the end: with 100 frames, 100.5 wraps to 0.5 and the loop
            // stays in time.
            pos = std::fmod(pos, end);
        }
        if (audible) {
            const int64_t i = static_cast<int64_t>(pos);
            const float frac = static_cast<float>(pos - static_cast<double>(i));
            int64_t j = i + 1;
            // The last frame blends towards frame 0 when looping, otherwise towards silence.
            if (j >= n) j = v.loop ? 0 : -1;
            float* o = out + 2 * f;
            if (ch == 1) {
                const float a = s[i];
                const float b = j >= 0 ? s[j] : 0.0f;
                const float x = (a + (b - a) * frac) * k;
                o[0] += x;
                o[1] += x;
            } else {
                // Two or more channels: the first two are left and right.
                const int16_t* fa = s + i * ch;
                const float a0 = fa[0], a1 = fa[1];
                float b0 = 0, b1 = 0;
                if (j >= 0) {
                    b0 = s[j * ch];
                    b1 = s[j * ch + 1];
                }
                o[0] += (a0 + (b0 - a0) * frac) * k;
                o[1] += (a1 + (b1 - a1) * frac) * k;
            }
        }
        pos += v.step;
    }
    v.pos = pos;
    return v.loop || pos < end;
}

void AudioMixer::Render(float* out, int frames) {
    MixCommand c;
    while (commands_.Pop(c)) Apply(c);
    if (frames <= 0) return;
    std::memset(out, 0, sizeof(float) * static_cast<size_t>(frames) * kChannels);
    for (int i = 0; i < count_;) {
        Voice& v = voices_[i];
        if (!v.paused && !MixVoice(v, out, frames)) {
            Release(i);
            // Release moved the next voice into slot i, so i must stay.
            continue;
        }
        ++i;
    }
    const float gain = listenerVolume();
    const size_t total = static_cast<size_t>(frames) * kChannels;
    for (size_t i = 0; i < total; ++i) out[i] = std::clamp(out[i] * gain, -1.0f, 1.0f);
}

}  // namespace engine
