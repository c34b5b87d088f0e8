// Cost of the audio thread: mixing 32 playing sources into one second of 48 kHz
// stereo, in device-sized buffers; and the main thread's share (32 sources
// advancing through frames, their commands handed to the mixer).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/io/Resources.h"
#include "engine/testing/Harness.h"

namespace {

// Shared by both benchmarks, so their per-source figures rest on the same load.
constexpr int kSources = 32;
constexpr int kRate = engine::AudioSystem::kDeviceRate;

// A mix like the game's: placeholders (24 kHz mono), 44.1 kHz stereo music and
// 48 kHz mono effects, each a few seconds long and looping so all stay audible.
std::vector<std::shared_ptr<const engine::ClipPcm>> MakeClips() {
    std::vector<std::shared_ptr<const engine::ClipPcm>> clips;
    clips.push_back(engine::AudioClip::Synthesize(2.0f, 440.0f));
    auto stereo = std::make_shared<engine::ClipPcm>();
    stereo->channels = 2;
    stereo->frequency = 44100;
    stereo->frames = 3 * 44100;
    // Samples are interleaved, so stereo needs two per frame: 132300 frames make 264600 samples.
    stereo->samples.resize(static_cast<size_t>(stereo->frames) * 2);
    // A fixed sawtooth from -10000 to 9999, within the 16-bit range and the same on every run. The
    // remainder is taken on size_t, and the subtraction wraps before the cast brings back the
    // negative values.
    for (size_t i = 0; i < stereo->samples.size(); ++i) stereo->samples[i] = static_cast<int16_t>((i * 37) % 20000 - 10000);
    clips.push_back(stereo);
    auto mono = std::make_shared<engine::ClipPcm>();
    mono->channels = 1;
    mono->frequency = kRate;
    // One and a half seconds. The stereo clip lasts three, so the voices reach their loop points
    // at different times.
    mono->frames = kRate * 3 / 2;
    mono->samples.resize(static_cast<size_t>(mono->frames));
    for (size_t i = 0; i < mono->samples.size(); ++i) mono->samples[i] = static_cast<int16_t>((i * 113) % 16000 - 8000);
    clips.push_back(mono);
    return clips;
}

void BM_Mix32SourcesOneSecond(benchmark::State& state) {
    const int buffer = static_cast<int>(state.range(0));
    auto clips = MakeClips();
    engine::AudioMixer mixer(kRate);
    for (int i = 0; i < kSources; ++i) {
        engine::MixCommand c;
        c.kind = engine::MixCommand::Kind::Start;
        c.voice = static_cast<uint32_t>(i + 1);
        // A bare pointer, so the clips must outlive the mixer's use of them. The vector is
        // declared before the mixer and therefore destroyed after it. Voices take the three clips
        // in turn: 0, 1, 2, 0 and so on.
        c.pcm = clips[static_cast<size_t>(i) % clips.size()].get();
        c.seconds = 0.01 * i;
        // 32 voices at 0.03 add up to 0.96, just under full scale.
        c.volume = 0.03f;
        c.loop = true;
        mixer.Post(c);
    }
    std::vector<float> out(static_cast<size_t>(buffer) * engine::AudioMixer::kChannels);
    mixer.Render(out.data(), 0);  // takes the starts
    for (auto _ : state) {
        for (int done = 0; done < kRate; done += buffer) {
            // The last buffer is cut to what remains of the second: at 512 frames, 93 full buffers
            // make 47616 and the 94th asks for 384.
            mixer.Render(out.data(), std::min(buffer, kRate - done));
            benchmark::DoNotOptimize(out.data());
        }
    }
    // Had a voice stopped, the loop would have mixed less than the item count claims, so the
    // result is rejected.
    if (mixer.voiceCount() != kSources) state.SkipWithError("voices ended early");
    state.SetItemsProcessed(state.iterations() * kRate * kSources);  // voice-frames mixed
    // Each iteration mixes one second of audio, so iterations per CPU second is also seconds of
    // audio per CPU second.
    state.counters["audio_seconds_per_cpu_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Mix32SourcesOneSecond)->Arg(512)->Arg(1024)->Unit(benchmark::kMicrosecond);

void BM_FrameWith32PlayingSources(benchmark::State& state) {
    engine::testing::Harness h;
    auto mixer = std::make_unique<engine::AudioMixer>(kRate);
    // Kept because the mixer's ownership moves to the audio system on the next line, while the
    // loop still has to pull from it.
    engine::AudioMixer* m = mixer.get();
    engine::AudioSystem::Get().UseMixer(std::move(mixer));
    std::vector<engine::AudioSource*> sources;
    for (int i = 0; i < kSources; ++i) {
        // Lengths run from 1.0 to 4.1 seconds, so the loops do not all wrap in the same frame. The
        // clip must be added before Load asks for it by name.
        h.AddClip("bench/clip" + std::to_string(i), 1.0f + 0.1f * i);
        auto* s = engine::GameObject::Create("Speaker")->AddComponent<engine::AudioSource>();
        s->clip(engine::Resources::Load<engine::AudioClip>("bench/clip" + std::to_string(i)));
        s->loop(true);
        s->Play();
        sources.push_back(s);
    }
    std::vector<float> out(static_cast<size_t>(800) * 2);
    for (auto _ : state) {
        h.Step(1);
        // Rendering after the step lets the mixer take up that frame's commands, so they do not
        // pile up over the run. Its cost is part of the measured time.
        m->Render(out.data(), 800);  // 1/60 s at 48 kHz, as the device would pull
    }
    state.SetItemsProcessed(state.iterations() * kSources);
}
BENCHMARK(BM_FrameWith32PlayingSources)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
