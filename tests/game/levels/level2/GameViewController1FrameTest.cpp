// The farm cup's frame in its real scene: the start at the scene's step, the
// developer key and the freezing bar, the mincer's piece drop.
#include <gtest/gtest.h>

#include "engine/time/Time.h"
#include "tests/game/levels/level2/GameViewController1Stage.h"

namespace gametest {
namespace {

using Step = FarmCup::Step;

TEST(GameViewController1FrameTest, SmokeStartsAtTheFarm) {
    FarmCup s(Step::Step1Farm);
    ASSERT_NE(s.vc, nullptr);
    EXPECT_TRUE(s.Shown("Make/Farm"));
    s.Shot("smoke");
    for (auto& l : s.h.logs())
        if (l.type != engine::LogType::Log) std::printf("%s\n", l.text.c_str());
    EXPECT_EQ(s.h.ErrorCount(), 0);
}

}  // namespace
}  // namespace gametest
