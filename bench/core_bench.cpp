// Frame cost of the object model, routines and scene loading.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/io/Scene.h"
#include "engine/testing/Harness.h"
#include "engine/time/Routine.h"

namespace {

class Empty : public engine::Behaviour {
public:
    // Gives the body something the compiler must keep, so the benchmark measures the call itself.
    void Update() override { benchmark::DoNotOptimize(this); }
};
// The scene file written by BM_Load2000ObjectScene names this component as "Empty", so the two
// must agree.
REGISTER_COMPONENT(Empty, Behaviour);

class Waiter : public engine::Behaviour {
public:
    engine::Routine Wait() {
        // The wait is far longer than a frame, so nearly every frame finds the routine still
        // waiting, which is the cost being measured. The loop keeps it from ever finishing.
        for (;;) co_await engine::Seconds(1000.0f);
    }
};
REGISTER_COMPONENT(Waiter, Behaviour);

void BM_FrameWith10kUpdates(benchmark::State& state) {
    engine::testing::Harness h;
    for (int i = 0; i < 10000; ++i) engine::GameObject::Create("o")->AddComponent<Empty>();
    // The first frame after creation is stepped untimed, so one-time work on the new objects is
    // not counted.
    h.Step(1);
    for (auto _ : state) h.Step(1);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FrameWith10kUpdates)->Unit(benchmark::kMicrosecond);

void BM_FrameWith10kWaitingRoutines(benchmark::State& state) {
    engine::testing::Harness h;
    auto* w = engine::GameObject::Create("w")->AddComponent<Waiter>();
    // All the routines belong to one component, so the object count stays out of the figure.
    for (int i = 0; i < 10000; ++i) w->StartCoroutine(w->Wait());
    h.Step(1);
    for (auto _ : state) h.Step(1);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FrameWith10kWaitingRoutines)->Unit(benchmark::kMicrosecond);

// 200 groups with 9 children each make 200 * 10 = 2000 objects, 1800 of which carry a component.
void BM_Load2000ObjectScene(benchmark::State& state) {
    std::string path = (std::filesystem::temp_directory_path() / "icepop-bench-2000.scene.json").string();
    {
        // The inner scope closes the stream, which flushes the file before the first load reads
        // it.
        std::ofstream f(path);
        f << "{\"objects\": [";
        for (int i = 0; i < 200; ++i) {
            f << (i ? "," : "") << "{\"name\": \"group" << i << "\", \"pos\": [" << i << ", 0, 0], \"children\": [";
            for (int k = 0; k < 9; ++k)
                f << (k ? "," : "") << "{\"name\": \"item" << k << "\", \"pos\": [0, " << k
                  << ", 0], \"scale\": 0.5, \"components\": [{\"type\": \"Empty\"}]}";
            f << "]}";
        }
        f << "]}";
    }
    engine::testing::Harness h;
    for (auto _ : state) {
        // Every iteration loads the same file again, so from the second one on, the time also
        // covers replacing the scene loaded before.
        engine::SceneManager::LoadSceneFileNow(path);
        benchmark::DoNotOptimize(engine::SceneManager::GetActiveScene());
    }
    // Removed only after the loop, since each iteration reads it.
    std::filesystem::remove(path);
}
BENCHMARK(BM_Load2000ObjectScene)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
