// Frame cost of the CPU particle emitter: advancing a full pool and rewriting
// its mesh, as the hosts do once a frame.
#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/testing/Harness.h"
#include "game/services/Particle2D.h"

static void BM_Particle2DAdvance(benchmark::State& state) {
    engine::testing::Harness h;
    auto* host = engine::GameObject::Create("Emitter")->transform();
    game::Particle2D p;
    p.Init(host, true);
    game::Particle2DConfig c;
    c.maxParticles = static_cast<int>(state.range(0));
    c.radialAcceleration = 20;
    c.tangentialAcceleration = 10;
    c.startRotationVariance = 1;
    p.SetParticle2DConfigVO(c, true);
    for (auto _ : state) {
        p.AdvanceTime(1.0f / 60.0f);
        benchmark::DoNotOptimize(p.vertices().data());
    }
    state.counters["live"] = p.numParticles();
}
BENCHMARK(BM_Particle2DAdvance)->Arg(500)->Arg(4000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
