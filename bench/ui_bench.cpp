// UI canvas cost per frame: a page-sized canvas (a full-screen background, a
// 6 x 8 grid of icon buttons with labels, a title text) updated, hit-tested
// and drawn through the software renderer.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

using namespace engine;

namespace {
// The cast relies on the object having been made with a RectTransform. Size and position are set
// after parenting, and both are in the parent's units.
GameObject* UI(const std::string& name, Transform* parent, Vector2 pos, Vector2 size) {
    auto* go = GameObject::CreateWithTransform(name, "RectTransform");
    go->transform()->SetParent(parent, false);
    auto* rt = dynamic_cast<RectTransform*>(go->transform());
    rt->sizeDelta(size);
    rt->anchoredPosition(pos);
    return go;
}

// Makes 98 graphics under one canvas: the background, the title, and 48 icons with a label each.
// Callers create the Harness first, because the objects need a running engine to live in.
void BuildPage() {
    auto* cam = GameObject::Create("Main Camera");
    cam->tag("MainCamera");
    cam->transform()->position({0, 0, -10});
    auto* c = cam->AddComponent<Camera>();
    c->orthographicSize = 5.68f;
    auto* canvasGo = GameObject::CreateWithTransform("Canvas", "RectTransform");
    auto* canvas = canvasGo->AddComponent<Canvas>();
    canvas->renderMode(RenderMode::ScreenSpaceCamera);
    canvas->worldCamera(c);
    canvasGo->AddComponent<CanvasScaler>();
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    UI("Background", canvasGo->transform(), {0, 0}, {768, 1136})->AddComponent<Image>()->color({0.9f, 0.8f, 0.7f, 1});
    auto* title = UI("Title", canvasGo->transform(), {0, 480}, {700, 100})->AddComponent<Text>();
    title->fontSize(48);
    title->text("Pick your <b>flavour</b>");
    for (int i = 0; i < 48; ++i) {
        // Integer division and remainder turn i into a row and column, six to a row. Item 0 sits
        // at (-300, 350) and item 47, in column 5 and row 7, at (300, -490). The 120 step leaves
        // 20 units between icons 100 wide.
        auto* b = UI("Icon", canvasGo->transform(), {-300.0f + 120 * (i % 6), 350.0f - 120 * (i / 6)}, {100, 100});
        b->AddComponent<Image>()->color({0.3f, 0.6f, 0.9f, 1});
        b->AddComponent<Button>();
        auto* t = UI("Label", b->transform(), {0, -30}, {100, 30})->AddComponent<Text>();
        t->fontSize(20);
        t->alignment(TextAnchor::MiddleCenter);
        t->text("Item " + std::to_string(i));
    }
}
}  // namespace

// Two frames run before timing, so building the page and its first updates are not measured. The
// hit list lives outside the loop so that its storage can be reused between iterations. The ray
// point is half the background's 768 x 1136 size.
static void BM_UiCanvasUpdateAndRays(benchmark::State& state) {
    testing::Harness h;
    BuildPage();
    h.Step(2);
    std::vector<RaycastResult> hits;
    for (auto _ : state) {
        UISystem::Get().CanvasUpdate();
        EventSystem::RaycastAllAt({384, 568}, hits);
        benchmark::DoNotOptimize(hits.size());
    }
}
BENCHMARK(BM_UiCanvasUpdateAndRays)->Unit(benchmark::kMicrosecond);

static void BM_UiCanvasFrameDrawn(benchmark::State& state) {
    testing::Harness h;
    BuildPage();
    h.Step(2);
    for (auto _ : state) {
        // Asked for inside the loop, so that each timed step has its own request to draw.
        RenderSystem::RequestFrame();
        h.Step(1);
    }
}
BENCHMARK(BM_UiCanvasFrameDrawn)->Unit(benchmark::kMillisecond);

static void BM_UiTextRelayout(benchmark::State& state) {
    testing::Harness h;
    BuildPage();
    h.Step(2);
    // Looked up once, outside the timed loop, so the cost of the search by path stays out of the
    // result.
    auto* title = GameObject::Find("Canvas/Title")->GetComponent<Text>();
    int n = 0;
    for (auto _ : state) {
        // The counter runs 0 to 99 and wraps, so two successive texts always differ and setting
        // one is a real change. With a constant string, a check for unchanged text could skip the
        // very layout being timed.
        title->text("Pick your <b>flavour</b> " + std::to_string(n++ % 100));
        UISystem::Get().CanvasUpdate();
    }
}
BENCHMARK(BM_UiTextRelayout)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
