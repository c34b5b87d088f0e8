// The real game along the paths a person takes between its pages: the launch,
// the home page, Play, the map, each level and back.
#include <gtest/gtest.h>

#include "engine/testing/Harness.h"
#include "tests/play/PlayHelpers.h"

using engine::testing::Harness;

namespace {

TEST(PagePathTest, LaunchReachesTheHomePageThroughTheLoadingPage) {
    Harness h(play::GameOptions());
    play::Launch(h);
    EXPECT_EQ(play::ActiveScene(), "Launch");
    ASSERT_TRUE(h.RunUntil([] { return play::ActiveScene() == "LoadingPage"; }, 5));
    ASSERT_TRUE(play::WaitForPage(h, "HomePage", 20)) << play::ActiveScene() << "\n" << play::Errors(h);
    EXPECT_EQ(play::UnusedAssetReleases(h), 1);
    ASSERT_TRUE(play::WaitUntilTappable(h, "Canvas/btnPlay")) << play::WhyNotTappable(h, "Canvas/btnPlay");
    EXPECT_EQ(play::Errors(h), "");
}

TEST(PagePathTest, PlayOpensTheMap) {
    Harness h(play::GameOptions());
    ASSERT_TRUE(play::LaunchToHome(h)) << play::WhyNotTappable(h, "Canvas/btnPlay") << play::Errors(h);
    ASSERT_TRUE(play::HomeToMap(h)) << play::ActiveScene() << "\n" << play::Errors(h);
    EXPECT_EQ(play::UnusedAssetReleases(h), 2);
    EXPECT_EQ(play::Errors(h), "");
}

}  // namespace
