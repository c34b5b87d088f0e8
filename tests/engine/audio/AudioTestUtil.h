// Helpers of the audio tests: WAV bytes built in memory, a throw-away content
// folder with sound resources, and clips with known samples.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/audio/AudioClip.h"
#include "engine/testing/Harness.h"

namespace audiotest {

// Low byte first, as WAV requires, whatever the byte order of the machine: 0x1234 is stored as 34
// 12. Bits above the lower 16 are dropped.
inline void PutU16(std::string& s, uint32_t v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>((v >> 8) & 0xff);
}
inline void PutU32(std::string& s, uint32_t v) {
    // Low half first, which keeps all four bytes in little-endian order.
    PutU16(s, v & 0xffff);
    PutU16(s, v >> 16);
}
inline void PutChunk(std::string& s, const char* id, const std::string& body) {
    // A chunk id is exactly four characters, which is why "fmt " carries a space.
    s.append(id, 4);
    PutU32(s, static_cast<uint32_t>(body.size()));
    s += body;
    // Chunks start at even offsets. The padding byte is not counted in the size written above: a
    // body of 3 bytes says 3 and takes up 4.
    if (body.size() & 1) s += '\0';
}

inline std::string FmtBody(int format, int channels, int rate, int bits) {
    std::string f;
    PutU16(f, static_cast<uint32_t>(format));
    PutU16(f, static_cast<uint32_t>(channels));
    PutU32(f, static_cast<uint32_t>(rate));
    // Bytes per second, then bytes per frame: 16-bit stereo at 8000 Hz gives 32000 and 4.
    PutU32(f, static_cast<uint32_t>(rate * channels * bits / 8));
    PutU16(f, static_cast<uint32_t>(channels * bits / 8));
    PutU16(f, static_cast<uint32_t>(bits));
    return f;
}

inline std::string Riff(const std::string& chunks) {
    std::string s = "RIFF";
    // The RIFF size leaves out its own 8-byte header but includes the 4 bytes of "WAVE".
    PutU32(s, static_cast<uint32_t>(4 + chunks.size()));
    return s + "WAVE" + chunks;
}

// A 16-bit PCM WAV of the given interleaved samples.
inline std::string Wav16(int channels, int rate, const std::vector<int16_t>& samples) {
    std::string data;
    for (int16_t v : samples) PutU16(data, static_cast<uint16_t>(v));
    std::string chunks;
    // Format 1 is plain PCM. The fmt chunk goes before the data so that a reader knows the layout
    // first.
    PutChunk(chunks, "fmt ", FmtBody(1, channels, rate, 16));
    PutChunk(chunks, "data", data);
    return Riff(chunks);
}

// A silent 16-bit WAV of `seconds`.
inline std::string SilentWav(float seconds, int rate = 8000, int channels = 1) {
    // The cast cuts to whole frames before multiplying by the channels, so no frame is left half
    // filled.
    return Wav16(channels, rate, std::vector<int16_t>(static_cast<size_t>(seconds * rate) * channels, 0));
}

// A content folder of its own (Resources/ under it), removed with the object.
class TempContent {
public:
    TempContent() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "icepop-audio-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable, zero-terminated copy
        // of the name.
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        root_ = ::mkdtemp(buf.data()) ? buf.data() : tmpl;
        std::filesystem::create_directories(root_ + "/Resources");
    }
    ~TempContent() {
        std::error_code ec;
        // The error_code overload reports failure without throwing, which matters in a destructor.
        std::filesystem::remove_all(root_, ec);
    }
    // Writes Resources/<relative>.
    void Put(const std::string& relative, const std::string& bytes) const {
        std::filesystem::path p = std::filesystem::path(root_) / "Resources" / relative;
        // Lets relative name nested folders, such as "sound/a.wav", that do not exist yet.
        std::filesystem::create_directories(p.parent_path());
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before Put returns.
        std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    engine::testing::HarnessOptions Options() const {
        engine::testing::HarnessOptions o;
        // The root is the folder above Resources. This object must outlive a harness that uses it,
        // as its destructor deletes the folder.
        o.contentRoot = root_;
        return o;
    }

private:
    std::string root_;
};

// A clip whose interleaved samples are exactly `values` (as -1..1 floats).
inline engine::AudioClip* ClipOf(const std::string& name, int channels, int rate, const std::vector<float>& values) {
    // Create takes a length in frames: 8 stereo values make 4.
    auto* c = engine::AudioClip::Create(name, static_cast<int>(values.size()) / channels, channels, rate);
    c->SetData(values, 0);
    return c;
}

inline std::string DataFile(const std::string& name) {
    // Found relative to this header's own path as given at compile time, so the source tree must
    // still be there when the tests run.
    return (std::filesystem::path(__FILE__).parent_path() / "data" / name).string();
}

}  // namespace audiotest
