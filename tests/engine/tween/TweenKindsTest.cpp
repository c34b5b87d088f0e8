// What each kind of tween writes: moves, scales, rotations, jumps, punches,
// shakes, paths and the generic value forms other modules build on.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/testing/Harness.h"
#include "engine/tween/Tween.h"

using engine::Color;
using engine::Ease;
using engine::GameObject;
using engine::LoopType;
using engine::RotateMode;
using engine::Transform;
using engine::Tween;
using engine::Vector2;
using engine::Vector3;
namespace tween = engine::tween;
namespace axis = engine::axis;

namespace {

// Drives tweens through a simulated clock and compares what they write with values worked out by
// hand. A test creates a tween, lets the harness run part of its duration to read a mid-point,
// then runs past the end to read the resting value. Linear easing is set where a mid-point must
// equal a plain fraction of the way. The harness member is declared before the transform, so it is
// constructed first and the box is created while it exists. Tests that need a fresh clock or a
// chosen seed make a second, local harness.
struct TweenKindsTest : ::testing::Test {
    engine::testing::Harness h;
    Transform* tr = GameObject::Create("box")->transform();
};

// Compares per component, so a failure names the axis that is off. A tolerance of 0.0f accepts
// only the exact value, which callers use where a tween has to land precisely on its end.
void ExpectVec(Vector3 v, Vector3 e, float tol = 1e-4f) {
    EXPECT_NEAR(v.x, e.x, tol);
    EXPECT_NEAR(v.y, e.y, tol);
    EXPECT_NEAR(v.z, e.z, tol);
}

TEST_F(TweenKindsTest, WorldAndLocalMovesAndScales) {
    Transform* parent = GameObject::Create("parent")->transform();
    parent->position({10, 0, 0});
    tr->SetParent(parent, false);
    tr->localPosition({1, 1, 1});
    Transform* dest = GameObject::Create("dest")->transform();
    dest->position({0, 5, 0});

    // The target is a world position while the check reads the local one: with the parent at (10,
    // 0, 0), world (12, 2, 0) is local (2, 2, 0). Running 0.6 s for a 0.5 s tween leaves time to
    // finish.
    tween::Move(tr, Vector3{12, 2, 0}, 0.5f);
    h.RunFor(0.6f);
    ExpectVec(tr->localPosition(), {2, 2, 0});
    tween::LocalMoveZ(tr, 7, 0.5f);
    // Runs together with the z move on the same transform. Both have to write just their own axis,
    // or one would overwrite the other's progress; y keeps the 2 left by the move before.
    tween::LocalMoveX(tr, -1, 0.5f);
    h.RunFor(0.6f);
    ExpectVec(tr->localPosition(), {-1, 2, 7});
    // To another object's position as it is when the tween starts.
    tween::Move(tr, dest, 0.5f).SetDelay(0.2f);
    h.Step(1);
    // One frame has passed, far less than the 0.2 s delay, so the destination moves before the
    // tween starts. Ending on (3, 3, 3) instead of (0, 5, 0) shows that the target was not read
    // when the tween was created.
    dest->position({3, 3, 3});
    h.RunFor(0.8f);
    ExpectVec(tr->position(), {3, 3, 3});

    tween::Scale(tr, 2.0f, 0.5f);
    h.RunFor(0.6f);
    ExpectVec(tr->localScale(), {2, 2, 2});
    tween::ScaleY(tr, 0.5f, 0.5f);
    // Waits out its delay while the y scale plays. At 0.6 s only y has changed, giving (2, 0.5,
    // 2); this tween then runs from 1.0 s to 1.5 s, inside the further second.
    tween::Scale(tr, Vector3{1, 1, 3}, 0.5f).SetDelay(1);
    h.RunFor(0.6f);
    ExpectVec(tr->localScale(), {2, 0.5f, 2});
    h.RunFor(1.0f);
    ExpectVec(tr->localScale(), {1, 1, 3});
}

// One rotation about local z, played linearly over a second. The quarter reading tells apart turns
// that end on the same angle: from 30 down to -720 is -750 degrees, so a quarter is 30 - 187.5 =
// -157.5, read back as 202.5. A short turn to the same end would read differently there.
struct RotateCase {
    const char* name;
    float from;           // set as local z
    float to;
    RotateMode mode;
    // When set, the target is added to the start: 10 with -2220 ends at -2210, which reads as 310,
    // and a quarter of the way is 10 - 555 = -545, which reads as 175.
    bool relative;
    float atQuarter;      // read back (normalised) a quarter of the way
    float end;            // read back at the end
};

TEST_F(TweenKindsTest, RotationsShortestBeyond360AndRelative) {
    const RotateCase cases[] = {
        {"-270 reads 90, shortest to 0", -270, 0, RotateMode::Shortest, false, 67.5f, 0},
        {"shortest across 0", 350, 10, RotateMode::Shortest, false, 355, 10},
        {"shortest to -180", 0, -180, RotateMode::Shortest, false, 315, 180},
        {"beyond 360 from 90 up to 360", -270, 360, RotateMode::Beyond360, false, 157.5f, 0},
        {"beyond 360 down to -720", 30, -720, RotateMode::Beyond360, false, 202.5f, 0},
        {"relative full turn", 0, 360, RotateMode::Beyond360, true, 90, 0},
        {"relative -2160 - 60", 10, -2220, RotateMode::Beyond360, true, 175, 310},
    };
    for (const RotateCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::testing::Harness run;
        Transform* t = GameObject::Create("wheel")->transform();
        t->localEulerAngles({0, 0, c.from});
        tween::LocalRotateZ(t, c.to, 1.0f, c.mode).SetEase(Ease::Linear).SetRelative(c.relative);
        run.RunFor(0.25f);
        EXPECT_NEAR(t->localEulerAngles().z, c.atQuarter, 0.01f);
        run.RunFor(1.0f);
        EXPECT_NEAR(t->localEulerAngles().z, c.end, 0.01f);
        // Read-back angles lie in the half-open range from 0 to 360, so a completed full turn has
        // to read 0 and not 360.
        EXPECT_GE(t->localEulerAngles().z, 0.0f);
        EXPECT_LT(t->localEulerAngles().z, 360.0f);
    }
}

TEST_F(TweenKindsTest, EndlessIncrementalSpinKeepsTurningTheSameWay) {
    // A wheel: -359 degrees a second, for ever, each turn going on from the last.
    tween::LocalRotateZ(tr, -359, 1.0f, RotateMode::Beyond360).SetRelative().SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);
    h.RunFor(2.5f);
    // Two whole loops and a half make -897.5 degrees. Three turns are added first because fmod
    // keeps the sign of its argument: 1080 - 897.5 = 182.5. If loops began again from 0, the half
    // loop alone would read 180.5, well outside the tolerance.
    EXPECT_NEAR(tr->localEulerAngles().z, std::fmod(360.0f * 3 - 359.0f * 2.5f, 360.0f), 0.05f);
    // World rotation of a child reads the same way.
    Transform* hand = GameObject::Create("hand")->transform();
    tween::RotateZ(hand, -90, 0.5f);
    h.RunFor(0.6f);
    EXPECT_NEAR(hand->eulerAngles().z, 270.0f, 0.01f);
}

TEST_F(TweenKindsTest, JumpArcsAndLandsExactlyOnThePoint) {
    struct Case {
        float power;
        int jumps;
    };
    for (Case c : {Case{2, 2}, Case{-1, 1}, Case{0, 3}}) {
        SCOPED_TRACE(c.power);
        engine::testing::Harness run;
        Transform* t = GameObject::Create("ball")->transform();
        t->position({0, 0, 0});
        const Vector3 to{4, 4, 0};
        tween::Jump(t, to, c.power, c.jumps, 1.0f).SetEase(Ease::Linear);
        // The first peak is half-way through the first jump.
        run.Step(static_cast<int>(std::lround(60.0f / (2.0f * c.jumps))));
        // Distance covered in x at the first peak. The target lies on the line y = x, so the same
        // number is the height of the line there, and the arc adds the power to it: with power 2
        // and 2 jumps, 15 frames give x = 1 and y = 1 + 2 = 3. A negative power dips below the
        // line, and zero stays on it.
        const float along = 4.0f / (2.0f * c.jumps);
        EXPECT_NEAR(t->position().x, along, 1e-3f);
        EXPECT_NEAR(t->position().y, along + c.power, 1e-3f);
        run.RunFor(1.0f);
        // Compared exactly: the arc's contribution has to be gone at the end, not merely small.
        EXPECT_EQ(t->position().x, to.x);
        EXPECT_EQ(t->position().y, to.y);
    }
    // Between two jumps the arc is back on the line.
    tr->localPosition({0, 0, 0});
    tween::LocalJump(tr, Vector3{2, 0, 0}, 1.0f, 2, 1.0f).SetEase(Ease::Linear);
    // Half the duration is the landing of the first of two jumps, so x is half of 2 and the height
    // is back to 0.
    h.RunFor(0.5f);
    ExpectVec(tr->localPosition(), {1, 0, 0}, 1e-3f);
}

TEST_F(TweenKindsTest, PunchSwingsTowardsThePunchAndSettlesOnTheStart) {
    tr->localScale({1, 1, 1});
    std::vector<float> xs;
    tween::PunchScale(tr, Vector3{0.5f, 0.5f, 0}, 0.5f, 10, 0.0f).OnUpdate([&] { xs.push_back(tr->localScale().x); });
    h.RunFor(0.6f);
    ExpectVec(tr->localScale(), {1, 1, 1}, 0.0f);
    // Stops the test here if nothing was recorded, since dereferencing max_element or min_element
    // of an empty vector is undefined.
    ASSERT_FALSE(xs.empty());
    float maxX = *std::max_element(xs.begin(), xs.end());
    float minX = *std::min_element(xs.begin(), xs.end());
    EXPECT_GT(maxX, 1.2f);
    // The punch adds at most its own 0.5 to a scale of 1, so 1.5 is the ceiling.
    EXPECT_LE(maxX, 1.5f);
    EXPECT_GE(minX, 1.0f - 1e-5f);  // elasticity 0: never back past the start
    EXPECT_GT(xs.front(), 1.0f);     // the first swing goes the punch's way

    tr->localPosition({0, 0, 0});
    xs.clear();
    tween::PunchPosition(tr, Vector3{1, 0, 0}, 0.5f, 10, 1.0f).OnUpdate([&] { xs.push_back(tr->localPosition().x); });
    h.RunFor(0.6f);
    EXPECT_EQ(tr->localPosition().x, 0.0f);
    EXPECT_LT(*std::min_element(xs.begin(), xs.end()), -0.1f);  // elastic: swings back past it
}

// Plays one shake on its own harness with the given seed and returns the offsets from the start,
// one per update. Starting at (5, 5, 5) instead of the origin shows that the shake is added to the
// position. The end is checked with EXPECT because gtest's ASSERT macros cannot be used in a
// function that returns a value.
std::vector<Vector3> ShakeTrace(uint32_t seed, Vector3 strength, bool fadeOut) {
    engine::testing::HarnessOptions o;
    o.seed = seed;
    engine::testing::Harness run(o);
    Transform* t = GameObject::Create("shaken")->transform();
    t->localPosition({5, 5, 5});
    std::vector<Vector3> trace;
    tween::ShakePosition(t, 1.0f, strength, 20, 90.0f, false, fadeOut).SetEase(Ease::Linear).OnUpdate([&] {
        trace.push_back(t->localPosition() - Vector3{5, 5, 5});
    });
    run.RunFor(1.2f);
    EXPECT_EQ(t->localPosition().x, 5.0f);
    EXPECT_EQ(t->localPosition().y, 5.0f);
    EXPECT_EQ(t->localPosition().z, 5.0f);
    return trace;
}

TEST_F(TweenKindsTest, ShakeStaysWithinItsStrengthFadesOutAndEndsOnTheStart) {
    const Vector3 strength{0.2f, 0.1f, 0};
    std::vector<Vector3> a = ShakeTrace(7, strength, true);
    // A second of updates should give well over 30 samples; with fewer, the thirds compared below
    // would say little.
    ASSERT_GT(a.size(), 30u);
    float early = 0, late = 0;  // largest offsets in the first and the last third
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_LE(std::fabs(a[i].x), strength.x + 1e-5f);
        EXPECT_LE(std::fabs(a[i].y), strength.y + 1e-5f);
        // An axis with zero strength stays exactly still.
        EXPECT_EQ(a[i].z, 0.0f);
        const float m = std::fabs(a[i].x) + std::fabs(a[i].y);
        if (i < a.size() / 3) early = std::max(early, m);
        // With 60 samples, the early third is 0 to 19 and the late one 41 to 59. The middle is
        // left out so that the two maxima come from clearly separate parts of the fade.
        if (i > 2 * a.size() / 3) late = std::max(late, m);
    }
    EXPECT_GT(early, 0.05f);
    EXPECT_LT(late, early * 0.6f);
    // The same seed shakes the same way; another seed differently.
    std::vector<Vector3> again = ShakeTrace(7, strength, true);
    std::vector<Vector3> other = ShakeTrace(8, strength, true);
    // Has to hold before the loop indexes the second trace by the first one's size.
    ASSERT_EQ(again.size(), a.size());
    bool same = true, differs = false;
    for (size_t i = 0; i < a.size(); ++i) {
        same = same && again[i].x == a[i].x && again[i].y == a[i].y;
        differs = differs || other[i].x != a[i].x;
    }
    EXPECT_TRUE(same);
    EXPECT_TRUE(differs);
    // Without fade-out the late offsets are as large as the early ones.
    std::vector<Vector3> flat = ShakeTrace(7, strength, false);
    float lateFlat = 0;
    // Leaves out the last two samples, where the shake returns to the start. The rest of the final
    // third must still exceed 0.1, half of the x strength.
    for (size_t i = 2 * flat.size() / 3; i < flat.size() - 2; ++i) lateFlat = std::max(lateFlat, std::fabs(flat[i].x));
    EXPECT_GT(lateFlat, 0.1f);
}

TEST_F(TweenKindsTest, ShakeRotationWithAFloatStrengthTurnsAboutZOnly) {
    std::vector<Vector3> angles;
    tween::ShakeRotation(tr, 0.5f, 30.0f, 10, 90.0f).OnUpdate([&] { angles.push_back(tr->localEulerAngles()); });
    h.RunFor(0.6f);
    bool turned = false;
    for (Vector3 e : angles) {
        EXPECT_EQ(e.x, 0.0f);
        EXPECT_EQ(e.y, 0.0f);
        // Angles read back from 0 to 360, so a small negative turn such as -0.5 appears as 359.5.
        // Both ends are excluded to make sure that a real turn was seen.
        turned = turned || (e.z > 1.0f && e.z < 359.0f);
    }
    EXPECT_TRUE(turned);
    EXPECT_NEAR(tr->localEulerAngles().z, 0.0f, 1e-3f);
}

TEST_F(TweenKindsTest, PathMovesAtAnEvenSpeedThroughItsPoints) {
    tr->position({0, 0, 0});
    tween::Path(tr, {{1, 0, 0}, {1, 1, 0}, {1, 1, 2}}, 1.0f).SetEase(Ease::Linear);
    h.RunFor(0.25f);  // a quarter of the length of 4
    // The segments are 1, 1 and 2 long, counted from the current position, so 0.25 s covers 1 unit
    // and reaches the first point. Equal time per segment would have reached only x = 0.75. At 0.4
    // s the distance is 1.6, which is 0.6 up the second segment.
    ExpectVec(tr->position(), {1, 0, 0}, 1e-3f);
    h.RunFor(0.15f);
    ExpectVec(tr->position(), {1, 0.6f, 0}, 1e-3f);
    h.RunFor(1.0f);
    ExpectVec(tr->position(), {1, 1, 2}, 0.0f);
    // A smooth path still passes through its points and ends on the last.
    tween::Path(tr, {{3, 1, 2}, {5, 3, 2}}, 1.0f, engine::PathType::CatmullRom);
    h.RunFor(1.1f);
    ExpectVec(tr->position(), {5, 3, 2}, 0.0f);
}

TEST_F(TweenKindsTest, GenericValuesMasksColoursGradientsAndVirtualValues) {
    // One axis of a Vector2 (an anchored x): the other is re-read and kept.
    Vector2 anchored{0, 0};
    // The mask limits writing to x, so the 99 is ignored. The y set half-way survives only because
    // the other component is read afresh at each write instead of being kept from the start.
    tween::To(tr, [&] { return anchored; }, [&](Vector2 p) { anchored = p; }, Vector2{10, 99}, 0.5f, {axis::X});
    h.RunFor(0.25f);
    anchored.y = 3;  // moved by someone else meanwhile
    h.RunFor(0.5f);
    EXPECT_EQ(anchored.x, 10);
    EXPECT_EQ(anchored.y, 3);

    // Only the alpha of a colour; its rgb may change meanwhile.
    Color c{1, 0, 0, 1};
    tween::ToAlpha(tr, [&] { return c; }, [&](Color x) { c = x; }, 0.0f, 0.5f).SetEase(Ease::Linear);
    h.RunFor(0.25f);
    EXPECT_NEAR(c.a, 0.5f, 1e-4f);
    // Changed while the alpha tween is half done; the final colour must hold both this green and
    // the alpha of 0.
    c.g = 1;
    h.RunFor(0.5f);
    EXPECT_EQ(c, Color(1, 1, 0, 0));

    // Whole colour, rect, gradient, virtual value.
    tween::To(tr, [&] { return c; }, [&](Color x) { c = x; }, Color::blue(), 0.5f);
    engine::Rect r{0, 0, 1, 1};
    tween::To([&] { return r; }, [&](engine::Rect x) { r = x; }, engine::Rect{1, 2, 3, 4}, 0.5f).SetEase(Ease::Linear);
    Color g;
    // This form takes a setter and no getter: the gradient supplies the whole range, so the
    // initial value of g does not matter.
    tween::To(tr, [&](Color x) { g = x; }, engine::Gradient::FromTo(Color::black(), Color::white()), 1.0f).SetEase(Ease::Linear);
    std::vector<float> virt;
    tween::Virtual(5, 7, 1.0f, [&](float v) { virt.push_back(v); }).SetEase(Ease::Linear);
    // The four tweens share this run. The colour and the rect last 0.5 s and are at their ends,
    // while the gradient and the virtual value last 1 s and are half-way: grey 0.5, and 6 between
    // 5 and 7.
    h.RunFor(0.5f);
    EXPECT_EQ(c, Color::blue());
    EXPECT_EQ(r, (engine::Rect{1, 2, 3, 4}));
    EXPECT_NEAR(g.r, 0.5f, 1e-4f);
    ASSERT_FALSE(virt.empty());
    EXPECT_NEAR(virt.back(), 6.0f, 1e-4f);
    h.RunFor(0.6f);
    EXPECT_EQ(virt.back(), 7.0f);
    EXPECT_EQ(g, Color::white());

    // Snapping writes whole numbers; the relative form adds to the start.
    tr->localPosition({0, 0, 0});
    std::vector<float> snapped;
    tween::LocalMoveX(tr, 10, 1.0f, true).OnUpdate([&] { snapped.push_back(tr->localPosition().x); });
    h.RunFor(1.1f);
    for (float x : snapped) EXPECT_EQ(x, std::round(x));
}

TEST_F(TweenKindsTest, EffectKindsOverAnyAccessorAsOtherModulesUseThem) {
    // An anchored position (Vector2) driven through the Vector3 forms.
    Vector2 anchored{0, 0};
    // Widens the 2D value for the Vector3 forms; the setter assigns it back, with no place to keep
    // z. The transform passed along with the pair is the tweens' target and is not what they move.
    auto get = [&] { return Vector3(anchored); };
    auto set = [&](Vector3 p) { anchored = p; };
    tween::Jump(tr, get, set, Vector3{100, 0, 0}, 30, 1, 1.0f).SetEase(Ease::Linear);
    h.RunFor(0.5f);
    // Half-way through a single jump is its peak: half of 100 across, and the full power of 30 up.
    EXPECT_NEAR(anchored.x, 50, 1e-2f);
    EXPECT_NEAR(anchored.y, 30, 1e-2f);
    h.RunFor(0.6f);
    EXPECT_EQ(anchored.x, 100);
    EXPECT_EQ(anchored.y, 0);

    tween::Shake(tr, get, set, 0.5f, Vector3{10, 10, 0}, 20, 40, false, true);
    h.RunFor(0.25f);
    EXPECT_GT(std::fabs(anchored.x - 100) + std::fabs(anchored.y), 0.0f);
    h.RunFor(0.3f);
    // The exact return matters to what follows, because the next effect takes its start from this
    // same value.
    EXPECT_EQ(anchored.x, 100);
    EXPECT_EQ(anchored.y, 0);

    tween::Punch(tr, get, set, Vector3{0, 20, 0}, 0.5f);
    h.RunFor(0.6f);
    EXPECT_EQ(anchored.y, 0);
    // Killing the owner stops them like any other.
    tween::Punch(tr, get, set, Vector3{0, 20, 0}, 0.5f);
    // The tween's target is the transform, yet killing by the game object finds it. The count is 1
    // because the earlier effects have already ended.
    EXPECT_EQ(tween::Kill(tr->gameObject()), 1);
}

TEST_F(TweenKindsTest, KindsOfAMissingTransformDoNothing) {
    Tween t = tween::Move(nullptr, Vector3{1, 1, 1}, 1.0f);
    // A null transform yields a handle that is not active, plus a log entry. Running on afterwards
    // gives a wrongly registered tween the chance to touch the null pointer.
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(h.HasLog("Move of a missing transform"));
    h.RunFor(1.1f);
}

}  // namespace
