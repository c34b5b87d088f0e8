// Loading each level from the map, as a child does: the level's icon tapped on
// the live map, until the level's page is live (its scene loaded, its pictures
// preloaded and the loading overlay gone).
//
// Headless, a frame is 1/60 s of game time whatever it costs, so the game time
// the way takes is the transition's designed waits (the cover animation, the
// pause in "LoadingPage", the preload's and the removal's waits), and the wall
// time it takes is the work done on top of them: what a window would show as
// load time beyond the designed waits. Each iteration starts a fresh game and
// walks from the launch to the map untimed; the pictures a process has drawn
// once stay drawn, so the first iteration of the first level that shows a
// picture pays for drawing it.
//
// Counters: beyond_waits_s (wall seconds of the whole way, mean of the
// iterations), first_s (the first iteration's), worst_frame_s (the longest
// single frame), designed_waits_s (game seconds).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "engine/testing/Harness.h"
#include "engine/time/Time.h"
#include "game/flow/Loading.h"
#include "tests/play/PlayHelpers.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

void BM_LevelLoadFromMap(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const std::string scene = "Level" + std::to_string(level);
    const std::string icon = "MapView/Cotainer/content/Levels/" + std::to_string(level);
    double total = 0, first = -1, worst = 0, designed = 0;
    int runs = 0;
    for (auto _ : state) {
        engine::testing::Harness h(play::GameOptions());
        if (!play::LaunchToHome(h) || !play::HomeToMap(h) || !play::WaitUntilTappable(h, icon, 15)) {
            state.SkipWithError("the map was not reached");
            break;
        }
        const float game0 = engine::Time::unscaledTime();
        const Clock::time_point t0 = Clock::now();
        Clock::time_point frame = t0;
        if (!play::TapDrawn(h, icon).empty()) {
            state.SkipWithError("the level icon could not be tapped");
            break;
        }
        bool live = h.RunUntil(
            [&] {
                worst = std::max(worst, Since(frame));
                frame = Clock::now();
                // The advert the way may bring is closed at once, as a child would.
                if (play::CloseAdvertIfShown(h)) return false;
                return play::ActiveScene() == scene && !game::Loading::current();
            },
            60);
        const double wall = Since(t0);
        state.SetIterationTime(wall);
        if (!live) {
            state.SkipWithError((scene + " was not reached from the map").c_str());
            break;
        }
        designed = engine::Time::unscaledTime() - game0;
        if (first < 0) first = wall;
        total += wall;
        ++runs;
    }
    if (runs == 0) return;
    state.counters["beyond_waits_s"] = total / runs;
    state.counters["first_s"] = first;
    state.counters["worst_frame_s"] = worst;
    state.counters["designed_waits_s"] = designed;
    std::printf("%s: loaded %.3f s beyond its designed waits of %.2f s (first %.3f s, longest frame %.3f s)\n",
                scene.c_str(), total / runs, designed, first, worst);
}

}  // namespace

BENCHMARK(BM_LevelLoadFromMap)->DenseRange(1, 6)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
