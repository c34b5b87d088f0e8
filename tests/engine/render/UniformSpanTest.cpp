// Pictures of one colour (placeholder art) under a flat colour blend one
// source pixel over each span: the vector loop levels give the same bits as
// the plain loop, which samples and blends every pixel.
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

// One row of the table below. The members after `tint` have defaults, so a row that stops at the
// tint gets the ordinary alpha blend, no cutoff and full overall alpha; a row that needs a cutoff
// must spell out both factors first.
struct UniformCase {
    const char* name;
    // `tw` alone decides whether a texture is made; at 0 the quad is drawn with a null texture and
    // `texel` goes unread.
    int tw, th;            // texture size (0: no texture)
    uint32_t texel;        // its one colour, 0xAABBGGRR
    bool bilinear, repeat;
    float cx, cy, hw, hh;  // quad centre and half size, target pixels
    float angle;           // degrees
    // An extent of 3.5 across runs u from -0.3 to 3.2, so wrapping or clamping comes into play; a
    // negative extent runs the coordinates backwards, which mirrors the picture.
    float su, sv;          // extent of the texture coordinates from (-0.3, 0.2)
    engine::Color tint;
    float blendSrc = 5, blendDst = 10;  // factor codes: source alpha, one minus source alpha
    // A negative value leaves "_Cutoff" unset on the material.
    float cutoff = -1;                  // none
    float alpha = 1;
};

// 133 is 16 x 8 + 5, so a row across the whole target does not divide evenly into groups of four
// or eight pixels.
constexpr int kW = 133, kH = 91;

// Draws one case over a fresh copy of `under`, which must hold kW x kH pixels, as `rt` does. The
// function returns void because ASSERT_TRUE needs that, and a failed assertion leaves only this
// function: the caller carries on.
void DrawCase(const UniformCase& c, engine::Texture2D* tex, engine::Material* mat, engine::RenderTexture* rt,
              const std::vector<uint32_t>& under) {
    engine::RenderTexture::active(rt);
    engine::Draw::Clear(true, true, engine::Color(0, 0, 0, 0));
    // Copied after the clear, which would otherwise wipe these destination pixels.
    std::copy(under.begin(), under.end(), rt->data());
    // Equal corner colours keep the colour flat over the quad, so the tint is the same at every
    // pixel.
    const engine::Color white(1, 1, 1, 1);
    const bool drawn = rtest::TurnedQuad(mat, tex, c.tint, c.cx, c.cy, c.hw, c.hh, c.angle, -0.3f, 0.2f, c.su, c.sv,
                                         {white, white, white, white});
    // Released before the assertion, whose early return would otherwise leave `rt` the active
    // target.
    engine::RenderTexture::active(nullptr);
    ASSERT_TRUE(drawn);
}

}  // namespace

TEST(UniformSpanTest, OneColourPicturesMatchThePlainLoopOnATableOfDraws) {
    engine::testing::Harness h;
    rtest::OneRenderThread one;
    const engine::Color white(1, 1, 1, 1), half(1, 1, 1, 0.55f), tinted(0.2f, 0.8f, 0.35f, 1),
        tintedHalf(0.9f, 0.4f, 0.7f, 0.6f);
    const uint32_t opaque = 0xFF4080C0u, translucent = 0x9A30D060u, faint = 0x03FFFFFFu, white8 = 0xFFFFFFFFu;
    const UniformCase cases[] = {
        // The placeholder rectangle: white, bilinear, tinted, opaque and not.
        {"white, tinted", 2, 2, white8, true, true, 66, 45, 70, 50, 0, 1, 1, tinted},
        {"white, tinted translucent", 2, 2, white8, true, true, 66, 45, 50, 30, 0, 1, 1, tintedHalf},
        {"white, alpha tint", 2, 2, white8, true, false, 66, 45, 50, 30, 0, 1, 1, half},
        {"white, untinted", 2, 2, white8, true, false, 66, 45, 50, 30, 12, 1, 1, white},
        // Coloured texels, opaque and translucent, clamped and repeating.
        {"opaque, clamped", 3, 5, opaque, true, false, 60, 40, 45, 35, 0, 1.7f, 2.2f, white},
        {"opaque, alpha tint", 3, 5, opaque, true, false, 60, 40, 45, 35, 0, 1.7f, 2.2f, half},
        {"translucent, clamped", 4, 4, translucent, true, false, 66, 45, 60, 40, 0, 1, 1, white},
        {"translucent, repeating, tinted", 4, 4, translucent, true, true, 66, 45, 60, 40, 0, 3.5f, 2.5f, tintedHalf},
        {"translucent, point", 5, 3, translucent, false, false, 66, 45, 60, 40, 0, 2, 2, tintedHalf},
        {"translucent, point, repeating", 5, 3, translucent, false, true, 66, 45, 60, 40, 0, 4, 3, half},
        {"nearly clear", 2, 2, faint, true, false, 66, 45, 60, 40, 0, 1, 1, white},
        // Scaled up a long way, down, turned, mirrored, partly off the target.
        {"enlarged", 2, 2, translucent, true, false, 66, 45, 200, 150, 0, 1, 1, tinted},
        {"shrunk", 9, 7, translucent, true, true, 20, 15, 8, 5, 0, 30, 40, tintedHalf},
        {"rotated 30", 2, 2, translucent, true, false, 66, 45, 55, 35, 30, 1, 1, white},
        {"rotated 135, repeating", 2, 2, opaque, true, true, 66, 45, 55, 35, 135, 2.5f, 1.5f, tintedHalf},
        {"mirrored", 2, 2, translucent, true, true, 66, 45, 55, 35, 0, -3, -2, half},
        {"one texel", 1, 1, translucent, true, false, 66, 45, 55, 35, 17, 1, 1, tinted},
        {"one texel, repeating", 1, 1, opaque, true, true, 66, 45, 55, 35, 0, 5, 5, tintedHalf},
        {"off the edge", 2, 2, translucent, true, false, 0, 90, 80, 60, 0, 1, 1, tinted},
        // No texture: the colour alone.
        {"untextured", 0, 0, 0, true, false, 66, 45, 50, 30, 5, 1, 1, tintedHalf},
        // Other blends, the cutoff and the overall alpha.
        {"opaque blend", 2, 2, translucent, true, false, 66, 45, 50, 30, 0, 1, 1, tintedHalf, 1, 0},
        {"premultiplied", 2, 2, translucent, true, false, 66, 45, 50, 30, 0, 1, 1, tintedHalf, 1, 10},
        {"additive", 2, 2, translucent, true, true, 66, 45, 50, 30, 0, 1, 1, tintedHalf, 5, 1},
        {"eraser", 2, 2, translucent, true, false, 66, 45, 50, 30, 0, 1, 1, white, 0, 10},
        {"multiply", 2, 2, translucent, true, false, 66, 45, 50, 30, 0, 1, 1, tinted, 2, 0},
        {"cutoff passed", 2, 2, translucent, true, false, 66, 45, 50, 30, 0, 1, 1, tintedHalf, 5, 10, 0.2f, 0.7f},
        {"cutoff failed", 2, 2, translucent, true, false, 66, 45, 50, 30, 0, 1, 1, tintedHalf, 5, 10, 0.5f},
        {"overall alpha", 2, 2, opaque, true, true, 66, 45, 50, 30, 0, 1, 1, tinted, 5, 10, -1, 0.4f},
    };
    // The fixed seed gives the same destination pixels on every run, so a failing case can be
    // repeated.
    std::mt19937 rng(71);
    // Destination pixels of every kind: clear, opaque, translucent, white, black.
    std::vector<uint32_t> under(kW * kH);
    for (int i = 0; i < kW * kH; ++i) {
        uint32_t p = static_cast<uint32_t>(rng());
        // Cases 4 to 6 keep the random pixel, alpha included. As 133 = 7 x 19, i % 7 equals x % 7:
        // each column holds one kind, and any eight neighbours in a row include all seven
        // remainders.
        switch (i % 7) {
            case 0: p = 0; break;
            case 1: p |= 0xFF000000u; break;
            case 2: p = 0xFFFFFFFFu; break;
            case 3: p = 0xFF000000u; break;
            default: break;
        }
        under[i] = p;
    }
    auto* rt = new engine::RenderTexture(kW, kH);
    const engine::SpanLoops before = engine::MaxSpanLoops();
    for (const UniformCase& c : cases) {
        // A new material for each case, so that a cutoff set by one row cannot carry over into the
        // next.
        auto* mat = new engine::Material(engine::Shader::Find("Sprites/Default"));
        mat->SetFloat("_BlendSrc", c.blendSrc);
        mat->SetFloat("_BlendDst", c.blendDst);
        if (c.cutoff >= 0) mat->SetFloat("_Cutoff", c.cutoff);
        mat->SetFloat("_Alpha", c.alpha);
        engine::Texture2D* tex = nullptr;
        if (c.tw > 0) {
            tex = new engine::Texture2D(c.tw, c.th);
            for (int k = 0; k < c.tw * c.th; ++k) tex->data()[k] = c.texel;
            tex->filterMode(c.bilinear ? engine::FilterMode::Bilinear : engine::FilterMode::Point);
            tex->wrapMode(c.repeat ? engine::TextureWrapMode::Repeat : engine::TextureWrapMode::Clamp);
            tex->Apply();
            uint32_t texel = 0;
            // Checks the premise of the test: with a texture not recognised as one colour, the
            // levels could still agree without the one-colour case being exercised.
            EXPECT_TRUE(tex->IsUniform(texel)) << c.name;
        }
        std::vector<uint32_t> pictures[3];
        // Level 0 is the plain loop and serves as the reference. Each picture is copied out
        // because the next draw reuses `rt`.
        for (int level = 0; level < 3; ++level) {
            engine::MaxSpanLoops(static_cast<engine::SpanLoops>(level));
            DrawCase(c, tex, mat, rt, under);
            pictures[level].assign(rt->data(), rt->data() + kW * kH);
        }
        // Guards against an empty agreement, where all three levels match because none drew
        // anything. The smallest quad, "shrunk", covers about 16 x 10 = 160 pixels, so a threshold
        // of 100 leaves room for pixels that blending happens to leave as they were.
        int changed = 0;
        for (int i = 0; i < kW * kH; ++i) changed += pictures[0][i] != under[i];
        // Only the 0.5 cutoff row comes here. Its source alpha is 0x9A / 255 x 0.6, about 0.36,
        // which is below 0.5 but above the 0.2 of the "cutoff passed" row.
        if (c.cutoff > 0.4f) EXPECT_EQ(changed, 0) << c.name << ": the cutoff discards every pixel";
        else EXPECT_GT(changed, 100) << c.name << ": the picture was drawn";
        for (int level = 1; level < 3; ++level) {
            int diff = 0;
            // Compares whole 32-bit pixels with no tolerance, so a rounding difference of one step
            // in any channel counts.
            for (int i = 0; i < kW * kH; ++i) diff += pictures[level][i] != pictures[0][i];
            EXPECT_EQ(diff, 0) << c.name << ", loops " << level;
        }
        if (tex) engine::Object::DestroyImmediate(tex);
        engine::Object::DestroyImmediate(mat);
    }
    // The level outlives this test, so the earlier one is put back. A failed assertion in DrawCase
    // does not skip this line.
    engine::MaxSpanLoops(before);
    engine::Object::DestroyImmediate(rt);
}
