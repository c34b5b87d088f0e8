/*
 * Checks the fill width as a plain function, then runs a live bar in the harness to see that
 * writing progress clamps the value, tweens the bar and its fill, and sends the light strip round
 * again only from the end of its path.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/testing/Harness.h"
#include "engine/ui/RectTransform.h"
#include "game/services/ProgressBar.h"

using game::ProgressBar;

namespace {

engine::RectTransform* Rect(const char* name) {
    return static_cast<engine::RectTransform*>(
        engine::GameObject::CreateWithTransform(name, "RectTransform")->transform());
}

TEST(ProgressBarTest, FillWidthsFollowTheBarsSteps) {
    // Half gives a plain 367 * 0.5 = 183.5, but 0.4 gives 367 * 0.4 + 15 = 161.8, and 0 still
    // shows 30. Above 1 the width stays at 367.
    struct Case {
        float progress, width;
    } cases[] = {{0, 30}, {0.4f, 161.8f}, {0.5f, 183.5f}, {1, 367}, {2, 367}};
    for (auto c : cases) EXPECT_NEAR(ProgressBar::FillWidth(c.progress), c.width, 1e-3f) << c.progress;
}

TEST(ProgressBarTest, WritingProgressSlidesBarResizesFillAndRestartsOnlyAFinishedLightSweep) {
    engine::testing::Harness h;
    auto* bar = engine::GameObject::Create("Bar")->AddComponent<ProgressBar>();
    bar->bar = Rect("bar");
    bar->lights = Rect("lights");
    bar->probar = Rect("probar");
    bar->probar->sizeDelta({10, 40});
    bar->lights->anchoredPosition({100, 7});  // a sweep still under way

    bar->progress(1.5f);
    EXPECT_FLOAT_EQ(bar->progress(), 1.0f);
    h.RunFor(0.3f);
    EXPECT_NEAR(bar->bar->anchoredPosition().x, 335, 1e-3f);
    EXPECT_NEAR(bar->probar->sizeDelta().x, 367, 1e-3f);
    EXPECT_NEAR(bar->probar->sizeDelta().y, 40, 1e-3f);
    EXPECT_FLOAT_EQ(bar->lights->anchoredPosition().x, 100);

    // 270 is the end of the sweep, so this write may send the lights back to -270; at 100 they
    // were left alone.
    bar->lights->anchoredPosition({270, 7});
    bar->progress(0.4f);
    EXPECT_FLOAT_EQ(bar->lights->anchoredPosition().x, -270);
    EXPECT_FLOAT_EQ(bar->lights->anchoredPosition().y, 7);
    h.RunFor(0.9f);
    EXPECT_FLOAT_EQ(bar->lights->anchoredPosition().x, -270);  // waits 1 s
    // Now 1.6 s after the write, so the wait and the sweep itself are both over.
    h.RunFor(0.7f);
    EXPECT_NEAR(bar->lights->anchoredPosition().x, 270, 1e-3f);
    EXPECT_NEAR(bar->probar->sizeDelta().x, 161.8f, 1e-3f);
}

}  // namespace
