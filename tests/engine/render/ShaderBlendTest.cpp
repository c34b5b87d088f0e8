#include <gtest/gtest.h>

#include "RenderTestUtil.h"
#include "engine/render/Draw.h"
#include "engine/render/Material.h"
#include "engine/testing/Harness.h"

using engine::Color32;
using engine::Draw;
using engine::Material;
using engine::RenderTexture;
using engine::Shader;

namespace {

// Draws a 1 x 1 texture of colour `src` over a target cleared to `dst` through
// `mat`, and returns the target's pixel.
Color32 DrawOver(Material* mat, Color32 src, Color32 dst, engine::Texture* tex = nullptr) {
    auto* rt = new RenderTexture(4, 4);
    RenderTexture::active(rt);
    Draw::Clear(true, true, dst);
    engine::Texture2D* s = rtest::Solid(1, 1, src);
    Draw::PushProjection();
    Draw::PixelProjection();
    Draw::Texture(engine::Rect(0, 0, 4, 4), tex ? tex : s, mat);
    Draw::PopProjection();
    RenderTexture::active(nullptr);
    Color32 out = rtest::TexPixel(rt, 1, 1);
    engine::Object::DestroyImmediate(rt);
    engine::Object::DestroyImmediate(s);
    return out;
}

struct BlendCase {
    float src, dst;  // blend factor codes as materials carry them
    Color32 expected;
};

}  // namespace

// s = (200, 100, 50, 128) over d = (40, 80, 120, 200); every value by hand:
// out = round((s x Fs + d x Fd) / 255), clamped to 255.
TEST(ShaderBlendTest, FactorPairsGiveHandComputedPixels) {
    engine::testing::Harness h;
    const Color32 s(200, 100, 50, 128), d(40, 80, 120, 200);
    const BlendCase cases[] = {
        {1, 0, {200, 100, 50, 128}},    // one, zero: the source
        {0, 1, {40, 80, 120, 200}},     // zero, one: the destination kept
        {5, 10, {120, 90, 85, 164}},    // src alpha, one minus src alpha
        {1, 1, {240, 180, 170, 255}},   // additive, alpha saturates
        {5, 1, {140, 130, 145, 255}},   // src alpha, one
        {0, 10, {20, 40, 60, 100}},     // the eraser: d x (1 - sa)
        {1, 10, {220, 140, 110, 228}},  // premultiplied over
        {2, 0, {31, 31, 24, 100}},      // multiply: s x d
        {5, 0, {100, 50, 25, 64}},      // src alpha, zero
        {42, 10, {120, 90, 85, 164}},   // an unknown code falls back to the shader's own factor
    };
    for (const BlendCase& c : cases) {
        auto* m = new Material(Shader::Find("Sprites/Default"));
        m->SetFloat("_BlendSrc", c.src);
        m->SetFloat("_BlendDst", c.dst);
        EXPECT_TRUE(rtest::Near(DrawOver(m, s, d), c.expected)) << "src " << c.src << " dst " << c.dst;
    }
}

TEST(ShaderBlendTest, PaintCutsOffBeforeItsOverallAlpha) {
    engine::testing::Harness h;
    const Color32 half(255, 255, 255, 128), dst(0, 0, 0, 0);
    auto* paint = new Material(Shader::Find("Paint"));
    paint->SetFloat("_BlendSrc", 1);
    paint->SetFloat("_BlendDst", 0);
    paint->SetColor("_Color", engine::Color(1, 0, 0, 0));  // tints red; its alpha is not used
    paint->SetFloat("_Cutoff", 0.6f);
    EXPECT_TRUE(rtest::Near(DrawOver(paint, half, dst), dst)) << "alpha 0.5 is below the cutoff: nothing drawn";
    paint->SetFloat("_Cutoff", 0.4f);
    paint->SetFloat("_Alpha", 0.5f);
    EXPECT_TRUE(rtest::Near(DrawOver(paint, half, dst), Color32(255, 0, 0, 64)));
}

TEST(ShaderBlendTest, ScribbleRevealsTheSourceWhereCoverageAndMaskAllow) {
    engine::testing::Harness h;
    engine::Texture2D* source = rtest::Solid(1, 1, Color32(10, 200, 30, 255));
    engine::Texture2D* coverage = rtest::Solid(1, 1, Color32(0, 0, 0, 128));
    engine::Texture2D* mask = rtest::Solid(1, 1, Color32(0, 0, 0, 255));
    auto* m = new Material(Shader::Find("Scribble"));
    m->SetFloat("_BlendSrc", 1);
    m->SetFloat("_BlendDst", 0);
    m->SetFloat("_Cutoff", 0.02f);
    m->SetTexture("_SourceTex", source);
    m->SetTexture("_RenderTex", coverage);
    m->SetTexture("_MaskTex", mask);
    EXPECT_TRUE(rtest::Near(DrawOver(m, Color32(255, 255, 255, 255), Color32(0, 0, 0, 0), coverage),
                            Color32(10, 200, 30, 128), 1));
    // A mask of 0 hides it, even where the strokes cover.
    mask->data()[0] = engine::PackRGBA(Color32(0, 0, 0, 0));
    EXPECT_TRUE(rtest::Near(DrawOver(m, Color32(255, 255, 255, 255), Color32(0, 0, 0, 0), coverage),
                            Color32(0, 0, 0, 0)));
    // Fading "_Alpha" fades the whole canvas.
    mask->data()[0] = engine::PackRGBA(Color32(0, 0, 0, 255));
    coverage->data()[0] = engine::PackRGBA(Color32(0, 0, 0, 255));
    m->SetFloat("_Alpha", 0.0f);
    EXPECT_TRUE(rtest::Near(DrawOver(m, Color32(255, 255, 255, 255), Color32(0, 0, 0, 0), coverage),
                            Color32(10, 200, 30, 0)));
}

TEST(ShaderBlendTest, ClipRectShaderDrawsOnlyInsideTheWorldRectangle) {
    engine::testing::Harness h;
    engine::Screen::SetSize(40, 20);
    rtest::MakeCamera(10.0f);  // 10 px per unit: the screen shows x -2..2, y -1..1
    engine::SpriteRenderer* sr = rtest::SpriteAt(rtest::Solid(40, 20, Color32(255, 0, 0, 255)), {0, 0, 0}, "s", 10);
    auto* m = new Material(Shader::Find("Sprites/ClipRect"));
    m->SetVector("_MaskClip", engine::Vector4(0.5f, 1.0f, -1.0f, -1.0f));  // corners in either order
    sr->sharedMaterial(m);
    engine::RenderSystem::RenderFrameNow();
    EXPECT_EQ(rtest::ScreenPixel(8, 10).r, 0) << "left of x = -1";
    EXPECT_EQ(rtest::ScreenPixel(11, 10).r, 255);
    EXPECT_EQ(rtest::ScreenPixel(15, 10).r, 255);
    EXPECT_EQ(rtest::ScreenPixel(24, 10).r, 255);
    EXPECT_EQ(rtest::ScreenPixel(26, 10).r, 0) << "right of x = 0.5";
}

TEST(ShaderBlendTest, UnknownShaderWarnsOnceAndDrawsAsSprite) {
    engine::testing::Harness h;
    auto* m = new Material(Shader::Find("Custom/Nope"));
    new Material(Shader::Find("Custom/Nope"));
    EXPECT_EQ(h.CountLogs("Custom/Nope"), 1);
    EXPECT_TRUE(rtest::Near(DrawOver(m, Color32(9, 8, 7, 255), Color32(0, 0, 0, 255)), Color32(9, 8, 7, 255)));
}
