// Each of the six recipes played headless from its level icon on the map back
// to the map by the hint driver, with the same told steps as the recipe play
// tests. Counted: the game-seconds played for each wall-second (the play only,
// not the launch and the way through the map), the same for each second of the
// process's processor time (steadier on a busy machine), and the game-seconds played.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <string>

#include "engine/time/Time.h"
#include "engine/testing/Harness.h"
#include "tests/play/HintDriver.h"
#include "tests/play/level1/fruitcup/Level2Stage.h"
#include "tests/play/level3/cupicecream/Level6Player.h"
#include "tests/play/PlayHelpers.h"
#include "tests/play/RecipeTells.h"

namespace {

bool OnMap() { return play::ActiveScene() == "MapPage"; }

// Plays the live recipe of `level` to the map; "" when it got there, else what stopped it.
std::string Play(engine::testing::Harness& h, int level) {
    playtest::HintDriver driver(h);
    driver.checkPresses = false;  // the play itself is measured, not the drawn check's frames
    switch (level) {
        case 1:
            playtest::TellFinale(driver);
            return driver.PlayUntil(OnMap, 400) ? "" : "the ice pops never ended";
        case 2: {
            const std::string choice = "GameView/Make/SelectFruit/SelectBG/Orange";
            if (!play::WaitUntilTappable(h, choice, 10) || play::TapDrawn(h, choice) != "") return "no fruit to choose";
            driver.drawnTaps = true;
            cuptest::TellTheOranges(driver);
            cuptest::TellTheBaskets(driver);
            playtest::TellFinale(driver);
            return driver.PlayUntil(OnMap, 600) ? "" : "the fruit cup never ended";
        }
        case 3:
            playtest::TellFinale(driver);
            return driver.PlayUntil(OnMap, 900) ? "" : "the fruit ice pops never ended";
        case 4:
            playtest::TellFarmCup(driver);
            return driver.PlayUntil(OnMap, 600) ? "" : "the farm cup never ended";
        case 5:
            playtest::TellFinale(driver);
            return driver.PlayUntil([&h] { return OnMap() && play::WaitForPage(h, "MapPage", 0); }, 900)
                       ? ""
                       : "the juice ice pops never ended";
        case 6: {
            level6::CupPlayer child(h);
            playtest::TellCup(driver, child);
            playtest::TellFinale(driver);
            using level6::CupPlayer;
            if (!driver.PlayUntil([] { return CupPlayer::Shown(CupPlayer::Make("Shovel")); }, 900))
                return "the scoop stage never came";
            if (!child.PlayScoops()) return "the scoops were not played";
            return driver.PlayUntil(OnMap, 900) ? "" : "the cup never ended";
        }
    }
    return "no such recipe";
}

void BM_RecipePlayedHeadless(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    double gameSeconds = 0, wallSeconds = 0, cpuSeconds = 0;
    for (auto _ : state) {
        engine::testing::Harness h(play::GameOptions());
        const play::LevelOpening start = play::LaunchToLevel(h, level);
        if (!start.failed.empty()) {
            state.SkipWithError(("the level did not open: " + start.failed).c_str());
            return;
        }
        const int frame0 = engine::Time::frameCount();
        const auto t0 = std::chrono::steady_clock::now();
        const std::clock_t c0 = std::clock();
        const std::string failed = Play(h, level);
        const std::clock_t c1 = std::clock();
        const auto t1 = std::chrono::steady_clock::now();
        if (!failed.empty()) {
            state.SkipWithError(failed.c_str());
            return;
        }
        const double wall = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(wall);
        wallSeconds += wall;
        cpuSeconds += double(c1 - c0) / CLOCKS_PER_SEC;
        gameSeconds += (engine::Time::frameCount() - frame0) * double(h.frameTime());
    }
    state.SetLabel("Level" + std::to_string(level));
    state.counters["game_s"] = gameSeconds / double(state.iterations());
    state.counters["game_s_per_wall_s"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
    state.counters["game_s_per_cpu_s"] = cpuSeconds > 0 ? gameSeconds / cpuSeconds : 0;
}
BENCHMARK(BM_RecipePlayedHeadless)->DenseRange(1, 6)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
