// The screen wave's spans against the wave as it was first written: the
// library's sine and cosine at every pixel, coordinates stepped by float
// additions, one scalar sample a pixel. The spans take their angles in turns
// with the phase's whole turns taken off first, sines from a polynomial, and
// 16.16 sample coordinates from floats: a coordinate may land a few
// 65536ths of a texel off, and now and then a bilinear weight a 64th off, so
// that a pixel may differ by 1 in a channel (a little more at a hard edge).
// The vector loop gives the plain loop's bits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "RenderTestUtil.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/testing/Harness.h"

using engine::Color32;

namespace {

uint32_t ToByte(float x) { return x <= 0 ? 0 : (x >= 255 ? 255 : static_cast<uint32_t>(x + 0.5f)); }
uint32_t Ch(uint32_t p, int k) { return (p >> (8 * k)) & 255; }

// The first wave span, as it stood.
void ReferenceWaveSpan(const engine::ShaderState& st, const engine::SpanInput& in) {
    const float angular = st.p[0], strength = st.p[1], amplitude = st.p[2];
    const float phase = st.time * angular;
    float u = in.u, v = in.v;
    float c[4] = {in.c[0], in.c[1], in.c[2], in.c[3]};
    for (int i = 0; i < in.count; ++i) {
        float du = u - 0.5f, dv = v - 0.5f;
        if (strength != 0) {
            float r = std::sqrt(du * du + dv * dv);
            float k = std::max(0.0f, 1.0f - r * 2.0f);
            float ang = strength * k * k;
            float cs = std::cos(ang), sn = std::sin(ang);
            float ru = du * cs - dv * sn, rv = du * sn + dv * cs;
            du = ru;
            dv = rv;
        }
        float uu = 0.5f + du, vv = 0.5f + dv;
        if (amplitude != 0 && angular != 0) {
            uu += amplitude * std::sin(phase + vv * 12.566371f);
            vv += amplitude * std::cos(phase + uu * 12.566371f);
        }
        const uint32_t texel = engine::SampleTexture(st.tex[0], uu, vv);
        const float r = Ch(texel, 0) * c[0] * st.tint[0] / 255.0f;
        const float g = Ch(texel, 1) * c[1] * st.tint[1] / 255.0f;
        const float b = Ch(texel, 2) * c[2] * st.tint[2] / 255.0f;
        const float a = Ch(texel, 3) * c[3] * st.tint[3] / 255.0f * 1.0f;
        if (!(st.cutoff > 0 && a < st.cutoff * 255.0f - 1e-3f)) {
            const uint32_t s = ToByte(r) | ToByte(g) << 8 | ToByte(b) << 16 | ToByte(a * st.alpha) << 24;
            in.dst[i] = engine::BlendPixel(s, in.dst[i], st.src, st.dst);
        }
        u += in.dudx;
        v += in.dvdx;
        if (!in.flatColor)
            for (int k = 0; k < 4; ++k) c[k] += in.dc[k];
    }
}

const char* ReferenceProgram() {
    static const char* name = [] {
        engine::Shader::Register({"Test/ScreenWaveReference", [](const engine::ShaderInput& in, engine::ShaderState& out) {
                                      engine::Shader::FindProgram("ScreenWave")->prepare(in, out);
                                      out.span = &ReferenceWaveSpan;
                                  }});
        return "Test/ScreenWaveReference";
    }();
    return name;
}

// A captured screen's kind of picture: smooth ramps, a ripple of colour, and
// hard-edged blocks; opaque, or with alpha falling off to the right.
engine::Texture2D* ScreenLike(int w, int h, bool opaque, engine::FilterMode filter, engine::TextureWrapMode wrap) {
    auto* t = new engine::Texture2D(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t r = uint32_t(255 * x / std::max(1, w - 1)), g = uint32_t(255 * y / std::max(1, h - 1));
            uint32_t b = uint32_t(127.5f + 127.5f * std::sin(0.37f * x + 0.23f * y));
            if (((x / 9) + (y / 7)) % 5 == 0) r = 255 - r, g = 40, b = 230;  // blocks with hard edges
            const uint32_t a = opaque ? 255 : uint32_t(255 - 200 * x / std::max(1, w - 1));
            t->data()[size_t(y) * w + x] = r | g << 8 | b << 16 | a << 24;
        }
    t->filterMode(filter);
    t->wrapMode(wrap);
    t->Apply();
    return t;
}

struct Difference {
    int pixels = 0, largest = 0;
    int overOne = 0;  // pixels off by more than 1 in some channel
};

Difference Compare(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    Difference d;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        ++d.pixels;
        int most = 0;
        for (int k = 0; k < 4; ++k) most = std::max(most, std::abs(int(Ch(a[i], k)) - int(Ch(b[i], k))));
        d.largest = std::max(d.largest, most);
        if (most > 1) ++d.overOne;
    }
    return d;
}

std::vector<uint32_t> Frame() {
    engine::RenderSystem::RenderFrameNow();
    const uint32_t* fb = engine::RenderSystem::framebuffer();
    return {fb, fb + size_t(engine::RenderSystem::framebufferWidth()) * engine::RenderSystem::framebufferHeight()};
}

struct WaveCase {
    int screenW, screenH, texW, texH;
    float angular, strength, amplitude;
    int steps;         // frames run first: the time, and with it the phase
    float degrees;     // the sprite's turn
    float scale;       // its size over the screen's
    engine::Color tint, colour;  // the material's "_Color", the sprite's
    engine::FilterMode filter;
    engine::TextureWrapMode wrap;
    bool opaque;
};

struct WaveStage {
    engine::testing::Harness h;
    rtest::OneRenderThread one;
    engine::SpriteRenderer* sprite = nullptr;
    engine::Material* wave = nullptr;
    engine::Material* reference = nullptr;
    engine::Material* still = nullptr;  // the same tint, no movement

    explicit WaveStage(const WaveCase& c) {
        engine::Screen::SetSize(c.screenW, c.screenH);
        rtest::MakeCamera(100.0f, {}, engine::Color(0.2f, 0.4f, 0.6f, 1));
        h.Step(c.steps);
        engine::Texture2D* tex = ScreenLike(c.texW, c.texH, c.opaque, c.filter, c.wrap);
        sprite = rtest::SpriteAt(tex, {0.013f, -0.021f, 0}, "Wave", 100.0f * c.texW / c.screenW / c.scale);
        sprite->transform()->localEulerAngles({0, 0, c.degrees});
        sprite->color(c.colour);
        for (engine::Material** m : {&wave, &reference, &still}) {
            *m = new engine::Material(engine::Shader::Find(m == &reference ? ReferenceProgram() : "ScreenWave"));
            (*m)->SetFloat("_AngularVelocity", m == &still ? 0 : c.angular);
            (*m)->SetFloat("_Strength", m == &still ? 0 : c.strength);
            (*m)->SetFloat("_Amplitude", c.amplitude);
            (*m)->SetColor("_Color", c.tint);
        }
    }
    std::vector<uint32_t> Drawn(engine::Material* m) {
        sprite->sharedMaterial(m);
        return Frame();
    }
};

const engine::Color kWhite(1, 1, 1, 1);
constexpr auto kBilinear = engine::FilterMode::Bilinear;
constexpr auto kPoint = engine::FilterMode::Point;
constexpr auto kClamp = engine::TextureWrapMode::Clamp;
constexpr auto kRepeat = engine::TextureWrapMode::Repeat;

// Phases from 0.5 to some thousands of radians, swirls from none to several
// turns either way, sizes from a stamp to a tall screen, pictures magnified
// and shrunk, upright and turned, tints, clamped and repeating, both filters.
const WaveCase kCases[] = {
    {96, 142, 96, 142, 8, 0, 0.01f, 30, 0, 1.0f, kWhite, kWhite, kBilinear, kClamp, true},
    {96, 142, 96, 142, 8, 2.2f, 0.01f, 30, 0, 1.2f, engine::Color(1, 1, 1, 0.8f), kWhite, kBilinear, kClamp, true},
    {120, 90, 64, 48, -3, -1.3f, 0.02f, 7, 0, 1.1f, kWhite, engine::Color(1, 1, 1, 0.55f), kBilinear, kClamp, false},
    {77, 131, 200, 300, 250, 0.6f, 0.01f, 45, 0, 0.9f, engine::Color(0.9f, 0.4f, 1, 0.7f), kWhite, kBilinear, kClamp,
     true},
    {64, 64, 33, 17, 5000, 6.0f, 0.05f, 61, 0, 1.3f, kWhite, kWhite, kBilinear, kClamp, true},
    {100, 80, 50, 40, 8, 1.5f, 0.01f, 90, 23, 1.4f, kWhite, engine::Color(1, 0.8f, 0.6f, 0.9f), kBilinear, kClamp, false},
    {90, 120, 45, 60, 8, 1.5f, 0.01f, 12, 0, 1.2f, engine::Color(1, 1, 1, 0.6f), kWhite, kPoint, kClamp, true},
    {90, 120, 45, 60, 12, 0.8f, 0.01f, 20, 0, 0.8f, kWhite, kWhite, kBilinear, kRepeat, true},
    {160, 40, 40, 10, 1.0f, 0, 0.01f, 600, 0, 1.05f, engine::Color(1, 1, 1, 0.35f), kWhite, kBilinear, kClamp, true},
    {50, 200, 25, 100, 0, 3.0f, 0.01f, 3, 0, 1.2f, kWhite, kWhite, kBilinear, kClamp, true},
    // Half the game's screen, its capture drawn 1.2 times its size, as the radial transition does.
    {384, 568, 384, 568, 8, 1.5f, 0.01f, 150, 0, 1.2f, kWhite, engine::Color(1, 1, 1, 0.8f), kBilinear, kClamp, true},
};

}  // namespace

// On every case at most one pixel in 200 differs from the first span's, and at
// most one in 10000 by more than 1 in a channel, by at most 4 (a 64th of a
// bilinear weight across the hardest edge). When written: the largest case 94
// pixels of 218112, 7 of them by 2 or 3; the phase of 5000 radians 13 of 4096
// by 1, where the first span's own float sum of phase and offset is off by a
// 2000th of a radian; no more than 2 pixels in any other.
TEST(ScreenWaveTest, SpansMatchTheFirstWaveToOneStepOnNearlyEveryPixel) {
    for (const WaveCase& c : kCases) {
        WaveStage stage(c);
        const std::vector<uint32_t> reference = stage.Drawn(stage.reference);
        const std::vector<uint32_t> wave = stage.Drawn(stage.wave);
        const Difference d = Compare(reference, wave);
        const std::string what = "case " + std::to_string(&c - kCases);
        EXPECT_LE(d.largest, 4) << what;
        EXPECT_LE(d.pixels, int(reference.size() / 200)) << what << ": " << d.pixels << " of " << reference.size();
        EXPECT_LE(d.overOne, int(reference.size() / 10000)) << what << ": " << d.overOne << " of " << reference.size();
        // The wave does move the picture.
        EXPECT_GT(Compare(reference, stage.Drawn(stage.still)).pixels, int(reference.size() / 20)) << what;
    }
}

// The vector loops (coordinates eight lanes at a time, or sixteen where the
// processor has AVX-512) and the plain loop give the same bits.
TEST(ScreenWaveTest, VectorLoopMatchesThePlainLoop) {
    const engine::SpanLoops before = engine::MaxSpanLoops();
    for (const WaveCase& c : kCases) {
        WaveStage stage(c);
        engine::MaxSpanLoops(engine::SpanLoops::Plain);
        const std::vector<uint32_t> plain = stage.Drawn(stage.wave);
        for (engine::SpanLoops loops : {engine::SpanLoops::AVX2, engine::SpanLoops::AVX512}) {
            engine::MaxSpanLoops(loops);
            const std::vector<uint32_t> vector = stage.Drawn(stage.wave);
            EXPECT_EQ(Compare(plain, vector).pixels, 0) << "case " << (&c - kCases) << ", loops " << int(loops);
        }
    }
    engine::MaxSpanLoops(before);
}

// A picture of one colour (the white cover of the screen wave) shows no
// movement, and the wave draws it as the first span did, to the bit.
TEST(ScreenWaveTest, APictureOfOneColourIsDrawnExactlyAsBefore) {
    const engine::Color tints[] = {engine::Color(1, 1, 1, 1), engine::Color(1, 1, 1, 0.37f),
                                   engine::Color(0.3f, 0.9f, 0.5f, 0.61f)};
    for (const engine::Color& tint : tints) {
        WaveCase c = kCases[1];
        c.tint = tint;
        WaveStage stage(c);
        stage.sprite->sprite(engine::Sprite::Create(rtest::Solid(96, 142, Color32(255, 255, 255, 255)),
                                                    engine::Rect(0, 0, 96, 142), {0.5f, 0.5f}, 100.0f));
        EXPECT_EQ(Compare(stage.Drawn(stage.reference), stage.Drawn(stage.wave)).pixels, 0) << tint.a;
    }
}
