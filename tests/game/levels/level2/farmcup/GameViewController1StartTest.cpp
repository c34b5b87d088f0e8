// Every entry of the farm cup's step table: the recipe started at that step in
// its real scene reaches that step's Next, and the Next leads to the next stage.
#include <gtest/gtest.h>

#include "tests/game/levels/level2/farmcup/GameViewController1Stage.h"

namespace gametest {
namespace {

using Step = FarmCup::Step;

struct Entry {
    Step step;
    const char* firstShown;  // what the entry shows first
    const char* nextShown;   // what the step's Next leads to
};
// Test listings name the case, not its bytes.
inline void PrintTo(const Entry& c, std::ostream* os) { *os << c.firstShown; }

std::string EntryName(const ::testing::TestParamInfo<Entry>& info) {
    static const char* names[] = {"Farm",     "CowWork", "Stir",  "EggTube",  "AddMilk", "Cook",
                                  "MilkStir", "Minced",  "Stir2", "IceCream", "Dec",     "Eat"};
    return names[static_cast<int>(info.param.step)];
}

class Level2GameViewController1StartTest : public ::testing::TestWithParam<Entry> {};

TEST_P(Level2GameViewController1StartTest, StartsThereAndReachesItsNext) {
    const Entry e = GetParam();
    FarmCup s(e.step);
    ASSERT_NE(s.vc, nullptr);
    EXPECT_TRUE(s.Until([&] { return s.Shown(e.firstShown); }, 10)) << e.firstShown;
    ASSERT_TRUE(s.PlayStep(e.step)) << s.Problems();
    EXPECT_TRUE(s.Until([&] { return s.Shown(e.nextShown); }, 15)) << e.nextShown;
    EXPECT_EQ(s.h.ErrorCount(), 0) << s.Problems();
}

INSTANTIATE_TEST_SUITE_P(
    Entries, Level2GameViewController1StartTest,
    ::testing::Values(Entry{Step::Step1Farm, "Make/Farm", "Make/Egg/HenHouse"},
                      // The cow milking is reached only from the farm: this entry begins at the eggs.
                      Entry{Step::Step2CowWork, "Make/Egg", "Make/Stir"},
                      Entry{Step::Step3Stir, "Make/Stir", "Make/EggTube"},
                      Entry{Step::Step4EggTube, "Make/EggTube", "Make/AddMilk"},
                      Entry{Step::Step5AddMilk, "Make/AddMilk", "Make/Cook"},
                      Entry{Step::Step6Cook, "Make/Cook", "Make/MilkStir"},
                      Entry{Step::Step7MilkStir, "Make/MilkStir", "Make/Minced"},
                      Entry{Step::Step8Minced, "Make/Minced", "Make/Stir2"},
                      Entry{Step::Step9Stir2, "Make/Stir2", "Make/IceCream"},
                      Entry{Step::Step10IceCream, "Make/IceCream", "Dec/Cup"},
                      Entry{Step::Step11Dec, "Dec/Cup", "Dec/ShowSprinkle/Sparent"},
                      Entry{Step::Step12Eat, "Dec/1", "TransportCar"}),
    EntryName);

TEST(Level2GameViewController1StartTest, TheCowMilkingComesOnlyFromTheFarm) {
    FarmCup s(Step::Step2CowWork);
    s.h.RunFor(2);
    EXPECT_FALSE(s.Shown("Make/CowWork"));
    EXPECT_FALSE(s.Shown("Make/Farm"));
    EXPECT_TRUE(s.Shown("Make/Egg/HenHouse"));
}

}  // namespace
}  // namespace gametest
