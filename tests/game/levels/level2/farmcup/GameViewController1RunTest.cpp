// The whole farm cup played in its real scene as a child plays it, from the
// farm through the truck and the eat scene to the map; a picture of the screen
// after each step goes into the build folder ("screenshots/").
#include <gtest/gtest.h>

#include "engine/io/PlayerPrefs.h"
#include "tests/game/levels/level2/farmcup/GameViewController1Stage.h"

namespace gametest {
namespace {

TEST(Level2GameViewController1RunTest, PlaysFromTheFarmToTheMap) {
    FarmCup s(FarmCup::Step::Step1Farm);
    s.Shot("00_farm");
    ASSERT_TRUE(s.PlayToTheMap(FarmCup::Step::Step1Farm)) << s.Problems();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("myplaytime", 0), 1);
    EXPECT_EQ(s.h.ErrorCount(), 0) << s.Problems();
}

}  // namespace
}  // namespace gametest
