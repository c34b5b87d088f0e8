// Cost of particles per frame: a scene's worth of systems (16 systems of about
// 300 live particles each, rate and bursts, colour and size over life) stepped
// once, and the same systems stepped and drawn into a 768 x 1136 frame (on one
// render thread, and on the renderer's default count).
#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/testing/Harness.h"

namespace {

// Builds one grid of looping particle emitters and times it twice: simulation steps alone, then
// steps with a frame requested for each. Both benchmarks create their harness first, fill it
// through MakeScene and run three seconds before timing, so they measure the same settled load.
// The render thread count is shared renderer state, which the second benchmark changes and puts
// back.
constexpr int kSystems = 16;

void MakeScene() {
    engine::Screen::SetSize(768, 1136);
    auto* camGo = engine::GameObject::Create("Main Camera");
    camGo->tag("MainCamera");
    camGo->transform()->position(engine::Vector3(0, 0, -10));
    auto* cam = camGo->AddComponent<engine::Camera>();
    // Half of 1136 pixels at 100 pixels a unit, so the view is 7.68 x 11.36 units.
    cam->orthographicSize = 5.68f;
    for (int i = 0; i < kSystems; ++i) {
        auto* go = engine::GameObject::Create("Fx" + std::to_string(i));
        // Four columns by four rows, all inside the view: i = 5 stands at (-1, -1.5).
        go->transform()->position(engine::Vector3(-3.0f + (i % 4) * 2.0f, -4.0f + (i / 4) * 2.5f, 0));
        auto* ps = go->AddComponent<engine::ParticleSystem>();
        auto& m = ps->main();
        m.loop = true;
        m.duration = 1;
        // The mean life of 2 s sets the load: 120 a second gives about 240 live, and a burst of 30
        // in each one-second loop adds about 60.
        m.startLifetime = engine::MinMaxCurve(1.5f, 2.5f);
        m.startSpeed = engine::MinMaxCurve(0.5f, 2.0f);
        m.startSize = engine::MinMaxCurve(0.1f, 0.4f);
        m.startRotation = engine::MinMaxCurve(0.0f, 360.0f);
        m.gravityModifier = 0.2f;
        // Odd systems simulate in world space from a circle, even ones in local space from a cone,
        // eight of each.
        m.simulationSpace = i % 2 ? engine::ParticleSystemSimulationSpace::World
                                  : engine::ParticleSystemSimulationSpace::Local;
        ps->emission().rateOverTime = 120.0f;
        ps->emission().bursts = {engine::ParticleBurst{0, engine::MinMaxCurve(30), 1, 0.01f}};
        ps->shape().shapeType = i % 2 ? engine::ParticleSystemShapeType::Circle : engine::ParticleSystemShapeType::Cone;
        ps->colorOverLifetime().enabled = true;
        ps->colorOverLifetime().color.keys = {{0, engine::Color(1, 1, 1, 1)}, {1, engine::Color(1, 0.5f, 0, 0)}};
        ps->sizeOverLifetime().enabled = true;
        ps->sizeOverLifetime().size.keys = {{0, 1}, {1, 0.2f}};
        ps->Play();
    }
}

void BM_ParticleStep(benchmark::State& state) {
    engine::testing::Harness h;
    MakeScene();
    // Longer than the longest life of 2.5 s, so deaths already balance births when timing starts.
    h.RunFor(3.0f);  // steady state
    for (auto _ : state) h.Step(1);
    int live = 0;
    // Summed once after the loop, so it is the count at the last step, not an average.
    for (auto* ps : engine::GameObject::FindObjectsOfType<engine::ParticleSystem>()) live += ps->particleCount();
    state.counters["particles"] = live;
}
BENCHMARK(BM_ParticleStep)->Unit(benchmark::kMicrosecond);

// Argument: render threads (0: the renderer's default).
void BM_ParticleStepAndRender(benchmark::State& state) {
    engine::testing::Harness h;
    const int saved = engine::RenderSystem::threadCount();
    if (state.range(0) > 0) engine::RenderSystem::threadCount(static_cast<int>(state.range(0)));
    MakeScene();
    h.RunFor(3.0f);
    for (auto _ : state) {
        engine::RenderSystem::RequestFrame();
        h.Step(1);
    }
    // The count outlives the harness, so later runs, such as the one with argument 0, would
    // otherwise inherit it.
    engine::RenderSystem::threadCount(saved);
}
BENCHMARK(BM_ParticleStepAndRender)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
