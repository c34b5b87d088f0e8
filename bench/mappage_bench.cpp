// The map page: loading its scene, one drawn frame of the idle map, and the
// share popup's photo work (reading the whole screen and coding it as JPEG).
#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"
#include "game/flow/PhotoPopups.h"

static void BM_MapPageSceneLoad(benchmark::State& state) {
    engine::testing::Harness h;
    for (auto _ : state) {
        h.LoadScene("MapPage");
        h.Step();
    }
}
BENCHMARK(BM_MapPageSceneLoad)->Unit(benchmark::kMillisecond);

static void BM_MapPageIdleFrameDrawn(benchmark::State& state) {
    engine::testing::Harness h;
    h.LoadScene("MapPage");
    h.RunFor(1.0f);  // past the intro: the idle map with its animation
    for (auto _ : state) {
        engine::RenderSystem::RequestFrame();
        h.Step();
    }
}
BENCHMARK(BM_MapPageIdleFrameDrawn)->Unit(benchmark::kMillisecond);

static void BM_SharePhotoCaptureAndJpeg(benchmark::State& state) {
    engine::testing::Harness h;
    h.LoadScene("MapPage");
    h.RunFor(1.0f);
    for (auto _ : state) {
        engine::Texture2D* photo = game::PhotoPopups::CaptureScreen(game::PhotoPopups::WholeScreen());
        std::string bytes = photo->EncodeToJPG(game::PhotoPopups::kJpegQuality);
        benchmark::DoNotOptimize(bytes);
        engine::Object::DestroyImmediate(photo);
        h.Step();  // a new frame, so that the next read draws again
    }
}
BENCHMARK(BM_SharePhotoCaptureAndJpeg)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
