// The fruit ice-pop recipe in its real scene, started at each entry and played to
// its next Next button, with what a child and a parent would notice checked.
#include <gtest/gtest.h>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "game/tools/TouchComponents.h"
#include "tests/play/Level3Stage.h"

using level3::Stage;
using level3::Step;

namespace {
// Gives -1 when the object or its Image is missing. That lies outside the 0 to 1 range of a fill,
// so a comparison with 1 fails with a readable value instead of crashing.
float Fill(const std::string& path) {
    auto* g = Stage::Find(path);
    auto* img = g ? g->GetComponent<engine::Image>() : nullptr;
    return img ? img->fillAmount() : -1;
}
}  // namespace

// The same five cells are used twice, with Next between the rounds. The checks follow what must
// change at each switch: first the colour tool goes and Pop appears, then the whole board goes and
// the first plant appears.
TEST(Level3ColourBoard, FiveColoursThenFiveFruitsThenPicking) {
    Stage s(Step::Step1Color);
    ASSERT_TRUE(s.RunUntil([] { return Stage::Active("GameView/Make/Color"); }, 15));
    s.Shot("01_board");
    // A cell other than the current one does nothing.
    EXPECT_FALSE(s.Armed("GameView/Make/Color/2"));
    // For n = 3 the press on Color/3 must play vocal/color_3 and fill picture 3 of the colour
    // tool.
    for (int n = 1; n <= 5; ++n) {
        const std::string cell = "GameView/Make/Color/" + std::to_string(n);
        ASSERT_TRUE(s.PressWhenArmed(cell)) << n << s.lastWhy;
        EXPECT_TRUE(s.h.Heard("vocal/color_" + std::to_string(n)));
        // The fill is compared with a full 1.0, so it is given time to finish first.
        s.h.RunFor(1.0f);
        EXPECT_FLOAT_EQ(Fill("Canvas/Tools/ColorTool/" + std::to_string(n)), 1.0f);
    }
    // The lambda joins all log lines into the message; what is streamed into an assertion is
    // evaluated only when it fails.
    ASSERT_TRUE(s.Next()) << s.lastWhy << " counter " << s.view->counterInt << [&] { std::string o; for (auto& l : s.h.logs()) o += l.text + "\n"; return o; }();
    ASSERT_TRUE(s.RunUntil([] { return Stage::Active("GameView/Make/Color/Pop"); }, 5));
    EXPECT_FALSE(Stage::Active("Canvas/Tools/ColorTool"));
    for (int n = 1; n <= 5; ++n) ASSERT_TRUE(s.PressWhenArmed("GameView/Make/Color/" + std::to_string(n))) << n;
    // Lets the last press play out before the picture and the check for the spoken line.
    s.h.RunFor(1);
    s.Shot("01_mould");
    EXPECT_TRUE(s.h.Heard("vocal/38"));
    ASSERT_TRUE(s.Next()) << s.lastWhy << " counter " << s.view->counterInt << [&] { std::string o; for (auto& l : s.h.logs()) o += l.text + "\n"; return o; }();
    ASSERT_TRUE(s.RunUntil([] { return Stage::Active("GameView/Make/Pick/Strawberry"); }, 5));
    EXPECT_FALSE(Stage::Active("GameView/Make/Color"));
    EXPECT_EQ(s.h.ErrorCount(), 0) << s.Errors();
}

namespace {
// A plain char pointer, so one side of a + must be a std::string; this is why the callers wrap the
// plant's name.
const char* kPick = "GameView/Make/Pick/";
// SlotFruit("Grape", 2) gives GameView/Make/Pick/Grape/slots/s_2/Fruit.
std::string SlotFruit(const std::string& plant, int k) { return kPick + plant + "/slots/s_" + std::to_string(k) + "/Fruit"; }
// Counts the recorded sounds with exactly this name, adding 1 for each match, where Heard answers
// only whether there was one.
int CountHeard(const Stage& s, const std::string& sound) {
    int n = 0;
    for (auto& r : s.h.sounds()) n += r.name == sound;
    return n;
}
}  // namespace

// The first four plants fill a basket each and share one loop. The pineapple is played apart,
// because its fruits travel along a path and Next can be tapped while they are still under way.
TEST(Level3Picking, ThreeFruitsPerPlantIntoTheirBasketsThenThePineapplesTravel) {
    Stage s(Step::Step2Pick);
    for (const char* plant : {"Strawberry", "KiwiFruit", "Blueberry", "Grape"}) {
        ASSERT_TRUE(s.RunUntil([&] { return Stage::Active(kPick + std::string(plant)); }, 10)) << plant;
        // The non-slot child "leaf" is never made tappable.
        EXPECT_EQ(Stage::Find(kPick + std::string(plant) + "/slots/leaf/Fruit")->GetComponent<game::SpriteTouch>(), nullptr);
        for (int k = 1; k <= 3; ++k) {
            ASSERT_TRUE(s.TapWhenArmed(SlotFruit(plant, k))) << plant << k << s.lastWhy;
            // While the fruit flies, input is blocked.
            EXPECT_TRUE(Stage::Blocked());
        }
        // The basket's third piece shows that the last fruit has landed, so the picture has all
        // three in it.
        ASSERT_TRUE(s.RunUntil([&] { return Stage::Active(kPick + std::string(plant) + "Tool/3"); }, 5));
        s.Shot(std::string("02_") + plant);
        ASSERT_TRUE(s.Next()) << plant << s.lastWhy;
    }
    // The grape's fruit waits for the scissors.
    EXPECT_TRUE(s.h.Heard("common/scissors"));
    ASSERT_TRUE(s.RunUntil([] { return Stage::Active("GameView/Make/Pick/Pineapple"); }, 10));
    EXPECT_EQ(s.view->pathPos.size(), 5u);
    ASSERT_TRUE(s.TapWhenArmed(SlotFruit("Pineapple", 1)));
    ASSERT_TRUE(s.TapWhenArmed(SlotFruit("Pineapple", 2)));
    ASSERT_TRUE(s.TapWhenArmed(SlotFruit("Pineapple", 3)));
    // A quick fourth tap, before the third has landed, does nothing.
    s.h.Tap(Stage::Find(SlotFruit("Pineapple", 4)));
    // Kept very short, so that the list is checked while the third pineapple is still on its way.
    s.h.Step(2);
    // Three entries, not four: the extra tap must not have added a pineapple.
    EXPECT_EQ(s.view->PineappleList.size(), 3u);
    ASSERT_TRUE(s.RunUntil([&] { return s.h.Heard("common/track"); }, 5));
    s.Shot("02_pineapples");
    // Next while the pineapples still travel: the plant and its path go, nothing
    // writes to them afterwards, and the truck comes.
    ASSERT_TRUE(s.Next()) << s.lastWhy;
    // The plant must no longer be found at all; being switched off would not be enough here.
    ASSERT_TRUE(s.RunUntil([] { return Stage::Find("GameView/Make/Pick/Pineapple") == nullptr; }, 5));
    EXPECT_EQ(Stage::Find("GameView/Make/Pick/Path"), nullptr);
    // The truck's line must still be unheard when the plant has gone, and the wait below then
    // requires it. Together they fix the order of the two.
    EXPECT_EQ(CountHeard(s, "vocal/44") + 0, 0);
    ASSERT_TRUE(s.RunUntil([&] { return s.h.Heard("vocal/44"); }, 8));
    // Extra time for anything that still moves the removed pineapples to show up as a logged
    // error.
    s.h.RunFor(3);
    EXPECT_EQ(s.h.ErrorCount(), 0) << s.Errors();
}

// One basket is first dropped in the wrong place and then dragged again with the others, so the
// test covers both a miss and a retry.
TEST(Level3FruitTruck, FourBasketsDraggedOntoTheTruckThenItDrivesOff) {
    Stage s(Step::Step3FruitCar);
    ASSERT_TRUE(s.RunUntil([&] { return s.h.Heard("vocal/44"); }, 8));
    const char* baskets[] = {"StrawberryTool", "KiwiFruitTool", "BlueberryTool", "GrapeTool"};
    // A basket dropped away from the truck stays on the stage and can be dragged again.
    ASSERT_TRUE(s.DragWhenArmed(kPick + std::string(baskets[0]), engine::Vector3(-2.5f, -4, 0), 0.5f));
    s.h.RunFor(0.6f);
    // A missed drop must not count towards the four baskets.
    EXPECT_EQ(s.view->counterInt, 0);
    // The first pass takes the basket that was dropped wide above, which works only if it has
    // become draggable again.
    for (int n = 0; n < 4; ++n) {
        const std::string b = kPick + std::string(baskets[n]);
        ASSERT_TRUE(s.DragWhenArmed(b, engine::Vector3(0, 1.2f, 0), 0.8f)) << n << s.lastWhy;
        // A basket that was accepted is found under the truck's Baskets object, so its new path is
        // the proof that it was loaded.
        ASSERT_TRUE(s.RunUntil([&] { return Stage::Find("GameView/Make/Car/Baskets/" + std::string(baskets[n])); }, 3)) << n;
    }
    s.Shot("03_truck");
    ASSERT_TRUE(s.Next()) << s.lastWhy;
    // The berry cutting follows the advert.
    ASSERT_TRUE(s.RunUntil([] { return Stage::Active("GameView/Make/CutBerry"); }, 15));
    // Checked only once the cutting stage is open, by which time the advert must have been asked
    // for.
    EXPECT_FALSE(s.h.advertCalls().empty());
    EXPECT_EQ(s.h.ErrorCount(), 0) << s.Errors();
}

// Repeats one round for three fruits: press the basket, tap the machine's button, then catch the
// moment of fast cutting. The order of the names is the order in which the level arms the baskets.
TEST(Level3BerryCutting, ThreeBasketsTippedAndCutThenTheBowls) {
    Stage s(Step::Step4CutBerry);
    const char* fruits[] = {"Blueberry", "Grape", "Strawberry"};
    for (int n = 0; n < 3; ++n) {
        ASSERT_TRUE(s.PressWhenArmed("GameView/Make/CutBerry/" + std::string(fruits[n]), 0.1f, 25)) << n << s.lastWhy;
        ASSERT_TRUE(s.TapWhenArmed("GameView/Make/CutBerry/BerryAni/On")) << n << s.lastWhy;
        // The machine cuts at five times its speed while the basket leaves.
        ASSERT_TRUE(s.RunUntil([&] { return s.view->berryAni->timeScale == 5; }, 3));
    }
    s.Shot("04_cut");
    ASSERT_TRUE(s.Next()) << s.lastWhy;
    ASSERT_TRUE(s.RunUntil([] { return Stage::Active("GameView/Make/AddToBowl"); }, 8));
    EXPECT_FALSE(Stage::Active("GameView/Make/CutBerry"));
    EXPECT_EQ(s.h.ErrorCount(), 0) << s.Errors();
}

TEST(Level3Bowls, BlueberryGrapeAndStrawberryBowlsFilledTenPiecesEach) {
    Stage s(Step::Step5AddBerryToBowl);
    std::vector<int> bowls;
    for (int n = 0; n < 3; ++n) {
        ASSERT_TRUE(s.TapWhenArmed("GameView/Make/AddToBowl/Pipe/On")) << n << s.lastWhy;
        // Read after the tap on the pipe and before the crank, so it holds the number of the bowl
        // about to be filled.
        bowls.push_back(s.view->counterInt);
        ASSERT_TRUE(s.Crank()) << n;
        // The tenth piece is the last to appear, so the bowl is full before it is pressed.
        ASSERT_TRUE(s.RunUntil([] { return Stage::Active("GameView/Make/Bowl/10"); }, 6)) << n;
        if (n == 0) s.Shot("05_bowl");
        ASSERT_TRUE(s.PressWhenArmed("GameView/Make/Bowl")) << n << s.lastWhy;
    }
    // The numbers are not consecutive: 2 is passed over, and the third bowl filled here is number
    // 3.
    EXPECT_EQ(bowls, (std::vector<int>{0, 1, 3}));
    ASSERT_TRUE(s.Next()) << s.lastWhy;
    ASSERT_TRUE(s.RunUntil([] { return Stage::Active("GameView/Make/CutPineapple"); }, 8));
    EXPECT_EQ(s.h.ErrorCount(), 0) << s.Errors();
}

TEST(Level3Pineapple, ToolOntoTheMachineLeavesPulledPiecesIntoTheBowl) {
    Stage s(Step::Step6CutPineapple);
    // The puller's button is not armed before the pineapple is on the machine.
    s.h.RunFor(2);
    EXPECT_FALSE(s.Armed("GameView/Make/CutPineapple/Pullleave/On"));
    // The drag has worked once the tool has vanished from the canvas; the lambda is the test for
    // that.
    ASSERT_TRUE(s.DragTool("Canvas/Tools/PineappleTool", engine::Vector3(0, 4.7f, 0),
                           [] { return !Stage::Active("Canvas/Tools/PineappleTool"); }));
    ASSERT_TRUE(s.TapWhenArmed("GameView/Make/CutPineapple/Pullleave/On")) << s.lastWhy;
    s.h.RunFor(1.2f);
    // With the leaves pulled but the fruit not yet pressed, its first piece must still be hidden.
    EXPECT_FALSE(Stage::Active("GameView/Make/CutPineapple/CutPineappleAni/Fruit/1"));
    ASSERT_TRUE(s.PressWhenArmed("GameView/Make/CutPineapple/CutPineappleAni/Fruit")) << s.lastWhy;
    ASSERT_TRUE(s.RunUntil([] { return Stage::Active("GameView/Make/Bowl/10"); }, 6));
    s.Shot("06_pineapple");
    ASSERT_TRUE(s.Next()) << s.lastWhy;
    ASSERT_TRUE(s.RunUntil([] { return Stage::Active("GameView/Make/CutKiwi"); }, 8));
    EXPECT_EQ(s.h.ErrorCount(), 0) << s.Errors();
}

// Starts one step early, at the pineapple, so that the washing is reached through that step's own
// Next. The lines up to that Next are only the way there, and what they do is checked in the
// pineapple test.
TEST(Level3Kiwi, WashedFromThePineappleStepThenPeeledCutAndBowled) {
    Stage s(Step::Step6CutPineapple);
    ASSERT_TRUE(s.DragTool("Canvas/Tools/PineappleTool", engine::Vector3(0, 4.7f, 0),
                           [] { return !Stage::Active("Canvas/Tools/PineappleTool"); }));
    ASSERT_TRUE(s.TapWhenArmed("GameView/Make/CutPineapple/Pullleave/On"));
    ASSERT_TRUE(s.PressWhenArmed("GameView/Make/CutPineapple/CutPineappleAni/Fruit"));
    ASSERT_TRUE(s.Next());
    const std::string k = "GameView/Make/CutKiwi/";
    ASSERT_TRUE(s.PressWhenArmed(k + "KiwiFruitTool", 0.1f, 15)) << s.lastWhy;
    ASSERT_TRUE(s.TapWhenArmed(k + "WaterPipeAni/On", 20)) << s.lastWhy;
    ASSERT_TRUE(s.Crank());
    ASSERT_TRUE(s.TapWhenArmed(k + "WashAni/On", 20)) << s.lastWhy;
    ASSERT_TRUE(s.PressWhenArmed(k + "WashAni/HandWash")) << s.lastWhy;
    s.Shot("07_wash");
    ASSERT_TRUE(s.Next()) << s.lastWhy;
    for (int n = 1; n <= 3; ++n) {
        ASSERT_TRUE(s.TapWhenArmed(k + "PeelAni/On")) << n << s.lastWhy;
        ASSERT_TRUE(s.PressWhenArmed(k + "PeelAni/On2")) << n << s.lastWhy;
        // The next round starts only when the container is back at full size. The comparison is
        // exact, so the scale has to end on 1 itself and not just near it.
        ASSERT_TRUE(s.RunUntil([&] { return s.view->container->localScale().x == 1.0f; }, 5));
    }
    ASSERT_TRUE(s.Next()) << s.lastWhy;
    // The kiwi basket in the cutting machine, without the hop.
    ASSERT_TRUE(s.PressWhenArmed("GameView/Make/CutBerry/KiwiFruit", 0.1f, 15)) << s.lastWhy;
    ASSERT_TRUE(s.TapWhenArmed("GameView/Make/CutBerry/BerryAni/On")) << s.lastWhy;
    ASSERT_TRUE(s.Next()) << s.lastWhy;
    // A single filling, with no press on the bowl: Next comes straight after the crank and leads
    // to the fridge.
    ASSERT_TRUE(s.TapWhenArmed("GameView/Make/AddToBowl/Pipe/On", 15)) << s.lastWhy;
    ASSERT_TRUE(s.Crank());
    ASSERT_TRUE(s.Next(20)) << s.lastWhy;
    ASSERT_TRUE(s.RunUntil([] { return Stage::Active("GameView/Make/Fridge"); }, 8));
    EXPECT_EQ(s.h.ErrorCount(), 0) << s.Errors();
}
