// The frame of the level-3 cup recipe: every entry of the step table starts its
// step and reaches that step's next Next; a value outside the table stays idle;
// the developer key and the mat's freezing bar.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "game/gameview/ProgressIndicator.h"
#include "tests/game/levels/level3/cupicecream/GameViewController1Stage.h"

using gametest::Cup;
using gametest::CupStage;
using Step = Cup::MakeStep;

namespace {

struct EntryCase {
    Step step;
    const char* shown;  // the stage object the entry shows
    bool (*play)(CupStage&);
};
// Test listings name the case, not its bytes.
inline void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.shown; }

const EntryCase kEntries[] = {
    {Step::Step1Mix, "GameView/Make/Mix", [](CupStage& s) { return s.PlayMix(); }},
    {Step::Step2Bowl, "GameView/Make/Bowl", [](CupStage& s) { return s.PlayBowlPass1(); }},
    {Step::Step3Select, "GameView/Make/Select", [](CupStage& s) { return s.PlaySelect("cup_3"); }},
    {Step::Step4Straw, "GameView/Make/Bowl", [](CupStage& s) { return s.PlayStraw(); }},
    {Step::Step5Water, "GameView/Make/Water", [](CupStage& s) { return s.PlayWater(); }},
    {Step::Step6PutMat, "GameView/Make/PutMat", [](CupStage& s) { return s.PlayPutMat(); }},
    {Step::Step7Stir, "GameView/Make/Stir", [](CupStage& s) {
         return s.PlayFreezing() && s.PlayFruit("banana");  // the topping's cut ends with Next
     }},
    {Step::Step8FruitSelect, "GameView/Make/Stir/FruitSelect",
     [](CupStage& s) { return s.PlayFruit("grapes") && s.PlayStirring(); }},
    {Step::Step9Shovel, "GameView/Make/Shovel", [](CupStage& s) { return s.PlayScoops(); }},
    {Step::Step11Dec, "GameView/Dec", [](CupStage& s) { return s.TapBarIcon("cream_1") && s.Next(); }},
};

}  // namespace

class Level3GameViewController1EntryTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(Level3GameViewController1EntryTest, StartsThereAndReachesItsNextNext) {
    const EntryCase& c = GetParam();
    CupStage s(c.step);
    EXPECT_TRUE(CupStage::Shown(CupStage::Obj(c.shown))) << c.shown;
    EXPECT_TRUE(c.play(s));
    EXPECT_EQ(s.Errors(), "");
}

INSTANTIATE_TEST_SUITE_P(EveryEntry, Level3GameViewController1EntryTest, ::testing::ValuesIn(kEntries));

TEST(Level3GameViewController1Test, TheLastEntryGoesStraightToTheTruckAndAnEntryOutsideTheTableStaysIdle) {
    {
        CupStage s(Step::Step12Eat);
        EXPECT_TRUE(s.h.RunUntil([] { return CupStage::Shown(CupStage::Obj("GameView/TransportCar")); }, 5));
        EXPECT_FALSE(CupStage::Shown(CupStage::Obj("GameView/Make/Mix")));
    }
    {
        CupStage s(static_cast<Step>(11));
        EXPECT_TRUE(s.view->cup);  // the stage is found
        s.h.RunFor(5);
        for (const char* stage : {"Mix", "Bowl", "Select", "Water", "PutMat", "Stir", "Shovel"})
            EXPECT_FALSE(CupStage::Shown(CupStage::Make(stage))) << stage;
        EXPECT_FALSE(CupStage::Shown(CupStage::Obj("GameView/TransportCar")));
        EXPECT_FALSE(CupStage::NextOffered());
        EXPECT_EQ(s.Errors(), "");
    }
}

TEST(Level3GameViewController1Test, TheMatBarFillsInEightSecondsOfGameTimeOnceAndTheKeyDHalvesIt) {
    CupStage s(Step::Step7Stir);
    ASSERT_TRUE(s.TapWhenArmed(CupStage::Make("Stir/Mat/On")));
    EXPECT_EQ(s.view->matIceTime, 8);
    s.h.RunFor(3.9f);
    EXPECT_NEAR(s.view->timer, 4.4f / 8, 0.06f);  // the tap loop waited half a second
    s.h.KeyDown(engine::KeyCode::D);
    s.h.Step(1);
    EXPECT_EQ(engine::Time::timeScale(), 2);
    s.h.RunFor(1.8f);  // 3.6 s of game time
    EXPECT_EQ(s.view->matIceTime, 0);
    EXPECT_GE(s.view->timer, 0.999f);
    EXPECT_LT(s.view->timer, 1.05f);
    s.h.KeyUp(engine::KeyCode::D);
    s.h.Step(1);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    const float stopped = s.view->timer;
    s.h.RunFor(2);
    EXPECT_EQ(s.view->timer, stopped);  // never starts again
    // Releasing D always restores the normal speed.
    engine::Time::timeScale(0.5f);
    s.h.KeyDown(engine::KeyCode::D);
    s.h.Step(1);
    s.h.KeyUp(engine::KeyCode::D);
    s.h.Step(1);
    EXPECT_EQ(engine::Time::timeScale(), 1);
}
