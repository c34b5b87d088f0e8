/*
 * Turns sound files and synthesised tones into clips that point at a shared, read-only block of
 * 16-bit samples. A load by resource path enters at LoadClipResource, which looks for a registered
 * placeholder first and otherwise passes the file to LoadFile, where the file ending picks the
 * decoder. Decoders and the synthesiser fill a fresh ClipPcm that the clip then holds as const, so
 * a later write copies the block and swaps the pointer. The registry is consulted at load time, so
 * RegisterPlaceholder has to run before the load it should affect.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/audio/VorbisDecode.h"
#include "engine/core/Debug.h"
#include "engine/core/Math.h"
#include "engine/core/PerEngine.h"
#include "engine/io/Resources.h"

namespace engine {

namespace {

// Placeholders are synthesised at this rate: every whole millisecond is a whole
// number of frames, so an authored length reads back exactly.
constexpr int kPlaceholderRate = 24000;
// Longest placeholder we synthesise; longer authored lengths are clamped.
constexpr float kMaxPlaceholderSeconds = 600.0f;

// The cast to unsigned char matters: std::tolower is undefined for negative values, which plain
// char can give for non-ASCII bytes.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The size test comes first because the subtraction would wrap for a string shorter than the
// suffix. The comparison is case-sensitive, so callers lower the string beforehand.
bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string LastSegment(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct PlaceholderSpec {
    float seconds = 1.0f;
    float tone = 0.0f;
    // The map key is lower-cased, so this keeps the caller's spelling for the clip's name and
    // resource path.
    std::string path;  // as registered
};

// Placeholders registered by code (the harness's AddClip) for this engine.
struct PlaceholderRegistry {
    std::map<std::string, PlaceholderSpec> byPath;  // lower-case resource path
};

// Little-endian: bytes 44 AC 00 00 (hex) give 0xAC44, which is 44100. The top byte is made
// unsigned before the shift, since a value of 128 or more shifted by 24 does not fit a signed int.
// Neither reader checks bounds, so the caller must know the bytes are there.
uint32_t ReadU32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t ReadU16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Clamping first keeps the cast in range. The scale is symmetric: 1 gives 32767 and -1 gives
// -32767. ClipPcm::At divides by 32768, so a full-scale 1 reads back as about 0.99997.
int16_t ToI16(float v) {
    v = Mathf::Clamp(v, -1.0f, 1.0f);
    return static_cast<int16_t>(std::lrint(v * 32767.0f));
}

Object* LoadClipResource(const std::string& file, const std::string& path, const std::string&) {
    auto& reg = PerEngine<PlaceholderRegistry>();
    if (auto it = reg.byPath.find(Lower(path)); it != reg.byPath.end()) {
        return AudioClip::CreatePlaceholder(it->second.path, it->second.seconds, it->second.tone);
    }
    // Tested only after the registry, so a registered path yields its clip even when there is no
    // file behind it.
    if (file.empty()) return nullptr;
    return AudioClip::LoadFile(file, path);
}

ResourceLoaderRegistrar g_clipLoader(typeid(AudioClip), {".wav", ".ogg", ".snd.json"}, LoadClipResource);

}  // namespace

// Starts with an empty block rather than null, because the accessors dereference pcm_ without a
// check.
AudioClip::AudioClip() : pcm_(std::make_shared<ClipPcm>()) { isAsset = true; }

AudioClip* AudioClip::Create(const std::string& name, int lengthSamples, int channels, int frequency) {
    auto pcm = std::make_shared<ClipPcm>();
    pcm->channels = std::clamp(channels, 1, 8);
    pcm->frequency = std::max(frequency, 1);
    // Only the frame count is set. With samples left empty the clip reads as silence at its full
    // length, and SetData allocates the storage on the first write.
    pcm->frames = std::max(lengthSamples, 0);
    auto* clip = new AudioClip();
    clip->name(name);
    clip->pcm_ = std::move(pcm);
    return clip;
}

void AudioClip::SetPcm(std::shared_ptr<const ClipPcm> pcm) {
    // A null block is ignored, which keeps pcm_ non-null.
    if (pcm) pcm_ = std::move(pcm);
}

bool AudioClip::GetData(std::vector<float>& data, int offsetSamples) const {
    const ClipPcm& p = *pcm_;
    // An offset equal to the frame count succeeds and gives an empty vector. On failure the
    // caller's data is left untouched.
    if (offsetSamples < 0 || offsetSamples > p.frames) return false;
    size_t count = static_cast<size_t>((p.frames - offsetSamples) * p.channels);
    data.resize(count);
    for (size_t i = 0; i < count; ++i) {
        // Maps a flat index back to frame and channel: in stereo from frame 10, i = 5 is frame 12,
        // channel 1.
        int64_t frame = offsetSamples + static_cast<int64_t>(i) / p.channels;
        data[i] = p.At(frame, static_cast<int>(i % p.channels));
    }
    return true;
}

bool AudioClip::SetData(const std::vector<float>& data, int offsetSamples) {
    const ClipPcm& old = *pcm_;
    if (offsetSamples < 0 || offsetSamples >= old.frames) return false;
    // Writes go to a copy, so voices and other clips holding the old block do not see the change.
    auto pcm = std::make_shared<ClipPcm>(old);
    if (pcm->samples.empty()) pcm->samples.assign(static_cast<size_t>(pcm->frames * pcm->channels), 0);
    size_t start = static_cast<size_t>(offsetSamples) * pcm->channels;
    // Input past the end of the clip is dropped, as a clip never grows here: 100 stereo frames
    // written from frame 90 take at most 200 - 180 = 20 values.
    size_t n = std::min(data.size(), pcm->samples.size() - start);
    for (size_t i = 0; i < n; ++i) pcm->samples[start + i] = ToI16(data[i]);
    pcm_ = std::move(pcm);
    return true;
}

// ---------------------------------------------------------------- WAV

std::shared_ptr<ClipPcm> AudioClip::DecodeWav(const std::string& bytes, std::string* error) {
    auto fail = [&](const char* why) -> std::shared_ptr<ClipPcm> {
        if (error) *error = why;
        return nullptr;
    };
    const auto* d = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    if (n < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0)
        return fail("not a RIFF/WAVE file");

    int format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    const unsigned char* data = nullptr;
    size_t dataSize = 0;
    size_t pos = 12;
    // Walks the chunks after the 12-byte header, needing 8 bytes for each id and size. The data
    // chunk is only noted here and decoded after the loop, so it may come before the fmt chunk.
    // Unknown chunks are stepped over.
    while (pos + 8 <= n) {
        const unsigned char* id = d + pos;
        size_t size = ReadU32(d + pos + 4);
        size_t body = pos + 8;
        size_t avail = n - body;
        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (size < 16 || avail < 16) return fail("truncated fmt chunk");
            format = ReadU16(d + body);
            channels = ReadU16(d + body + 2);
            rate = ReadU32(d + body + 4);
            bits = ReadU16(d + body + 14);
            if (format == 0xFFFE) {  // extensible: the real format is the sub-format's first two bytes
                if (size < 40 || avail < 40) return fail("truncated extensible fmt chunk");
                format = ReadU16(d + body + 24);
            }
        } else if (std::memcmp(id, "data", 4) == 0) {
            data = d + body;
            dataSize = std::min(size, avail);  // a truncated file keeps what it has
        }
        // Stopping here keeps pos from running far past the buffer on an oversized chunk length.
        if (size > avail) break;
        // RIFF chunks are padded to an even length, so a body of 5 bytes advances by 6.
        pos = body + size + (size & 1);
    }
    if (!format) return fail("no fmt chunk");
    if (!data) return fail("no data chunk");
    if (channels < 1 || channels > 8) return fail("unsupported channel count");
    if (rate < 1 || rate > 384000) return fail("unsupported sample rate");
    bool isFloat = format == 3;
    if (format != 1 && !isFloat) return fail("unsupported sample format (PCM or float only)");
    if (isFloat ? (bits != 32 && bits != 64) : (bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return fail("unsupported bits per sample");

    const size_t bytesPer = static_cast<size_t>(bits / 8);
    const size_t frameBytes = bytesPer * channels;
    auto pcm = std::make_shared<ClipPcm>();
    pcm->channels = channels;
    pcm->frequency = static_cast<int>(rate);
    // Whole frames only: 10 bytes of 16-bit stereo at 4 bytes a frame give 2 frames, and the last
    // 2 bytes are dropped. The checks above ensure that frameBytes is not zero.
    pcm->frames = static_cast<int64_t>(dataSize / frameBytes);
    const size_t count = static_cast<size_t>(pcm->frames) * channels;
    pcm->samples.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* s = data + i * bytesPer;
        int16_t v = 0;
        if (isFloat) {
            if (bits == 32) {
                float f;
                // Copied instead of cast, since the sample may not be aligned for a float. NaN and
                // infinity become silence, because rounding them to an integer has no usable
                // result.
                std::memcpy(&f, s, 4);
                v = ToI16(std::isfinite(f) ? f : 0.0f);
            } else {
                double f;
                std::memcpy(&f, s, 8);
                v = ToI16(std::isfinite(f) ? static_cast<float>(f) : 0.0f);
            }
        } else if (bits == 8) {
            // 8-bit WAV samples are unsigned with silence at 128: 0 gives -32768, 128 gives 0 and
            // 255 gives 32512.
            v = static_cast<int16_t>((int(s[0]) - 128) * 256);
        } else if (bits == 16) {
            v = static_cast<int16_t>(ReadU16(s));
        } else if (bits == 24) {
            v = static_cast<int16_t>(ReadU16(s + 1));  // the top 16 of 24 bits
        } else {
            v = static_cast<int16_t>(ReadU16(s + 2));  // the top 16 of 32 bits
        }
        pcm->samples[i] = v;
    }
    return pcm;
}

// ---------------------------------------------------------------- Ogg Vorbis

std::shared_ptr<ClipPcm> AudioClip::DecodeOgg(const std::string& bytes, std::string* error) {
    // The upper size limit is there because the decoder takes the length as an int.
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "OggS", 4) != 0 || bytes.size() > 0x7fffffff) {
        if (error) *error = "not an Ogg stream";
        return nullptr;
    }
    auto pcm = std::make_shared<ClipPcm>();
    int channels = 0, rate = 0;
    if (!detail::DecodeVorbisMemory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                    static_cast<int>(bytes.size()), channels, rate, pcm->samples) ||
        channels > 8 || rate < 1) {
        if (error) *error = "not a decodable Ogg Vorbis stream";
        return nullptr;
    }
    pcm->channels = channels;
    pcm->frequency = rate;
    pcm->frames = static_cast<int64_t>(pcm->samples.size() / channels);
    return pcm;
}

// ---------------------------------------------------------------- placeholders

std::shared_ptr<ClipPcm> AudioClip::Synthesize(float seconds, float toneHz) {
    if (std::isnan(seconds) || seconds < 0) seconds = 0;
    // Also turns an infinite length into the maximum, so the frame count below stays finite.
    seconds = std::min(seconds, kMaxPlaceholderSeconds);
    auto pcm = std::make_shared<ClipPcm>();
    pcm->channels = 1;
    pcm->frequency = kPlaceholderRate;
    pcm->frames = std::llround(static_cast<double>(seconds) * kPlaceholderRate);
    // The frame count is already set, so a silent clip still reports its length.
    if (!std::isfinite(toneHz) || toneHz <= 0) return pcm;  // silence needs no samples
    // Half the sample rate, 12000 Hz, is the highest frequency these samples can represent.
    toneHz = std::min(toneHz, kPlaceholderRate * 0.5f);
    pcm->samples.resize(static_cast<size_t>(pcm->frames));
    // At 24000 Hz this is 120 frames. Halving the length for short clips stops the two fades from
    // overlapping: 10 frames fade over 5 and 5. Clips of 0 or 1 frame get no fade, which the test
    // in the loop needs to avoid dividing by zero.
    const int64_t fade = std::min<int64_t>(kPlaceholderRate / 200, pcm->frames / 2);  // 5 ms
    const double w = 2.0 * 3.14159265358979323846 * toneHz / kPlaceholderRate;
    for (int64_t i = 0; i < pcm->frames; ++i) {
        double env = 0.25;
        if (fade > 0) {
            // The gain rises from 0 to a quarter of full scale, with frame 60 of 120 at 0.125, and
            // falls to exactly 0 on the last frame, so the tone starts and ends without a click.
            if (i < fade) env *= static_cast<double>(i) / fade;
            else if (i >= pcm->frames - fade) env *= static_cast<double>(pcm->frames - 1 - i) / fade;
        }
        pcm->samples[static_cast<size_t>(i)] = static_cast<int16_t>(std::lrint(std::sin(w * i) * env * 32767.0));
    }
    return pcm;
}

namespace {

// Placeholder tones are synthesised once a process and shared by every clip of
// that length and tone, in this engine and the next: a clip's samples are never
// changed in place (SetData copies them first). What is kept is bounded.
std::shared_ptr<const ClipPcm> KeptTone(float seconds, float toneHz) {
    static std::mutex m;
    static std::map<std::pair<uint32_t, uint32_t>, std::shared_ptr<const ClipPcm>> kept;
    static size_t bytes = 0;
    constexpr size_t kMaxBytes = size_t(32) << 20;
    std::pair<uint32_t, uint32_t> key;
    // Keys on the bit patterns of the floats, because a NaN compared as a float would break the
    // map's ordering.
    std::memcpy(&key.first, &seconds, sizeof key.first);
    std::memcpy(&key.second, &toneHz, sizeof key.second);
    // Held during synthesis too, so two threads asking for the same tone do not both build it.
    std::lock_guard<std::mutex> lock(m);
    if (auto it = kept.find(key); it != kept.end()) return it->second;
    std::shared_ptr<const ClipPcm> pcm = AudioClip::Synthesize(seconds, toneHz);
    const size_t size = pcm->samples.size() * sizeof(pcm->samples[0]);
    // A tone that would exceed the 32 MiB budget is still returned, just not kept, and nothing is
    // evicted. One second of tone takes 48000 bytes; the longest, 600 s, takes 28.8 million.
    if (bytes + size <= kMaxBytes) {
        bytes += size;
        kept.emplace(key, pcm);
    }
    return pcm;
}

}  // namespace

AudioClip* AudioClip::LoadFile(const std::string& file, const std::string& resourcePath) {
    std::string bytes;
    if (!ReadFileBytes(file, bytes)) {
        Debug::LogError("AudioClip: cannot read " + file);
        return nullptr;
    }
    const std::string lower = Lower(file);
    std::shared_ptr<const ClipPcm> pcm;
    std::string error;
    if (EndsWith(lower, ".snd.json")) {
        PlaceholderSpec spec{1.0f, 440.0f, {}};
        // With exceptions turned off, bad text gives a discarded value that is not an object, so
        // it falls into the warning below and the defaults stand.
        nlohmann::json j = nlohmann::json::parse(bytes, nullptr, false);
        if (!j.is_object()) {
            Debug::LogWarning("AudioClip: placeholder " + file + " is not a JSON object; using 1 s of tone");
        } else {
            // A missing key keeps its default silently; a negative, non-finite or non-numeric one
            // keeps it with a warning. Zero is accepted, so a tone of 0 means silence.
            auto num = [&](const char* key, float& v) {
                if (!j.contains(key)) return;
                if (j[key].is_number() && std::isfinite(j[key].get<double>()) && j[key].get<double>() >= 0)
                    v = j[key].get<float>();
                else
                    Debug::LogWarning(std::string("AudioClip: placeholder ") + file + " has a bad \"" + key + "\"");
            };
            num("length", spec.seconds);
            num("tone", spec.tone);
        }
        pcm = KeptTone(spec.seconds, spec.tone);
    } else if (EndsWith(lower, ".ogg")) {
        pcm = DecodeOgg(bytes, &error);
    } else {
        // Any other ending is tried as WAV, and DecodeWav rejects it by its header if it is not.
        pcm = DecodeWav(bytes, &error);
    }
    if (!pcm) {
        Debug::LogError("AudioClip: cannot decode " + file + ": " + error);
        return nullptr;
    }
    auto* clip = new AudioClip();
    // Named as the file is spelled on disk (lookups by path ignore case).
    std::string stem = LastSegment(file);
    // The ending is matched in lower case but cut from the original spelling, so Moo.WAV becomes
    // Moo. Stopping after one match matters: a.ogg.wav becomes a.ogg, not a.
    for (const char* ext : {".snd.json", ".wav", ".ogg"})
        if (EndsWith(Lower(stem), ext)) {
            stem.resize(stem.size() - std::strlen(ext));
            break;
        }
    clip->name(stem);
    clip->resourcePath_ = resourcePath;
    clip->pcm_ = std::move(pcm);
    return clip;
}

AudioClip* AudioClip::CreatePlaceholder(const std::string& resourcePath, float seconds, float toneHz) {
    auto* clip = new AudioClip();
    // Only the folders are cut off; unlike in LoadFile, an ending in the path stays in the name.
    clip->name(LastSegment(resourcePath));
    clip->resourcePath_ = resourcePath;
    clip->pcm_ = KeptTone(seconds, toneHz);
    return clip;
}

void AudioClip::RegisterPlaceholder(const std::string& path, float seconds, float toneHz) {
    // Registering the same path again, in any case, replaces the earlier entry. Length and tone
    // are stored unchecked; Synthesize limits them when a clip is made.
    PerEngine<PlaceholderRegistry>().byPath[Lower(path)] = PlaceholderSpec{seconds, toneHz, path};
}

}  // namespace engine
