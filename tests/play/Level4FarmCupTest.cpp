// The farm cup as a child plays it in the whole game: from the map, level icon 4,
// every step of the recipe in "Level4", the truck and the eat scene, and back to
// the map, with the play and completion counts saved and nothing logged as an error.
#include <gtest/gtest.h>

#include "engine/io/PlayerPrefs.h"
#include "tests/game/levels/level2/GameViewController1Stage.h"
#include "tests/play/PlayHelpers.h"

namespace {

TEST(Level4FarmCupTest, FromTheMapThroughTheWholeRecipeBackToTheMap) {
    engine::testing::Harness h(play::GameOptions());
    play::Launch(h);
    ASSERT_TRUE(play::LaunchToHome(h)) << play::Errors(h);
    ASSERT_TRUE(play::HomeToMap(h)) << play::Errors(h);
    const int plays = engine::PlayerPrefs::GetInt("myplaytime", 0);
    const int completed = engine::PlayerPrefs::GetInt("lv_complete_count", 0);
    ASSERT_TRUE(play::MapToLevel(h, 4)) << play::Errors(h);

    gametest::FarmCupPlayer child(h);
    ASSERT_NE(child.vc, nullptr) << "Level4 holds no farm cup";
    ASSERT_TRUE(child.Until([&] { return child.Shown("Make/Farm") && !child.Blocked(); }, 20));
    ASSERT_TRUE(child.PlayToTheMap(gametest::FarmCupPlayer::Step::Step1Farm)) << child.Problems();

    ASSERT_TRUE(play::WaitForPage(h, "MapPage")) << play::Errors(h);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("myplaytime", 0), plays + 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("lv_complete_count", 0), completed + 1);
    EXPECT_EQ(play::Errors(h), "");
}

}  // namespace
