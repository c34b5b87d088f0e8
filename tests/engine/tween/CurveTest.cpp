/*
 * Checks curve and gradient evaluation at points worked out by hand, and the reading of both from
 * JSON. Evaluation covers positions between the keys, on them and beyond them, where wrap modes or
 * the end keys decide the result. Reading goes through FieldTraits with a context that collects
 * warnings, so malformed data shows up as a warning count and not as a failure.
 */
#include <gtest/gtest.h>

#include "engine/core/Reflection.h"
#include "engine/tween/Curve.h"

using engine::AnimationCurve;
using engine::Color;
using engine::Gradient;
using engine::Json;
using engine::Keyframe;
using engine::WrapMode;

namespace {

// Curves and gradients refer to no objects or assets, so both lookups can return null. The tests
// use the context for the warnings it gathers.
struct NoAssets : engine::ReadContext {
    engine::GameObject* ResolvePath(engine::GameObject*, const std::string&) override { return nullptr; }
    engine::Object* LoadAsset(std::type_index, const std::string&, const std::string&) override { return nullptr; }
};

TEST(AnimationCurveTest, HermiteKeysHitTheirValuesAndFollowTheirTangents) {
    AnimationCurve c({Keyframe(0, 0, 0, 0), Keyframe(1, 1, 0, 0)});
    EXPECT_FLOAT_EQ(c.Evaluate(0), 0);
    EXPECT_FLOAT_EQ(c.Evaluate(1), 1);
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 0.5f);    // flat tangents: smoothstep, symmetric
    // Smoothstep is 3t² - 2t³: at 0.25 that is 0.1875 - 0.03125 = 0.15625.
    EXPECT_FLOAT_EQ(c.Evaluate(0.25f), 0.15625f);
    // Straight tangents make a line; keys given out of order are sorted.
    AnimationCurve line({Keyframe(2, 4, 2, 2), Keyframe(0, 0, 2, 2)});
    EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(line.Evaluate(1.5f), 3.0f);
    // An infinite tangent holds the value until the next key.
    AnimationCurve step({Keyframe(0, 1, 0, engine::Mathf::Infinity), Keyframe(1, 5, 0, 0)});
    EXPECT_FLOAT_EQ(step.Evaluate(0.99f), 1.0f);
    EXPECT_FLOAT_EQ(step.Evaluate(1.0f), 5.0f);
}

TEST(AnimationCurveTest, WrapModesOutsideTheKeys) {
    AnimationCurve c = AnimationCurve::Linear(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(c.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(c.Evaluate(3), 1);
    c.postWrapMode = WrapMode::Loop;
    // Two whole loops are dropped from 2.25. Ping-pong runs backwards on its second pass, so 1.25
    // gives 2 - 1.25 = 0.75, and looping before the first key turns -0.25 into 1 - 0.25 = 0.75.
    EXPECT_NEAR(c.Evaluate(2.25f), 0.25f, 1e-5f);
    c.postWrapMode = WrapMode::PingPong;
    EXPECT_NEAR(c.Evaluate(1.25f), 0.75f, 1e-5f);
    c.preWrapMode = WrapMode::Loop;
    EXPECT_NEAR(c.Evaluate(-0.25f), 0.75f, 1e-5f);
    // Without keys the result is 0; a single key gives its value even at times before it.
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.3f), 0.0f);
    EXPECT_FLOAT_EQ(AnimationCurve({Keyframe(1, 7)}).Evaluate(0.3f), 7.0f);
}

TEST(AnimationCurveTest, ReadsSceneDataAndWarnsOnMalformedKeys) {
    NoAssets ctx;
    AnimationCurve c;
    // A key may be an object with named fields or an array in the order time, value, inTangent,
    // outTangent.
    engine::FieldTraits<AnimationCurve>::Read(
        c,
        Json::parse(R"({"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 2}, [1, 1, 0, 0]],
                        "postWrapMode": "Loop"})"),
        ctx);
    ASSERT_EQ(c.length(), 2);
    EXPECT_FLOAT_EQ(c[0].outTangent, 2);
    EXPECT_EQ(c.postWrapMode, WrapMode::Loop);
    EXPECT_TRUE(ctx.warnings.empty());

    engine::FieldTraits<AnimationCurve>::Read(c, Json::parse(R"([[0, 0], [1], "x"])"), ctx);
    EXPECT_EQ(c.length(), 3);  // malformed keys keep their defaults
    // One warning each for the key that is too short and the one that is a string. The context
    // keeps its warnings between reads, so the next read brings the total to 3.
    EXPECT_EQ(ctx.warnings.size(), 2u);
    engine::FieldTraits<AnimationCurve>::Read(c, Json::parse("42"), ctx);
    // Data that is no curve at all empties the curve; the earlier keys don't survive.
    EXPECT_EQ(c.length(), 0);
    EXPECT_EQ(ctx.warnings.size(), 3u);
}

TEST(GradientTest, BlendsColourAndAlphaKeysSeparately) {
    // The alpha keys end at 0.5 while the colours run to 1, so position 0.25 is a quarter of the
    // way in colour but halfway in alpha.
    Gradient g({{Color(1, 0, 0, 1), 0.0f}, {Color(0, 0, 1, 1), 1.0f}}, {{1.0f, 0.0f}, {0.0f, 0.5f}});
    Color mid = g.Evaluate(0.25f);
    EXPECT_FLOAT_EQ(mid.r, 0.75f);
    EXPECT_FLOAT_EQ(mid.b, 0.25f);
    EXPECT_FLOAT_EQ(mid.a, 0.5f);
    EXPECT_FLOAT_EQ(g.Evaluate(0.8f).a, 0.0f);   // past the last alpha key
    EXPECT_FLOAT_EQ(g.Evaluate(-1.0f).r, 1.0f);  // before the first colour key
    g.mode = engine::GradientMode::Fixed;
    EXPECT_FLOAT_EQ(g.Evaluate(0.25f).b, 1.0f);  // steps: the next key's colour
    EXPECT_EQ(Gradient().Evaluate(0.5f), Color::white());
}

TEST(GradientTest, ReadsSceneData) {
    NoAssets ctx;
    Gradient g;
    engine::FieldTraits<Gradient>::Read(
        g,
        Json::parse(R"({"colorKeys": [{"color": "#FF0000", "time": 0}, {"color": [0, 0, 1], "time": 1}],
                        "alphaKeys": [{"alpha": 1, "time": 0}, {"alpha": 0, "time": 1}], "mode": "Blend"})"),
        ctx);
    EXPECT_TRUE(ctx.warnings.empty());
    Color c = g.Evaluate(0.5f);
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.b, 0.5f);
    EXPECT_FLOAT_EQ(c.a, 0.5f);
    // A wrong type for the key list gives one warning and leaves the list empty, dropping the
    // colours read before.
    engine::FieldTraits<Gradient>::Read(g, Json::parse(R"({"colorKeys": 3})"), ctx);
    EXPECT_EQ(ctx.warnings.size(), 1u);
    EXPECT_TRUE(g.colorKeys().empty());
}

}  // namespace
