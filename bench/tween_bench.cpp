// Tween throughput: 10,000 running tweens updated for one frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/testing/Harness.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenCore.h"

namespace {

namespace tween = engine::tween;
constexpr int kTweens = 10000;

// One tween update pass (the tween phase of a frame), over transforms: moves,
// scales and rotations on 10,000 objects, looping for ever so none ends.
void BM_Update10kTransformTweens(benchmark::State& state) {
    engine::testing::Harness h;
    for (int i = 0; i < kTweens; ++i) {
        engine::Transform* t = engine::GameObject::Create("o")->transform();
        switch (i % 3) {
        case 0: tween::LocalMove(t, engine::Vector3{1, 2, 0}, 1.0f).SetLoops(-1, engine::LoopType::Yoyo); break;
        case 1: tween::Scale(t, 2.0f, 1.5f).SetEase(engine::Ease::OutBack).SetLoops(-1, engine::LoopType::Yoyo); break;
        case 2: tween::LocalRotateZ(t, 360, 2.0f, engine::RotateMode::Beyond360).SetEase(engine::Ease::Linear).SetLoops(-1); break;
        }
    }
    h.Step(1);
    auto& manager = engine::detail::TweenManager::Get();
    for (auto _ : state) manager.Update();
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_Update10kTransformTweens)->Unit(benchmark::kMicrosecond);

// The same through a whole engine frame, as the game pays for it.
void BM_Frame10kTransformTweens(benchmark::State& state) {
    engine::testing::Harness h;
    for (int i = 0; i < kTweens; ++i)
        tween::LocalMoveX(engine::GameObject::Create("o")->transform(), 5.0f, 1.0f).SetLoops(-1, engine::LoopType::Yoyo);
    h.Step(1);
    for (auto _ : state) h.Step(1);
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_Frame10kTransformTweens)->Unit(benchmark::kMicrosecond);

// Getter/setter tweens of plain values with an update callback each.
void BM_Update10kValueTweens(benchmark::State& state) {
    engine::testing::Harness h;
    std::vector<float> values(kTweens, 0.0f);
    float sum = 0;
    for (int i = 0; i < kTweens; ++i) {
        float* v = &values[static_cast<size_t>(i)];
        tween::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 1.0f)
            .SetLoops(-1, engine::LoopType::Yoyo)
            .OnUpdate([v, &sum] { sum += *v; });
    }
    h.Step(1);
    auto& manager = engine::detail::TweenManager::Get();
    for (auto _ : state) manager.Update();
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_Update10kValueTweens)->Unit(benchmark::kMicrosecond);

// 10,000 tweens inside 2,500 looping sequences of four steps.
void BM_Update10kTweensInSequences(benchmark::State& state) {
    engine::testing::Harness h;
    for (int i = 0; i < kTweens / 4; ++i) {
        engine::Transform* t = engine::GameObject::Create("o")->transform();
        tween::NewSequence()
            .Append(tween::LocalMoveX(t, 1.0f, 0.5f))
            .Join(tween::Scale(t, 1.2f, 0.5f))
            .Append(tween::LocalMoveX(t, 0.0f, 0.5f))
            .Join(tween::Scale(t, 1.0f, 0.5f))
            .AppendCallback([] {})
            .SetLoops(-1);
    }
    h.Step(1);
    auto& manager = engine::detail::TweenManager::Get();
    for (auto _ : state) manager.Update();
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_Update10kTweensInSequences)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
