/*
 * Checks AudioClip from raw bytes to loaded clips: the WAV and Ogg decoders, loading by resource
 * path, JSON placeholders, and reading and writing samples. The decoder tests pass byte strings
 * directly to the static functions and need no Harness. The tests that load files fill a
 * TempContent and then start a Harness on its options. Decoded samples are held as 16-bit
 * integers, which is why float comparisons allow a small tolerance.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "AudioTestUtil.h"
#include "engine/audio/AudioClip.h"
#include "engine/io/Resources.h"
#include "engine/testing/Harness.h"

using engine::AudioClip;
using engine::ClipPcm;
using engine::Resources;
using namespace audiotest;

namespace {

// One WAV format with the bytes of its first frame. For mono, left0 and right0 must be equal,
// because the test reads channel 0 and channel channels - 1, which are then the same.
struct WavCase {
    const char* what;
    int format, channels, rate, bits;
    std::string frame0;      // the bytes of the first frame
    float left0, right0;     // what they decode to
};

// Takes ints because a value such as 0xC0 in a list of char would be a narrowing error where char
// is signed.
std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int v : b) s += static_cast<char>(v);
    return s;
}

// Copies the float in the host's byte order, which matches WAV's little-endian layout only on a
// little-endian host.
std::string FloatBytes(float f) {
    std::string s(4, '\0');
    std::memcpy(s.data(), &f, 4);
    return s;
}

std::string DoubleBytes(double d) {
    std::string s(8, '\0');
    std::memcpy(s.data(), &d, 8);
    return s;
}

}  // namespace

TEST(AudioClipTest, DecodesEveryWavSampleFormat) {
    // Multi-byte samples are little-endian. 8-bit samples are unsigned around 0x80: (0xC0 - 0x80)
    // / 128 = 0.5. Wider integers are signed: 00 C0 is 0xC000, or -16384 / 32768 = -0.5. The low
    // bytes 0x12, 0x34 and 0x99 0x99 are nonzero to show that they don't disturb the result beyond
    // the tolerance. The float -1.5 must be clamped to -1.
    const WavCase cases[] = {
        {"8-bit mono", 1, 1, 11025, 8, Bytes({0xC0}), 0.5f, 0.5f},
        {"16-bit mono", 1, 1, 22050, 16, Bytes({0x00, 0xC0}), -0.5f, -0.5f},
        {"16-bit stereo", 1, 2, 44100, 16, Bytes({0x00, 0x40, 0x00, 0xE0}), 0.5f, -0.25f},
        {"24-bit stereo", 1, 2, 48000, 24, Bytes({0x12, 0x00, 0x40, 0x34, 0x00, 0xC0}), 0.5f, -0.5f},
        {"32-bit int mono", 1, 1, 8000, 32, Bytes({0x99, 0x99, 0x00, 0x20}), 0.25f, 0.25f},
        {"32-bit float stereo", 3, 2, 32000, 32, FloatBytes(0.75f) + FloatBytes(-1.5f), 0.75f, -1.0f},
        {"64-bit float mono", 3, 1, 16000, 64, DoubleBytes(-0.125), -0.125f, -0.125f},
    };
    for (const WavCase& c : cases) {
        SCOPED_TRACE(c.what);
        const int frames = 2 * c.rate;  // two seconds: the first frame, then silence
        std::string data = c.frame0;
        // All channels together, for example 2 * 24 / 8 = 6 bytes for 24-bit stereo.
        const size_t frameBytes = static_cast<size_t>(c.channels * c.bits / 8);
        // Unsigned 8-bit audio is silent at 0x80; zero bytes would decode to -1 and fail the check
        // of frame 1.
        std::string silence = c.bits == 8 ? std::string(frameBytes, static_cast<char>(0x80)) : std::string(frameBytes, '\0');
        for (int i = 1; i < frames; ++i) data += silence;
        std::string chunks;
        PutChunk(chunks, "fmt ", FmtBody(c.format, c.channels, c.rate, c.bits));
        PutChunk(chunks, "data", data);
        std::string error;
        auto pcm = AudioClip::DecodeWav(Riff(chunks), &error);
        ASSERT_NE(pcm, nullptr) << error;
        EXPECT_EQ(pcm->channels, c.channels);
        EXPECT_EQ(pcm->frequency, c.rate);
        EXPECT_EQ(pcm->frames, frames);
        EXPECT_FLOAT_EQ(pcm->length(), 2.0f);
        // One 16-bit step of tolerance: 0x20009999 as a 32-bit sample is about 0.250018, still
        // within it of 0.25.
        EXPECT_NEAR(pcm->At(0, 0), c.left0, 1.0 / 32768);
        EXPECT_NEAR(pcm->At(0, c.channels - 1), c.right0, 1.0 / 32768);
        EXPECT_EQ(pcm->At(1, 0), 0.0f);
    }
}

TEST(AudioClipTest, WavChunksAreFoundInAnyOrderWithOddPadding) {
    std::string chunks;
    // If the pad byte isn't skipped, the next chunk header is read one byte off and "data" isn't
    // found.
    PutChunk(chunks, "LIST", "odd");  // 3 bytes + 1 pad byte
    std::string data;
    for (int i = 0; i < 4000; ++i) PutU16(data, 1000);
    PutChunk(chunks, "data", data);
    // The format comes after the samples, so the decoder can't interpret "data" at the moment it
    // meets it. 4000 mono frames at 8000 Hz give the 0.5 s below.
    PutChunk(chunks, "fmt ", FmtBody(1, 1, 8000, 16));
    auto pcm = AudioClip::DecodeWav(Riff(chunks), nullptr);
    ASSERT_NE(pcm, nullptr);
    EXPECT_EQ(pcm->frames, 4000);
    EXPECT_FLOAT_EQ(pcm->length(), 0.5f);
}

TEST(AudioClipTest, TruncatedWavDataKeepsTheWholeFramesItHas) {
    std::string wav = Wav16(2, 8000, std::vector<int16_t>(2 * 8000, 7));
    // Removes 4001 samples, which is 2000.5 stereo frames. The half frame left at the end must go
    // too, so 2001 frames are lost and 5999 remain. The sizes in the headers stay as written and
    // now exceed the data.
    wav.resize(wav.size() - 4001 * 2);  // cut in the middle of a frame
    auto pcm = AudioClip::DecodeWav(wav, nullptr);
    ASSERT_NE(pcm, nullptr);
    EXPECT_EQ(pcm->frames, 8000 - 2001);
    EXPECT_EQ(pcm->samples.size(), static_cast<size_t>(pcm->frames) * 2);
}

TEST(AudioClipTest, RejectsMalformedWav) {
    // Each bad "fmt " chunk is paired with a plausible "data" chunk, so the format is the one
    // reason left to reject the file.
    std::string fmtOnly, noFmt, adpcm, zeroChannels, bits12, shortFmt;
    PutChunk(fmtOnly, "fmt ", FmtBody(1, 1, 8000, 16));
    PutChunk(noFmt, "data", std::string(100, '\0'));
    PutChunk(adpcm, "fmt ", FmtBody(2, 1, 8000, 4));
    PutChunk(adpcm, "data", std::string(100, '\0'));
    PutChunk(zeroChannels, "fmt ", FmtBody(1, 0, 8000, 16));
    PutChunk(zeroChannels, "data", std::string(100, '\0'));
    PutChunk(bits12, "fmt ", FmtBody(1, 1, 8000, 12));
    PutChunk(bits12, "data", std::string(100, '\0'));
    // Ten bytes of the standard 16-byte body end inside the byte rate, before the bits per sample.
    PutChunk(shortFmt, "fmt ", FmtBody(1, 1, 8000, 16).substr(0, 10));
    PutChunk(shortFmt, "data", std::string(100, '\0'));
    // Declares a body of almost 4 GiB and supplies none. Adding such a size to a 32-bit offset
    // would wrap around and could pass a careless bounds check.
    std::string hugeChunk = Riff("");
    hugeChunk += "fmt ";
    PutU32(hugeChunk, 0xFFFFFFF0u);
    // The AVI entry passes its length, 12, because the literal contains zero bytes and a
    // conversion from const char* would stop at the first.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"not RIFF", "RIFX" + std::string(40, '\0')},
        {"RIFF without WAVE", std::string("RIFF\x10\0\0\0AVI ", 12) + std::string(20, '\0')},
        {"no data chunk", Riff(fmtOnly)},
        {"no fmt chunk", Riff(noFmt)},
        {"compressed format", Riff(adpcm)},
        {"zero channels", Riff(zeroChannels)},
        {"12 bits per sample", Riff(bits12)},
        {"short fmt chunk", Riff(shortFmt)},
        {"chunk larger than the file", hugeChunk},
    };
    for (auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        std::string error;
        EXPECT_EQ(AudioClip::DecodeWav(bytes, &error), nullptr);
        // Callers rely on the message as well as on nullptr, so a silent rejection fails too.
        EXPECT_FALSE(error.empty());
    }
}

TEST(AudioClipTest, DecodesOggVorbis) {
    std::string bytes;
    ASSERT_TRUE(engine::ReadFileBytes(DataFile("tone_stereo_1s.ogg"), bytes));
    std::string error;
    auto pcm = AudioClip::DecodeOgg(bytes, &error);
    ASSERT_NE(pcm, nullptr) << error;
    EXPECT_EQ(pcm->channels, 2);
    EXPECT_GT(pcm->frequency, 0);
    EXPECT_NEAR(pcm->length(), 1.0f, 0.001f);
    EXPECT_EQ(pcm->samples.size(), static_cast<size_t>(pcm->frames) * 2);
    float peak = 0;
    // Dividing by 32768 maps the 16-bit range to -1..1, the scale of the 0.05 threshold.
    for (int16_t s : pcm->samples) peak = std::max(peak, std::abs(s / 32768.0f));
    EXPECT_GT(peak, 0.05f);  // a tone, not silence
}

TEST(AudioClipTest, RejectsBrokenOggWithoutCrashing) {
    std::string good;
    ASSERT_TRUE(engine::ReadFileBytes(DataFile("tone_stereo_1s.ogg"), good));
    std::string garbage = "OggS";
    // Fixed arithmetic instead of random bytes keeps a failure repeatable. As 7919 is odd, the low
    // byte runs through all 256 values before it repeats.
    for (int i = 0; i < 4000; ++i) garbage += static_cast<char>((i * 7919) & 0xff);
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"not Ogg", "RIFF" + std::string(100, '\0')},
        {"headers cut short", good.substr(0, 60)},
        {"garbage after the magic", garbage},
    };
    for (auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        std::string error;
        EXPECT_EQ(AudioClip::DecodeOgg(bytes, &error), nullptr);
        EXPECT_FALSE(error.empty());
    }
    // A stream cut in the middle of its audio keeps what decodes.
    auto cut = AudioClip::DecodeOgg(good.substr(0, good.size() / 2), nullptr);
    // Getting no clip is accepted here; if there is one, it must be shorter than the whole second.
    if (cut) {
        EXPECT_LT(cut->length(), 1.0f);
    }
}

TEST(AudioClipTest, LoadsClipsByPathWithTheirLengths) {
    TempContent content;
    content.Put("sound/beep.wav", SilentWav(0.75f));
    std::string ogg;
    ASSERT_TRUE(engine::ReadFileBytes(DataFile("tone_stereo_1s.ogg"), ogg));
    content.Put("vocal/12.ogg", ogg);
    content.Put("UI/click.snd.json", R"({"length": 2.5, "tone": 660})");
    content.Put("UI/quiet.snd.json", R"({"length": 0.3})");
    content.Put("UI/both.snd.json", R"({"length": 3})");
    content.Put("UI/both.wav", SilentWav(0.5f));  // a real file wins over its placeholder
    engine::testing::Harness h(content.Options());

    // "ui/QUIET" differs in case from the file on disk, so lookup must ignore case. "UI/both" must
    // give the 0.5 s of the WAV, not the 3 s of its placeholder.
    const std::pair<const char*, float> cases[] = {
        {"sound/beep", 0.75f}, {"vocal/12", 1.0f}, {"UI/click", 2.5f}, {"ui/QUIET", 0.3f}, {"UI/both", 0.5f},
    };
    for (auto& [path, seconds] : cases) {
        SCOPED_TRACE(path);
        auto* clip = Resources::Load<AudioClip>(path);
        ASSERT_NE(clip, nullptr);
        EXPECT_NEAR(clip->length(), seconds, 0.001f);
        // The path is kept as the caller spelled it, unlike the name, which follows the file.
        EXPECT_EQ(clip->resourcePath(), path);
    }
    EXPECT_EQ(Resources::Load<AudioClip>("UI/click")->name(), "click");
    EXPECT_EQ(Resources::Load<AudioClip>("ui/QUIET")->name(), "quiet");  // as the file is spelled
    EXPECT_EQ(Resources::Load<AudioClip>("sound/missing"), nullptr);
    // A missing path gives nullptr without logging an error; only files that exist but can't be
    // decoded do that, as the next test shows.
    EXPECT_EQ(h.ErrorCount(), 0);
}

TEST(AudioClipTest, BadSoundFilesAreLoggedAndGiveNoClipOrADefault) {
    TempContent content;
    content.Put("sound/bad.wav", "RIFF....WAVEjunk");
    content.Put("sound/bad2.ogg", "OggS not really");
    content.Put("sound/broken.snd.json", "{length: ");
    content.Put("sound/negative.snd.json", R"({"length": -4, "tone": "loud"})");
    engine::testing::Harness h(content.Options());

    EXPECT_EQ(Resources::Load<AudioClip>("sound/bad"), nullptr);
    EXPECT_TRUE(h.HasLog("cannot decode"));
    EXPECT_EQ(Resources::Load<AudioClip>("sound/bad2"), nullptr);
    // Counted before the placeholders are loaded: exactly one error for each undecodable file.
    EXPECT_EQ(h.ErrorCount(), 2);
    // Placeholders fall back to one second, with a warning.
    auto* broken = Resources::Load<AudioClip>("sound/broken");
    ASSERT_NE(broken, nullptr);
    EXPECT_FLOAT_EQ(broken->length(), 1.0f);
    EXPECT_TRUE(h.HasLog("broken.snd.json is not a JSON object"));
    // Both fields are wrong, and each must get its own warning; the bad length doesn't hide the
    // bad tone.
    auto* negative = Resources::Load<AudioClip>("sound/negative");
    ASSERT_NE(negative, nullptr);
    EXPECT_FLOAT_EQ(negative->length(), 1.0f);
    EXPECT_TRUE(h.HasLog("has a bad \"length\""));
    EXPECT_TRUE(h.HasLog("has a bad \"tone\""));
}

TEST(AudioClipTest, HarnessPlaceholdersAndWritableNames) {
    engine::testing::Harness h;
    h.AddClip("UI/button_common", 2.0f);
    auto* clip = Resources::Load<AudioClip>("ui/Button_Common");
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->length(), 2.0f);
    EXPECT_EQ(clip->name(), "button_common");
    clip->name("UI/button_common");
    // The new name shows up through another spelling of the path, so both loads must return the
    // same clip object.
    EXPECT_EQ(Resources::Load<AudioClip>("UI/button_common")->name(), "UI/button_common");
    // Lengths of placeholders are exact to the millisecond.
    h.AddClip("vocal/7", 1.337f);
    EXPECT_FLOAT_EQ(Resources::Load<AudioClip>("vocal/7")->length(), 1.337f);
}

// A placeholder tone is made once and shared by the clips of that length and
// tone, in this engine and later ones; changing one clip's samples leaves the others.
TEST(AudioClipTest, PlaceholderTonesAreSharedAndChangedOnlyByCopy) {
    TempContent content;
    content.Put("UI/a.snd.json", R"({"length": 0.25, "tone": 523})");
    content.Put("UI/b.snd.json", R"({"length": 0.25, "tone": 523})");
    content.Put("UI/c.snd.json", R"({"length": 0.25, "tone": 524})");
    // Declared outside the block because it has to outlive the first engine and be compared with
    // what the second one loads.
    std::vector<float> first;
    {
        engine::testing::Harness h(content.Options());
        auto* a = Resources::Load<AudioClip>("UI/a");
        auto* b = Resources::Load<AudioClip>("UI/b");
        ASSERT_TRUE(a && b);
        // Compares the sample buffers themselves, not their contents: equal length and tone share
        // one, while 524 instead of 523 gets its own.
        EXPECT_EQ(a->pcm(), b->pcm());
        EXPECT_NE(Resources::Load<AudioClip>("UI/c")->pcm(), a->pcm());
        ASSERT_TRUE(a->GetData(first, 0));
        // Overwrites the start of a's tone with zeros. This must give a its own buffer, or b would
        // read the zeros below.
        ASSERT_TRUE(a->SetData(std::vector<float>(100, 0.0f), 0));
        std::vector<float> other;
        ASSERT_TRUE(b->GetData(other, 0));
        EXPECT_EQ(other, first);
    }
    engine::testing::Harness h(content.Options());
    std::vector<float> again;
    ASSERT_TRUE(Resources::Load<AudioClip>("UI/a")->GetData(again, 0));
    // A fresh engine gets the original tone again, so the zeros written to a never reached the
    // shared buffer.
    EXPECT_EQ(again, first);
    EXPECT_NEAR(std::fabs(*std::max_element(again.begin(), again.end())), 0.25f, 0.01f);
}

TEST(AudioClipTest, SetAndGetDataRoundTrip) {
    engine::testing::Harness h;
    AudioClip* c = AudioClip::Create("made", 4, 2, 8000);
    // 4 frames / 8000 Hz = 0.0005 s.
    EXPECT_FLOAT_EQ(c->length(), 0.0005f);
    auto before = c->pcm();
    // The offset counts frames, not samples: offset 1 in stereo starts at sample 2, and four
    // values fill two frames. Frames 0 and 3 stay zero.
    ASSERT_TRUE(c->SetData({0.5f, -0.5f, 2.0f, -2.0f}, 1));  // frames 1 and 2, clamped
    EXPECT_NE(c->pcm(), before);  // voices in flight keep the old data
    std::vector<float> out;
    ASSERT_TRUE(c->GetData(out, 0));
    const float want[] = {0, 0, 0.5f, -0.5f, 1.0f, -1.0f, 0, 0};
    ASSERT_EQ(out.size(), 8u);
    // Twice the usual tolerance, since 16 bits can't hold +1.0 exactly; the largest value is 32767
    // / 32768.
    for (size_t i = 0; i < 8; ++i) EXPECT_NEAR(out[i], want[i], 1.0 / 16384) << i;
    // Valid frames are 0 to 3, so offsets 4 and 5 lie outside the clip and both calls report
    // failure.
    EXPECT_FALSE(c->SetData({0.1f}, 4));
    EXPECT_FALSE(c->GetData(out, 5));
}
