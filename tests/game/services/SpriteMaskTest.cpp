/*
 * Checks that the sprite masks turn a local rectangle into world-space clip values and write them
 * to their materials. SpriteMask writes two corners, SpriteTextureRectMask writes either a
 * position with a size or two corners, and SpriteMaskTweener animates the rectangle of the mask on
 * its own object. Each test moves, scales or turns the object, steps frames and reads the material
 * back.
 */
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/testing/Harness.h"
#include "game/services/SpriteMask.h"
#include "tests/game/services/FxTestSupport.h"

using game::SpriteMask;
using game::SpriteMaskTweener;
using game::SpriteTextureRectMask;

namespace {

// Compares with a small tolerance, since the values pass through floating-point transforms.
void ExpectVec(engine::Vector4 got, engine::Vector4 want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
    EXPECT_NEAR(got.w, want.w, 1e-4f);
}

TEST(SpriteMaskTest, WritesWorldCornersEveryFrameOnlyWhileUpdateAlwaysAndSkipsMissingMaterials) {
    engine::testing::Harness h;
    auto* mat = new engine::Material("Sprites/ClipRect");
    auto* go = engine::GameObject::Create("Mask");
    go->transform()->position({1, 2, 0});
    go->transform()->localScale({2, 3, 1});
    auto* mask = go->AddComponent<SpriteMask>();
    // The null comes first, so the material behind it is written only if the loop skips the gap
    // and carries on.
    mask->maskMaterials = {nullptr, mat};
    mask->maskSize = {-0.5f, -0.5f, 1, 1};
    mask->updateAlways = false;
    h.Step();
    // The local corners are (-0.5, -0.5) and (0.5, 0.5). Scaled by (2, 3) and moved by (1, 2) they
    // become (0, 0.5) and (2, 3.5). This first write happens even with updateAlways off.
    ExpectVec(mat->GetVector("_MaskClip"), {0, 0.5f, 2, 3.5f});
    go->transform()->position({5, 5, 0});
    h.Step();
    ExpectVec(mat->GetVector("_MaskClip"), {0, 0.5f, 2, 3.5f});  // not until asked
    mask->UpdateClip();
    ExpectVec(mat->GetVector("_MaskClip"), {4, 3.5f, 6, 6.5f});
    mask->updateAlways = true;
    go->transform()->localScale({1, 1, 1});
    go->transform()->eulerAngles({0, 0, 180});  // rotated: the corners fall as they do
    h.Step();
    // Half a turn sends the lower left corner to (5.5, 5.5) and the upper right to (4.5, 4.5). The
    // corners are not sorted, so the first can exceed the second.
    ExpectVec(mat->GetVector("_MaskClip"), {5.5f, 5.5f, 4.5f, 4.5f});
}

TEST(SpriteMaskTest, TextureRectMaskWritesPositionAndSizeOrCornersAndKeepsMaskTexWhenUnset) {
    engine::testing::Harness h;
    auto* mat = new engine::Material("Sprites/TextureRectMask");
    auto* keep = fxtest::SolidTexture(2, 2, engine::Color::white());
    mat->SetTexture("_MaskTex", keep);
    auto* go = engine::GameObject::Create("Mask");
    go->transform()->position({1, 1, 0});
    go->transform()->localScale({2, 2, 1});
    auto* m = go->AddComponent<SpriteTextureRectMask>();
    m->maskMaterials = {mat};
    m->textureSize = {0, 0, 2, 1};
    m->isTextureMask = true;
    h.Step();
    // The 2 x 1 rectangle doubles to 4 x 2 and starts at the object's position (1, 1).
    ExpectVec(mat->GetVector("_ClipRect"), {1, 1, 4, 2});  // position and size
    ExpectVec(mat->GetVector("_ClipRect2"), {1, 1, 3, 3});
    EXPECT_FLOAT_EQ(mat->GetFloat("_TextureRectIsSize"), 1.0f);
    // No maskTexture has been assigned yet, so the texture already on the material must survive
    // the write.
    EXPECT_EQ(mat->GetTexture("_MaskTex"), keep);
    m->isTextureMask = false;
    auto* other = fxtest::SolidTexture(2, 2, engine::Color::white());
    m->maskTexture = other;
    h.Step();
    // The same rectangle as corners: 1 + 4 = 5 and 1 + 2 = 3. The flag checked next tells the
    // shader which form it got.
    ExpectVec(mat->GetVector("_ClipRect"), {1, 1, 5, 3});  // two corners
    EXPECT_FLOAT_EQ(mat->GetFloat("_TextureRectIsSize"), 0.0f);
    EXPECT_EQ(mat->GetTexture("_MaskTex"), other);
}

TEST(SpriteMaskTest, TweenerFindsItsMaskAnimatesTheRectangleAndReportsTheEnd) {
    engine::testing::Harness h;
    auto* mat = new engine::Material("Sprites/ClipRect");
    auto* go = engine::GameObject::Create("Mask");
    auto* mask = go->AddComponent<SpriteMask>();
    mask->maskMaterials = {mat};
    auto* tw = go->AddComponent<SpriteMaskTweener>();
    tw->targetRect = {0, 0, 3, 5};
    tw->tweenTime = 0.5f;
    tw->tweenDelay = 0.2f;
    int done = 0;
    tw->OnComplete.AddListener([&] { ++done; });
    h.Step();
    tw->play();
    h.RunFor(0.45f);  // 0.25 s into the move: linear
    // After the 0.2 s delay, 0.25 s of the 0.5 s move have passed, so the width is halfway from 1
    // to 3. The wide tolerance allows for whole frames not landing exactly on that time.
    EXPECT_NEAR(mask->maskSize.width, 1 + 2 * 0.5f, 0.1f);
    h.RunFor(0.3f);
    EXPECT_NEAR(mask->maskSize.height, 5, 1e-4f);
    EXPECT_EQ(done, 1);
    // The object sits at the origin unscaled, so the world corners equal the target rectangle.
    // This shows that the tweened size reaches the material, not just the component.
    ExpectVec(mat->GetVector("_MaskClip"), {0, 0, 3, 5});
}

}  // namespace
