// The cup ice cream's buttons answer a child's tap however it is made: a click
// pressed and let go within one frame, a short press and a press held for
// seconds all work the button, pressed where it is drawn; and the mixing
// machine's second valve is seen to set the machine mixing.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/testing/Harness.h"
#include "game/levels/level3/cupicecream/GameViewController1.h"
#include "tests/play/HintDriver.h"
#include "tests/play/level3/cupicecream/Level6Player.h"
#include "tests/play/PlayHelpers.h"

namespace {

using level6::CupPlayer;
using View = game::Level3::GameViewController1;

struct Press {
    const char* name;
    float seconds;  // below 0: pressed and let go in the same frame
};
constexpr Press kPresses[] = {{"click within one frame", -1}, {"0.2 s press", 0.2f}, {"3 s press", 3.0f}};

struct Button {
    const char* name;
    View::MakeStep step;
    const char* path;  // under GameView/Make
};
constexpr Button kButtons[] = {
    {"the straw's cap over the bowl", View::MakeStep::Step4Straw, "Straw/On"},
    {"the freezing mat's knob", View::MakeStep::Step7Stir, "Stir/Mat/On"},
};

TEST(Level6Tap, EachButtonAnswersAClickAShortPressAndALongPress) {
    for (const Button& b : kButtons)
        for (const Press& p : kPresses) {
            SCOPED_TRACE(std::string(b.name) + ", " + p.name);
            engine::testing::Harness h{play::GameOptions()};
            h.LoadScene("Level6");
            engine::GameObject::Find("GameView")->GetComponent<View>()->currentStep = b.step;
            engine::GameObject* on = CupPlayer::Make(b.path);
            ASSERT_TRUE(h.RunUntil([on] { return CupPlayer::Armed(on); }, 30)) << "never armed";
            h.RunFor(0.5f);
            const engine::Vector2 at = h.ScreenPointOf(on);
            playtest::HintDriver driver(h);
            ASSERT_EQ(driver.CheckPressOn(on, at, b.name), "");
            h.TouchDown(at);
            if (p.seconds >= 0) {
                h.Step();
                h.RunFor(p.seconds);
            }
            h.TouchUp(at);
            h.RunFor(0.5f);
            EXPECT_FALSE(CupPlayer::Armed(on)) << "the button did nothing";
        }
}

// Before the second valve the machine stands still; right after its tap a spoon
// is drawn turning in the machine, and it stays there while the machine shakes.
TEST(Level6Tap, TheMixingMachinesSecondValveSetsASpoonTurningInIt) {
    engine::testing::Harness h{play::GameOptions()};
    h.LoadScene("Level6");
    CupPlayer child{h};
    engine::GameObject* machine = CupPlayer::Make("Mix/MixMachine");
    ASSERT_TRUE(child.TapWhenArmed(CupPlayer::Make("Mix/MixMachine/On1")) && child.Crank()) << play::Errors(h);
    engine::GameObject* on2 = CupPlayer::Make("Mix/MixMachine/On2");
    ASSERT_TRUE(h.RunUntil([on2] { return CupPlayer::Armed(on2); }, 20));
    engine::Skeleton& sk = machine->GetComponent<engine::SkeletonAnimation>()->skeleton();
    auto spoonDrawn = [&sk] {
        engine::SkeletonSlot* s = sk.FindSlot("spoon");
        return s && s->attachment() != nullptr;
    };
    EXPECT_FALSE(spoonDrawn()) << "the machine mixes before the second valve";
    h.Tap(on2);
    h.RunFor(0.3f);
    ASSERT_TRUE(spoonDrawn()) << "the second valve's tap shows nothing in the machine";
    const float turned = sk.FindBone("spoon")->local.rotation;
    h.RunFor(0.2f);
    EXPECT_NE(sk.FindBone("spoon")->local.rotation, turned) << "the spoon stands still";
    h.RunFor(2.0f);
    EXPECT_TRUE(spoonDrawn()) << "the spoon is gone while the machine still shakes";
}

}  // namespace
