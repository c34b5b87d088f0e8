// The whole farm cup played in its real scene, step by step, as a child does
// it; a picture of the screen after each step goes into the build folder.
#include <gtest/gtest.h>

#include "engine/time/Time.h"
#include "engine/physics/Physics2D.h"
#include "tests/game/levels/level2/GameViewController1Stage.h"

namespace gametest {
namespace {

using Step = FarmCup::Step;

// Prints what the log holds so far and clears nothing, so a warning from an early step is printed
// again by the later calls; the first call that shows it tells which step raised it.
void PrintProblems(const FarmCup& s) {
    for (auto& l : s.h.logs())
        if (l.type != engine::LogType::Log) std::printf("  log: %s\n", l.text.c_str());
}

// Each step leaves the scene ready for the next, so the checks are ASSERTs: the first failure ends
// the test, and the destructor of s still prints the warnings. The waits return as soon as their
// condition holds, so a long limit costs a quick run nothing.
TEST(GameViewController1RunTest, PlaysFromTheFarmToTheMap) {
    FarmCup s(Step::Step1Farm);
    s.Shot("01_farm");
    // True means the tap was taken, since TapArmed succeeds only if the target is no longer armed
    // afterwards.
    ASSERT_TRUE(s.TapArmed("Make/Farm/Click"));
    bool cowWork = s.Until([&] { return s.Shown("Make/CowWork"); }, 10);
    ASSERT_TRUE(cowWork);
    for (const char* p : {"1", "2", "3"})
        ASSERT_TRUE(s.DragArmed(std::string("Make/CowWork/Pipe/PipeSmall/") + p, "Make/CowWork/Cow/Hover")) << p;
    s.Shot("02_milking");
    ASSERT_TRUE(s.TapArmed("Make/CowWork/Pipe/Pipe/On"));
    ASSERT_TRUE(s.Next());
    PrintProblems(s);

    ASSERT_TRUE(s.Until([&] { return s.Shown("Make/Egg/HenHouse"); }, 10));
    for (int i = 1; i <= 6; ++i)
        ASSERT_TRUE(s.DragArmed("Make/Egg/HenHouse/Eggs/" + std::to_string(i), "Make/Egg/BoxEgg")) << i;
    // DragTool returns true once the drag is made, whether or not the box took the lid; the wait
    // in Next() below is what proves it.
    ASSERT_TRUE(s.DragTool("LidTool", "Make/Egg/BoxEgg"));
    s.Shot("03_eggs");
    ASSERT_TRUE(s.Next());
    ASSERT_TRUE(s.DragArmed("Make/ArticleCar/BoxEgg", "Make/Car"));
    ASSERT_TRUE(s.DragArmed("Make/ArticleCar/Milk", "Make/Car"));
    s.Shot("04_truck");
    ASSERT_TRUE(s.Next());
    PrintProblems(s);

    ASSERT_TRUE(s.TapArmed("Make/Stir/Flour/On"));
    ASSERT_TRUE(s.TapArmed("Make/Stir/Milk/On", 40));
    // Holds the wheel until its fill reaches 0.999 or the popup goes, then lets go and waits for
    // the popup to be destroyed.
    ASSERT_TRUE(s.TurnPopup());
    ASSERT_TRUE(s.TapArmed("Make/Stir/ClipRight/On", 40));
    ASSERT_TRUE(s.TapArmed("Make/Stir/Blender/On", 40));
    s.Shot("05_batter");
    ASSERT_TRUE(s.Next());
    PrintProblems(s);

    ASSERT_TRUE(s.DragTool("CreamTool", "Make/EggTube/ConeMachine"));
    // The same target takes three separate taps: each pass must see it disarmed, and the next
    // waits until it is armed again.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(s.TapArmed("Make/EggTube/ConeMachine/On", 40)) << i;
    s.Shot("06_cones");
    ASSERT_TRUE(s.Next());
    PrintProblems(s);

    ASSERT_TRUE(s.TapArmed("Make/AddMilk/JarMilk/On"));
    ASSERT_TRUE(s.TurnPopup());
    ASSERT_TRUE(s.TapArmed("Make/AddMilk/Jar/On", 40));
    s.Shot("07_jar");
    ASSERT_TRUE(s.Next());
    ASSERT_TRUE(s.TapArmed("Make/Cook/CookPipe/On"));
    ASSERT_TRUE(s.TurnPopup());
    ASSERT_TRUE(s.TapArmed("Make/Cook/Pot/On1", 40));
    ASSERT_TRUE(s.TapArmed("Make/Cook/Pot/On1", 40));
    ASSERT_TRUE(s.TapArmed("Make/Cook/Pot/On2", 40));
    s.Shot("08_pot");
    ASSERT_TRUE(s.Next());
    PrintProblems(s);

    ASSERT_TRUE(s.TapArmed("Make/MilkStir/Stir/On"));
    ASSERT_TRUE(s.TapArmed("Make/MilkStir/Stir/On", 40));
    ASSERT_TRUE(s.TapArmed("Make/MilkStir/Stir/On2", 40));
    s.Shot("09_milkstir");
    ASSERT_TRUE(s.Next());
    PrintProblems(s);

    ASSERT_TRUE(s.Until([&] { return s.Shown("Make/Minced/Ban") && !s.Blocked(); }, 20));
    s.h.RunFor(2);
    // Picking a flavour is judged by useFood and not by a collider, so the tap is repeated, at
    // most ten times, until the name is set. The loop asserts nothing itself; a missed pick shows
    // in the checks below.
    for (int i = 0; i < 10 && s.vc->useFood.empty(); ++i) {
        s.h.Tap(s.Find("Make/Minced/Ban/chocolate"));
        s.h.Step(2);
    }
    ASSERT_TRUE(s.TapArmed("Make/Minced/Minced/On", 40));
    s.h.RunFor(4);
    s.Shot("10_mincer");
    ASSERT_TRUE(s.Next());
    EXPECT_EQ(s.vc->useFood, "chocolate");
    PrintProblems(s);

    ASSERT_TRUE(s.TapArmed("Make/Stir2/Stir2Machine/On1"));
    ASSERT_TRUE(s.TapArmed("Make/Stir2/Stir2Machine/On2", 40));
    ASSERT_TRUE(s.TurnPopup());
    ASSERT_TRUE(s.DragTool("SugarTool", "Make/Stir2/Stir2Machine/SugarTarget"));
    // Hold() is given the object directly and does no waiting of its own, unlike TapArmed, so the
    // button must be armed first.
    ASSERT_TRUE(s.Until([&] { return s.Armed("Make/Stir2/Blender/On"); }, 30));
    s.h.Hold(s.Find("Make/Stir2/Blender/On"), 5.5f);
    ASSERT_TRUE(s.TapArmed("Make/Stir2/Stir2Machine/On3", 40));
    s.Shot("11_stir2");
    ASSERT_TRUE(s.Next());
    PrintProblems(s);

    for (int i = 0; i < 3; ++i) ASSERT_TRUE(s.TapArmed("Make/IceCream/IceMachine/On", 40)) << i;
    s.Shot("12_icecream");
    ASSERT_TRUE(s.Next());
    PrintProblems(s);

    // The part before the underscore names the group to wait for, here "sprinkle"; the full name
    // is the icon tapped inside it.
    ASSERT_TRUE(s.Icon("sprinkle_1"));
    ASSERT_TRUE(s.Next());
    ASSERT_TRUE(s.Icon("cream_2"));
    ASSERT_TRUE(s.Next());
    ASSERT_TRUE(s.Icon("fruit_3"));
    s.h.RunFor(3);
    s.Shot("13_decorated");
    ASSERT_TRUE(s.Next());
    ASSERT_TRUE(s.TapArmed("Ice/Close"));
    ASSERT_TRUE(s.TapArmed("Ice/Open/On", 40));
    s.h.RunFor(5);
    s.Shot("14_freezer");
    // The same lid as before the freezing: it has to be armed a second time before this tap can
    // count.
    ASSERT_TRUE(s.TapArmed("Ice/Close", 40));
    ASSERT_TRUE(s.Next());
    ASSERT_TRUE(s.Icon("box_1"));
    ASSERT_TRUE(s.Next());
    ASSERT_TRUE(s.Icon("lid_1"));
    s.h.RunFor(3);
    s.Shot("15_boxed");
    ASSERT_TRUE(s.Next());
    for (const char* k : {"1", "2", "3"}) ASSERT_TRUE(s.DragArmed(std::string("Dec/") + k, "Dec/Package", 40)) << k;
    s.h.RunFor(2);
    s.Shot("16_package");
    ASSERT_TRUE(s.Next());
    ASSERT_TRUE(s.LoadTheTruck());
    s.Shot("17_truck");
    ASSERT_TRUE(s.Until([&] { return s.Shown("OpenLid"); }, 40));
    s.h.RunFor(1);
    s.Shot("18_eat");
    // Bites walk a 7 by 7 grid from -1.2 to 1.2 in steps of 0.4, so bite 8 lands at (-0.8, -0.8).
    // The limit of 200 allows about four passes before giving up.
    ASSERT_TRUE(s.EatTheCup());
    s.Shot("19_eaten");
    ASSERT_TRUE(s.Next());
    // Searches the whole scene, because s.Find looks only under the recipe's own container.
    ASSERT_TRUE(s.Until([] { return engine::GameObject::Find("MapView") != nullptr; }, 20));
    PrintProblems(s);
    EXPECT_EQ(s.h.ErrorCount(), 0);
}

}  // namespace
}  // namespace gametest
