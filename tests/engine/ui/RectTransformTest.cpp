// Rect transforms under a scaled overlay canvas, against rectangles worked out by hand.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace engine;
using uitest::MakeUI;
using uitest::RT;

namespace {

// Screen-pixel corners (bottom left, top right) of a rect on an overlay canvas.
std::pair<Vector2, Vector2> Corners(RectTransform* rt) {
    Vector3 c[4];
    rt->GetWorldCorners(c);
    return {{c[0].x, c[0].y}, {c[2].x, c[2].y}};
}

void ExpectNear(Vector2 a, Vector2 b) {
    EXPECT_NEAR(a.x, b.x, 0.01f);
    EXPECT_NEAR(a.y, b.y, 0.01f);
}

}  // namespace

TEST(RectTransformTest, AnchorsAndPivotsMatchHandComputedRectsAtTwoScreenSizes) {
    struct Size {
        int w, h;
        float scale;  // reference 768 x 1136, matching width
    };
    for (Size sz : {Size{768, 1136, 1.0f}, Size{1080, 1920, 1080.0f / 768.0f}}) {
        SCOPED_TRACE(sz.w);
        engine::testing::Harness h;
        Screen::SetSize(sz.w, sz.h);
        Canvas* canvas = uitest::MakeCanvas();
        Transform* root = canvas->transform();
        auto* a = RT(MakeUI("A", root, {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}));
        auto* b = RT(MakeUI("B", root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}));
        auto* c = RT(MakeUI("C", root, {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 50}));
        auto* d = RT(MakeUI("D", b, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 10}, {30, 30}));
        auto* e = RT(MakeUI("E", root, {0.25f, 0.5f}, {0.75f, 0.5f}, {0, 1}, {0, 0}, {0, 40}));
        h.Step(1);

        const float s = sz.scale;
        const float cw = sz.w / s, ch = sz.h / s;  // canvas units
        EXPECT_NEAR(canvas->scaleFactor(), s, 1e-5f);
        EXPECT_NEAR(canvas->rectTransform()->rect().width, cw, 0.01f);
        EXPECT_NEAR(canvas->rectTransform()->rect().height, ch, 0.01f);
        auto px = [s](float x, float y) { return Vector2{x * s, y * s}; };

        ExpectNear(Corners(a).first, px(10, 20));
        ExpectNear(Corners(a).second, px(110, 70));
        ExpectNear(Corners(b).first, px(10, 20));
        ExpectNear(Corners(b).second, px(cw - 10, ch - 20));
        EXPECT_NEAR(b->rect().width, cw - 20, 0.01f);
        ExpectNear(Corners(c).first, px(cw - 55, ch - 55));
        ExpectNear(Corners(c).second, px(cw - 5, ch - 5));
        ExpectNear(Corners(d).first, px(cw / 2 - 15, 30));
        ExpectNear(Corners(d).second, px(cw / 2 + 15, 60));
        ExpectNear(Corners(e).first, px(cw / 4, ch / 2 - 40));
        ExpectNear(Corners(e).second, px(cw * 3 / 4, ch / 2));

        // Resizing a parent moves the children on their anchors at once.
        b->sizeDelta({-220, -40});
        ExpectNear(Corners(d).first, px(cw / 2 - 15, 30));
        EXPECT_NEAR(b->rect().width, cw - 220, 0.01f);
        // A stretched rect sits at anchor + pivot * -sizeDelta: with the pivot on its
        // left edge it starts at the parent's left edge, and the child follows.
        b->pivot({0, 0.5f});
        ExpectNear(Corners(b).first, px(0, 20));
        ExpectNear(Corners(d).first, px((cw - 220) / 2 - 15, 30));
    }
}

TEST(RectTransformTest, ScalerMatchesWidthHeightOrABlend) {
    engine::testing::Harness h;
    CanvasScaler scaler;
    const struct {
        float match;
        Vector2 screen;
        float expected;
    } cases[] = {
        {0.0f, {768, 1136}, 1.0f},
        {0.0f, {1536, 1136}, 2.0f},
        {1.0f, {1536, 1136}, 1.0f},
        {1.0f, {768, 2272}, 2.0f},
        {0.5f, {1536, 4544}, std::sqrt(2.0f * 4.0f)},
    };
    for (auto& c : cases) {
        scaler.matchWidthOrHeight(c.match);
        EXPECT_NEAR(scaler.ComputeScaleFactor(c.screen), c.expected, 1e-4f) << c.match << " " << c.screen.x;
    }
}

TEST(RectTransformTest, ScreenPointOntoTheRectPlaneAndItsFailure) {
    engine::testing::Harness h;
    Canvas* canvas = uitest::MakeCanvas();
    auto* a = RT(MakeUI("A", canvas->transform(), {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}));
    h.Step(1);
    Vector2 local{-1, -1};
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(a, {60, 45}, nullptr, local));
    EXPECT_NEAR(local.x, 50, 1e-3f);
    EXPECT_NEAR(local.y, 25, 1e-3f);
    Vector3 world;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToWorldPointInRectangle(a, {60, 45}, nullptr, world));
    EXPECT_NEAR(world.x, 60, 1e-3f);
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(a, {15, 25}, nullptr));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(a, {5, 25}, nullptr));

    // Shrunk to scale 0 (a button before it pops in), it covers no point at all.
    a->localScale({0, 0, 0});
    for (Vector2 p : {Vector2{15, 25}, Vector2{5, 25}, Vector2{0, 0}, Vector2{500, 300}})
        EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(a, p, nullptr));
    a->localScale({1, 1, 1});

    // Turned edge-on to the view, the plane holds the ray: no point, and the output is left alone.
    a->localEulerAngles({0, 90, 0});
    local = {-7, -7};
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(a, {60, 45}, nullptr, local));
    EXPECT_EQ(local, Vector2(-7, -7));
}

TEST(RectTransformTest, DirectPlacementMovesTheAnchoredPosition) {
    engine::testing::Harness h;
    Canvas* canvas = uitest::MakeCanvas();
    auto* a = RT(MakeUI("A", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}));
    h.Step(1);
    a->position({384 + 30, 568 - 40, 0});
    EXPECT_NEAR(a->anchoredPosition().x, 30, 1e-3f);
    EXPECT_NEAR(a->anchoredPosition().y, -40, 1e-3f);
    // Under a different parent with the world placement kept, the anchored position is re-read.
    auto* p = RT(MakeUI("P", canvas->transform(), {0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 200}));
    a->SetParent(p, true);
    h.Step(1);
    EXPECT_NEAR(a->position().x, 414, 1e-3f);
    EXPECT_NEAR(a->anchoredPosition().x, 414 - 100, 1e-3f);
}
