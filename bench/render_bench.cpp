// Frames per second of the software renderer: 200 rotated, scaled sprites of
// 128 x 128 pixels over a full-screen background at 768 x 1136, on one thread and
// on four, bilinear and point filtered. Beside it, the same scene drawn by SDL2's
// own software renderer (rotated copies into a surface, linear and nearest
// scaling, the screen split in bands for more threads); the peer's lines carry
// `ratio`, our frames per second over its, same filter and thread count, from
// frames of both drawn in turn (`ours_fps` is ours there).
// Also the cost of an immediate stamp into a render texture, and per pixel the
// plain bilinear span beside the screen wave's (a swirl and a ripple over a
// full-screen picture drawn 1.2 times its size, as the radial transition draws
// the captured screen), and the wave at alpha 0, as the recipe scenes keep it.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>
#include <utility>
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

constexpr int kW = 768, kH = 1136, kDisc = 128, kDiscs = 8, kSprites = 200;
constexpr float kPixelsPerUnit = 100.0f;

// Pixels as the engine stores them: bytes R, G, B, A, rows bottom-up.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
};

// A soft-edged disc with a colour ramp: alpha varies, so blending is real.
Picture Disc(int size, Color32 tint) {
    Picture p{size, size, std::vector<uint32_t>(size_t(size) * size)};
    const float c = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = std::sqrt((x + 0.5f - c) * (x + 0.5f - c) + (y + 0.5f - c) * (y + 0.5f - c)) / c;
            float a = std::clamp((1.0f - d) * 4.0f, 0.0f, 1.0f);
            Color32 k(uint8_t(tint.r * (0.5f + 0.5f * x / size)), uint8_t(tint.g * (0.5f + 0.5f * y / size)), tint.b,
                      uint8_t(a * 255));
            p.px[size_t(y) * size + x] = engine::PackRGBA(k);
        }
    return p;
}

Picture Background(int w, int h) {
    Picture p{w, h, std::vector<uint32_t>(size_t(w) * h)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.px[size_t(y) * w + x] = engine::PackRGBA(Color32(uint8_t(x / 3), uint8_t(y / 5), uint8_t((x ^ y) & 255), 255));
    return p;
}

engine::Texture2D* ToTexture(const Picture& p, engine::FilterMode filter) {
    auto* t = new engine::Texture2D(p.w, p.h);
    std::copy(p.px.begin(), p.px.end(), t->data());
    t->filterMode(filter);
    t->wrapMode(engine::TextureWrapMode::Clamp);  // as the game's pictures, and as the peer samples
    t->Apply();
    return t;
}

// The scene, whoever draws it: world units of 100 pixels, origin at the centre, y up.
struct SpriteLayout {
    float x, y, degrees, scale, alpha, spin;
    int disc;
};

struct SceneLayout {
    Picture background;
    std::vector<Picture> discs;
    std::vector<SpriteLayout> sprites;
    double pixels = 0;  // covered per frame, background included
};

const SceneLayout& Layout() {
    static const SceneLayout s = [] {
        SceneLayout s;
        s.background = Background(kW, kH);
        s.pixels = double(kW) * kH;
        for (int i = 0; i < kDiscs; ++i)
            s.discs.push_back(Disc(kDisc, Color32(uint8_t(80 + 20 * i), uint8_t(255 - 25 * i), uint8_t(40 * i), 255)));
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> u(0, 1);
        for (int i = 0; i < kSprites; ++i) {
            SpriteLayout sp;
            sp.x = (u(rng) - 0.5f) * kW / kPixelsPerUnit;
            sp.y = (u(rng) - 0.5f) * kH / kPixelsPerUnit;
            sp.degrees = u(rng) * 360;
            sp.scale = 0.5f + u(rng);  // 64 to 192 pixels across
            sp.alpha = 0.6f + 0.4f * u(rng);
            sp.spin = (u(rng) - 0.5f) * 4;
            sp.disc = i % kDiscs;
            s.pixels += double(kDisc) * kDisc * sp.scale * sp.scale;
            s.sprites.push_back(sp);
        }
        return s;
    }();
    return s;
}

// Runs the timed loop and sets "fps"; returns it.
template <class F>
double TimedFrames(benchmark::State& state, F frame) {
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) frame();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double fps = s > 0 ? double(state.iterations()) / s : 0.0;
    state.counters["fps"] = fps;
    state.counters["Mpx/frame"] = Layout().pixels / 1e6;
    return fps;
}

// The scene drawn by our renderer on `threads` threads, one frame a call.
class OurScene {
public:
    OurScene(engine::FilterMode filter, int threads) : before_(engine::RenderSystem::threadCount()) {
        engine::RenderSystem::threadCount(threads);
        const SceneLayout& scene = Layout();
        engine::Screen::SetSize(kW, kH);
        auto* camGo = engine::GameObject::Create("Main Camera");
        camGo->tag("MainCamera");
        camGo->transform()->position({0, 0, -10});
        auto* cam = camGo->AddComponent<engine::Camera>();
        cam->orthographicSize = kH / (2 * kPixelsPerUnit);

        auto* bg = engine::GameObject::Create("bg")->AddComponent<engine::SpriteRenderer>();
        bg->sprite(engine::Sprite::Create(ToTexture(scene.background, filter), engine::Rect(0, 0, kW, kH), {0.5f, 0.5f}));
        bg->sortingOrder(-1);
        std::vector<engine::Texture2D*> discs;
        for (const Picture& p : scene.discs) discs.push_back(ToTexture(p, filter));
        for (const SpriteLayout& sp : scene.sprites) {
            auto* go = engine::GameObject::Create("s");
            go->transform()->position({sp.x, sp.y, 0});
            go->transform()->localEulerAngles({0, 0, sp.degrees});
            go->transform()->localScale({sp.scale, sp.scale, 1});
            auto* sr = go->AddComponent<engine::SpriteRenderer>();
            sr->sprite(engine::Sprite::Create(discs[sp.disc], engine::Rect(0, 0, kDisc, kDisc), {0.5f, 0.5f}));
            sr->color(engine::Color(1, 1, 1, sp.alpha));
            sprites_.push_back(go->transform());
        }
    }
    ~OurScene() { engine::RenderSystem::threadCount(before_); }

    void Frame() {
        const SceneLayout& scene = Layout();
        for (size_t i = 0; i < sprites_.size(); ++i) sprites_[i]->Rotate(0, 0, scene.sprites[i].spin);
        engine::RenderSystem::RenderFrameNow();
        benchmark::DoNotOptimize(engine::RenderSystem::framebuffer());
    }

private:
    engine::testing::Harness harness_;
    int before_;
    std::vector<engine::Transform*> sprites_;
};

void RunFrames(benchmark::State& state, engine::FilterMode filter) {
    OurScene ours(filter, static_cast<int>(state.range(0)));
    TimedFrames(state, [&] { ours.Frame(); });
}

void BM_Frame200SpritesBilinear(benchmark::State& state) { RunFrames(state, engine::FilterMode::Bilinear); }
void BM_Frame200SpritesPoint(benchmark::State& state) { RunFrames(state, engine::FilterMode::Point); }

// ---------------------------------------------------------------- the peer

// One band of the screen drawn by one SDL2 software renderer on a surface over
// the band's rows; textures are its own.
struct PeerBand {
    int y0 = 0;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* background = nullptr;
    std::vector<SDL_Texture*> discs;
    ~PeerBand() {
        for (SDL_Texture* t : discs) SDL_DestroyTexture(t);
        if (background) SDL_DestroyTexture(background);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
};

// Pixels in SDL's ARGB8888 with rows top-down, as a texture of `r`.
SDL_Texture* PeerTexture(SDL_Renderer* r, const Picture& p, SDL_ScaleMode mode) {
    std::vector<uint32_t> argb(p.px.size());
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const uint32_t c = p.px[size_t(p.h - 1 - y) * p.w + x];
            argb[size_t(y) * p.w + x] = (c & 0xFF00FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu);
        }
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, p.w, p.h);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, argb.data(), p.w * 4);
    SDL_SetTextureScaleMode(t, mode);
    return t;
}

void DrawPeerBand(PeerBand& b, const std::vector<float>& degrees) {
    const SceneLayout& scene = Layout();
    SDL_SetRenderDrawColor(b.renderer, 0, 0, 0, 255);
    SDL_RenderClear(b.renderer);
    const SDL_FRect full{0, float(-b.y0), float(kW), float(kH)};
    SDL_RenderCopyF(b.renderer, b.background, nullptr, &full);
    for (size_t i = 0; i < scene.sprites.size(); ++i) {
        const SpriteLayout& sp = scene.sprites[i];
        const float size = kDisc * sp.scale;
        const float cx = kW * 0.5f + sp.x * kPixelsPerUnit, cy = kH * 0.5f - sp.y * kPixelsPerUnit - b.y0;
        // Sprites clear of the band are left out: SDL would turn them only to clip them away.
        const float reach = size * 0.7072f;
        if (cy + reach < 0 || cy - reach > b.surface->h) continue;
        const SDL_FRect dst{cx - size * 0.5f, cy - size * 0.5f, size, size};
        SDL_Texture* t = b.discs[sp.disc];
        SDL_SetTextureAlphaMod(t, static_cast<Uint8>(std::lround(sp.alpha * 255)));
        // Rows run down here: the engine's anticlockwise turn is clockwise on screen.
        SDL_RenderCopyExF(b.renderer, t, nullptr, &dst, -degrees[i], nullptr, SDL_FLIP_NONE);
    }
    SDL_RenderFlush(b.renderer);
}

void RunPeer(benchmark::State& state, engine::FilterMode filter) {
    const int threads = static_cast<int>(state.range(0));
    const SDL_ScaleMode mode = filter == engine::FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
    const SceneLayout& scene = Layout();
    std::vector<uint32_t> screen(size_t(kW) * kH);
    std::vector<PeerBand> bands(threads);
    for (int i = 0; i < threads; ++i) {
        PeerBand& b = bands[i];
        b.y0 = kH * i / threads;
        const int y1 = kH * (i + 1) / threads;
        b.surface = SDL_CreateRGBSurfaceWithFormatFrom(screen.data() + size_t(b.y0) * kW, kW, y1 - b.y0, 32, kW * 4,
                                                       SDL_PIXELFORMAT_ARGB8888);
        b.renderer = b.surface ? SDL_CreateSoftwareRenderer(b.surface) : nullptr;
        if (!b.renderer) {
            state.SkipWithError(SDL_GetError());
            return;
        }
        b.background = PeerTexture(b.renderer, scene.background, mode);
        SDL_SetTextureBlendMode(b.background, SDL_BLENDMODE_NONE);  // opaque: SDL's copy path
        for (const Picture& p : scene.discs) {
            b.discs.push_back(PeerTexture(b.renderer, p, mode));
            SDL_SetTextureBlendMode(b.discs.back(), SDL_BLENDMODE_BLEND);
        }
    }
    std::vector<float> degrees;
    for (const SpriteLayout& sp : scene.sprites) degrees.push_back(sp.degrees);
    auto peerFrame = [&] {
        for (size_t i = 0; i < degrees.size(); ++i) degrees[i] += scene.sprites[i].spin;
        if (threads == 1) {
            DrawPeerBand(bands[0], degrees);
        } else {
            std::vector<std::thread> workers;
            for (int i = 1; i < threads; ++i) workers.emplace_back([&, i] { DrawPeerBand(bands[i], degrees); });
            DrawPeerBand(bands[0], degrees);
            for (auto& w : workers) w.join();
        }
        benchmark::DoNotOptimize(screen.data());
    };
    // Each of the peer's frames is followed by one of ours, so that both meet the
    // same load on a shared machine; the ratio is of their median frame times.
    OurScene ours(filter, threads);
    std::vector<double> peerTimes, ourTimes;
    auto seconds = [](auto f) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    for (auto _ : state) {
        const double peer = seconds(peerFrame);
        state.SetIterationTime(peer);
        peerTimes.push_back(peer);
        ourTimes.push_back(seconds([&] { ours.Frame(); }));
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : (v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]));
    };
    const double peerMedian = median(peerTimes), ourMedian = median(ourTimes);
    double peerTotal = 0;
    for (double t : peerTimes) peerTotal += t;
    state.counters["Mpx/frame"] = scene.pixels / 1e6;
    state.counters["fps"] = peerTotal > 0 ? double(peerTimes.size()) / peerTotal : 0.0;
    if (ourMedian > 0) state.counters["ours_fps"] = 1.0 / ourMedian;
    if (ourMedian > 0 && peerMedian > 0) state.counters["ratio"] = peerMedian / ourMedian;
}

void BM_PeerSDL2SoftwareLinear(benchmark::State& state) { RunPeer(state, engine::FilterMode::Bilinear); }
void BM_PeerSDL2SoftwareNearest(benchmark::State& state) { RunPeer(state, engine::FilterMode::Point); }

// One brush stamp of 64 x 64 pixels into a 512 x 512 canvas, as painting does per step.
void BM_PaintStamp(benchmark::State& state) {
    engine::testing::Harness h;
    auto* canvas = new engine::RenderTexture(512, 512);
    const Picture disc = Disc(64, Color32(255, 0, 0, 255));
    engine::Texture2D* pen = ToTexture(disc, engine::FilterMode::Bilinear);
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

// Rendering on one thread for the guard's life.
struct OneThread {
    int before = engine::RenderSystem::threadCount();
    OneThread() { engine::RenderSystem::threadCount(1); }
    ~OneThread() { engine::RenderSystem::threadCount(before); }
};

// One full-screen draw into a screen-sized render texture: the middle of the
// picture stretched 1.2 times, through `mat`, translucent so that blending is real.
class FullScreenDraw {
public:
    // `repeat`: the picture repeats and the part drawn starts half a period
    // in, so that its seams cross the screen in the middle both ways.
    explicit FullScreenDraw(engine::Material* mat, bool repeat = false) : mat_(mat), offset_(repeat ? 0.5f : 0.0f) {
        target_ = new engine::RenderTexture(kW, kH);
        picture_ = ToTexture(Layout().background, engine::FilterMode::Bilinear);
        if (repeat) picture_->wrapMode(engine::TextureWrapMode::Repeat);
    }
    void Frame() {
        engine::RenderTexture::active(target_);
        engine::Draw::PushProjection();
        engine::Draw::PixelProjection();
        const float m = 1.0f / 12.0f;
        engine::Draw::Texture(engine::Rect(0, 0, kW, kH), picture_,
                              engine::Rect(m + offset_, m + offset_, 1 - 2 * m, 1 - 2 * m), mat_);
        engine::Draw::PopProjection();
        engine::RenderTexture::active(nullptr);
        benchmark::DoNotOptimize(target_->data());
    }

private:
    engine::Material* mat_;
    float offset_;
    engine::RenderTexture* target_ = nullptr;
    engine::Texture2D* picture_ = nullptr;
};

engine::Material* SpanMaterial(const char* shader, float alpha) {
    auto* m = new engine::Material(engine::Shader::Find(shader));
    m->SetColor("_Color", engine::Color(1, 1, 1, alpha));
    return m;
}

// The wave as the radial transition draws it (swirl 1.5, ripple), or with
// the ripple alone (swirl 0), or the swirl alone (angular velocity 0).
engine::Material* WaveMaterial(float alpha, int kind = 0) {
    engine::Material* m = SpanMaterial("ScreenWave", alpha);
    m->SetFloat("_AngularVelocity", kind == 2 ? 0.0f : 8.0f);
    m->SetFloat("_Strength", kind == 1 ? 0.0f : 1.5f);
    return m;
}

// Nanoseconds a pixel of the plain bilinear span: a sprite's loop.
void BM_SpanBilinear(benchmark::State& state) {
    engine::testing::Harness h;
    OneThread one;
    FullScreenDraw draw(SpanMaterial("Sprites/Default", 0.8f));
    h.Step(7);
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) draw.Frame();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.counters["ns/px"] = s * 1e9 / (double(state.iterations()) * kW * kH);
}

// The same for a repeating picture whose seams cross the screen (render
// textures, captures and paint canvases repeat unless told otherwise).
void BM_SpanBilinearRepeat(benchmark::State& state) {
    engine::testing::Harness h;
    OneThread one;
    FullScreenDraw draw(SpanMaterial("Sprites/Default", 0.8f), true);
    h.Step(7);
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) draw.Frame();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.counters["ns/px"] = s * 1e9 / (double(state.iterations()) * kW * kH);
}

// The same for the screen wave (argument: 0 swirl and ripple, 1 the ripple
// alone, 2 the swirl alone), its frames taken in turn with the plain
// span's so that both meet the same load: `vs_bilinear` is the ratio of their
// median frame times.
void BM_SpanWave(benchmark::State& state) {
    engine::testing::Harness h;
    OneThread one;
    FullScreenDraw plain(SpanMaterial("Sprites/Default", 0.8f));
    FullScreenDraw wave(WaveMaterial(0.8f, static_cast<int>(state.range(0))));
    std::vector<double> plainTimes, waveTimes;
    auto seconds = [](auto f) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    for (auto _ : state) {
        h.Step(1);  // the ripple moves on
        const double w = seconds([&] { wave.Frame(); });
        state.SetIterationTime(w);
        waveTimes.push_back(w);
        plainTimes.push_back(seconds([&] { plain.Frame(); }));
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const double pixels = double(kW) * kH;
    state.counters["ns/px"] = median(waveTimes) * 1e9 / pixels;
    state.counters["bilinear_ns/px"] = median(plainTimes) * 1e9 / pixels;
    if (median(plainTimes) > 0) state.counters["vs_bilinear"] = median(waveTimes) / median(plainTimes);
}

// The wave as the recipe scenes keep it between transitions: alpha 0.
void BM_SpanWaveAtAlphaZero(benchmark::State& state) {
    engine::testing::Harness h;
    OneThread one;
    FullScreenDraw wave(WaveMaterial(0.0f));
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        h.Step(1);
        wave.Frame();
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.counters["ns/px"] = s * 1e9 / (double(state.iterations()) * kW * kH);
}

}  // namespace

BENCHMARK(BM_SpanBilinear)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SpanBilinearRepeat)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SpanWave)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_SpanWaveAtAlphaZero)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Frame200SpritesBilinear)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Frame200SpritesPoint)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PeerSDL2SoftwareLinear)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);
BENCHMARK(BM_PeerSDL2SoftwareNearest)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);
BENCHMARK(BM_PaintStamp)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
