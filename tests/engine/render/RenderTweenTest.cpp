/*
 * Runs colour, fade and float tweens on sprites and materials against the harness clock and
 * compares values partway and after the end. Linear easing makes the expected value a plain
 * proportion of the elapsed time, with tolerances around the midway values. A tween starts from
 * the target's current value and ends with its target.
 */
#include <gtest/gtest.h>

#include "RenderTestUtil.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTweens.h"
#include "engine/testing/Harness.h"

TEST(RenderTweenTest, SpriteFadeAndColourMoveFromTheirStartValues) {
    engine::testing::Harness h;
    auto* sr = rtest::SpriteAt(rtest::Solid(2, 2, engine::Color32(255, 255, 255, 255)), {});
    sr->color(engine::Color(0.2f, 0.4f, 0.6f, 1));
    bool done = false;
    engine::tween::Fade(sr, 0.0f, 1.0f).SetEase(engine::Ease::Linear).OnComplete([&] { done = true; });
    h.RunFor(0.5f);
    EXPECT_NEAR(sr->color().a, 0.5f, 0.02f);
    EXPECT_NEAR(sr->color().r, 0.2f, 1e-6) << "a fade keeps the colour";
    // Brings the total to 1.05 s, a little past the fade's end, so completion does not hang on an
    // exact frame.
    h.RunFor(0.55f);
    EXPECT_TRUE(done);
    EXPECT_EQ(sr->color(), engine::Color(0.2f, 0.4f, 0.6f, 0));

    engine::tween::ColorTo(sr, engine::Color(1, 0, 0, 1), 0.5f).SetEase(engine::Ease::Linear);
    h.RunFor(0.25f);
    // Halfway from red 0.2 to 1 is 0.6, and alpha climbs from the 0 left by the fade to 0.5.
    EXPECT_NEAR(sr->color().r, 0.6f, 0.03f);
    EXPECT_NEAR(sr->color().a, 0.5f, 0.03f);
    // Only the half-finished colour tween counts; the completed fade is no longer found.
    EXPECT_EQ(engine::tween::Kill(sr->gameObject()), 1) << "found through its object";
}

TEST(RenderTweenTest, MaterialParametersTweenFromTheirDefaults) {
    engine::testing::Harness h;
    auto* m = new engine::Material(engine::Shader::Find("Paint"));
    EXPECT_EQ(m->GetFloat("_Alpha"), 1.0f) << "an unset alpha reads as the shader's 1";
    engine::tween::Float(m, "_Alpha", 0.0f, 1.0f).SetEase(engine::Ease::Linear);
    engine::tween::Float(m, "_Strength", 2.2f, 0.6f).SetEase(engine::Ease::Linear);
    engine::tween::Fade(m, 0.0f, 1.0f).SetEase(engine::Ease::Linear);
    h.RunFor(0.3f);
    EXPECT_NEAR(m->GetFloat("_Alpha"), 0.7f, 0.02f);
    // The unset strength starts from 0: 0.3 s of 0.6 s gives half of 2.2.
    EXPECT_NEAR(m->GetFloat("_Strength"), 1.1f, 0.04f);
    // Fade on a material drives the alpha of "_Color", separately from the "_Alpha" parameter.
    EXPECT_NEAR(m->GetColor("_Color").a, 0.7f, 0.02f);
    EXPECT_NEAR(m->GetColor("_Color").g, 1.0f, 1e-6);
    h.RunFor(1.0f);
    EXPECT_EQ(m->GetFloat("_Alpha"), 0.0f);
    EXPECT_NEAR(m->GetFloat("_Strength"), 2.2f, 1e-5);
}

TEST(RenderTweenTest, TweenDiesSilentlyWithItsTarget) {
    engine::testing::Harness h;
    auto* sr = rtest::SpriteAt(rtest::Solid(2, 2, engine::Color32(255, 255, 255, 255)), {});
    auto* m = new engine::Material(engine::Shader::Find("Sprites/Default"));
    bool called = false;
    engine::tween::Fade(sr, 0.0f, 1.0f).OnComplete([&] { called = true; });
    engine::tween::ColorTo(m, engine::Color::red(), 1.0f).OnComplete([&] { called = true; });
    h.RunFor(0.2f);
    engine::Object::Destroy(sr->gameObject());
    engine::Object::DestroyImmediate(m);
    // By now 1.2 s have passed, beyond both durations, so a surviving tween would have called
    // back.
    h.RunFor(1.0f);
    EXPECT_FALSE(called);
    EXPECT_EQ(engine::tween::ActiveCount(), 0);
    EXPECT_EQ(h.ErrorCount(), 0);
}
