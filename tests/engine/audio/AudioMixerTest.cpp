/*
 * Drives AudioMixer directly, with no device or engine: the tests post MixCommands, pull stereo
 * blocks by hand and compare them with sums worked out from the 16-bit input. A posted command
 * shows its effect in the next Render, and voices that ended or were refused come back through
 * CollectReleased. Commands carry raw sample pointers, so a test keeps the shared_ptr from Pcm
 * alive until its voices are done. The last test puts rendering and posting on separate threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "engine/audio/AudioMixer.h"

using engine::AudioMixer;
using engine::ClipPcm;
using engine::MixCommand;

namespace {

// Scale from a 16-bit sample to a float in -1..1: 8192 * kQ is 0.25.
constexpr float kQ = 1.0f / 32768.0f;

std::shared_ptr<ClipPcm> Pcm(int channels, int rate, std::vector<int16_t> samples) {
    auto p = std::make_shared<ClipPcm>();
    p->channels = channels;
    p->frequency = rate;
    // Counted before the move below takes the samples away. Eight stereo values make 4 frames.
    p->frames = static_cast<int64_t>(samples.size()) / channels;
    p->samples = std::move(samples);
    return p;
}

MixCommand Start(uint32_t id, const ClipPcm* pcm, float volume, bool loop = false, double seconds = 0) {
    MixCommand c;
    c.kind = MixCommand::Kind::Start;
    c.voice = id;
    c.pcm = pcm;
    c.volume = volume;
    c.loop = loop;
    c.seconds = seconds;
    return c;
}

MixCommand Cmd(MixCommand::Kind k, uint32_t id, float volume = 0, double seconds = 0) {
    MixCommand c;
    c.kind = k;
    c.voice = id;
    c.volume = volume;
    c.seconds = seconds;
    return c;
}

std::vector<float> Render(AudioMixer& m, int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2, 99.0f);  // stale data must be overwritten
    m.Render(out.data(), frames);
    return out;
}

}  // namespace

TEST(AudioMixerTest, SumsVoicesTimesTheirVolumesTimesTheListener) {
    AudioMixer m(8000);
    auto mono = Pcm(1, 8000, {8192, -4096, 16384, 0});                       // 0.25, -0.125, 0.5, 0
    auto stereo = Pcm(2, 8000, {3277, -6554, 0, 1000, -16384, 16384, 0, 0});  // L/R pairs
    ASSERT_TRUE(m.Post(Start(1, mono.get(), 0.5f)));
    ASSERT_TRUE(m.Post(Start(2, stereo.get(), 1.0f)));
    m.listenerVolume(0.8f);
    auto out = Render(m, 4);
    for (int f = 0; f < 4; ++f) {
        // Mono feeds both sides. In frame 0, a is 0.25 * 0.5 = 0.125, l is about 0.1 and r about
        // -0.2, so the output is about 0.18 left and -0.06 right.
        const float a = mono->samples[f] * kQ * 0.5f;
        const float l = stereo->samples[2 * f] * kQ, r = stereo->samples[2 * f + 1] * kQ;
        EXPECT_NEAR(out[2 * f], (a + l) * 0.8f, 1e-6f) << f;
        EXPECT_NEAR(out[2 * f + 1], (a + r) * 0.8f, 1e-6f) << f;
    }
    // Silence once both have ended, and both voices handed back.
    out = Render(m, 3);
    for (float v : out) EXPECT_EQ(v, 0.0f);
    std::vector<uint32_t> released;
    m.CollectReleased(released);
    EXPECT_EQ(released, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(m.voiceCount(), 0);
}

TEST(AudioMixerTest, ClampsTheSumAndAppliesListenerVolumeBeforeTheClamp) {
    AudioMixer m(8000);
    auto loud = Pcm(1, 8000, {30000, -30000, 30000});
    m.Post(Start(1, loud.get(), 1.0f));
    m.Post(Start(2, loud.get(), 1.0f));
    m.listenerVolume(1.0f);
    auto out = Render(m, 1);
    // 30000 + 30000 scales to about 1.83, which the clamp cuts to 1.
    EXPECT_EQ(out[0], 1.0f);
    m.listenerVolume(0.25f);
    out = Render(m, 1);
    // The second frame sums to about -1.83, and a quarter of that is -0.458. Clamping before the
    // listener volume would give -0.25 instead.
    EXPECT_NEAR(out[0], -60000 * kQ * 0.25f, 1e-6f);
    m.listenerVolume(0.0f);
    out = Render(m, 1);
    EXPECT_EQ(out[0], 0.0f);
}

TEST(AudioMixerTest, ResamplesByLinearInterpolationAndLoopsAcrossTheEnd) {
    AudioMixer m(8000);
    auto half = Pcm(1, 4000, {0, 8000, 16000, 8000});  // half the device rate: every other frame is a midpoint
    m.Post(Start(1, half.get(), 1.0f, /*loop=*/true));
    auto out = Render(m, 10);
    // The position moves half a clip frame per output frame, so output frame 7 sits at 3.5,
    // halfway between the last sample 8000 and the looped-round 0: 4000.
    const float want[] = {0, 4000, 8000, 12000, 16000, 12000, 8000, 4000, 0, 4000};  // wraps 8000 -> 0
    for (int f = 0; f < 10; ++f) EXPECT_NEAR(out[2 * f], want[f] * kQ, 1e-6f) << f;
    EXPECT_EQ(m.voiceCount(), 1);

    // Starting part-way in: 0.5 s into a 1 s clip at the device rate.
    AudioMixer m2(4);
    auto ramp = Pcm(1, 4, {100, 200, 300, 400});
    // 0.5 s at 4 frames a second starts at clip frame 2, the value 300. Two frames are left, so
    // the third output frame is silent and the voice ends within this one Render.
    m2.Post(Start(7, ramp.get(), 1.0f, false, 0.5));
    out = Render(m2, 4);
    EXPECT_NEAR(out[0], 300 * kQ, 1e-7f);
    EXPECT_NEAR(out[2], 400 * kQ, 1e-7f);
    EXPECT_EQ(out[4], 0.0f);
    EXPECT_EQ(m2.voiceCount(), 0);
}

TEST(AudioMixerTest, CommandsPauseResumeVolumeSeekLoopAndStop) {
    AudioMixer m(4);
    auto ramp = Pcm(1, 4, {1000, 2000, 3000, 4000});
    m.Post(Start(1, ramp.get(), 1.0f));
    EXPECT_NEAR(Render(m, 1)[0], 1000 * kQ, 1e-7f);
    m.Post(Cmd(MixCommand::Kind::Pause, 1));
    EXPECT_EQ(Render(m, 2)[0], 0.0f);  // paused: silent and not moving
    m.Post(Cmd(MixCommand::Kind::Resume, 1));
    m.Post(Cmd(MixCommand::Kind::Volume, 1, 0.5f));
    // Resume and Volume both act before this frame. The sample is 2000 because the two paused
    // frames did not advance the position; had they done so it would be 4000.
    EXPECT_NEAR(Render(m, 1)[0], 2000 * kQ * 0.5f, 1e-7f);
    m.Post(Cmd(MixCommand::Kind::Seek, 1, 0, 0.0));
    EXPECT_NEAR(Render(m, 1)[0], 1000 * kQ * 0.5f, 1e-7f);
    MixCommand loop = Cmd(MixCommand::Kind::Loop, 1);
    loop.loop = true;
    m.Post(loop);
    auto out = Render(m, 4);  // 2000, 3000, 4000, then round to 1000
    EXPECT_NEAR(out[6], 1000 * kQ * 0.5f, 1e-7f);
    m.Post(Cmd(MixCommand::Kind::Stop, 1));
    m.Post(Cmd(MixCommand::Kind::Stop, 42));  // unknown voices are ignored
    EXPECT_EQ(Render(m, 1)[0], 0.0f);
    EXPECT_EQ(m.voiceCount(), 0);
}

TEST(AudioMixerTest, RefusesVoicesBeyondItsCapacityAndHandsThemBack) {
    AudioMixer m(8000);
    auto pcm = Pcm(1, 8000, std::vector<int16_t>(100, 1));
    // Ids 1 to 256 fill the mixer and 257 to 259 find no room. The voices loop so that none runs
    // out and frees a slot.
    for (uint32_t i = 1; i <= AudioMixer::kMaxVoices + 3; ++i) {
        m.Post(Start(i, pcm.get(), 0.01f, true));
    }
    m.Post(Start(1, pcm.get(), 1.0f));  // the same id twice is refused too
    Render(m, 1);
    EXPECT_EQ(m.voiceCount(), AudioMixer::kMaxVoices);
    std::vector<uint32_t> released;
    m.CollectReleased(released);
    // Refusals come back in the order they were posted. The 1 at the end is the refused second
    // start; the first voice 1 still plays, as the full count above shows.
    EXPECT_EQ(released, (std::vector<uint32_t>{257, 258, 259, 1}));
    m.Post(Cmd(MixCommand::Kind::StopAll, 0));
    Render(m, 1);
    EXPECT_EQ(m.voiceCount(), 0);
}

TEST(AudioMixerTest, HandOffAcrossThreadsLosesNoCommand) {
    // The audio thread renders while the main thread starts and stops voices;
    // every voice started must come back exactly once.
    AudioMixer m(48000);
    auto pcm = Pcm(1, 48000, std::vector<int16_t>(64, 100));
    constexpr uint32_t kVoices = 20000;
    std::atomic<bool> done{false};
    std::thread audio([&] {
        std::vector<float> buf(2 * 256);
        while (!done.load()) m.Render(buf.data(), 256);
        // One more pass once done is seen, for commands posted after the loop's last Render had
        // taken its share.
        m.Render(buf.data(), 256);
    });
    std::vector<uint32_t> released;
    std::vector<int> seen(kVoices + 1, 0);
    for (uint32_t id = 1; id <= kVoices; ++id) {
        while (!m.Post(Start(id, pcm.get(), 0.5f, id % 3 == 0))) std::this_thread::yield();
        // Every third voice loops and would not end by itself, so it gets a Stop. The others hold
        // 64 samples and run out inside one 256-frame block. A false from Post means the command
        // was not taken, so both posts yield and retry.
        if (id % 3 == 0)
            while (!m.Post(Cmd(MixCommand::Kind::Stop, id))) std::this_thread::yield();
        m.CollectReleased(released);
    }
    done = true;
    audio.join();
    // Rendering from this thread has to wait for the join, so that two threads are not inside
    // Render at once.
    Render(m, 256);  // the last short voices end here
    m.CollectReleased(released);
    for (uint32_t id : released) ++seen[id];
    int missing = 0;
    // A count of 0 is a lost voice and 2 a double hand-back; either one adds to missing.
    for (uint32_t id = 1; id <= kVoices; ++id) missing += seen[id] != 1;
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(m.voiceCount(), 0);
}
