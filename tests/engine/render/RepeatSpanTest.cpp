// Repeating pictures drawn by the inside loops between their seams give the
// same bits as the plain loop, which wraps every sample.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "RenderTestUtil.h"
#include "engine/render/Draw.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/testing/Harness.h"

namespace {

struct RepeatCase {
    const char* name;
    int tw, th;                // texture size
    bool bilinear;
    float cx, cy, hw, hh;      // quad centre and half size, target pixels
    float angle;               // degrees
    float u0, v0, su, sv;      // texture coordinates of the first corner and their extent
    engine::Color tint;
    bool gradient;             // vertex colours differ (no flat colour)
    bool opaque;               // texels all opaque
    bool uniform = false;      // every texel the same (placeholder art)
};

constexpr int kW = 131, kH = 97;

// The quad of a case drawn into `rt`, cleared first to a translucent grey.
void DrawCase(const RepeatCase& c, engine::Texture2D* tex, engine::Material* mat, engine::RenderTexture* rt) {
    engine::RenderTexture::active(rt);
    engine::Draw::Clear(true, true, engine::Color(0.4f, 0.5f, 0.6f, 0.7f));
    const engine::Color white(1, 1, 1, 1);
    const engine::Color corners[4] = {white, c.gradient ? engine::Color(1, 0.2f, 0.5f, 0.6f) : white,
                                      c.gradient ? engine::Color(0.3f, 1, 0.8f, 1) : white, white};
    const bool drawn = rtest::TurnedQuad(mat, tex, c.tint, c.cx, c.cy, c.hw, c.hh, c.angle, c.u0, c.v0, c.su, c.sv,
                                         corners);
    engine::RenderTexture::active(nullptr);
    ASSERT_TRUE(drawn);
}

}  // namespace

TEST(RepeatSpanTest, InsideLoopsMatchTheWrappingFetchOnATableOfPictures) {
    engine::testing::Harness h;
    rtest::OneRenderThread one;
    const engine::Color white(1, 1, 1, 1), half(1, 1, 1, 0.55f), tinted(0.9f, 0.4f, 0.7f, 0.8f);
    const RepeatCase cases[] = {
        // Upright at its own size, one period and several, on texel centres and off them.
        {"own size, one period", 37, 23, true, 65.5f, 48.5f, 18.5f, 11.5f, 0, 0, 0, 1, 1, white, false, true},
        {"own size, tiled", 37, 23, false, 65.5f, 48.5f, 65.5f, 48.5f, 0, 0, 0, 131.f / 37, 97.f / 23, white, false, true},
        {"own size, off centre", 37, 23, true, 65.3f, 48.7f, 65.5f, 48.5f, 0, 0.1f, 0.2f, 131.f / 37, 97.f / 23, white,
         false, false},
        // Scaled up and down, widths that are not powers of two.
        {"enlarged", 13, 7, true, 60, 45, 70, 55, 0, -0.3f, 0.4f, 2.7f, 3.1f, white, false, false},
        {"shrunk", 53, 41, true, 66, 48, 64, 47, 0, 0.25f, 0.75f, 4.5f, 3.5f, half, false, false},
        {"shrunk, point", 53, 41, false, 66, 48, 64, 47, 0, 0.25f, 0.75f, 4.5f, 3.5f, white, false, true},
        // Turned.
        {"rotated 30", 29, 19, true, 65, 48, 55, 40, 30, 0, 0, 3.3f, 2.2f, white, false, false},
        {"rotated 90", 29, 19, true, 65, 48, 40, 30, 90, 0.5f, 0.5f, 2, 2, tinted, false, false},
        {"rotated 200, point", 31, 17, false, 65, 48, 60, 45, 200, 0.1f, 0.3f, 4, 3, half, false, false},
        {"rotated 7, opaque", 45, 33, true, 66, 49, 70, 60, 7, 0, 0, 2.5f, 2.5f, white, false, true},
        // Offset by several periods, both ways, and far off.
        {"far positive", 23, 11, true, 65, 48, 60, 44, 0, 7.37f, 5.11f, 3, 4, white, false, false},
        {"negative", 23, 11, true, 65, 48, 60, 44, 0, -5.6f, -9.25f, 3, 4, white, false, false},
        {"negative, turned", 23, 11, false, 65, 48, 60, 44, 145, -3.3f, -2.2f, 5, 2, tinted, false, false},
        {"very far", 19, 27, true, 65, 48, 60, 44, 11, 1234.56f, -987.65f, 3, 2, half, false, false},
        // Mirrored (coordinates running backwards) and vertex-coloured.
        {"mirrored", 37, 23, true, 65, 48, 60, 44, 0, 2.5f, 1.5f, -3.2f, -2.4f, white, false, false},
        {"gradient", 37, 23, true, 65, 48, 60, 44, 20, 0.3f, -0.6f, 3, 2, tinted, true, false},
        // Narrow and tall textures: seams close together, a texture one texel across.
        {"narrow", 3, 40, true, 65, 48, 60, 44, 0, 0, 0, 6, 1, white, false, false},
        {"one texel wide", 1, 9, true, 65, 48, 60, 44, 15, 0, 0, 3, 2, white, false, false},
        {"tall, point", 41, 5, false, 65, 48, 60, 44, 0, 0.2f, 0, 2, 9, white, false, false},
        // One colour throughout, seams and all.
        {"one colour", 2, 2, true, 65, 48, 60, 44, 0, 0, 0, 1, 1, tinted, false, false, true},
        {"one colour, turned", 2, 2, true, 65, 48, 60, 44, 33, -0.4f, 0.3f, 1.3f, 1, half, false, false, true},
        {"one colour, gradient", 3, 2, true, 65, 48, 60, 44, 0, 0, 0, 1, 1, white, true, false, true},
        {"one colour, point", 2, 2, false, 65, 48, 60, 44, 10, 0, 0, 2, 2, white, false, false, true},
        {"one colour, one texel", 1, 1, true, 65, 48, 60, 44, 0, 0, 0, 1, 1, tinted, false, false, true},
        {"one colour, opaque", 2, 2, true, 65, 48, 60, 44, 21, 0, 0, 1, 1, engine::Color(0.6f, 0.85f, 0.45f, 1), false,
         true, true},
        {"one colour, opaque, untinted", 2, 2, false, 65, 48, 60, 44, 0, 0, 0, 1, 1, white, false, true, true},
    };
    std::mt19937 rng(33);
    auto* rt = new engine::RenderTexture(kW, kH);
    auto* mat = new engine::Material(engine::Shader::Find("Sprites/Default"));
    const engine::SpanLoops before = engine::MaxSpanLoops();
    for (const RepeatCase& c : cases) {
        auto* tex = new engine::Texture2D(c.tw, c.th);
        const uint32_t one = static_cast<uint32_t>(rng()) | 0x40000000u;
        for (int k = 0; k < c.tw * c.th; ++k) {
            uint32_t p = c.uniform ? one : static_cast<uint32_t>(rng());
            if (c.opaque) p |= 0xFF000000u;
            else if (k % 5 == 0 && !c.uniform) p &= 0x00FFFFFFu;  // some clear texels
            tex->data()[k] = p;
        }
        tex->filterMode(c.bilinear ? engine::FilterMode::Bilinear : engine::FilterMode::Point);
        tex->wrapMode(engine::TextureWrapMode::Repeat);
        tex->Apply();
        std::vector<uint32_t> pictures[3];
        for (int level = 0; level < 3; ++level) {
            engine::MaxSpanLoops(static_cast<engine::SpanLoops>(level));
            DrawCase(c, tex, mat, rt);
            pictures[level].assign(rt->data(), rt->data() + kW * kH);
        }
        int covered = 0;
        for (int i = 0; i < kW * kH; ++i) covered += pictures[0][i] != pictures[0][0];
        EXPECT_GT(covered, 400) << c.name << ": the picture was drawn";
        for (int level = 1; level < 3; ++level) {
            int diff = 0;
            for (int i = 0; i < kW * kH; ++i) diff += pictures[level][i] != pictures[0][i];
            EXPECT_EQ(diff, 0) << c.name << ", loops " << level;
        }
        engine::Object::DestroyImmediate(tex);
    }
    engine::MaxSpanLoops(before);
}
