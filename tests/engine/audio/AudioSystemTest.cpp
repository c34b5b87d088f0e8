/*
 * Follows sound from AudioSource through AudioSystem into the mixer's output. The fixture installs
 * a mixer of its own and pulls blocks by hand, so source calls can be checked as sample values.
 * Engine frames and mixer blocks advance separately here: h.Step moves delays and clean-up along,
 * Pull moves the voices. The last test instead runs a whole engine with an SDL device thread doing
 * the pulling.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "AudioTestUtil.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/testing/Harness.h"

using engine::AudioMixer;
using engine::AudioSource;
using engine::AudioSystem;

namespace {
std::vector<float> Render(AudioMixer& m, int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2, 99.0f);
    m.Render(out.data(), frames);
    return out;
}
}  // namespace

// The harness is a member, so its engine exists before SetUp asks for AudioSystem. AudioSystem
// owns the mixer; the raw pointer is borrowed and holds as long as that mixer stays installed.
class AudioSystemTest : public ::testing::Test {
protected:
    engine::testing::Harness h;
    AudioMixer* mixer = nullptr;
    void SetUp() override {
        auto m = std::make_unique<AudioMixer>(8000);
        mixer = m.get();
        AudioSystem::Get().UseMixer(std::move(m));
    }
    std::vector<float> Pull(int frames) { return Render(*mixer, frames); }
};

TEST_F(AudioSystemTest, HeadlessEnginesOpenNoDevice) {
    // The mixer installed by SetUp does not count as a device.
    EXPECT_FALSE(AudioSystem::Get().hasDevice());
}

TEST_F(AudioSystemTest, SourcesReachTheMixerWithTheirVolumesAndPauses) {
    auto* clip = audiotest::ClipOf("tone", 1, 8000, std::vector<float>(8000, 0.5f));
    auto* s = engine::GameObject::Create("Speaker")->AddComponent<AudioSource>();
    s->clip(clip);
    s->volume(0.5f);
    engine::AudioListener::volume(0.5f);
    s->Play();
    auto out = Pull(4);
    // Sample 0.5 * source 0.5 * listener 0.5 = 0.125, on both sides as the clip is mono. The
    // tolerance leaves room for rounding to 16-bit samples.
    EXPECT_NEAR(out[0], 0.125f, 1e-4f);
    EXPECT_NEAR(out[1], 0.125f, 1e-4f);
    s->mute(true);
    EXPECT_EQ(Pull(1)[0], 0.0f);
    s->mute(false);
    s->Pause();
    EXPECT_EQ(Pull(1)[0], 0.0f);
    s->UnPause();
    EXPECT_NEAR(Pull(1)[0], 0.125f, 1e-4f);
    s->Stop();
    EXPECT_EQ(Pull(1)[0], 0.0f);
    // The Pull after Stop is what takes the voice out of the mixer.
    EXPECT_EQ(mixer->voiceCount(), 0);
}

TEST_F(AudioSystemTest, DelayedStartsAndDestroyedSourcesFollowTheFrames) {
    auto* clip = audiotest::ClipOf("tone", 1, 8000, std::vector<float>(8000, 0.5f));
    auto* go = engine::GameObject::Create("Speaker");
    auto* s = go->AddComponent<AudioSource>();
    s->clip(clip);
    s->PlayDelayed(0.1f);
    EXPECT_EQ(Pull(1)[0], 0.0f);  // the start waits for its delay
    // Six frames of 1/60 s make up the 0.1 s delay.
    h.Step(6);
    EXPECT_NEAR(Pull(1)[0], 0.5f, 1e-4f);
    s->PlayOneShot(clip, 0.5f);
    // The clip gives 0.5 and the one-shot over it 0.5 * 0.5, together 0.75.
    EXPECT_NEAR(Pull(1)[0], 0.75f, 1e-4f);
    engine::Object::Destroy(go);
    h.Step(1);
    EXPECT_EQ(Pull(1)[0], 0.0f);
    EXPECT_EQ(mixer->voiceCount(), 0);
    // Released voices let go of their sample data on the next frame.
    h.Step(1);
    // The order matters: the Pull above drops the voices, then the step collects them. The clip is
    // then the one remaining owner of the samples.
    EXPECT_EQ(clip->pcm().use_count(), 1);
}

TEST(AudioDeviceTest, OpensTheDeviceAndShutsDownWhileItPlays) {
    // SDL's silent driver: a real device thread pulling from the mixer, no sound card.
    struct DummyDriver {
        // SDL reads this variable when it picks a driver, so it is set before the engine is built.
        // The inner scope destroys the engine before the destructor unsets it.
        DummyDriver() { ::setenv("SDL_AUDIODRIVER", "dummy", 1); }
        ~DummyDriver() { ::unsetenv("SDL_AUDIODRIVER"); }
    } driver;
    {
        engine::EngineConfig cfg;
        cfg.headless = false;
        cfg.quietLog = true;
        engine::Engine e(cfg);
        AudioSystem& sys = AudioSystem::Get();
        if (!sys.hasDevice()) GTEST_SKIP() << "no SDL audio driver available";
        ASSERT_NE(sys.mixer(), nullptr);
        EXPECT_EQ(sys.mixer()->deviceRate(), AudioSystem::kDeviceRate);
        auto* clip = audiotest::ClipOf("tone", 1, 24000, std::vector<float>(2400, 0.25f));
        // Four of the eight sources loop. The clip lasts 0.1 s while the 20 frames below add up to
        // about 0.33 s of engine time, so the looping ones are still playing at shutdown.
        for (int i = 0; i < 8; ++i) {
            auto* s = engine::GameObject::Create("Speaker")->AddComponent<AudioSource>();
            s->clip(clip);
            s->loop(i % 2 == 0);
            s->Play();
        }
        for (int i = 0; i < 20; ++i) {
            e.Frame(1.0f / 60.0f);
            // Frame is told its time step and does not wait, so this gives the device thread real
            // time to pull blocks.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // The engine closes the device with voices still playing.
    }
}
