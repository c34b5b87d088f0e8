// The ice-pop recipe's steps in their real scene: counters, thresholds, the
// order of callbacks, what is shown and hidden, and the faults mended.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/BlockLayer.h"
#include "game/tools/CollisionTriggerTool.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "game/flow/BasePageManager.h"
#include "game/levels/level1/icepops/SwitchSlider.h"
#include "game/services/AudioManager.h"
#include "tests/play/level1/icepops/Level1Stage.h"

using engine::GameObject;
using engine::Transform;
using icepoptest::IcePopStage;
using icepoptest::Step;

namespace {

// Plays single steps of the recipe and checks what the controller counted, which sounds were heard
// and which objects are shown. Each test builds its own stage at a chosen step, lets the hint
// driver play up to a watched state, then reads the result or takes over with touches, key presses
// or direct calls to the controller's handlers. Sound counts run over the harness's whole list, so
// a later count includes what an earlier one saw. Objects are looked up by scene path, and many
// conditions wait on the controller's public counters.
const char* kPraise[] = {"vocal/goodjob", "vocal/great", "vocal/nice", "vocal/wonderful", "vocal/amazing", "vocal/cool"};

// Adds up all six clips, so a test can count praises without knowing which clip was picked.
int Praises(const IcePopStage& s) {
    int n = 0;
    for (const char* p : kPraise) n += s.Count(p);
    return n;
}

// A path that finds nothing reads as inactive, just like a hidden object. An object whose parent
// is hidden is inactive too.
bool Active(const IcePopStage& s, const std::string& path) {
    GameObject* g = s.Obj(path);
    return g && g->activeInHierarchy();
}

// The click tip alone stands for a tap; with its "Quan" child switched on it asks for a hold. The
// child must exist whenever the tip is active, as it is read without a null check.
bool HoldHintShown(const IcePopStage& s) {
    auto* tip = s.Ui()->handClickTip.get();
    return tip && tip->gameObject()->activeInHierarchy() && tip->Find("Quan")->gameObject()->activeSelf();
}

// ---- milking --------------------------------------------------------------------------------

TEST(IcePopMilkingTest, TheCowIsTappableOnlyOnceItHasWalkedIn) {
    IcePopStage s(Step::Step1Milking);
    auto* on = s.Obj("/GameView/Make/Milking/Cow/On")->GetComponent<engine::Collider2D>();
    ASSERT_TRUE(s.h.RunUntil([&] { return Active(s, "/GameView/Make/Milking"); }, 20));
    // Checked while the cow is still on its way, so that the wait below sees the collider change
    // from off to on.
    EXPECT_FALSE(on->enabled());
    ASSERT_TRUE(s.h.RunUntil([&] { return on->enabled(); }, 10));
    // Read in the frame the collider turns on: by then the cow must already stand at its resting
    // place, local x 1.
    EXPECT_NEAR(s.Obj("/GameView/Make/Milking/Cow")->transform()->localPosition().x, 1, 1e-3);
    EXPECT_TRUE(s.h.Heard("common/cow_in"));
    EXPECT_TRUE(s.h.Heard("common/cow_eat"));
}

// The zoom onto the tapped cow pushes nothing half off the screen: the bucket
// is drawn only once it has come into the close-up, and then whole.
TEST(IcePopMilkingTest, TheBucketIsNeverDrawnCutByTheScreenEdge) {
    IcePopStage s(Step::Step1Milking);
    auto* bucket = s.Obj("/GameView/Make/Milking/Bucket")->GetComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(s.PlayUntil([&] { return s.driver.actions().size() == 1; }, 30));  // the tap on the cow
    int cut = 0, whole = 0;
    // Looks at 480 steps one at a time, so a bucket cut by the edge for a single frame is still
    // counted.
    for (int i = 0; i < 60 * 8; ++i) {
        s.h.Step();
        if (!bucket->gameObject()->activeInHierarchy() || !bucket->enabled()) continue;
        if (engine::tween::IsTweening(bucket->transform())) continue;  // moving in from the side
        const engine::Vector2 lo = s.h.WorldToScreen(bucket->bounds().min());
        const engine::Vector2 hi = s.h.WorldToScreen(bucket->bounds().max());
        const float w = float(engine::Screen::width()), hgt = float(engine::Screen::height());
        // Both corners go through min and max, so the test holds whichever way the screen axes
        // run. The bucket is whole only if all four edges lie within the screen.
        const bool inside = std::min(lo.x, hi.x) >= 0 && std::max(lo.x, hi.x) <= w && std::min(lo.y, hi.y) >= 0 &&
                            std::max(lo.y, hi.y) <= hgt;
        ++(inside ? whole : cut);
    }
    EXPECT_EQ(cut, 0) << "the bucket is drawn cut by the edge of the screen";
    // Without this, a bucket that is never drawn would pass, since it gives no cut frames either.
    EXPECT_GT(whole, 0) << "the bucket never comes into the close-up";
}

// Holding fills the bucket at about 0.4 of scale a second, and the fill carries over between
// presses: 1 s gives 0.4, a pause adds nothing, and another 0.5 s brings it to 0.6.
TEST(IcePopMilkingTest, MilkGrowsWithTheTimeHeldAcrossPresses) {
    IcePopStage s(Step::Step1Milking);
    // Tap the cow by its hint; input stays blocked through the zoom and the wave.
    ASSERT_TRUE(s.PlayUntil([&] { return s.driver.actions().size() == 1; }, 30));
    EXPECT_TRUE(playtest::HintDriver::Blocked());
    ASSERT_TRUE(s.h.RunUntil([&] { return HoldHintShown(s); }, 15));
    Transform* milk = s.Obj("/GameView/Make/Milking/Bucket/Milk")->transform();
    // Read once while the hint is showing and used for both presses, so they land on the same spot
    // even if the hint moves or hides.
    const engine::Vector2 at = s.h.WorldToScreen(s.Ui()->handClickTip->position());
    s.h.RunFor(1.0f);  // the bucket settles
    s.h.TouchDown(at);
    s.h.RunFor(1.0f);
    s.h.TouchUp(at);
    s.h.Step(2);
    // The tolerance of 0.05 equals about an eighth of a second of holding, which leaves room for
    // the frames around press and release.
    EXPECT_NEAR(milk->localScale().x, 0.4f, 0.05f);
    EXPECT_NEAR(milk->localPosition().y, 0.4f, 0.05f);
    EXPECT_NEAR(milk->localPosition().z, -0.3f, 1e-4f);
    s.h.RunFor(0.5f);
    EXPECT_NEAR(milk->localScale().x, 0.4f, 0.05f);  // released: the milk waits
    s.h.TouchDown(at);
    s.h.RunFor(0.5f);
    s.h.TouchUp(at);
    s.h.Step(2);
    EXPECT_NEAR(milk->localScale().x, 0.6f, 0.05f);
    // At 0.6 the milking is not finished, so the next step must not have opened.
    EXPECT_FALSE(Active(s, "/GameView/Make/Harvest"));
}

// ---- sugar cane -----------------------------------------------------------------------------

TEST(IcePopHarvestTest, ThreeCutsTenPiecesAndThreeFeedsLeadToTheCooking) {
    IcePopStage s(Step::Step2Harvest);
    ASSERT_TRUE(s.PlayUntil([&] { return Active(s, "/GameView/Make/AddTo"); }, 150));
    EXPECT_EQ(s.Count("common/drop_Harvest"), 3);  // at the 20th, 40th and 60th hover
    // A lower bound only: the third drop needs 60 hovers, and the counter may stand higher by the
    // time the cooking opens.
    EXPECT_GE(s.view->counterHover, 60);
    EXPECT_EQ(s.view->stickSmallCount, 10);
    EXPECT_EQ(s.Count("common/peel"), 6);
    EXPECT_EQ(s.Count("common/handle"), 3);
    EXPECT_NEAR(s.Obj("/GameView/Make/Harvest/Salver/Sugar")->transform()->localScale().x, 0.99f, 0.01f);
    EXPECT_FALSE(Active(s, "/GameView/Make/Harvest"));
    EXPECT_EQ(s.h.ErrorCount(), 0);
}

// The tap comes while the press is still in its standby animation. The end of "2work" must then be
// handled once, moving the counter to 2, and its handler must be gone afterwards.
TEST(IcePopHarvestTest, PressTappedDuringItsStandbyRunsEachCallbackOnce) {
    IcePopStage s(Step::Step2Harvest);
    auto* press = s.Obj("/GameView/Make/Harvest/MachineSugar")->GetComponent<engine::SkeletonComponent>();
    // Up to the press: the pile is fed by its hint, and the press's arc hint comes up
    // while it still plays "3standby".
    ASSERT_TRUE(s.PlayUntil([&] { return s.Ui()->arcClickTip->gameObject()->activeInHierarchy(); }, 150));
    Transform* pile = s.Obj("/GameView/Make/Harvest/Pile")->transform();
    for (int i = 0; i < pile->childCount(); ++i)  // a piece on its way: nothing else can be fed
        EXPECT_FALSE(pile->GetChild(i)->gameObject()->GetComponent<engine::Collider2D>()->enabled());
    // Clears what was logged on the way here, so the counts below start from the tap.
    s.h.ClearLogs();
    // Goes through real touch input at the spot the hint shows, not through a handler, so
    // colliders and input blocking take part.
    s.h.TapScreen(s.h.WorldToScreen(s.Ui()->arcClickTip->position()));
    s.h.RunFor(3.0f);
    EXPECT_EQ(s.h.CountLogs("remove: 2work"), 1);
    EXPECT_EQ(s.view->counterInt, 2);
    // The powder sound must have stopped by now, not be left playing after the work is done.
    EXPECT_FALSE(game::AudioManager::Instance()->GetMusicByPath("common/add_powder"));
    s.h.RunFor(3.0f);
    EXPECT_EQ(s.h.CountLogs("remove: 2work"), 1);  // no second run at a later completion
    (void)press;
}

// ---- moulds -----------------------------------------------------------------------------------

TEST(IcePopMouldsTest, PraiseFollowsTheSecondAndThirdMouldOnly) {
    IcePopStage s(Step::Step4AddMould);
    // The counter reaches 2 once the first mould is done, and no praise may have been given by
    // then. The total of 2 at Next therefore belongs to the second and third moulds.
    ASSERT_TRUE(s.PlayUntil([&] { return s.view->counterInt == 2; }, 60));
    EXPECT_EQ(Praises(s), 0);
    ASSERT_TRUE(s.PlayUntil([&] { return s.NextShown(); }, 60));
    EXPECT_EQ(Praises(s), 2);
    EXPECT_TRUE(s.h.Heard("vocal/13"));
    for (int n = 1; n <= 3; ++n)
        EXPECT_NEAR(s.Obj("/GameView/Make/Moulds/" + std::to_string(n) + "/Juice")->transform()->localScale().y, 1, 1e-3);
}

// ---- fruit ------------------------------------------------------------------------------------

TEST(IcePopFruitTest, TheKnifeKeepsNoTargetOfAFruitThatIsGone) {
    IcePopStage s(Step::Step5Fruit);
    auto* knife = s.Obj("/Canvas/Tools/KnifeTool")->GetComponent<game::CollisionTriggerTool>();
    ASSERT_TRUE(s.PlayUntil([&] { return s.view->counterInt == 2; }, 90));
    EXPECT_EQ(s.view->counterHover, 80);
    EXPECT_EQ(s.view->fruitArray[1], "Banana");
    // The cut fruit is remembered in two places, the view's pointer and the knife's list of
    // touched colliders. Both must be empty, or the knife would still have a target that is no
    // longer there.
    EXPECT_EQ(s.view->cutFruit.get(), nullptr);
    EXPECT_EQ(knife->GetCollidersCount(), 0);
    // Plate numbers match the indexes of fruitArray: entry 1 and the first child of plate 1 name
    // the same fruit.
    EXPECT_EQ(s.Obj("/GameView/Make/Plates/1")->transform()->GetChild(0)->gameObject()->name(), "Banana");
}

TEST(IcePopFruitTest, AFruitOtherThanTheThreeNamedGetsCodeThree) {
    IcePopStage s(Step::Step5Fruit);
    GameObject* kiwi = s.Obj("/Canvas/Bottom_Anchor/SecondIcons/Fruit/KiwiFruit");
    // An icon whose grandparent is "Content" has been moved out of SecondIcons into the scrolling
    // bar, so the bar is filled and a choice can be made.
    ASSERT_TRUE(s.h.RunUntil([&] { return kiwi->transform()->parent()->parent()->gameObject()->name() == "Content"; }, 30));
    // Calls the handler directly, so the test picks the kiwi whatever fruit the hint points to.
    s.view->OnChangeFruit(kiwi->transform());
    EXPECT_EQ(s.view->fruitArray[1], "KiwiFruit");
    EXPECT_EQ(s.Obj("/GameView/SellEat/Ice1")->transform()->GetChild(1)->gameObject()->name(), "3");
    EXPECT_EQ(s.view->popSicleList[1], "4");  // colour 5, less one
}

// ---- sticks -----------------------------------------------------------------------------------

TEST(IcePopSticksTest, StickTapsWaitUntilTheMouldHasArrived) {
    IcePopStage s(Step::Step6Stick);
    GameObject* other = s.Obj("/Canvas/Bottom_Anchor/SecondIcons/stick/stick_9");
    ASSERT_TRUE(s.PlayUntil([&] { return s.view->counterInt == 2; }, 60));
    // The bar stays open while mould 2 rides in: a tap now dresses nothing.
    auto* mould2 = s.Obj("/GameView/Make/Moulds/2")->transform();
    // Makes sure the mould really is still on its way; if it had already arrived, the early tap
    // below would prove nothing.
    ASSERT_GT(std::fabs(mould2->localPosition().x), 0.5f);
    s.view->OnChangestick(other->transform());
    // The early tap must leave no trace: the entry keeps its earlier stick_7, the mould gets no
    // sprite, and input is not blocked.
    EXPECT_EQ(s.view->stickArray[2], "stick_7");
    EXPECT_EQ(s.Obj("/GameView/Make/Moulds/2/Stick")->GetComponent<engine::SpriteRenderer>()->sprite(), nullptr);
    EXPECT_FALSE(playtest::HintDriver::Blocked());
    ASSERT_TRUE(s.h.RunUntil([&] { return std::fabs(mould2->localPosition().x) < 1e-3f; }, 5));
    s.h.Step(2);
    s.view->OnChangestick(other->transform());
    // The choice is noted at once, but it is written to the mould's entry only later, so that
    // entry is read after another 1.5 s.
    EXPECT_EQ(s.view->strStick, "stick_9");
    s.h.RunFor(1.5f);
    EXPECT_EQ(s.view->stickArray[2], "stick_9");
    EXPECT_EQ(s.Count("common/longaward12"), 0);  // only the third stick closes the bar
}

// ---- fridge -----------------------------------------------------------------------------------

TEST(IcePopFridgeTest, PraiseAfterTheFirstAndThirdMouldAndThreeBlocksKnockedOff) {
    IcePopStage s(Step::Step7Fridge);
    // Both praises must already have been given when "vocal/16" is heard, before the test plays on
    // to Next.
    ASSERT_TRUE(s.PlayUntil([&] { return s.Count("vocal/16") == 1; }, 60));
    EXPECT_EQ(Praises(s), 2);
    ASSERT_TRUE(s.PlayUntil([&] { return s.NextShown(); }, 90));
    EXPECT_EQ(s.Count("common/hitice"), 3);
    for (int n = 1; n <= 3; ++n) EXPECT_FALSE(Active(s, "/GameView/Make/Fridge/Ice/" + std::to_string(n)));
    EXPECT_TRUE(Active(s, "/GameView/Make/Fridge/Black"));
}

// ---- wrap and seal ------------------------------------------------------------------------------

TEST(IcePopPackTest, ThreePopsWrappedThenSealedWithTheirSticks) {
    IcePopStage s(Step::Step8Pack);
    ASSERT_TRUE(s.PlayUntil([&] { return s.NextShown(); }, 90));
    EXPECT_EQ(s.Count("vocal/17"), 1);
    EXPECT_EQ(s.Count("common/paper"), 3);
    EXPECT_TRUE(Active(s, "/GameView/Make/Pack/Paper2"));
    // The first Next ends only the wrapping. The driver plays on from there through the sealing
    // until the decoration scene opens.
    ASSERT_TRUE(s.PlayUntil([&] { return Active(s, "/GameView/Dec"); }, 120));
    EXPECT_EQ(s.Count("common/machine_sticker"), 3);
    auto* rod3 = s.Obj("/GameView/SellEat/Ice3/Rod")->GetComponent<engine::SpriteRenderer>();
    // Starting here skips the choosing of sticks, so stick_8 on the third pop must come from what
    // a direct start fills in.
    EXPECT_EQ(rod3->sprite(), game::BasePageManager::cachedSprite()["Dec1/stick/1/Atlas_stick/stick_8"].get());
}

// ---- decoration -------------------------------------------------------------------------------

TEST(IcePopDecorationTest, FigureGroupOffersNextOnlyAfterAChoiceEvenTheNoneIcon) {
    IcePopStage s(Step::Step8Dec);
    GameObject* none = s.Obj("/Canvas/Bottom_Anchor/SecondIcons/figure/figure_0");
    ASSERT_TRUE(s.h.RunUntil([&] { return none->transform()->parent()->parent()->gameObject()->name() == "Content"; }, 30));
    // Waits two seconds with no choice made, so that a Next button which merely comes late would
    // be caught.
    s.h.RunFor(2.0f);
    EXPECT_FALSE(s.NextShown());
    EXPECT_TRUE(s.h.Heard("common/dec1"));
    s.view->OnChangefigure(none->transform());
    ASSERT_TRUE(s.h.RunUntil([&] { return s.NextShown(); }, 3));
    // The none icon counts as a choice and brings Next, yet it leaves the figure without a sprite.
    EXPECT_EQ(s.Obj("/GameView/Make/Pack/Paper4/Figure")->GetComponent<engine::SpriteRenderer>()->sprite(), nullptr);
}

}  // namespace

namespace {

// ---- frame and cooking ------------------------------------------------------------------------

TEST(IcePopControllerTest, HoldingDDoublesTheGameSpeedUntilRelease) {
    IcePopStage s(Step::Step1Milking);
    s.h.Step(2);
    s.h.KeyDown(engine::KeyCode::D);
    s.h.Step(2);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 2);
    // Ten more frames with the key held must leave the speed at 2. Doubling it again in each frame
    // would give 4, 8 and so on.
    s.h.Step(10);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 2);
    s.h.KeyUp(engine::KeyCode::D);
    s.h.Step(2);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
}

TEST(IcePopCookingTest, TheSwitchFollowsItsSliderAndThrowsAtExactlyOne) {
    IcePopStage s(Step::Step3AddTo);
    // The flag is true while the switch waits for its slider; it must survive half a turn and a
    // touch elsewhere, and fall only when the value reaches 1.
    ASSERT_TRUE(s.PlayUntil([&] { return s.view->guoSwithchBool; }, 90));
    auto* slider = s.Obj("/Canvas/Tools/GuoSwitch")->GetComponent<Level1::SwitchSlider>();
    auto* fill = s.Obj("/Canvas/Tools/GuoSwitch/Fill")->GetComponent<engine::Image>();
    EXPECT_TRUE(slider->handleImage()->raycastTarget());
    // Writes the value directly instead of dragging; the fill picture copies it on the next frame,
    // so 0.5 shows half full.
    slider->value = 0.5f;
    s.h.Step();
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.5f);
    // A touch hides the moving hand; its release shows it again, from the handle to the end.
    const engine::Vector2 away = s.h.WorldToScreen({-3, 4, 0});
    // The touch lies away from the slider, so it changes the hint hand but not the slider's value.
    s.h.TouchDown(away);
    s.h.Step(2);
    EXPECT_FALSE(s.Ui()->handTip->gameObject()->activeSelf());
    s.h.TouchUp(away);
    s.h.Step(2);
    EXPECT_TRUE(s.Ui()->handTip->gameObject()->activeSelf());
    EXPECT_TRUE(s.view->guoSwithchBool);
    slider->value = 1;
    s.h.Step(2);
    EXPECT_FALSE(s.view->guoSwithchBool);
    EXPECT_TRUE(Active(s, "/GameView/Make/AddTo/Guo/Switch"));
    EXPECT_FALSE(Active(s, "/Canvas/Tools/GuoSwitch"));
    // The pot's sound must be playing once the switch has been thrown.
    EXPECT_TRUE(game::AudioManager::Instance()->GetMusicByPath("common/guo"));
    EXPECT_EQ(Praises(s), 1);
}

TEST(IcePopCookingTest, TheColourIconNamesTheColourAndTheMachineRunsAtOneAndAHalf) {
    IcePopStage s(Step::Step3AddTo);
    GameObject* icon = s.Obj("/Canvas/Bottom_Anchor/SecondIcons/cup/cup_3");
    ASSERT_TRUE(s.PlayUntil([&] { return icon->transform()->parent()->parent()->gameObject()->name() == "Content"; }, 120));
    s.h.RunFor(1.5f);
    // The number at the end of the icon's name becomes the colour: cup_3 gives numMix "3" and the
    // sprite lid_3.
    s.view->OnChangecup(icon->transform());
    EXPECT_EQ(s.view->numMix, "3");
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.5f);
    EXPECT_TRUE(playtest::HintDriver::Blocked());
    // The 5 in this path belongs to the scene object, not to the chosen colour; the same lid is
    // given the sprite of colour 3.
    auto* lid = s.Obj("/GameView/Make/AddTo/Color/5/Lid")->GetComponent<engine::SpriteRenderer>();
    EXPECT_EQ(lid->sprite(), game::BasePageManager::cachedSprite()["Make1/Atlas_cup/lid_3"].get());
    // The faster speed lasts only while the machine runs, so the return to 1 marks its end.
    ASSERT_TRUE(s.h.RunUntil([] { return engine::Time::timeScale() == 1; }, 5));
    EXPECT_TRUE(s.Ui()->handClickTip->gameObject()->activeSelf());  // the lid waits for its tap
}

}  // namespace

namespace {

TEST(IcePopDecorationTest, FruitCopiesStopAtTenAndTheNoneIconClearsThem) {
    IcePopStage s(Step::Step9Eat);
    GameObject* icon = s.Obj("/Canvas/Bottom_Anchor/SecondIcons/fruit/fruit_1");
    GameObject* none = s.Obj("/Canvas/Bottom_Anchor/SecondIcons/fruit/fruit_0");
    // A start at the eating step opens bar group 7, so the driver has to play on until group 8 is
    // set and the fruit icons have been moved into the bar.
    ASSERT_TRUE(s.PlayUntil([&] { return s.view->bi == 8 && icon->transform()->parent()->parent()->gameObject()->name() == "Content"; }, 120));
    Transform* holder = s.Obj("/GameView/SellEat/Fruit")->transform();
    const int before = holder->childCount();
    for (int i = 0; i < 12; ++i) {
        s.view->OnChangefruit(icon->transform());
        s.h.Step();
    }
    // Twelve choices are two more than the limit. Starting from 1 copy, nine are added and the
    // last three add nothing, giving 10; a holder that already had more than ten would keep its
    // number.
    EXPECT_EQ(holder->childCount(), std::max(before, 10));
    s.h.RunFor(1.0f);
    EXPECT_TRUE(s.NextShown());
    s.view->OnChangefruit(none->transform());
    // Gives the removed copies time to leave the holder before they are counted.
    s.h.Step(2);
    EXPECT_EQ(holder->childCount(), 0);
    EXPECT_EQ(s.h.ErrorCount(), 0);
}

}  // namespace
