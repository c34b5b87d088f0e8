// Frames per second of the software renderer: 200 rotated, scaled sprites of
// 128 x 128 pixels over a full-screen background at 768 x 1136, on one thread and
// on four. Also the cost of an immediate stamp into a render texture.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"

namespace {

using engine::Color32;

// A soft-edged disc with a colour ramp: alpha varies, so blending is real.
engine::Texture2D* Disc(int size, Color32 tint) {
    auto* t = new engine::Texture2D(size, size);
    const float c = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = std::sqrt((x + 0.5f - c) * (x + 0.5f - c) + (y + 0.5f - c) * (y + 0.5f - c)) / c;
            float a = std::clamp((1.0f - d) * 4.0f, 0.0f, 1.0f);
            Color32 k(uint8_t(tint.r * (0.5f + 0.5f * x / size)), uint8_t(tint.g * (0.5f + 0.5f * y / size)), tint.b,
                      uint8_t(a * 255));
            t->data()[y * size + x] = engine::PackRGBA(k);
        }
    t->Apply();
    return t;
}

engine::Texture2D* Background(int w, int h) {
    auto* t = new engine::Texture2D(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t->data()[y * w + x] = engine::PackRGBA(Color32(uint8_t(x / 3), uint8_t(y / 5), uint8_t((x ^ y) & 255), 255));
    t->Apply();
    return t;
}

struct Scene {
    std::vector<engine::Transform*> sprites;
    std::vector<float> spin;
    double pixels = 0;  // covered per frame, background included
};

Scene Build(engine::FilterMode filter) {
    Scene s;
    engine::Screen::SetSize(768, 1136);
    auto* camGo = engine::GameObject::Create("Main Camera");
    camGo->tag("MainCamera");
    camGo->transform()->position({0, 0, -10});
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->orthographicSize = 1136 / 200.0f;  // 100 pixels per unit

    engine::Texture2D* bgTex = Background(768, 1136);
    bgTex->filterMode(filter);
    auto* bg = engine::GameObject::Create("bg")->AddComponent<engine::SpriteRenderer>();
    bg->sprite(engine::Sprite::Create(bgTex, engine::Rect(0, 0, 768, 1136), {0.5f, 0.5f}));
    bg->sortingOrder(-1);
    s.pixels = 768.0 * 1136.0;

    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(0, 1);
    std::vector<engine::Texture2D*> discs;
    for (int i = 0; i < 8; ++i) {
        discs.push_back(Disc(128, Color32(uint8_t(80 + 20 * i), uint8_t(255 - 25 * i), uint8_t(40 * i), 255)));
        discs.back()->filterMode(filter);
    }
    for (int i = 0; i < 200; ++i) {
        auto* go = engine::GameObject::Create("s");
        go->transform()->position({(u(rng) - 0.5f) * 7.68f, (u(rng) - 0.5f) * 11.36f, 0});
        go->transform()->localEulerAngles({0, 0, u(rng) * 360});
        float sc = 0.5f + u(rng);  // 64 to 192 pixels across
        go->transform()->localScale({sc, sc, 1});
        s.pixels += 128.0 * 128.0 * sc * sc;
        auto* sr = go->AddComponent<engine::SpriteRenderer>();
        sr->sprite(engine::Sprite::Create(discs[i % 8], engine::Rect(0, 0, 128, 128), {0.5f, 0.5f}));
        sr->color(engine::Color(1, 1, 1, 0.6f + 0.4f * u(rng)));
        s.sprites.push_back(go->transform());
        s.spin.push_back((u(rng) - 0.5f) * 4);
    }
    return s;
}

void RunFrames(benchmark::State& state, engine::FilterMode filter) {
    engine::testing::Harness h;
    const int before = engine::RenderSystem::threadCount();
    engine::RenderSystem::threadCount(static_cast<int>(state.range(0)));
    Scene s = Build(filter);
    for (auto _ : state) {
        for (size_t i = 0; i < s.sprites.size(); ++i) s.sprites[i]->Rotate(0, 0, s.spin[i]);
        engine::RenderSystem::RenderFrameNow();
        benchmark::DoNotOptimize(engine::RenderSystem::framebuffer());
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["Mpx/frame"] = s.pixels / 1e6;
    engine::RenderSystem::threadCount(before);
}

void BM_Frame200SpritesBilinear(benchmark::State& state) { RunFrames(state, engine::FilterMode::Bilinear); }
void BM_Frame200SpritesPoint(benchmark::State& state) { RunFrames(state, engine::FilterMode::Point); }

// One brush stamp of 64 x 64 pixels into a 512 x 512 canvas, as painting does per step.
void BM_PaintStamp(benchmark::State& state) {
    engine::testing::Harness h;
    auto* canvas = new engine::RenderTexture(512, 512);
    engine::Texture2D* pen = Disc(64, Color32(255, 0, 0, 255));
    auto* mat = new engine::Material(engine::Shader::Find("Paint"));
    mat->SetFloat("_BlendSrc", 5);
    mat->SetFloat("_BlendDst", 10);
    mat->SetFloat("_Cutoff", 0.01f);
    float x = 0;
    for (auto _ : state) {
        engine::RenderTexture::active(canvas);
        engine::Draw::PushProjection();
        engine::Draw::PixelProjection();
        engine::Draw::Texture(engine::Rect(x, 200, 64, 64), pen, mat);
        engine::Draw::PopProjection();
        engine::RenderTexture::active(nullptr);
        x = x > 440 ? 0 : x + 1.3f;
    }
}

}  // namespace

BENCHMARK(BM_Frame200SpritesBilinear)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Frame200SpritesPoint)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PaintStamp)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
