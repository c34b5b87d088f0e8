// The cup recipe as a child opens it, from the map's icon 6, with the child who
// plays it; the test ends back on the map, where the play is counted.
#pragma once

#include <gtest/gtest.h>

#include "engine/io/PlayerPrefs.h"
#include "engine/testing/Harness.h"
#include "tests/play/level3/cupicecream/Level6Player.h"
#include "tests/play/PlayHelpers.h"

namespace level6 {

class FromTheMap : public ::testing::Test {
protected:
    void SetUp() override {
        start = play::LaunchToLevel(h, 6);
        ASSERT_EQ(start.failed, "") << play::Errors(h);
        ASSERT_EQ(play::ActiveScene(), "Level6");
    }

    // Back on the map: one more play saved and no error logged on the way.
    void ExpectBackOnTheMap() {
        ASSERT_TRUE(play::WaitForPage(h, "MapPage", 30)) << play::ActiveScene();
        EXPECT_EQ(engine::PlayerPrefs::GetInt("myplaytime", 0), start.plays + 1);
        EXPECT_EQ(play::Errors(h), "");
    }

    engine::testing::Harness h{play::GameOptions()};
    play::LevelOpening start;
    CupPlayer child{h};
};

}  // namespace level6
