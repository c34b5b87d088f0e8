/*
 * Runs the drinking and tilting tools with simulated touches and accelerometer values, one frame
 * at a time. Drinking has two separate paths: holding the straw counts frames up to a finished
 * sip, and a finger held over the cup lowers the liquid surface until the cup is empty. The
 * tilting tool turns its target towards an end angle, either by gravity or, after a tap, by
 * itself, and reports the finish once. Start values are set before the first step, because the
 * components take them up there.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Selectable.h"
#include "game/services/DisplaySpriteFrames.h"
#include "game/services/Messenger.h"
#include "game/tools/DrinkTools.h"
#include "game/tools/TouchComponents.h"
#include "tests/game/tools/GadgetTestKit.h"

using engine::GameObject;
using engine::Vector3;

namespace {

class TapTODrinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* clip : {"vocal/taptodrink", "vocal/drinkagain", "UI/drinkwater2", "sd/drinkwater2"})
            h.AddClip(clip, 0.2f);
        gadgettest::MakeCamera();
        auto* straw = gadgettest::MakeUI("Straw");
        touch = straw->AddComponent<game::UITouchScale>();
        drink = straw->AddComponent<game::TapTODrink>();
        auto* surface = GameObject::Create("Surface");
        drink->moveTarget = surface->transform();
        auto* hint = GameObject::Create("StrawHint");
        drink->drinkTool = hint->AddComponent<game::DisplaySpriteFrames>();
        hint->SetActive(false);
        handTip = GameObject::Create("HandTip");
        drink->handClickTip = handTip;
        again = GameObject::Create("DrinkAgain");
        // The drink-again button starts at zero size and disabled, so the cup test can tell that
        // emptying the cup made it grow and switched it on.
        again->transform()->localScale({0, 0, 0});
        againButton = again->AddComponent<engine::Button>();
        againButton->enabled(false);
        auto* againPic = GameObject::Create("Pic");
        againPic->transform()->SetParent(again->transform(), false);
        againFrames = againPic->AddComponent<game::DisplaySpriteFrames>();
        drink->DrinkAgain = again->transform();
        h.Step();
        drink->SetDrinkTool();
    }
    engine::testing::Harness h;
    game::UITouchScale* touch = nullptr;
    game::TapTODrink* drink = nullptr;
    GameObject* handTip = nullptr;
    GameObject* again = nullptr;
    engine::Button* againButton = nullptr;
    game::DisplaySpriteFrames* againFrames = nullptr;
};

TEST_F(TapTODrinkTest, ShowUIOffersTheStrawWithAPulse) {
    drink->ShowUI();
    EXPECT_TRUE(h.Heard("vocal/taptodrink"));
    EXPECT_TRUE(drink->drinkTool->gameObject()->activeSelf());
    // After one second the hint is near scale 70, and a second later it is above 75, so the scale
    // must still be changing after it has appeared.
    h.RunFor(1.0f);
    EXPECT_NEAR(drink->drinkTool->transform()->localScale().x, 70.0f, 0.6f);
    h.RunFor(1.0f);
    EXPECT_GT(drink->drinkTool->transform()->localScale().x, 75.0f);
}

TEST_F(TapTODrinkTest, HoldingTheStrawFinishesASipAfter201Frames) {
    touch->onTouchDown.Invoke();
    EXPECT_TRUE(drink->isdrinking);
    // The count must pass 200, so frame 200 is still drinking and frame 201 ends the sip. The
    // counter then returns to zero, ready for another one, although the straw was never released.
    h.Step(200);
    EXPECT_TRUE(drink->isdrinking);
    EXPECT_FALSE(h.Heard("vocal/drinkagain"));
    h.Step();
    EXPECT_FALSE(drink->isdrinking);
    EXPECT_FLOAT_EQ(drink->drinknum, 0.0f);
    EXPECT_TRUE(h.Heard("UI/drinkwater2"));
    EXPECT_TRUE(h.Heard("vocal/drinkagain"));
    EXPECT_TRUE(drink->drinkTool->gameObject()->activeSelf());
    EXPECT_EQ(drink->drinkTool->displayIndex, 1);
    // No game view here to hear "DrinkCallBack": said in the log, nothing breaks.
    EXPECT_TRUE(h.HasLog("DrinkCallBack"));
}

TEST_F(TapTODrinkTest, ReleasingStopsTheDrinking) {
    touch->onTouchDown.Invoke();
    h.Step(10);
    touch->onTouchUp.Invoke();
    EXPECT_FALSE(drink->isdrinking);
    // Letting go keeps the amount drunk so far; it neither grows nor resets while the straw is
    // released.
    float n = drink->drinknum;
    h.Step(10);
    EXPECT_FLOAT_EQ(drink->drinknum, n);
}

// Lowering needs both a finger on the screen and a preceding OnCupTop. The surface sinks 0.02 a
// frame, so ten frames give -0.2 and the empty mark of -4 takes about 200 frames in all.
TEST_F(TapTODrinkTest, CupEmptiesOnlyWhileTheFingerIsHeldOverIt) {
    engine::Vector2 finger = h.WorldToScreen(Vector3{0, 0, 0});
    h.TouchDown(finger);
    h.Step();
    h.Step(10);
    EXPECT_FLOAT_EQ(drink->moveTarget->localPosition().y, 0.0f);  // not over the cup yet
    drink->OnCupTop();
    EXPECT_FALSE(handTip->activeSelf());
    h.Step(10);
    EXPECT_NEAR(drink->moveTarget->localPosition().y, -0.2f, 1e-4f);
    h.TouchUp(finger);
    h.Step();
    EXPECT_FALSE(drink->inZone);
    float y = drink->moveTarget->localPosition().y;
    h.TouchDown(finger);
    h.Step(10);
    EXPECT_FLOAT_EQ(drink->moveTarget->localPosition().y, y);  // lifting the finger ended the zone

    // The finger is still down from the last touch, but the zone was closed by the release before
    // it and has to be entered again.
    drink->OnCupTop();
    ASSERT_TRUE(h.RunUntil([&] { return drink->moveTarget->localPosition().y <= -4.0f; }, 5.0f));
    EXPECT_FALSE(drink->inZone);
    EXPECT_EQ(againFrames->displayIndex, 1);
    // Time for the button to grow from 0 to full size before its scale is checked.
    h.RunFor(0.6f);
    EXPECT_TRUE(h.Heard("sd/drinkwater2"));
    EXPECT_NEAR(again->transform()->localScale().x, 1.0f, 1e-4f);
    EXPECT_TRUE(againButton->enabled());
    EXPECT_FALSE(drink->gameObject()->activeSelf());
}

// ---------------------------------------------------------------- GravityLeanTool

class GravityLeanToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::Messenger::AddListener<Vector3, bool>("EVENT_SHOW_LEAN", game::Callback<Vector3, bool>(this, [this](Vector3, bool right) {
            ++shows;
            lastRight = right;
        }));
        game::Messenger::AddListener<>("EVENT_HIDE_LEAN", game::Callback<>(this, [this] { ++hides; }));
    }
    // The end angle is assigned before the step, since startup converts it into the 0 to 360
    // range: -30 becomes 330.
    game::GravityLeanTool* Make(float endAngle) {
        auto* go = GameObject::Create("Bottle");
        go->AddComponent<engine::BoxCollider2D>();
        touch = go->AddComponent<game::SpriteTouch>();
        auto* lean = go->AddComponent<game::GravityLeanTool>();
        lean->endEulerAngles = endAngle;
        lean->onFinished.AddListener(std::function<void()>([this] { ++finished; }));
        h.Step();
        return lean;
    }
    // Angles read back lie between 0 and 360, so a turn of 30 degrees to the right shows as 330
    // and not as -30.
    float Z(game::GravityLeanTool* lean) { return lean->target->localEulerAngles().z; }
    engine::testing::Harness h;
    game::SpriteTouch* touch = nullptr;
    int shows = 0, hides = 0, finished = 0;
    bool lastRight = false;
};

TEST_F(GravityLeanToolTest, TiltTurnsOnlyTheRightWayAndFinishesOnce) {
    auto* lean = Make(-30);
    EXPECT_FLOAT_EQ(lean->_endEulerAngles, 330.0f);
    lean->begin();
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(lastRight);
    engine::Input::FeedAcceleration({-0.5f, 0, 0});  // wrong way
    h.Step(30);
    EXPECT_NEAR(Z(lean), 0.0f, 1e-3f);
    engine::Input::FeedAcceleration({0.05f, 0, 0});  // too small
    h.Step(30);
    EXPECT_NEAR(Z(lean), 0.0f, 1e-3f);
    engine::Input::FeedAcceleration({0.5f, 0, 0});
    ASSERT_TRUE(h.RunUntil([&] { return finished > 0; }, 2.0f));
    EXPECT_NEAR(Z(lean), 330.0f, 1.0f);
    EXPECT_FALSE(lean->_enableRotate);
    EXPECT_GE(hides, 1);
    // The same tilt is still being fed in, so a tool that went on turning or reporting would raise
    // the count above one.
    h.Step(30);
    EXPECT_EQ(finished, 1);
}

TEST_F(GravityLeanToolTest, TapSwitchesToTheAutomaticTurnTheShorterWay) {
    auto* lean = Make(-30);
    lean->begin();
    touch->onDown().Invoke();
    EXPECT_FALSE(lean->_enableRotate);
    EXPECT_TRUE(lean->_isManualTrigger);
    // At 5 degrees a frame the first step goes from 0 to 355. Going up instead would show 5 and
    // fail the check.
    h.Step();
    EXPECT_GT(Z(lean), 300.0f);  // turned through 360, not up through 180
    ASSERT_TRUE(h.RunUntil([&] { return finished > 0; }, 1.0f));
    EXPECT_NEAR(Z(lean), 330.0f, 2.0f);
    EXPECT_FALSE(lean->_isManualTrigger);
}

TEST_F(GravityLeanToolTest, AutomaticTurnLandsEvenWhenAStepWouldJumpTheWindow) {
    // 5 degrees a frame against a 4-degree window: 12.5 is reached from 10 by a short last step.
    auto* lean = Make(12.5f);
    // Full steps would visit 10 and then 15, both 2.5 away from the goal while the window reaches
    // only 2 to either side. Without the shortened step the turn would run past the goal.
    lean->manualTrigger();
    ASSERT_TRUE(h.RunUntil([&] { return finished > 0; }, 1.0f));
    EXPECT_NEAR(Z(lean), 12.5f, 2.0f);
}

}  // namespace
