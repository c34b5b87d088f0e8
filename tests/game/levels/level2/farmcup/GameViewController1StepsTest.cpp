// What a child notices in each step of the farm cup, in its real scene: inputs
// that count only when armed, sounds in their order, pictures that follow the
// flavour, decorations that come and go, the freezer, the package and the eat hook.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/anim/Skeleton.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/gameview/ProgressIndicator.h"
#include "game/services/DisplaySpriteFrames.h"
#include "tests/game/levels/level2/farmcup/GameViewController1Stage.h"

namespace gametest {
namespace {

using Step = FarmCup::Step;

std::vector<std::string> Heard(const FarmCup& s, const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& r : s.h.sounds())
        if (r.name.rfind(prefix, 0) == 0) out.push_back(r.name);
    return out;
}

std::string SpriteOf(const FarmCup& s, const std::string& path) {
    auto* sr = s.Find(path)->GetComponent<engine::SpriteRenderer>();
    return sr && sr->sprite() ? sr->sprite()->name() : "";
}

std::string SlotShows(engine::SkeletonComponent* sk, const std::string& slot) {
    auto* sl = sk->skeleton().FindSlot(slot);
    return sl && sl->attachment() ? sl->attachment()->name : "";
}

TEST(Level2GameViewController1StepsTest, FarmTakesItsTapAfterFourSecondsAndThePipesInAnyOrder) {
    FarmCup s(Step::Step1Farm);
    s.h.RunFor(2);
    EXPECT_FALSE(s.Armed("Make/Farm/Click"));
    s.h.Tap(s.Find("Make/Farm/Click"));
    s.h.Step(2);
    EXPECT_FALSE(s.h.Heard("sound/cow"));
    ASSERT_TRUE(s.TapArmed("Make/Farm/Click"));
    ASSERT_TRUE(s.Until([&] { return s.Shown("Make/CowWork"); }, 15));
    const std::string pipes = "Make/CowWork/Pipe/PipeSmall/";
    ASSERT_TRUE(s.DragArmed(pipes + "3", "Make/CowWork/Cow/Hover"));
    ASSERT_TRUE(s.DragArmed(pipes + "1", "Make/CowWork/Cow/Hover"));
    EXPECT_FALSE(s.Armed("Make/CowWork/Pipe/Pipe/On"));  // only the third pipe arms the switch
    ASSERT_TRUE(s.DragArmed(pipes + "2", "Make/CowWork/Cow/Hover"));
    EXPECT_EQ(Heard(s, "sound/milktub"), (std::vector<std::string>{"sound/milktub1", "sound/milktub2", "sound/milktub3"}));
    for (const char* slot : {"1", "2", "3"}) EXPECT_EQ(s.vc->pipe->GetSlot(slot)->displayIndex(), 0) << slot;
    ASSERT_TRUE(s.TapArmed("Make/CowWork/Pipe/Pipe/On"));
    EXPECT_EQ(s.vc->pipe->GetSlot("on_off")->displayIndex(), 1);
    s.h.RunFor(1);
    EXPECT_FALSE(s.Armed("Make/CowWork/Pipe/Pipe/On"));  // a second tap during milking does nothing
}

// The drag hint points from the first cup only: each cup after it is shown by a
// glow, and each goes onto a teat of its own, whose place is drawn faintly until then.
TEST(Level2GameViewController1StepsTest, EachCupHasItsOwnTeatAndTheNextCupGlows) {
    FarmCup s(Step::Step1Farm);
    ASSERT_TRUE(s.TapArmed("Make/Farm/Click", 10));
    const std::string pipes = "Make/CowWork/Pipe/PipeSmall/", hover = "Make/CowWork/Cow/Hover";
    const std::string teats = "Make/CowWork/Teats/";
    ASSERT_TRUE(s.Until([&] { return s.Armed(pipes + "1"); }, 20));
    for (const char* t : {"1", "2", "3"}) EXPECT_TRUE(s.Shown(teats + t)) << t;
    EXPECT_FALSE(s.Shown(pipes + "1/Glow"));  // the first cup has the hint hand
    ASSERT_TRUE(s.DragArmed(pipes + "2", hover));
    EXPECT_FALSE(s.Shown(teats + "2"));
    EXPECT_TRUE(s.Shown(teats + "1"));
    ASSERT_TRUE(s.Shown(pipes + "1/Glow"));
    EXPECT_FALSE(s.Shown(pipes + "3/Glow"));
    const float before = s.Find(pipes + "1/Glow")->transform()->localScale().x;
    s.h.RunFor(0.2f);
    EXPECT_NE(s.Find(pipes + "1/Glow")->transform()->localScale().x, before);  // it swells and shrinks
    ASSERT_TRUE(s.DragArmed(pipes + "1", hover));
    EXPECT_TRUE(s.Shown(pipes + "3/Glow"));
    ASSERT_TRUE(s.DragArmed(pipes + "3", hover));
    for (const char* t : {"1", "2", "3"}) EXPECT_FALSE(s.Shown(teats + t)) << t;
}

TEST(Level2GameViewController1StepsTest, TheLidComesOnlyAfterTheLastEgg) {
    FarmCup s(Step::Step2CowWork);
    ASSERT_TRUE(s.Until([&] { return s.Shown("Make/Egg/HenHouse"); }, 15));
    for (int i = 1; i <= 5; ++i) ASSERT_TRUE(s.DragArmed("Make/Egg/HenHouse/Eggs/" + std::to_string(i), "Make/Egg/BoxEgg"));
    s.h.RunFor(2);
    EXPECT_FALSE(s.Ui("Tools/LidTool")->activeInHierarchy());
    ASSERT_TRUE(s.DragArmed("Make/Egg/HenHouse/Eggs/6", "Make/Egg/BoxEgg"));
    EXPECT_TRUE(s.Until([&] { return s.Ui("Tools/LidTool")->activeInHierarchy(); }, 5));
    for (int i = 1; i <= 6; ++i) EXPECT_TRUE(s.Shown("Make/Egg/BoxEgg/" + std::to_string(i))) << i;
}

TEST(Level2GameViewController1StepsTest, TheBatterMilkPoursOnlyAfterThePopup) {
    FarmCup s(Step::Step3Stir);
    ASSERT_TRUE(s.TapArmed("Make/Stir/Flour/On"));
    ASSERT_TRUE(s.TapArmed("Make/Stir/Milk/On", 40));
    s.h.RunFor(3);
    EXPECT_FALSE(s.h.Heard("tool/add_water"));
    EXPECT_FALSE(s.Shown("Make/Stir/ClipLeft"));
    ASSERT_TRUE(s.TurnPopup());
    ASSERT_TRUE(s.TapArmed("Make/Stir/ClipRight/On", 40));
    ASSERT_TRUE(s.TapArmed("Make/Stir/Blender/On", 40));
    EXPECT_TRUE(s.h.Heard("tool/add_water"));
    ASSERT_TRUE(s.Next());
    EXPECT_TRUE(s.Until([&] { return s.Shown("Make/EggTube"); }, 10));
}

// Blended, the batter covers the yolk that went into the bowl: no yellow edge
// peeks above it.
TEST(Level2GameViewController1StepsTest, TheBatterCoversTheYolk) {
    FarmCup s(Step::Step3Stir);
    ASSERT_TRUE(s.TapArmed("Make/Stir/Flour/On"));
    ASSERT_TRUE(s.TapArmed("Make/Stir/Milk/On", 40));
    ASSERT_TRUE(s.TurnPopup());
    ASSERT_TRUE(s.TapArmed("Make/Stir/ClipRight/On", 40));
    ASSERT_TRUE(s.TapArmed("Make/Stir/Blender/On", 40));
    ASSERT_TRUE(s.Until([&] { return s.TipShown("NextBtn"); }, 30));
    ASSERT_TRUE(s.Shown("Make/Stir/Bowl/Blender"));
    if (!s.Shown("Make/Stir/Bowl/Egg")) return;
    auto top = [&](const char* path) { return s.Find(path)->GetComponent<engine::SpriteRenderer>()->bounds().max().y; };
    EXPECT_LE(top("Make/Stir/Bowl/Egg"), top("Make/Stir/Bowl/Blender") - 0.03f);
}

TEST(Level2GameViewController1StepsTest, ThreeConesEachNeedItsOwnTap) {
    FarmCup s(Step::Step4EggTube);
    ASSERT_TRUE(s.DragTool("CreamTool", "Make/EggTube/ConeMachine"));
    ASSERT_TRUE(s.TapArmed("Make/EggTube/ConeMachine/On", 40));
    s.h.Tap(s.Find("Make/EggTube/ConeMachine/On"));  // while the machine works: nothing
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(s.TapArmed("Make/EggTube/ConeMachine/On", 40));
    s.h.RunFor(3);
    EXPECT_EQ(Heard(s, "sound/cone"), (std::vector<std::string>{"sound/cone1", "sound/cone2", "sound/cone3"}));
    EXPECT_EQ(s.vc->eggTubeCount, 3);
    // The three stand in the row beside the machine; none is left in its clamp.
    for (const char* n : {"1", "2", "3"}) EXPECT_TRUE(s.Shown(std::string("Make/EggTube/Made/") + n)) << n;
    EXPECT_FALSE(s.Shown("Make/EggTube/ConeClip/Cone"));
}

// The handle takes taps, not a held press: while it waits for each cone, tap
// rings spread from it; the tap puts them away.
TEST(Level2GameViewController1StepsTest, TheConeHandleShowsTapRingsWhileItWaits) {
    FarmCup s(Step::Step4EggTube);
    ASSERT_TRUE(s.DragTool("CreamTool", "Make/EggTube/ConeMachine"));
    const std::string handle = "Make/EggTube/ConeMachine/On", rings = handle + "/Rings";
    for (int cone = 1; cone <= 3; ++cone) {
        ASSERT_TRUE(s.Until([&] { return s.Armed(handle); }, 40)) << cone;
        EXPECT_TRUE(s.Shown(rings)) << cone;
        ASSERT_TRUE(s.TapArmed(handle, 40)) << cone;
        EXPECT_FALSE(s.Shown(rings)) << cone;
    }
}

// The cone mouth beats "tap, tap" and then rests: its rings pop one at a time and
// go out, the mouth dips with each pop, and a still moment follows, so nothing
// on it reads as a press to hold. The tap leaves the mouth at its own size.
TEST(Level2GameViewController1StepsTest, TheConeMouthBeatsTapsWithRestsBetween) {
    FarmCup s(Step::Step4EggTube);
    ASSERT_TRUE(s.DragTool("CreamTool", "Make/EggTube/ConeMachine"));
    const std::string handle = "Make/EggTube/ConeMachine/On";
    ASSERT_TRUE(s.Until([&] { return s.Armed(handle); }, 40));
    engine::Transform* mouth = s.Find(handle)->transform();
    const float rest = mouth->localScale().x;
    int pops = 0, quiet = 0, longestQuiet = 0, dips = 0;
    bool wasLit = false, wasDipped = false;
    for (int frame = 0; frame < 150; ++frame) {
        s.h.Step(1);
        const bool lit = s.Shown(handle + "/Rings/1") || s.Shown(handle + "/Rings/2");
        if (s.Shown(handle + "/Rings/1") && !wasLit) ++pops;
        wasLit = s.Shown(handle + "/Rings/1");
        quiet = lit ? 0 : quiet + 1;
        longestQuiet = std::max(longestQuiet, quiet);
        const bool dipped = mouth->localScale().x < rest * 0.95f;
        if (dipped && !wasDipped) ++dips;
        wasDipped = dipped;
    }
    EXPECT_GE(pops, 2);
    EXPECT_GE(dips, 4);                 // one dip for each ring's pop
    EXPECT_GE(longestQuiet, 30);        // a rest of half a second and more
    ASSERT_TRUE(s.TapArmed(handle, 5));
    EXPECT_FLOAT_EQ(mouth->localScale().x, rest);
    EXPECT_FALSE(s.Shown(handle + "/Rings/1"));
}

// Opening the jar's lever pours its milk out (its level falls); the tank's milk
// button fills it, the flavour tops it up, and the red tap drains it again.
TEST(Level2GameViewController1StepsTest, MilkLevelsRiseAndFallWithTheirTaps) {
    auto milk = [](engine::SkeletonComponent* sk) {
        engine::SkeletonBone* b = sk ? sk->skeleton().FindBone("milk") : nullptr;
        return b ? b->local.scaleY : -1.0f;
    };
    {
        FarmCup s(Step::Step5AddMilk);
        ASSERT_TRUE(s.TapArmed("Make/AddMilk/JarMilk/On"));
        ASSERT_TRUE(s.TurnPopup());
        ASSERT_TRUE(s.Until([&] { return s.Armed("Make/AddMilk/Jar/On"); }, 20));
        EXPECT_GT(milk(s.vc->jarAni.get()), 0.9f);
        ASSERT_TRUE(s.TapArmed("Make/AddMilk/Jar/On"));
        s.h.RunFor(1.0f);
        EXPECT_LT(milk(s.vc->jarAni.get()), 0.9f);  // pouring as the jar tips
        s.h.RunFor(2.5f);
        EXPECT_LT(milk(s.vc->jarAni.get()), 0.1f);
    }
    {
        FarmCup s(Step::Step9Stir2);
        engine::SkeletonComponent* tank = s.vc->stir2Ani.get();
        EXPECT_GE(milk(tank), 0.0f);
        EXPECT_LT(milk(tank), 0.1f);
        ASSERT_TRUE(s.TapArmed("Make/Stir2/Stir2Machine/On1"));
        s.h.RunFor(2.5f);
        EXPECT_GT(milk(tank), 0.5f);
        ASSERT_TRUE(s.TapArmed("Make/Stir2/Stir2Machine/On2", 40));
        ASSERT_TRUE(s.TurnPopup());
        ASSERT_TRUE(s.DragTool("SugarTool", "Make/Stir2/Stir2Machine/SugarTarget"));
        ASSERT_TRUE(s.Until([&] { return s.Armed("Make/Stir2/Blender/On"); }, 30));
        EXPECT_GT(milk(tank), 0.7f);
        s.h.Hold(s.Find("Make/Stir2/Blender/On"), 6.0f);
        ASSERT_TRUE(s.Until([&] { return s.Armed("Make/Stir2/Stir2Machine/On3"); }, 10));
        EXPECT_GT(milk(tank), 0.7f);
        ASSERT_TRUE(s.TapArmed("Make/Stir2/Stir2Machine/On3"));
        s.h.RunFor(2.5f);
        EXPECT_LT(milk(tank), 0.1f);
    }
}

// A stream falls onto what it fills: the cooking pipe's milk over the pot, the
// sugar bag's sugar over the heap that grows in the tank, all the while it pours.
TEST(Level2GameViewController1StepsTest, StreamsFallOntoWhatTheyFill) {
    auto playing = [](engine::GameObject* g) {
        auto* ps = g ? g->GetComponent<engine::ParticleSystem>() : nullptr;
        return ps && ps->isPlaying();
    };
    {
        FarmCup s(Step::Step6Cook);
        engine::GameObject* stream = s.Find("Make/Cook/CookPipe/P");
        ASSERT_TRUE(s.TapArmed("Make/Cook/CookPipe/On"));
        ASSERT_TRUE(s.TurnPopup());
        ASSERT_TRUE(s.Until([&] { return playing(stream); }, 10));
        EXPECT_NEAR(stream->transform()->position().x, s.Find("Make/Cook/Pot")->transform()->position().x, 0.4f);
    }
    {
        FarmCup s(Step::Step9Stir2);
        ASSERT_TRUE(s.TapArmed("Make/Stir2/Stir2Machine/On1"));
        ASSERT_TRUE(s.TapArmed("Make/Stir2/Stir2Machine/On2", 40));
        ASSERT_TRUE(s.TurnPopup());
        engine::GameObject* stream = s.Ui("Tools/SugarTool/P");
        ASSERT_TRUE(s.DragTool("SugarTool", "Make/Stir2/Stir2Machine/SugarTarget"));
        ASSERT_TRUE(s.Until([&] { return playing(stream); }, 10));
        const float heap = s.Find("Make/Stir2/Stir2Machine/Sugar")->transform()->position().x;
        for (int frame = 0; frame < 180 && playing(stream); frame += 10) {
            EXPECT_NEAR(stream->transform()->position().x, heap, 0.5f) << frame;
            s.h.Step(10);
        }
    }
}

// The egg box and the milk can loaded onto the egg truck ride inside its body,
// not sticking up above its roof or hanging below it.
TEST(Level2GameViewController1StepsTest, TheTruckLoadsRideInsideItsBody) {
    FarmCup s(Step::Step2CowWork);
    engine::GameObject* car = s.Find("Make/Car");
    car->SetActive(true);
    for (const char* load : {"BoxEgg", "Milk"}) s.Find(std::string("Make/Car/Baskets/") + load)->SetActive(true);
    s.h.Step(1);
    const engine::Bounds body = car->GetComponent<engine::SpriteRenderer>()->bounds();
    for (const char* load : {"BoxEgg", "Milk"}) {
        const engine::Bounds b =
            s.Find(std::string("Make/Car/Baskets/") + load)->GetComponent<engine::SpriteRenderer>()->bounds();
        EXPECT_LE(b.max().y, body.max().y - 0.05f) << load;
        EXPECT_GE(b.min().y, body.min().y) << load;
    }
}

TEST(Level2GameViewController1StepsTest, TheJarHintIsMirroredOnlyWhileItWaits) {
    FarmCup s(Step::Step5AddMilk);
    ASSERT_TRUE(s.TapArmed("Make/AddMilk/JarMilk/On"));
    ASSERT_TRUE(s.TurnPopup());
    ASSERT_TRUE(s.Until([&] { return s.Armed("Make/AddMilk/Jar/On"); }, 20));
    s.h.Step(2);
    EXPECT_FLOAT_EQ(s.Ui("ArcClickTip")->transform()->localScale().x, -1);
    ASSERT_TRUE(s.TapArmed("Make/AddMilk/Jar/On"));
    s.h.Step(2);
    EXPECT_FLOAT_EQ(s.Ui("ArcClickTip")->transform()->localScale().x, 1);
}

TEST(Level2GameViewController1StepsTest, TheFireBurnsFiveSecondsAndTheSteamOutlastsIt) {
    FarmCup s(Step::Step6Cook);
    ASSERT_TRUE(s.TapArmed("Make/Cook/CookPipe/On"));
    ASSERT_TRUE(s.TurnPopup());
    ASSERT_TRUE(s.TapArmed("Make/Cook/Pot/On1", 40));
    ASSERT_TRUE(s.Until([&] { return s.h.Heard("sound/boil"); }, 10));
    s.h.RunFor(4);
    EXPECT_FALSE(s.Armed("Make/Cook/Pot/On1"));  // no turning off during the boil
    ASSERT_TRUE(s.TapArmed("Make/Cook/Pot/On1", 5));
    ASSERT_TRUE(s.Until([&] { return s.Armed("Make/Cook/Pot/On2"); }, 10));
    EXPECT_TRUE(s.Find("Make/Cook/Pot/Steam")->GetComponent<engine::ParticleSystem>()->isPlaying());
    EXPECT_FALSE(s.Find("Make/Cook/Pot/Fire")->GetComponent<engine::ParticleSystem>()->isPlaying());
    ASSERT_TRUE(s.TapArmed("Make/Cook/Pot/On2"));
    EXPECT_FALSE(s.Find("Make/Cook/Pot/Steam")->GetComponent<engine::ParticleSystem>()->isPlaying());
}

TEST(Level2GameViewController1StepsTest, TheTankSwitchShowsOnWhileTheBlenderRuns) {
    FarmCup s(Step::Step7MilkStir);
    ASSERT_TRUE(s.TapArmed("Make/MilkStir/Stir/On"));
    EXPECT_EQ(SlotShows(s.vc->stirAni.get(), "switch1"), "switch1_0");
    s.h.RunFor(3);
    EXPECT_FALSE(s.Armed("Make/MilkStir/Stir/On"));  // blending: at least 5 s
    ASSERT_TRUE(s.TapArmed("Make/MilkStir/Stir/On", 10));
    EXPECT_EQ(SlotShows(s.vc->stirAni.get(), "switch1"), "switch1_1");
}

TEST(Level2GameViewController1StepsTest, TheMincerDropsSevenPiecesOfThePickedFlavour) {
    FarmCup s(Step::Step8Minced);
    s.flavour = "vanilla";
    ASSERT_TRUE(s.TapArmed("Make/Minced/Ban/vanilla", 40));
    EXPECT_EQ(s.vc->useFood, "vanilla");
    ASSERT_TRUE(s.TapArmed("Make/Minced/Minced/On", 40));
    ASSERT_TRUE(s.Until([&] { return s.TipShown("NextBtn"); }, 30));
    engine::Transform* bowl = s.Find("Make/Minced/Bowl")->transform();
    std::vector<std::string> pictures;
    for (int i = 0; i < bowl->childCount(); ++i)
        if (bowl->GetChild(i)->gameObject()->name() == "1(Clone)" || bowl->GetChild(i)->gameObject()->name() == "1")
            if (auto* sr = bowl->GetChild(i)->gameObject()->GetComponent<engine::SpriteRenderer>(); sr && sr->sprite())
                pictures.push_back(sr->sprite()->name());
    EXPECT_EQ(pictures, (std::vector<std::string>{"vanilla1", "vanilla2", "vanilla3", "vanilla4", "vanilla5", "vanilla6",
                                                  "vanilla7"}));
    EXPECT_NEAR(s.Find("Make/Minced/Bowl/vanilla")->transform()->localPosition().y, 0, 1e-3);
}

// What shows by the mincer's bowl is the flavour picked: the vanilla pod under
// the bowl belongs to vanilla alone.
TEST(Level2GameViewController1StepsTest, TheBowlShowsOnlyThePickedFlavour) {
    for (const std::string flavour : {"chocolate", "oreo", "vanilla"}) {
        FarmCup s(Step::Step8Minced);
        ASSERT_TRUE(s.TapArmed("Make/Minced/Ban/" + flavour, 40)) << flavour;
        ASSERT_TRUE(s.Until([&] { return s.Armed("Make/Minced/Minced/On"); }, 40)) << flavour;
        EXPECT_EQ(s.Shown("Make/Minced/Bowl/vanilla"), flavour == "vanilla") << flavour;
    }
}

TEST(Level2GameViewController1StepsTest, ReleasingTheBlenderEarlyKeepsTheSugarAndTheNextPressGoesOn) {
    FarmCup s(Step::Step9Stir2);
    ASSERT_TRUE(s.TapArmed("Make/Stir2/Stir2Machine/On1"));
    ASSERT_TRUE(s.TapArmed("Make/Stir2/Stir2Machine/On2", 40));
    ASSERT_TRUE(s.TurnPopup());
    ASSERT_TRUE(s.DragTool("SugarTool", "Make/Stir2/Stir2Machine/SugarTarget"));
    ASSERT_TRUE(s.Until([&] { return s.Armed("Make/Stir2/Blender/On"); }, 30));
    engine::Transform* sugar = s.Find("Make/Stir2/Stir2Machine/Sugar")->transform();
    s.h.Hold(s.Find("Make/Stir2/Blender/On"), 2.0f);
    const float left = sugar->localScale().x;
    EXPECT_GT(left, 0.4f);
    EXPECT_LT(left, 0.8f);
    s.h.RunFor(1);
    EXPECT_FLOAT_EQ(sugar->localScale().x, left);
    // Let go early: the bar keeps what was blended, the hold hint comes back, and the
    // blending sound stops.
    auto* bar = s.Ui("OPBMachine") ? s.Ui("OPBMachine")->GetComponent<game::ProgressIndicator>() : nullptr;
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->gameObject()->activeInHierarchy());
    EXPECT_NEAR(bar->GetProgress("Blender"), 0.4f, 0.05f);
    EXPECT_TRUE(s.TipShown("HandClickTip"));
    EXPECT_TRUE(s.TipShown("HandClickTip/Quan"));
    EXPECT_TRUE(s.h.HasLog("OnUp"));
    s.h.Hold(s.Find("Make/Stir2/Blender/On"), 3.5f);
    EXPECT_TRUE(s.Until([&] { return s.Armed("Make/Stir2/Stir2Machine/On3"); }, 10));
}

TEST(Level2GameViewController1StepsTest, AnIceCreamStartShowsFlavourNumberOne) {
    FarmCup s(Step::Step10IceCream);
    s.h.RunFor(1);
    EXPECT_EQ(SpriteOf(s, "Make/IceCream/IceClip/IceCream"), "ice_cream1");
    EXPECT_EQ(SpriteOf(s, "Dec/Cup/IceCream"), "ice_cream1");
    ASSERT_TRUE(s.PlayStep(Step::Step10IceCream));
    EXPECT_EQ(s.vc->iceCreamCount, 3);
}

TEST(Level2GameViewController1StepsTest, SprinklesComeInTensAndTheNoneIconSweepsThemAway) {
    FarmCup s(Step::Step11Dec);
    engine::Transform* pieces = s.Find("Dec/ShowSprinkle/Sparent")->transform();
    ASSERT_TRUE(s.Icon("sprinkle_1"));
    ASSERT_TRUE(s.Icon("sprinkle_2"));
    ASSERT_TRUE(s.Until([&] { return pieces->childCount() == 20; }, 10));
    int second = 0;
    for (int i = 10; i < 20; ++i) second += pieces->GetChild(i)->gameObject()->GetComponent<engine::SpriteRenderer>()->sprite()->name().rfind("sprinkle2_", 0) == 0;
    EXPECT_EQ(second, 10);
    ASSERT_TRUE(s.Icon("sprinkle_0"));  // pieces may still be falling
    s.h.Step(1);
    EXPECT_EQ(pieces->childCount(), 0);
    s.h.RunFor(2);
    EXPECT_TRUE(s.TipShown("NextBtn"));
    EXPECT_FALSE(s.TipShown("BeforeBtn"));
    EXPECT_EQ(s.h.ErrorCount(), 0);
}

TEST(Level2GameViewController1StepsTest, CreamTwoThenNoneLeavesTheCupWithoutCreamAndOffersBothButtons) {
    FarmCup s(Step::Step11Dec);
    ASSERT_TRUE(s.PlayStep(Step::Step11Dec));
    ASSERT_TRUE(s.Icon("cream_2"));
    ASSERT_TRUE(s.Until([&] { return s.TipShown("NextBtn"); }, 10));
    EXPECT_EQ(SpriteOf(s, "Dec/Cup/Cream"), "cream_2");
    ASSERT_TRUE(s.Icon("cream_0"));
    s.h.RunFor(1);
    EXPECT_EQ(SpriteOf(s, "Dec/Cup/Cream"), "");
    EXPECT_TRUE(s.TipShown("NextBtn"));
    EXPECT_TRUE(s.TipShown("BeforeBtn"));
}

// Dressed up, the cup is wrapped and closed whole: the gift box is as wide as the
// glass, and the dome lid covers the ice cream and the fruit on top of it.
TEST(Level2GameViewController1StepsTest, TheBoxAndTheLidCoverTheWholeCup) {
    FarmCup s(Step::Step11Dec);
    ASSERT_TRUE(s.PlayStep(Step::Step11Dec));
    ASSERT_TRUE(s.Icon("cream_2") && s.Next() && s.Icon("fruit_3") && s.Next());
    ASSERT_TRUE(s.TapArmed("Ice/Close") && s.TapArmed("Ice/Open/On", 40) && s.TapArmed("Ice/Close", 40));
    ASSERT_TRUE(s.Next() && s.Icon("box_1") && s.Next() && s.Icon("lid_1"));
    s.h.RunFor(3);
    auto bounds = [&](const std::string& path) { return s.Find(path)->GetComponent<engine::SpriteRenderer>()->bounds(); };
    const engine::Bounds glass = bounds("Dec/Cup"), box = bounds("Dec/Cup/Box"), lid = bounds("Dec/Cup/Lid");
    EXPECT_LE(box.min().x, glass.min().x + 0.05f);
    EXPECT_GE(box.max().x, glass.max().x - 0.05f);
    for (const char* top : {"Dec/Cup/IceCream", "Dec/Cup/Fruit"}) {
        const engine::Bounds b = bounds(top);
        EXPECT_LE(lid.min().x, b.min().x) << top;
        EXPECT_GE(lid.max().x, b.max().x) << top;
        EXPECT_GE(lid.max().y, b.max().y) << top;
    }
}

TEST(Level2GameViewController1StepsTest, TheFreezerSitsBetweenTheThirdAndFourthBar) {
    FarmCup s(Step::Step11Dec);
    ASSERT_TRUE(s.PlayStep(Step::Step11Dec));
    ASSERT_TRUE(s.Icon("cream_0") && s.Next() && s.Icon("fruit_0") && s.Next());
    ASSERT_TRUE(s.Until([&] { return s.Shown("Ice"); }, 10));
    ASSERT_TRUE(s.TapArmed("Ice/Close"));
    ASSERT_TRUE(s.TapArmed("Ice/Open/On", 40));
    EXPECT_FLOAT_EQ(s.vc->IceTime, 10);
    s.h.Tap(s.Find("Ice/Close"));  // the closed box while it freezes: nothing
    s.h.Step(2);
    EXPECT_TRUE(s.Shown("Ice/SnowIce"));
    ASSERT_TRUE(s.TapArmed("Ice/Close", 15));
    ASSERT_TRUE(s.Next());
    ASSERT_TRUE(s.Until([&] { return s.h.Heard("vocal/38"); }, 10));
    EXPECT_EQ(s.vc->bi, 3);
    EXPECT_TRUE(s.Until([&] { return s.Ui("Bottom_Anchor/SecondBar/ScrollBar/Viewport/Content/box") != nullptr; }, 5));
    // The sprinkles came back with the cup.
    EXPECT_EQ(s.Find("Dec/ShowSprinkle")->transform()->parent(), s.vc->dec.get());
}

// The cups put into the package stand down inside it: nothing of them, the lid
// included, rises above the package's top edge.
TEST(Level2GameViewController1StepsTest, PackedCupsStayBelowThePackageTop) {
    FarmCup s(Step::Step11Dec);
    ASSERT_TRUE(s.PlayStep(Step::Step11Dec) && s.PlayDecoration());
    for (const char* k : {"1", "2"}) ASSERT_TRUE(s.DragArmed(std::string("Dec/") + k, "Dec/Package", 40)) << k;
    s.h.RunFor(1);
    const engine::Bounds box = s.Find("Dec/Package")->GetComponent<engine::SpriteRenderer>()->bounds();
    for (const char* k : {"1", "2"}) {
        float highest = -100, lowest = 100;
        for (auto* sr : s.Find(std::string("Dec/") + k)->GetComponentsInChildren<engine::SpriteRenderer>())
            if (sr->enabled() && sr->gameObject()->activeInHierarchy() && sr->sprite()) {
                highest = std::max(highest, sr->bounds().max().y);
                lowest = std::min(lowest, sr->bounds().min().y);
            }
        EXPECT_LE(highest, box.max().y) << k;
        EXPECT_GE(lowest, box.min().y) << k;
    }
}

TEST(Level2GameViewController1StepsTest, ThreeCopiesGoIntoThePackageAndTheEatHookArrangesTheCup) {
    FarmCup s(Step::Step12Eat);
    ASSERT_TRUE(s.Until([&] { return s.Shown("Dec/1"); }, 5));
    EXPECT_NEAR(s.Find("Dec/1")->transform()->localScale().x, 0.7f, 1e-4);
    EXPECT_FALSE(s.Shown("Dec/Cup"));
    for (const char* k : {"1", "2", "3"}) ASSERT_TRUE(s.DragArmed(std::string("Dec/") + k, "Dec/Package", 40)) << k;
    s.h.RunFor(1);
    EXPECT_TRUE(s.Shown("Dec/Package/PackageClose"));
    EXPECT_FALSE(s.Shown("Dec/1"));
    EXPECT_EQ(s.vc->IceCount, 3);
    ASSERT_TRUE(s.Next());
    EXPECT_TRUE(s.Until([&] { return s.Shown("TransportCar"); }, 10));
    // The eat scene's hook: the eating backdrop and the cup at 1.8.
    s.vc->SendMessage("IceCraemEat");
    s.h.Step(2);
    EXPECT_EQ(s.vc->backGround->gameObject()->GetComponent<game::DisplaySpriteFrames>()->displayIndex, 3);
    EXPECT_FLOAT_EQ(s.vc->dec->localScale().x, 1.8f);
    EXPECT_TRUE(s.Shown("Dec/Cup"));
}

}  // namespace
}  // namespace gametest
