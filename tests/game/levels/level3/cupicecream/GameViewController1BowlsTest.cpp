// The mixing machine, the three bowl passes and the cup colour, in the real scene.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/anim/Armature.h"
#include "engine/render/SpriteRenderer.h"
#include "game/flow/BasePageManager.h"
#include "tests/game/levels/level3/cupicecream/GameViewController1Stage.h"

using gametest::Cup;
using gametest::CupStage;
using Step = Cup::MakeStep;

namespace {
// Gives an empty string when the object, its skeleton or a current entry on track 0 is missing, so
// a comparison fails with a readable mismatch and not with a crash.
std::string Playing(engine::GameObject* go) {
    auto* sk = go ? go->GetComponent<engine::SkeletonComponent>() : nullptr;
    auto* e = sk ? sk->state().GetCurrent(0) : nullptr;
    return e ? e->animationName() : "";
}
// Gives the index of the picture the slot shows; -1 means that it shows none. The straw must exist
// in the scene, as nothing here checks for null.
int StrawSlot(const char* slot) {
    auto* arm = CupStage::Make("Straw")->GetComponent<engine::Armature>();
    return arm->GetSlot(slot)->displayIndex();
}
engine::Sprite* SpriteOf(engine::GameObject* go) { return go->GetComponent<engine::SpriteRenderer>()->sprite(); }
// The tests compare pointers, so a match proves that the renderer holds the very picture in the
// cache and not merely one that looks the same.
engine::Sprite* Cached(const std::string& key) { return game::BasePageManager::cachedSprite()[key].get(); }
}  // namespace

// The recipe is entered once, at the mixing step, so every later step has to follow from the
// game's own changes of step.
TEST(Level3GameViewController1Test, FromTheMixingMachineThroughTheWholeRecipe) {
    CupStage s(Step::Step1Mix);
    EXPECT_TRUE(CupStage::Shown(CupStage::Make("Mix")));
    EXPECT_TRUE(s.h.Heard("vocal/39"));
    ASSERT_TRUE(s.PlayMix());
    EXPECT_TRUE(s.h.Heard("vocal/16"));
    ASSERT_TRUE(s.PlayBowlPass1());
    ASSERT_TRUE(s.PlaySelect("cup_2"));
    EXPECT_EQ(s.view->numMix, "2");
    ASSERT_TRUE(s.PlayBowlPass2());
    ASSERT_TRUE(s.PlayStraw());
    // Checked before PlayWater does anything: finishing the straw pass must bring up the water by
    // itself.
    EXPECT_TRUE(CupStage::Shown(CupStage::Make("Water")));
    ASSERT_TRUE(s.PlayWater());
    ASSERT_TRUE(s.PlayPutMat());
    ASSERT_TRUE(s.PlayFreezing());
    ASSERT_TRUE(s.PlayFruit("banana"));
    ASSERT_TRUE(s.PlayStirring());
    ASSERT_TRUE(s.PlayScoops());
    ASSERT_TRUE(s.PlayVolume());
    ASSERT_TRUE(s.PlayDecoration());
    ASSERT_TRUE(s.PlayPackage());
    EXPECT_EQ(s.Errors(), "");
}

TEST(Level3GameViewController1Test, PassOneFillsTheBowlsWithTheNumberedAnimationsThenTheColourStepHidesTheMachine) {
    CupStage s(Step::Step2Bowl);
    auto* machine = CupStage::Make("Mix/MixMachine");
    for (int bowl = 1; bowl <= 3; ++bowl) {
        // The same button serves all three bowls. Waiting until it is armed again paces the loop,
        // so no fixed delay is needed between taps.
        ASSERT_TRUE(s.TapWhenArmed(CupStage::Make("Mix/MixMachine/On3")));
        // The animation number is the bowl number plus 5: bowl 1 plays "6work", bowl 2 "7work" and
        // bowl 3 "8work".
        EXPECT_EQ(Playing(machine), std::to_string(bowl + 5) + "work");
        EXPECT_EQ(s.view->BowlCount, bowl);
    }
    ASSERT_TRUE(s.Next());
    EXPECT_FALSE(CupStage::Shown(CupStage::Make("Mix")));
    EXPECT_FALSE(CupStage::Shown(CupStage::Make("Bowl")));
    EXPECT_FALSE(CupStage::Shown(CupStage::Make("Conveyor")));
    EXPECT_TRUE(CupStage::Shown(CupStage::Make("Select")));
    // The bowls are hidden by now, but their transforms can still be read. Each must be back at x
    // = -5 with its juice shrunk to 0, because the second pass uses the same bowls again.
    for (const char* b : {"1", "2", "3"}) {
        EXPECT_EQ(CupStage::Make(std::string("Bowl/") + b)->transform()->localPosition().x, -5);
        EXPECT_EQ(CupStage::Make(std::string("Bowl/") + b + "/Juice")->transform()->localScale().x, 0);
    }
}

// Each tap of the first pass fills the bowl under the machine: the syrup has grown
// to the bowl's full measure before the bowl moves on, so a child sees the bowl
// filled by its tap and not an empty one taking its place.
TEST(Level3GameViewController1Test, EachBowlOfTheFirstPassIsFullBeforeItMovesOn) {
    CupStage s(Step::Step2Bowl);
    for (int bowl = 1; bowl <= 3; ++bowl) {
        SCOPED_TRACE("bowl " + std::to_string(bowl));
        engine::Transform* b = CupStage::Make("Bowl/" + std::to_string(bowl))->transform();
        engine::Transform* syrup = b->Find("Juice");
        ASSERT_TRUE(s.TapWhenArmed(CupStage::Make("Mix/MixMachine/On3")));
        // Taken right after the tap, while the bowl still stands under the machine. The exact
        // comparison below ends the wait on the first frame in which the bowl has moved, so the
        // syrup is measured at that moment and not after it had more time to grow.
        const float standsAt = b->localPosition().x;
        ASSERT_TRUE(s.h.RunUntil([&] { return b->localPosition().x != standsAt; }, 10)) << "the bowl never moved on";
        EXPECT_GE(syrup->localScale().x, 0.99f) << "the bowl moves on before the machine has filled it";
    }
}

TEST(Level3GameViewController1Test, TheColourIconSetsTheColourAndItsFivePicturesAndALaterIconReplacesIt) {
    CupStage s(Step::Step3Select);
    ASSERT_TRUE(s.TapBarIcon("cup_3"));
    s.h.RunFor(3);
    EXPECT_EQ(s.view->numMix, "3");
    // The number after "cup_" ends up in the picture names, so "cup_3" gives color3 and mix3.
    // Other pictures are compared after the second icon, which shows that the later choice reaches
    // them too.
    EXPECT_EQ(SpriteOf(CupStage::Make("Select/ClipColor/Color")), Cached("Dec3/cup/2/Atlas_cup/color3"));
    EXPECT_EQ(SpriteOf(CupStage::Make("Select/Blender/Bowl/Mix")), Cached("Make3/Atlas_Bowl/mix3"));
    ASSERT_TRUE(s.TapBarIcon("cup_4"));  // before the clip is tapped
    s.h.RunFor(3);
    EXPECT_EQ(s.view->numMix, "4");
    EXPECT_EQ(SpriteOf(CupStage::Make("Select/ClipColor/Color/Lid")), Cached("Dec3/cup/2/Atlas_cup/lid4"));
    EXPECT_EQ(SpriteOf(CupStage::Make("Select/Blender/Bowl/Juice")), Cached("Make3/Atlas_Bowl/juice4"));
    // No drag hint for the lid, and the blender cannot start before it is on.
    ASSERT_TRUE(s.TapWhenArmed(CupStage::Make("Select/ClipColor/On")));
    ASSERT_TRUE(s.TapWhenArmed(CupStage::Make("Select/ClipMilk/On"), 20));
    ASSERT_TRUE(s.h.RunUntil([] { return CupStage::Shown(CupStage::Tool("LidTool")); }, 10));
    // Gives a hint a full second to appear, so that its absence below means something.
    s.h.RunFor(1);
    EXPECT_FALSE(CupStage::Shown(CupStage::Obj("Canvas/HandUITip")));
    EXPECT_FALSE(CupStage::Armed(CupStage::Make("Select/Blender/On")));
    // Putting the lid on is what frees the blender: its button was not armed just above, and it
    // must become armed after this drag.
    ASSERT_TRUE(s.DragTool(CupStage::Tool("LidTool"), CupStage::Make("Select/Blender/Bowl"), 0.6f, 0));
    EXPECT_TRUE(CupStage::Shown(CupStage::Make("Select/Blender/Bowl/Lid")));
    ASSERT_TRUE(s.TapWhenArmed(CupStage::Make("Select/Blender/On")));
    // One second short of the blender's run, so a Next button here would mean that the step ended
    // early. The call to Next below waits out the rest.
    s.h.RunFor(7);
    EXPECT_FALSE(CupStage::NextOffered());  // the blender runs 8 s
    ASSERT_TRUE(s.Next());
    // Pass 2: a touch-down with the arc hint turns the pour handle upside down while it pours.
    auto* on2 = CupStage::Make("Select/Blender/On2");
    ASSERT_TRUE(s.h.RunUntil([on2] { return CupStage::Armed(on2); }, 10));
    EXPECT_TRUE(CupStage::Shown(CupStage::Obj("Canvas/ArcClickTip")));
    // Press and release are sent separately, since a plain tap would leave no moment to look at
    // the handle while it is held.
    s.h.TouchDown(s.h.ScreenPointOf(on2));
    s.h.Step(2);
    // A negative y scale is the upside-down handle; three seconds after the release it must be
    // positive again.
    EXPECT_LT(on2->transform()->localScale().y, 0);
    s.h.TouchUp(s.h.ScreenPointOf(on2));
    s.h.RunFor(3);
    EXPECT_GT(on2->transform()->localScale().y, 0);
    // The second icon's colour, 4, must carry over from the colour step into the bowls of this
    // pass.
    EXPECT_EQ(SpriteOf(CupStage::Make("Bowl/1/Mix")), Cached("Make3/Atlas_Bowl/mix4"));
    EXPECT_EQ(s.Errors(), "");
}

TEST(Level3GameViewController1Test, StrawPassWithTheDefaultColourShowsJuiceFourAndRestsAfterTheFirstBowlOnly) {
    CupStage s(Step::Step4Straw);
    EXPECT_EQ(s.view->numMixInt, 5);
    auto* straw = CupStage::Make("Straw")->GetComponent<engine::Armature>();
    ASSERT_TRUE(s.h.RunUntil([] { return CupStage::Armed(CupStage::Make("Straw/On")); }, 10));
    EXPECT_EQ(StrawSlot("juice1"), -1);  // nothing on arrival
    EXPECT_EQ(StrawSlot("1_1"), 0);
    ASSERT_TRUE(s.TapWhenArmed(CupStage::Make("Straw/On")));
    // The slot counts its pictures from 0, so the index is the colour number less one: the default
    // colour 5 shows index 4.
    EXPECT_EQ(StrawSlot("juice1"), 4);
    std::vector<std::string> rests;
    // Added after the first tap, so the list holds only animations that start from here on. It
    // records every name, and the count below picks out the rests.
    straw->onStart.AddListener([&rests](const std::string& n) { rests.push_back(n); });
    ASSERT_TRUE(s.TapWhenArmed(CupStage::Make("Straw/On"), 15));
    EXPECT_EQ(StrawSlot("1_2"), 1);
    ASSERT_TRUE(s.TapWhenArmed(CupStage::Make("Straw/On"), 15));
    ASSERT_TRUE(s.Next());
    // One vocal for the whole pass, not one for each bowl.
    EXPECT_EQ(s.Count("vocal/40"), 1);
    // "1standby" after the first bowl only: by the second bowl's exit the count reads 3.
    EXPECT_EQ(std::count(rests.begin(), rests.end(), "1standby"), 1);
    EXPECT_TRUE(CupStage::Shown(CupStage::Make("Water")));
}

TEST(Level3GameViewController1Test, AColourThatIsNotAWholeNumberIsLoggedAndTheStrawShowsNoJuice) {
    // The function given to the stage swaps the default colour for text that cannot be read as a
    // number. The error is expected as soon as the stage is built, before any tap.
    CupStage s(Step::Step4Straw, [](Cup* v) { v->numMix = "x"; });
    EXPECT_NE(s.Errors().find("Level3.GameViewController1: the cup colour \"x\" is not a whole number"),
              std::string::npos);
    EXPECT_EQ(s.view->numMixInt, 0);
    ASSERT_TRUE(s.TapWhenArmed(CupStage::Make("Straw/On"), 15));
    // A colour that cannot be read counts as 0, and 0 less one is -1, the index at which the slot
    // shows nothing.
    EXPECT_EQ(StrawSlot("juice1"), -1);
    // The first bowl was tapped above, so two taps remain. The pass must still run to its end
    // without a usable colour.
    for (int bowl = 2; bowl <= 3; ++bowl) ASSERT_TRUE(s.TapWhenArmed(CupStage::Make("Straw/On"), 15));
    ASSERT_TRUE(s.Next());  // the pass goes on to the water
    EXPECT_TRUE(CupStage::Shown(CupStage::Make("Water")));
}
