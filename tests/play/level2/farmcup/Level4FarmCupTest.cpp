// The farm cup as a child plays it in the whole game: from the map, level icon 4,
// every step of the recipe in "Level4", the truck and the eat scene, and back to
// the map, with the play and completion counts saved and nothing logged as an error.
#include <gtest/gtest.h>

#include "engine/io/PlayerPrefs.h"
#include "tests/game/levels/level2/farmcup/GameViewController1Stage.h"
#include "tests/play/PlayHelpers.h"

namespace {

TEST(Level4FarmCupTest, FromTheMapThroughTheWholeRecipeBackToTheMap) {
    engine::testing::Harness h(play::GameOptions());
    const play::LevelOpening start = play::LaunchToLevel(h, 4);
    ASSERT_EQ(start.failed, "") << play::Errors(h);

    gametest::FarmCupPlayer child(h);
    ASSERT_NE(child.vc, nullptr) << "Level4 holds no farm cup";
    ASSERT_TRUE(child.Until([&] { return child.Shown("Make/Farm") && !child.Blocked(); }, 20));
    ASSERT_TRUE(child.PlayToTheMap(gametest::FarmCupPlayer::Step::Step1Farm)) << child.Problems();

    ASSERT_TRUE(play::WaitForPage(h, "MapPage")) << play::Errors(h);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("myplaytime", 0), start.plays + 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("lv_complete_count", 0), start.completed + 1);
    EXPECT_EQ(play::Errors(h), "");
}

}  // namespace
