// The farm cup's frame in its real scene: the developer key, the freezing bar,
// the flavour a late start takes, and icon names that are not group_number.
#include <gtest/gtest.h>

#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "game/gameview/ProgressIndicator.h"
#include "tests/game/levels/level2/farmcup/GameViewController1Stage.h"

namespace gametest {
namespace {

using Step = FarmCup::Step;

// The time scale is static, so the release matters beyond this check: it puts the value back to 1
// for whatever runs next in the process.
TEST(Level2GameViewController1FrameTest, TheDeveloperKeyDoublesTheTimeScaleWhileHeld) {
    FarmCup s(Step::Step1Farm);
    s.h.KeyDown(engine::KeyCode::D);
    s.h.Step(1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 2);
    s.h.KeyUp(engine::KeyCode::D);
    s.h.Step(1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
}

TEST(Level2GameViewController1FrameTest, TheFreezingBarRunsOnlyOnceSetAndHidesAt99Percent) {
    FarmCup s(Step::Step1Farm);
    s.h.RunFor(2);
    EXPECT_FLOAT_EQ(s.vc->timer, 0);  // idle until the freezer box sets its length
    // Does by hand what starts a freezing: the indicator is set and shown first, then IceTime,
    // whose nonzero value sets the bar running.
    s.vc->indicator = s.Ui("OPB")->GetComponent<game::ProgressIndicator>();
    s.vc->indicator->showProgress("ice");
    s.vc->IceTime = 10;
    // 99 percent of 10 s is 9.9 s, so 9.7 s stops just short of the end and the further 0.3 s goes
    // just past it.
    s.h.RunFor(9.7f);
    EXPECT_NE(s.vc->IceTime, 0);
    EXPECT_TRUE(s.Ui("OPB/BG")->activeInHierarchy());
    s.h.RunFor(0.3f);
    EXPECT_EQ(s.vc->IceTime, 0);
    EXPECT_GE(s.vc->timer, 0.99f);
    // Kept because the last frame may overshoot 0.99 by a little; the check is that the value
    // stays put, whatever it is.
    const float reached = s.vc->timer;
    s.h.RunFor(1);
    EXPECT_FLOAT_EQ(s.vc->timer, reached);  // idle again, never reset
}

// Starting at Step9Stir2 skips the mincer, where a flavour is picked, so the second stir has to
// fall back on its default.
TEST(Level2GameViewController1FrameTest, ASecondStirWithoutAPickedFlavourUsesVanilla) {
    FarmCup s(Step::Step9Stir2);
    ASSERT_TRUE(s.TapArmed("Make/Stir2/Stir2Machine/On1"));
    ASSERT_TRUE(s.TapArmed("Make/Stir2/Stir2Machine/On2", 40));
    ASSERT_TRUE(s.Until([] { return FarmCup::Popup() != nullptr; }, 5));
    EXPECT_EQ(s.vc->useFood, "vanilla");
    EXPECT_EQ(s.vc->foodAniNum, 2);
    auto* picture = FarmCup::Popup()->transform()->Find("Container/Fruit")->gameObject()->GetComponent<engine::Image>();
    // An ASSERT, as the next line dereferences the sprite.
    ASSERT_NE(picture->sprite(), nullptr);
    EXPECT_EQ(picture->sprite()->name(), "vanilla");
    EXPECT_EQ(s.h.ErrorCount(), 0);
}

TEST(Level2GameViewController1FrameTest, AnIconNameWithoutANumberIsLoggedAndSkipped) {
    FarmCup s(Step::Step11Dec);
    ASSERT_TRUE(s.Until([&] { return s.TipShown("Bottom_Anchor/SecondBar") && !s.Blocked(); }, 20));
    auto* machine = s.vc->creamAni->transform();
    const float x = machine->localPosition().x;
    // Three ways to lack a number: no underscore, letters after it, and nothing after it.
    for (const char* name : {"cream", "cream_x", "cream_"}) {
        engine::GameObject* bad = engine::GameObject::Create(name);
        s.vc->OnChangecream(bad->transform());
        // Leaves time for a wrongly started move or blocker to show before the checks after the
        // loop.
        s.h.RunFor(1.5f);
        // The closing quote is part of the text searched for, so "cream" does not also count the
        // messages for "cream_x" and "cream_".
        EXPECT_EQ(s.h.CountLogs(std::string("Level2.GameViewController1: the icon \"") + name + "\""), 1) << name;
    }
    EXPECT_FLOAT_EQ(machine->localPosition().x, x);  // no machine moved
    EXPECT_FALSE(s.Blocked());
}

}  // namespace
}  // namespace gametest
