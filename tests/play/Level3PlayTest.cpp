// The fruit ice pops played from the map to the map again, as a child plays them:
// map icon 3, every step of the recipe in its real scene, the decoration bars,
// the packing, the truck, the customers, and back to the map.
#include <gtest/gtest.h>

#include "engine/io/PlayerPrefs.h"
#include "engine/core/Transform.h"
#include "game/tools/SpriteDrag.h"
#include "game/tools/TouchComponents.h"
#include "tests/play/Level3Stage.h"
#include "tests/play/PlayHelpers.h"

using level3::Stage;

namespace {
// Icons of the scroll bar hang under this path as group and name, so kBar + "rod/rod_2" ends in
// Content/rod/rod_2.
const std::string kBar = "Canvas/Bottom_Anchor/SecondBar/ScrollBar/Viewport/Content/";
// Needs a Stage named s in scope. #x puts the text of the failed call into the message and
// __LINE__ the place of its use. ASSERT_TRUE returns from the function or lambda it stands in, so
// that one must return void.
#define STEP(x) ASSERT_TRUE(x) << #x << " at " << __LINE__ << ": " << s.lastWhy

// The bowl copy of a juice stage, once it has landed.
std::string BowlCopy(Stage& s, const std::string& stage) {
    // Stays empty if no copy turns up before RunUntil gives up; the caller has to test for that
    // before using the path.
    std::string found;
    s.RunUntil([&] {
        engine::Transform* st = Stage::Find("GameView/Make/" + stage)->transform();
        // The children are listed anew on every poll, because the copy joins the stage only after
        // the stage has been opened.
        for (int i = 0; i < st->childCount(); ++i) {
            const std::string n = st->GetChild(i)->gameObject()->name();
            // rfind with position 0 is a prefix test, so a child named Bowl2 in AddGrape would
            // give GameView/Make/AddGrape/Bowl2. BowlPos has the same prefix but is not the bowl
            // to press, so it is left out by name.
            if (n.rfind("Bowl", 0) == 0 && n != "BowlPos") found = "GameView/Make/" + stage + "/" + n;
        }
        return !found.empty();
    }, 15);
    return found;
}
}  // namespace

// Plays one unbroken run, where every step depends on the state left by the one before. Most calls
// wait until their object is armed, so the order of the lines must match the order in which the
// level arms things. A failed STEP in the test body ends the run there.
TEST(Level3Play, FromTheMapThroughTheWholeRecipeBackToTheMap) {
    Stage s;
    ASSERT_TRUE(play::LaunchToHome(s.h)) << s.Errors();
    ASSERT_TRUE(play::HomeToMap(s.h)) << s.Errors();
    // Both counters are read before the level is entered, so the checks at the end compare with
    // whatever was stored already; a missing key counts as 0.
    const int plays = engine::PlayerPrefs::GetInt("myplaytime", 0);
    const int completed = engine::PlayerPrefs::GetInt("lv_complete_count", 0);
    ASSERT_TRUE(play::MapToLevel(s.h, 3)) << s.Errors();
    // The Stage was made without a starting step, so it is attached only now, when the map has led
    // into the level.
    ASSERT_TRUE(s.Attach());
    const std::string mk = "GameView/Make/";
    // colour board
    for (int n = 1; n <= 5; ++n) STEP(s.PressWhenArmed(mk + "Color/" + std::to_string(n), 0.1f, 25));
    STEP(s.Next());
    // The same five cells are pressed a second time: the first round fills in the colours, and
    // after Next the round is for the fruits.
    for (int n = 1; n <= 5; ++n) STEP(s.PressWhenArmed(mk + "Color/" + std::to_string(n)));
    s.Shot("play_01_colour");
    STEP(s.Next());
    // picking
    for (const char* plant : {"Strawberry", "KiwiFruit", "Blueberry", "Grape", "Pineapple"}) {
        // Three fruits from each of five plants make 15 taps, with a Next after each plant. For
        // the grape's second fruit the path ends in Pick/Grape/slots/s_2/Fruit.
        for (int k = 1; k <= 3; ++k)
            STEP(s.TapWhenArmed(mk + "Pick/" + plant + "/slots/s_" + std::to_string(k) + "/Fruit"));
        STEP(s.Next());
    }
    s.Shot("play_02_picked");
    // truck
    for (const char* b : {"StrawberryTool", "KiwiFruitTool", "BlueberryTool", "GrapeTool"})
        STEP(s.DragWhenArmed(mk + "Pick/" + b, engine::Vector3(0, 1.2f, 0), 0.8f));
    STEP(s.Next());
    // berries
    for (const char* f : {"Blueberry", "Grape", "Strawberry"}) {
        // The kiwi is missing here because it must be washed and peeled first; it comes back to
        // this same machine further down.
        STEP(s.PressWhenArmed(mk + "CutBerry/" + f, 0.1f, 25));
        STEP(s.TapWhenArmed(mk + "CutBerry/BerryAni/On"));
    }
    STEP(s.Next());
    // One round per berry: open the pipe, turn the crank, then press the filled bowl to send it
    // off before the next round can start.
    for (int n = 0; n < 3; ++n) {
        STEP(s.TapWhenArmed(mk + "AddToBowl/Pipe/On"));
        STEP(s.Crank());
        STEP(s.PressWhenArmed(mk + "Bowl"));
    }
    STEP(s.Next());
    // pineapple
    STEP(s.DragTool("Canvas/Tools/PineappleTool", engine::Vector3(0, 4.7f, 0),
                    [] { return !Stage::Active("Canvas/Tools/PineappleTool"); }));
    STEP(s.TapWhenArmed(mk + "CutPineapple/Pullleave/On"));
    STEP(s.PressWhenArmed(mk + "CutPineapple/CutPineappleAni/Fruit"));
    STEP(s.Next());
    s.Shot("play_03_pineapple");
    // kiwi
    STEP(s.PressWhenArmed(mk + "CutKiwi/KiwiFruitTool", 0.1f, 15));
    STEP(s.TapWhenArmed(mk + "CutKiwi/WaterPipeAni/On"));
    STEP(s.Crank());
    STEP(s.TapWhenArmed(mk + "CutKiwi/WashAni/On", 20));
    STEP(s.PressWhenArmed(mk + "CutKiwi/WashAni/HandWash"));
    STEP(s.Next());
    // Each of the three rounds needs both buttons in this order, On and then On2.
    for (int n = 1; n <= 3; ++n) {
        STEP(s.TapWhenArmed(mk + "CutKiwi/PeelAni/On"));
        STEP(s.PressWhenArmed(mk + "CutKiwi/PeelAni/On2"));
    }
    STEP(s.Next());
    STEP(s.PressWhenArmed(mk + "CutBerry/KiwiFruit", 0.1f, 15));
    STEP(s.TapWhenArmed(mk + "CutBerry/BerryAni/On"));
    STEP(s.Next());
    // The kiwi is the only fruit in this visit to the pipe, and here Next follows the crank
    // directly, without a press on the bowl.
    STEP(s.TapWhenArmed(mk + "AddToBowl/Pipe/On", 15));
    STEP(s.Crank());
    STEP(s.Next(20));
    s.Shot("play_04_kiwi");
    // fruit fridge
    STEP(s.TapWhenArmed(mk + "Fridge/Close"));
    // The five pieces go in between the first tap on Close and the tap on Open. The juice fridge
    // below is worked in the same order: Close, load, Open, On, Close.
    for (int n = 1; n <= 5; ++n) STEP(s.PressWhenArmed(mk + "IceFruit/" + std::to_string(n)));
    STEP(s.TapWhenArmed(mk + "Fridge/Open"));
    STEP(s.TapWhenArmed(mk + "Fridge/On"));
    STEP(s.TapWhenArmed(mk + "Fridge/Close"));
    STEP(s.Next());
    // juice machine: each bowl, its extras, the button, the pipe, Next
    auto juice = [&](const std::string& stage, const std::function<void()>& extras) {
        // The bowl's name is looked up for each stage, since it is a copy that appears while the
        // level runs.
        const std::string copy = BowlCopy(s, stage);
        STEP(!copy.empty());
        STEP(s.PressWhenArmed(copy));
        // The extras differ from juice to juice and have to be finished before the machine's
        // button is tapped.
        extras();
        STEP(s.TapWhenArmed(mk + "AddMachine/On", 30));
        STEP(s.TapWhenArmed(mk + "AddMachine/AddPipeAni/On", 10));
        STEP(s.Next());
    };
    juice("AddStrawberry", [&] {
        STEP(s.PressWhenArmed(mk + "AddStrawberry/Lemon", 0.1f, 10));
        // This press is held for 2.3 rather than the usual 0.1; the blueberry stage squeezes in
        // the same way.
        STEP(s.PressWhenArmed(mk + "AddStrawberry/Squeeze/On", 2.3f, 15));
        // This stage has two Next buttons of its own, after the lemon and after the banana,
        // besides the one that closes every juice.
        STEP(s.Next());
        // The banana takes three presses before BananaCut can be pressed.
        for (int pass = 1; pass <= 3; ++pass) STEP(s.PressWhenArmed(mk + "AddStrawberry/Banana", 0.1f, 15));
        STEP(s.PressWhenArmed(mk + "AddStrawberry/BananaCut", 0.1f, 15));
        STEP(s.Next());
        STEP(s.PressWhenArmed(mk + "AddStrawberry/BananaPlate", 0.1f, 15));
    });
    juice("AddBlueberry", [&] {
        STEP(s.PressWhenArmed(mk + "AddBlueberry/Squeeze/On", 2.3f, 15));
        STEP(s.TapWhenArmed(mk + "AddBlueberry/Salt/On", 15));
    });
    juice("AddKiwiFruit", [&] {
        STEP(s.TapWhenArmed(mk + "AddKiwiFruit/Salt/On", 15));
        STEP(s.TapWhenArmed(mk + "AddKiwiFruit/Yogurt/On", 15));
        STEP(s.Crank());
    });
    juice("AddGrape", [&] {
        STEP(s.PressWhenArmed(mk + "AddGrape/Coconut/Coconut", 0.1f, 15));
        STEP(s.PressWhenArmed(mk + "AddGrape/Cream/On", 0.1f, 20));
    });
    juice("AddPineapple", [&] {
        STEP(s.TapWhenArmed(mk + "AddPineapple/Salt/On", 15));
        STEP(s.TapWhenArmed(mk + "AddPineapple/Syrup/On", 15));
    });
    // One tap on the pipe for each of the five juices made above.
    for (int m = 0; m < 5; ++m) STEP(s.TapWhenArmed(mk + "Juice/JuicePipe/On", 20));
    s.Shot("play_05_moulds");
    STEP(s.Next(15));
    // stick, juice fridge, unmoulding
    STEP(s.Icon(kBar + "rod/rod_2"));
    STEP(s.Next());
    STEP(s.TapWhenArmed(mk + "FridgeJuice/Close", 15));
    STEP(s.PressWhenArmed(mk + "Juice/RodIce"));
    STEP(s.TapWhenArmed(mk + "FridgeJuice/Open"));
    STEP(s.TapWhenArmed(mk + "FridgeJuice/On"));
    STEP(s.TapWhenArmed(mk + "FridgeJuice/Close"));
    // After the fridge the press goes to the Mask child, not to RodIce itself as it did on the way
    // in.
    STEP(s.PressWhenArmed(mk + "Juice/RodIce/Mask"));
    STEP(s.Next());
    // wrap and seal
    STEP(s.PressWhenArmed(mk + "Pack", 0.1f, 10));
    STEP(s.Next());
    // Three rounds of sealing, with a press on the ice cream after each seal to bring on the next.
    for (int pass = 1; pass <= 3; ++pass) {
        STEP(s.TapWhenArmed("GameView/Dec/SealAni/On", 15));
        STEP(s.PressWhenArmed("GameView/Dec/IceCream", 0.1f, 10));
    }
    STEP(s.Next());
    // decoration: pattern, sticker, then the packing
    STEP(s.Icon(kBar + "pattern/pattern_1"));
    STEP(s.Next());
    STEP(s.Icon(kBar + "sticker/sticker_1"));
    // Gives the chosen sticker time to settle before the picture is taken.
    s.h.RunFor(1);
    s.Shot("play_06_decorated");
    STEP(s.Next());
    for (int n = 1; n <= 3; ++n) STEP(s.PressWhenArmed("GameView/" + std::to_string(n), 0.1f, 15));
    STEP(s.Next());
    // box and tape, then the truck
    STEP(s.Icon(kBar + "box/box_1", 25));
    STEP(s.Next(10));
    STEP(s.Icon(kBar + "tape/tape_1"));
    STEP(s.Next(10));
    // The boxes go onto the truck once it has stopped.
    STEP(s.RunUntil([] { return Stage::Find("GameView/TransportCar/Box1")->GetComponent<game::SpriteDrag>()->enabled(); }, 30));
    // All three boxes are dropped on the same spot. It is read from the truck after the wait
    // above, so it is the place where the truck has come to stand.
    for (int k = 1; k <= 3; ++k)
        STEP(s.DragWhenArmed("GameView/TransportCar/Box" + std::to_string(k),
                             Stage::Find("GameView/TransportCar/Car/1")->transform()->position(), 0.8f, 25));
    s.Shot("play_truck");
    // Car/1 was the target of the boxes and now becomes a button itself, so the tap has to wait
    // until its SpriteTouch is enabled.
    STEP(s.RunUntil([] { return Stage::Find("GameView/TransportCar/Car/1")->GetComponent<game::SpriteTouch>()->enabled(); }, 10));
    STEP(s.TapWhenArmed("GameView/TransportCar/Car/1"));
    STEP(s.TapWhenArmed("GameView/TransportCar/On", 30));
    // plate and fruit, then the customers
    STEP(s.Icon(kBar + "plate/plate_1", 30));
    STEP(s.Next());
    STEP(s.Icon(kBar + "fruit/fruit_1"));
    s.h.RunFor(1);
    s.Shot("play_07_plate");
    STEP(s.Next());
    // Each of three customers is handed an ice pop and then pays, and the coin box must be tapped
    // before the next pop is pressed.
    for (int n = 1; n <= 3; ++n) {
        STEP(s.PressWhenArmed("GameView/SellEat/Ice" + std::to_string(n), 0.1f, 30));
        STEP(s.TapWhenArmed("GameView/SellEat/CoinBox", 30));
    }
    s.Shot("play_08_customers");
    STEP(s.Next(15));
    ASSERT_TRUE(play::WaitForPage(s.h, "MapPage", 30)) << s.Errors();
    // One run must count exactly once in each counter: with 4 stored before, 5 is expected, and a
    // double count fails as surely as a missing one.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("myplaytime", 0), plays + 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("lv_complete_count", 0), completed + 1);
    // Covers the whole run, from the launch to the return to the map.
    EXPECT_EQ(s.h.ErrorCount(), 0) << s.Errors();
}
