// AudioClip: a sound asset held as decoded PCM (16-bit, interleaved), with its
// frequency, channel count and length. Loaded by resource path from WAV (PCM 8,
// 16, 24, 32 bits or float), Ogg Vorbis or a placeholder NAME.snd.json
// ({"length": seconds, "tone": Hz}; 1 s and 440 Hz where missing, "tone": 0 is
// silence); a real sound file of the same name wins over the placeholder.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

// The immutable sample data that playing voices share with the clip. A clip that
// changes its data gets a new block, so voices in flight keep the old one.
struct ClipPcm {
    std::vector<int16_t> samples;  // interleaved; empty for a silent clip
    int channels = 1;
    int frequency = 44100;
    int64_t frames = 0;
    // Sample of channel `ch` at frame `i`, as -1..1 (0 for silent clips and out of range).
    float At(int64_t i, int ch) const {
        if (samples.empty() || i < 0 || i >= frames) return 0.0f;
        return samples[static_cast<size_t>(i * channels + ch)] * (1.0f / 32768.0f);
    }
    float length() const { return frequency > 0 ? static_cast<float>(frames) / static_cast<float>(frequency) : 0.0f; }
};

class AudioClip : public Object {
public:
    AudioClip();

    // A silent clip of `lengthSamples` frames; fill it with SetData.
    static AudioClip* Create(const std::string& name, int lengthSamples, int channels, int frequency);

    // Seconds.
    float length() const { return pcm_->length(); }
    // Frames (samples per channel).
    int samples() const { return static_cast<int>(pcm_->frames); }
    int channels() const { return pcm_->channels; }
    int frequency() const { return pcm_->frequency; }
    // The resource path it was loaded from ("" for clips made in code).
    const std::string& resourcePath() const { return resourcePath_; }

    // Interleaved samples as -1..1 from frame `offsetSamples` on; false when out of range.
    bool GetData(std::vector<float>& data, int offsetSamples) const;
    // Writes interleaved samples from frame `offsetSamples` on (clamped to -1..1).
    bool SetData(const std::vector<float>& data, int offsetSamples);

    const std::shared_ptr<const ClipPcm>& pcm() const { return pcm_; }

    // ---- decoding ----
    // Null (and `error` set) when the bytes are not a sound of that kind.
    static std::shared_ptr<ClipPcm> DecodeWav(const std::string& bytes, std::string* error);
    static std::shared_ptr<ClipPcm> DecodeOgg(const std::string& bytes, std::string* error);
    // A placeholder: `seconds` of a sine tone of `toneHz` (0 = silence), with short fades.
    static std::shared_ptr<ClipPcm> Synthesize(float seconds, float toneHz);
    // A clip from a sound file (".wav", ".ogg" or ".snd.json"); null with a logged error.
    static AudioClip* LoadFile(const std::string& file, const std::string& resourcePath);
    // A placeholder clip named after the last part of `resourcePath`.
    static AudioClip* CreatePlaceholder(const std::string& resourcePath, float seconds, float toneHz = 0.0f);

    // Registers a silent (or toned) placeholder under a resource path for this
    // engine: later loads of that path, in any case, give it, in place of any
    // file there. A clip already loaded from that path stays cached as it was.
    static void RegisterPlaceholder(const std::string& path, float seconds, float toneHz = 0.0f);

    void SetPcm(std::shared_ptr<const ClipPcm> pcm);

private:
    std::shared_ptr<const ClipPcm> pcm_;
    std::string resourcePath_;
};

}  // namespace engine
