// The scene can start the fruit cup at any of its steps: each start reaches the
// step's next Next button, by the hints alone (with the told steps of the cup).
// Started there, the fruit is the banana, the recipe's own default.
#include <gtest/gtest.h>

#include "tests/play/level1/fruitcup/Level2Stage.h"

namespace {

using cuptest::CupStage;
using cuptest::Step;

struct StartCase {
    const char* name;
    Step step;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class GameViewController1StartStepTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(GameViewController1StartStepTest, ReachesItsNextButton) {
    CupStage s(GetParam().step);
    ASSERT_TRUE(s.driver.PlayUntil([&s] { return s.NextShown(); }, 150))
        << "stuck after " << s.driver.actions().size() << " actions, the last "
        << (s.driver.actions().empty() ? std::string("none") : s.driver.actions().back());
    EXPECT_EQ(s.h.ErrorCount(), 0);
    if (GetParam().step != Step::Step1SelectFruit) {
        EXPECT_EQ(s.view->useFruit, "Banana");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, GameViewController1StartStepTest,
    ::testing::Values(StartCase{"SelectFruit", Step::Step1SelectFruit}, StartCase{"FruitCar", Step::Step2FruitCar},
                      StartCase{"Machining", Step::Step3Machining}, StartCase{"Wash", Step::Step4Wash},
                      StartCase{"Chip", Step::Step5Chip}, StartCase{"Cut", Step::Step6Cut},
                      StartCase{"Stir", Step::Step7Stir}, StartCase{"Ice", Step::Step8Ice},
                      StartCase{"Cream", Step::Step9Cream}, StartCase{"Sort", Step::Step10Sort},
                      StartCase{"Dec", Step::Step8Dec}, StartCase{"Eat", Step::Step9Eat}),
    [](const ::testing::TestParamInfo<StartCase>& i) { return std::string(i.param.name); });

}  // namespace
