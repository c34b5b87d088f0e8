// The scene can start the recipe at any of its steps: each start reaches the
// step's first Next button, by the hints alone (the knife told).
#include <gtest/gtest.h>

#include "engine/render/SpriteRenderer.h"
#include "game/flow/BasePageManager.h"
#include "tests/play/level1/icepops/Level1Stage.h"
#include "tests/play/PlayHelpers.h"

using icepoptest::IcePopStage;
using icepoptest::Step;

namespace {

// Checks that the recipe can begin at ten different steps, each in a freshly loaded stage whose
// current step is set right after loading. The shared test then lets the hint driver play until
// Next is shown. The two plain tests use no driver: they only let time run, then read what a
// direct start has put into the controller and the scene.
struct StartCase {
    const char* name;
    Step step;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of StartCase; without
// it a failing case prints as raw bytes.
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class IcePopStartStepTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(IcePopStartStepTest, ReachesItsNextButton) {
    IcePopStage s(GetParam().step);
    ASSERT_TRUE(s.PlayUntil([&s] { return s.NextShown(); }, 150)) << "stuck after " << s.driver.actions().size()
                                                                     << " actions";
    EXPECT_EQ(s.h.ErrorCount(), 0) << play::Errors(s.h);
}

// The name becomes the end of the test's name, as in ".../Milking", so it must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Steps, IcePopStartStepTest,
    ::testing::Values(StartCase{"Milking", Step::Step1Milking}, StartCase{"Harvest", Step::Step2Harvest},
                      StartCase{"AddTo", Step::Step3AddTo}, StartCase{"AddMould", Step::Step4AddMould},
                      StartCase{"Fruit", Step::Step5Fruit}, StartCase{"Stick", Step::Step6Stick},
                      StartCase{"Fridge", Step::Step7Fridge}, StartCase{"Dec", Step::Step8Dec},
                      StartCase{"Pack", Step::Step8Pack}, StartCase{"Eat", Step::Step9Eat}),
    [](const ::testing::TestParamInfo<StartCase>& i) { return std::string(i.param.name); });

TEST(IcePopStartStepTest, MouldsStartedDirectlyShowColourFive) {
    IcePopStage s(Step::Step4AddMould);
    s.h.RunFor(1.0f);
    EXPECT_EQ(s.view->numMix, "5");
    auto* juice = s.Obj("/GameView/Make/Moulds/1/Juice")->GetComponent<engine::SpriteRenderer>();
    // Checked first, because two missing sprites would compare equal below.
    ASSERT_NE(juice->sprite(), nullptr);
    EXPECT_EQ(juice->sprite(), game::BasePageManager::cachedSprite()["Make1/Atlas_boxes/boxes_juice_5"].get());
}

TEST(IcePopStartStepTest, EatStartSetsTheBarGroupSeven) {
    IcePopStage s(Step::Step9Eat);
    s.h.RunFor(1.0f);
    EXPECT_EQ(s.view->bi, 7);
}

}  // namespace
