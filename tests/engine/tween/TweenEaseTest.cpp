#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/tween/Curve.h"
#include "engine/tween/Ease.h"

using engine::Ease;
namespace ease = engine::ease;

namespace {

// Every ease from Linear up to the last named one (Unset and Custom excluded).
std::vector<Ease> AllEases() {
    std::vector<Ease> out;
    for (int e = int(Ease::Linear); e < int(Ease::Custom); ++e) out.push_back(static_cast<Ease>(e));
    return out;
}

struct Point {
    Ease ease;
    float t;
    float expected;
};

TEST(TweenEaseTest, ValuesAtATableOfPoints) {
    const float s = 1.70158f;
    const Point points[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InSine, 0.5f, 1.0f - std::cos(0.25f * 3.14159265f)},
        {Ease::OutSine, 0.5f, std::sin(0.25f * 3.14159265f)},
        {Ease::InOutSine, 0.25f, 0.5f * (1.0f - std::cos(0.25f * 3.14159265f))},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InOutQuart, 0.25f, 0.03125f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InOutQuint, 0.75f, 1.0f - 0.015625f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.25f, 0.015625f},
        {Ease::InCirc, 0.5f, 1.0f - std::sqrt(0.75f)},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
        {Ease::InOutCirc, 0.25f, 0.5f * (1.0f - std::sqrt(0.75f))},
        {Ease::InBack, 0.5f, 0.25f * ((s + 1.0f) * 0.5f - s)},
        {Ease::OutBack, 0.5f, 1.0f + 0.25f * ((s + 1.0f) * -0.5f + s)},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 1.0f - 0.765625f},
        {Ease::OutElastic, 0.1f, 1.0f + std::pow(2.0f, -1.0f) * std::sin((0.1f - 0.075f) * 2.0f * 3.14159265f / 0.3f)},
    };
    for (const Point& p : points)
        EXPECT_NEAR(ease::Evaluate(p.ease, p.t), p.expected, 1e-5f) << ease::Name(p.ease) << " at " << p.t;
}

TEST(TweenEaseTest, EveryEaseIsExactlyZeroAndOneAtItsEndsAndContinuousThere) {
    for (Ease e : AllEases()) {
        SCOPED_TRACE(ease::Name(e));
        EXPECT_EQ(ease::Evaluate(e, 0.0f), 0.0f);
        EXPECT_EQ(ease::Evaluate(e, 1.0f), 1.0f);
        // Out of range progress is held at the ends.
        EXPECT_EQ(ease::Evaluate(e, -0.5f), 0.0f);
        EXPECT_EQ(ease::Evaluate(e, 1.5f), 1.0f);
        // No jump next to the ends (circ eases are steep there, but continuous).
        EXPECT_NEAR(ease::Evaluate(e, 1e-6f), 0.0f, 0.01f);
        EXPECT_NEAR(ease::Evaluate(e, 1.0f - 1e-6f), 1.0f, 0.01f);
    }
}

TEST(TweenEaseTest, InOutEasesAreSymmetricAboutTheMiddle) {
    for (Ease e : AllEases()) {
        const std::string name = ease::Name(e);
        if (name.rfind("InOut", 0) != 0) continue;
        SCOPED_TRACE(name);
        EXPECT_NEAR(ease::Evaluate(e, 0.5f), 0.5f, 1e-5f);
        for (float t : {0.1f, 0.2f, 0.3f, 0.45f})
            EXPECT_NEAR(ease::Evaluate(e, t) + ease::Evaluate(e, 1.0f - t), 1.0f, 1e-4f);
    }
}

float Extreme(Ease e, float overshoot, bool max) {
    float best = max ? -1e9f : 1e9f;
    for (int i = 1; i < 1000; ++i) {
        float v = ease::Evaluate(e, i / 1000.0f, overshoot);
        best = max ? std::max(best, v) : std::min(best, v);
    }
    return best;
}

TEST(TweenEaseTest, BackOvershootsByItsOvershootAndNoMore) {
    // The default overshoot swings about 10% past the end (before the start for In).
    EXPECT_NEAR(Extreme(Ease::OutBack, ease::kAuto, true), 1.1f, 0.005f);
    EXPECT_NEAR(Extreme(Ease::InBack, ease::kAuto, false), -0.1f, 0.005f);
    // A smaller overshoot swings less; 0 does not swing at all.
    float half = Extreme(Ease::OutBack, 0.5f, true);
    EXPECT_GT(half, 1.0f);
    EXPECT_LT(half, 1.05f);
    EXPECT_LE(Extreme(Ease::OutBack, 0.0f, true), 1.0f + 1e-6f);
    EXPECT_GE(Extreme(Ease::InBack, 0.0f, false), -1e-6f);
    EXPECT_LT(Extreme(Ease::InOutBack, ease::kAuto, false), 0.0f);
    EXPECT_GT(Extreme(Ease::InOutBack, ease::kAuto, true), 1.0f);
}

TEST(TweenEaseTest, OutBounceTouchesTheEndThreeTimesBeforeSettling) {
    // Touches 1 at the end of each of the first three arcs...
    for (float t : {1.0f / 2.75f, 2.0f / 2.75f, 2.5f / 2.75f}) EXPECT_NEAR(ease::Evaluate(Ease::OutBounce, t), 1.0f, 1e-5f);
    // ...and bounces back up to ever smaller heights in between.
    EXPECT_NEAR(ease::Evaluate(Ease::OutBounce, 1.5f / 2.75f), 0.75f, 1e-5f);
    EXPECT_NEAR(ease::Evaluate(Ease::OutBounce, 2.25f / 2.75f), 0.9375f, 1e-5f);
    EXPECT_NEAR(ease::Evaluate(Ease::OutBounce, 2.625f / 2.75f), 0.984375f, 1e-5f);
    // Never beyond the end, never below the start; rising on the first arc.
    float prev = 0.0f;
    for (int i = 0; i <= 1000; ++i) {
        float t = i / 1000.0f, v = ease::Evaluate(Ease::OutBounce, t);
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f + 1e-6f);
        if (t < 1.0f / 2.75f) {
            EXPECT_GE(v, prev);
            prev = v;
        }
    }
}

TEST(TweenEaseTest, ElasticSwingsPastTheEnd) {
    EXPECT_GT(Extreme(Ease::OutElastic, ease::kAuto, true), 1.2f);
    EXPECT_LT(Extreme(Ease::InElastic, ease::kAuto, false), -0.2f);
}

// The rising elastic for any amplitude, written out: -a 2^(10(t-1)) sin((t-1-s) 2pi/p),
// s = p/(2pi) asin(1/a) (a below 1 is raised to 1 with s = p/4).
float StandardInElastic(float t, float a, float p) {
    float s = a < 1 ? (a = 1, p / 4) : p / (2 * 3.14159265f) * std::asin(1 / a);
    return -(a * std::pow(2.0f, 10 * (t - 1)) * std::sin((t - 1 - s) * 2 * 3.14159265f / p));
}

TEST(TweenEaseTest, RisingElasticFollowsTheStandardCurveForEveryAmplitude) {
    for (float a : {0.5f, 1.0f, 1.7f, 2.5f})
        for (float t : {0.3f, 0.6f, 0.8f, 0.9f, 0.97f}) {
            EXPECT_NEAR(ease::Evaluate(Ease::InElastic, t, a, 0.3f), StandardInElastic(t, a, 0.3f), 1e-4f)
                << "a=" << a << " t=" << t;
            EXPECT_NEAR(ease::Evaluate(Ease::InOutElastic, t / 2, a, 0.45f), 0.5f * StandardInElastic(t, a, 0.45f),
                        1e-4f)
                << "a=" << a << " t=" << t;
        }
}

TEST(TweenEaseTest, EveryEaseHasANameThatReadsBack) {
    for (Ease e : AllEases()) {
        Ease back = Ease::Unset;
        ASSERT_TRUE(ease::Parse(ease::Name(e), back)) << ease::Name(e);
        EXPECT_EQ(back, e);
    }
    Ease e = Ease::Linear;
    EXPECT_FALSE(ease::Parse("OutWobble", e));
    EXPECT_EQ(e, Ease::Linear);
    EXPECT_STREQ(ease::Name(static_cast<Ease>(999)), "Unset");
    // Scene data names eases through the enum's names.
    const auto* names = engine::EnumNames<Ease>::names();
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->size(), AllEases().size() + 2);  // and Unset, Custom
}

TEST(TweenEaseTest, UnsetMeansTheDefaultEaseAndCustomUsesItsCurve) {
    engine::EaseSpec unset;
    EXPECT_FLOAT_EQ(unset.Evaluate(0.5f, Ease::OutQuad), 0.75f);
    EXPECT_FLOAT_EQ(unset.Evaluate(0.5f, Ease::InQuad), 0.25f);

    engine::EaseSpec curve{Ease::Custom};
    // A curve keyed over 0..2 seconds used as an ease: progress spans its keys.
    curve.curve = std::make_shared<engine::AnimationCurve>(engine::AnimationCurve::Linear(0, 0, 2, 1));
    EXPECT_FLOAT_EQ(curve.Evaluate(0.25f, Ease::OutQuad), 0.25f);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f, Ease::OutQuad), 1.0f);
}

}  // namespace
