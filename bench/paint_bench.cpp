// Cost of one finger move on a paint canvas: a stroke segment drawn into a
// 512 x 512 render texture (vector or stamped), and the coverage checker's
// measure of the same move over a grid of check points.
#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"
#include "game/tools/PaintCompleteChecker.h"
#include "game/tools/RenderTexturePainter.h"

namespace {

// Sets up a canvas with a painter and a coverage checker on the same game object, then times one
// call of either per iteration. The constructor builds the whole stage and steps one frame, so
// setup stays outside the timed loops. Both benchmarks feed Point's screen positions in strokes of
// 24 moves, and each keeps its own stage.
struct PaintStage {
    engine::testing::Harness h;
    game::RenderTexturePainter* painter = nullptr;
    game::PaintCompleteChecker* checker = nullptr;
    explicit PaintStage(bool vector) {
        auto* cam = engine::GameObject::Create("Main Camera");
        cam->tag("MainCamera");
        cam->transform()->position({0, 0, -10});
        auto* c = cam->AddComponent<engine::Camera>();
        c->orthographic = true;
        c->orthographicSize = 5;
        auto* pen = new engine::Texture2D(32, 32);
        pen->SetPixels(std::vector<engine::Color>(32 * 32, engine::Color::white()));
        pen->Apply();
        painter = engine::GameObject::Create("Canvas")->AddComponent<game::RenderTexturePainter>();
        painter->paintType = game::PaintType::Scribble;
        painter->useSourceTexSize = false;
        painter->useVectorGraphic = vector;
        painter->penTex = pen;
        painter->Init();
        checker = painter->gameObject()->AddComponent<game::PaintCompleteChecker>();
        auto* data = new game::ScribbleCheckData();
        // 20 x 20 points, 0.25 apart, from -2.5 to 2.25 both ways.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) data->checkPoints.push_back({-2.5f + 0.25f * x, -2.5f + 0.25f * y});
        checker->checkData = data;
        checker->canResetData = true;
        h.Step();
    }
    // Screen points of a zig-zag over the canvas, 20 canvas pixels apart.
    engine::Vector3 Point(int i) const {
        // Even runs of 24 start at y 1, odd ones at -1: i = 23 gives (2.2, 2.15), i = 24 jumps
        // back to (-2.4, -1), and i = 48 repeats i = 0.
        const float x = -2.4f + 0.2f * (i % 24), y = (i / 24 % 2 ? -1.0f : 1.0f) + 0.05f * (i % 24);
        engine::Vector2 s = h.WorldToScreen({x, y, 0});
        return {s.x, s.y, 0};
    }
};

void BM_PaintSegment(benchmark::State& state) {
    PaintStage s(state.range(0) != 0);
    int i = 0;
    for (auto _ : state) {
        s.painter->Drawing(s.Point(i++));
        // The stroke ends after point 23, before the jump back to the left edge.
        if (i % 24 == 0) s.painter->EndDraw();
    }
    state.SetLabel(state.range(0) ? "vector" : "stamped");
}
BENCHMARK(BM_PaintSegment)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_CheckerSegment(benchmark::State& state) {
    PaintStage s(true);
    int i = 0;
    for (auto _ : state) {
        s.checker->Drawing(s.Point(i++));
        // EndDraw and Reset run inside the timed loop, so their cost is spread over 24 moves.
        if (i % 24 == 0) {
            s.checker->EndDraw();
            s.checker->Reset();
        }
    }
}
BENCHMARK(BM_CheckerSegment)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
