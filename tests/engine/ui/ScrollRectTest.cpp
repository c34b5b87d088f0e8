// A scroll view's rubber band, elastic return and inertia under real drags.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/time/Time.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UITweens.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace engine;

namespace {
// A 400 x 400 view over 400 x 1200 content, its top edge at the view's top.
struct View {
    ScrollRect* scroll;
    RectTransform* content;
};

View Build() {
    Canvas* canvas = uitest::MakeCanvas();
    uitest::MakeEventSystem();
    auto* viewGo = uitest::MakeUI("Scroll", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                  {400, 400});
    viewGo->AddComponent<Image>();
    viewGo->AddComponent<RectMask2D>();
    auto* contentGo = uitest::MakeUI("Content", viewGo->transform(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 1200});
    auto* scroll = viewGo->AddComponent<ScrollRect>();
    scroll->content(uitest::RT(contentGo));
    scroll->horizontal(false);
    return {scroll, uitest::RT(contentGo)};
}
}  // namespace

TEST(ScrollRectTest, RubberBandWhileDraggedAndElasticReturnAfterRelease) {
    engine::testing::Harness h;
    View v = Build();
    h.Step(1);
    EXPECT_NEAR(v.scroll->verticalNormalizedPosition(), 1.0f, 1e-4f);

    // Pull the content 200 px down past its top: it follows less than the finger.
    h.TouchDown(uitest::Centre({0, 0}));
    h.Step(1);
    for (int i = 1; i <= 10; ++i) {
        h.TouchMove(uitest::Centre({0, -20.0f * i}));
        h.Step(1);
    }
    float stretched = v.content->anchoredPosition().y;
    EXPECT_LT(stretched, 0.0f);
    EXPECT_GT(stretched, -200.0f);
    // The drag starts where the pointer left the 10 px threshold (20 px down), so
    // the overshoot is 180 px; in a 400 px view the rubber band lets through:
    EXPECT_NEAR(stretched, -(1.0f - 1.0f / (180.0f * 0.55f / 400.0f + 1.0f)) * 400.0f, 0.01f);
    EXPECT_NEAR(stretched, ScrollRect::RubberDelta(-180.0f, 400.0f), 0.01f);

    h.TouchUp(uitest::Centre({0, -200}));
    h.Step(1);
    h.RunFor(0.1f);
    float mid = v.content->anchoredPosition().y;
    EXPECT_GT(mid, stretched);  // springing back
    h.RunFor(1.0f);
    EXPECT_NEAR(v.content->anchoredPosition().y, 0.0f, 0.5f);
    EXPECT_NEAR(v.scroll->velocity().y, 0.0f, 1e-3f);
}

TEST(ScrollRectTest, InertiaCarriesAFlickOnAndDies) {
    engine::testing::Harness h;
    View v = Build();
    h.Step(1);
    h.TouchDown(uitest::Centre({0, -150}));
    h.Step(1);
    for (int i = 1; i <= 5; ++i) {
        h.TouchMove(uitest::Centre({0, -150 + 30.0f * i}));
        h.Step(1);
    }
    float atRelease = v.content->anchoredPosition().y;
    EXPECT_NEAR(atRelease, 120.0f, 0.01f);  // the 150 px move less the 30 px before the drag began
    EXPECT_GT(v.scroll->velocity().y, 100.0f);
    h.TouchUp(uitest::Centre({0, 0}));
    h.Step(1);
    h.RunFor(0.5f);
    float later = v.content->anchoredPosition().y;
    EXPECT_GT(later, atRelease + 10.0f);  // still moving up after the finger left
    h.RunFor(5.0f);
    float rest = v.content->anchoredPosition().y;
    EXPECT_EQ(v.scroll->velocity().y, 0.0f);
    EXPECT_LE(rest, 800.0f + 0.5f);  // never beyond the bottom edge once settled
    h.RunFor(0.5f);
    EXPECT_EQ(v.content->anchoredPosition().y, rest);
}

TEST(ScrollRectTest, WithoutInertiaTheContentStopsWithTheFinger) {
    engine::testing::Harness h;
    View v = Build();
    v.scroll->inertia(false);
    h.Step(1);
    h.DragScreen(uitest::Centre({0, -150}), uitest::Centre({0, 0}), 5.0f / 60.0f);
    float atRelease = v.content->anchoredPosition().y;
    h.RunFor(0.5f);
    EXPECT_EQ(v.content->anchoredPosition().y, atRelease);
}

TEST(ScrollRectTest, NormalizedPositionAndItsTween) {
    engine::testing::Harness h;
    View v = Build();
    h.Step(1);
    v.scroll->verticalNormalizedPosition(0.0f);
    EXPECT_NEAR(v.content->anchoredPosition().y, 800.0f, 0.01f);
    v.scroll->verticalNormalizedPosition(0.5f);
    EXPECT_NEAR(v.content->anchoredPosition().y, 400.0f, 0.01f);
    tween::VerticalNormalizedPos(v.scroll, 1.0f, 0.4f).SetEase(Ease::Linear);
    h.RunFor(0.2f);
    EXPECT_NEAR(v.scroll->verticalNormalizedPosition(), 0.75f, 0.05f);
    h.RunFor(0.3f);
    EXPECT_NEAR(v.content->anchoredPosition().y, 0.0f, 0.5f);
}
