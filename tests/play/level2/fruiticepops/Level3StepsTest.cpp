// The fruit ice-pop recipe in its real scene, started at each entry and played to
// its next Next button, with what a child and a parent would notice checked.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/tween/Tween.h"
#include "tests/play/HintDriver.h"
#include "tests/play/PlayHelpers.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Camera.h"
#include "engine/io/Resources.h"
#include "game/flow/BasePageManager.h"
#include "game/tools/TouchComponents.h"
#include "game/gameview/SlideRoundPopUp.h"
#include "tests/play/level2/fruiticepops/Level3Stage.h"

using level3::Stage;
using level3::Step;

namespace {
float Fill(const std::string& path) {
    auto* g = Stage::Find(path);
    auto* img = g ? g->GetComponent<engine::Image>() : nullptr;
    return img ? img->fillAmount() : -1;
}
}  // namespace

TEST(Level3ColourBoard, FiveColoursThenFiveFruitsThenPicking) {
    Stage s(Step::Step1Color);
    ASSERT_TRUE(s.RunUntil([] { return Stage::Active("GameView/Make/Color"); }, 15));
    s.Shot("01_board");
    // A cell other than the current one does nothing.
    EXPECT_FALSE(s.Armed("GameView/Make/Color/2"));
    for (int n = 1; n <= 5; ++n) {
        const std::string cell = "GameView/Make/Color/" + std::to_string(n);
        // Where the colour goes, the child sees it arrive: the screen there changes
        // (a bar over the cell's own place, in its own colour, would show no change).
        engine::GameObject* bar = Stage::Find("Canvas/Tools/ColorTool/" + std::to_string(n));
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(s.RunUntil([&] { return s.Armed(cell); }, 20)) << n << s.lastWhy;  // the bars stand on the board now
        const engine::Vector2 at = s.h.ScreenPointOf(bar);
        const engine::Color before = play::ScreenPixel(s.h, at);
        ASSERT_TRUE(s.PressWhenArmed(cell)) << n << s.lastWhy;
        EXPECT_TRUE(s.h.Heard("vocal/color_" + std::to_string(n)));
        s.h.RunFor(1.0f);
        EXPECT_FLOAT_EQ(Fill("Canvas/Tools/ColorTool/" + std::to_string(n)), 1.0f);
        const engine::Color after = play::ScreenPixel(s.h, at);
        EXPECT_GT(std::fabs(after.r - before.r) + std::fabs(after.g - before.g) + std::fabs(after.b - before.b), 0.3f)
            << "colour " << n << " arrives where nothing changes on the screen";
    }
    ASSERT_TRUE(s.Next()) << s.lastWhy << " counter " << s.view->counterInt << [&] { std::string o; for (auto& l : s.h.logs()) o += l.text + "\n"; return o; }();
    ASSERT_TRUE(s.RunUntil([] { return Stage::Active("GameView/Make/Color/Pop"); }, 5));
    EXPECT_FALSE(Stage::Active("Canvas/Tools/ColorTool"));
    // Each fruit is tapped where the hint points, at the mould's slot beside its cell.
    playtest::HintDriver child(s.h);
    for (int n = 1; n <= 5; ++n) {
        engine::Transform* fruit = Stage::Find("GameView/Make/Color/" + std::to_string(n) + "/Fruit")->transform();
        ASSERT_TRUE(child.PlayUntil([&] { return fruit->localScale().x > 0.99f; }, 20)) << n;
    }
    s.h.RunFor(1);
    s.Shot("01_mould");
    EXPECT_TRUE(s.h.Heard("vocal/38"));
    ASSERT_TRUE(s.Next()) << s.lastWhy << " counter " << s.view->counterInt << [&] { std::string o; for (auto& l : s.h.logs()) o += l.text + "\n"; return o; }();
    ASSERT_TRUE(s.RunUntil([] { return Stage::Active("GameView/Make/Pick/Strawberry"); }, 5));
    EXPECT_FALSE(Stage::Active("GameView/Make/Color"));
    EXPECT_EQ(s.h.ErrorCount(), 0) << s.Errors();
}

namespace {
const char* kPick = "GameView/Make/Pick/";
std::string SlotFruit(const std::string& plant, int k) { return kPick + plant + "/slots/s_" + std::to_string(k) + "/Fruit"; }
// The fridges' doors are tapped low down: the hint hand stands over their middle.
const engine::Vector3 kDoorLow(0, -1.4f, 0);
int CountHeard(const Stage& s, const std::string& sound) {
    int n = 0;
    for (auto& r : s.h.sounds()) n += r.name == sound;
    return n;
}
}  // namespace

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
    // A quick further tap, before the third has landed, does nothing.
    s.h.Tap(Stage::Find(SlotFruit("Pineapple", 3)));
    s.h.Step(2);
    EXPECT_EQ(s.view->PineappleList.size(), 3u);
    ASSERT_TRUE(s.RunUntil([&] { return s.h.Heard("common/track"); }, 5));
    s.Shot("02_pineapples");
    // Next while the pineapples still travel: the plant and its path go, nothing
    // writes to them afterwards, and the truck comes.
    ASSERT_TRUE(s.Next()) << s.lastWhy;
    ASSERT_TRUE(s.RunUntil([] { return Stage::Find("GameView/Make/Pick/Pineapple") == nullptr; }, 5));
    EXPECT_EQ(Stage::Find("GameView/Make/Pick/Path"), nullptr);
    EXPECT_EQ(CountHeard(s, "vocal/44") + 0, 0);
    ASSERT_TRUE(s.RunUntil([&] { return s.h.Heard("vocal/44"); }, 8));
    s.h.RunFor(3);
    EXPECT_EQ(s.h.ErrorCount(), 0) << s.Errors();
}

// The plant offers as many ripe pineapples as the child picks, and the picked ones
// travel into their basket in sight instead of off the edge of the screen.
TEST(Level3Picking, EveryRipePineappleIsPickedAndTheyEndInTheirBasketOnScreen) {
    Stage s(Step::Step2Pick);
    for (const char* plant : {"Strawberry", "KiwiFruit", "Blueberry", "Grape"}) {
        for (int k = 1; k <= 3; ++k) ASSERT_TRUE(s.TapWhenArmed(SlotFruit(plant, k))) << plant << k << s.lastWhy;
        ASSERT_TRUE(s.Next()) << plant << s.lastWhy;
    }
    ASSERT_TRUE(s.RunUntil([] { return Stage::Active("GameView/Make/Pick/Pineapple"); }, 10));
    engine::GameObject* basket = Stage::Find("GameView/Make/Pick/Pineapple/Basket");
    ASSERT_NE(basket, nullptr);
    EXPECT_TRUE(Stage::Active("GameView/Make/Pick/Pineapple/Basket"));
    for (int k = 1; k <= 3; ++k) ASSERT_TRUE(s.TapWhenArmed(SlotFruit("Pineapple", k))) << k << s.lastWhy;
    ASSERT_TRUE(s.RunUntil([&] { return s.h.Heard("common/track"); }, 5));
    // No ripe pineapple is left on the plant once the picking is over.
    engine::Transform* slots = Stage::Find("GameView/Make/Pick/Pineapple/slots")->transform();
    for (int i = 0; i < slots->childCount(); ++i) {
        engine::Transform* slot = slots->GetChild(i);
        if (slot->gameObject()->name().find('_') == std::string::npos) continue;  // the leaves
        bool picked = false;
        for (auto& p : s.view->PineappleList) picked = picked || p.get() == slot->GetChild(0);
        EXPECT_TRUE(picked) << slot->gameObject()->name() << " stays on the plant";
    }
    s.h.RunFor(7);  // the last one has arrived
    s.Shot("02_pineapples_arrived");
    const engine::Vector3 at = basket->transform()->position();
    for (auto& p : s.view->PineappleList) {
        ASSERT_TRUE(p);
        EXPECT_EQ(play::WhyNotOnScreen(s.h, s.h.ScreenPointOf(p->gameObject())), "");
        EXPECT_LT(std::fabs(p->position().x - at.x), 0.75f);
        EXPECT_LT(std::fabs(p->position().y - at.y), 0.55f);
    }
    EXPECT_EQ(play::WhyNotOnScreen(s.h, s.h.ScreenPointOf(basket)), "");
}

TEST(Level3FruitTruck, FourBasketsDraggedOntoTheTruckThenItDrivesOff) {
    Stage s(Step::Step3FruitCar);
    ASSERT_TRUE(s.RunUntil([&] { return s.h.Heard("vocal/44"); }, 8));
    // Only the baskets are bound; the scissors under the same parent are left alone.
    EXPECT_TRUE(s.h.HasLog("Scissors is not a basket"));
    const char* baskets[] = {"StrawberryTool", "KiwiFruitTool", "BlueberryTool", "GrapeTool"};
    // A basket dropped away from the truck stays on the stage and can be dragged again.
    ASSERT_TRUE(s.DragWhenArmed(kPick + std::string(baskets[0]), engine::Vector3(-2.5f, -4, 0), 0.5f));
    s.h.RunFor(0.6f);
    EXPECT_EQ(s.view->counterInt, 0);
    for (int n = 0; n < 4; ++n) {
        const std::string b = kPick + std::string(baskets[n]);
        ASSERT_TRUE(s.DragWhenArmed(b, engine::Vector3(0, 1.2f, 0), 0.8f)) << n << s.lastWhy;
        ASSERT_TRUE(s.RunUntil([&] { return Stage::Find("GameView/Make/Car/Baskets/" + std::string(baskets[n])); }, 3)) << n;
    }
    s.Shot("03_truck");
    ASSERT_TRUE(s.Next()) << s.lastWhy;
    // The berry cutting follows the advert.
    ASSERT_TRUE(s.RunUntil([] { return Stage::Active("GameView/Make/CutBerry"); }, 15));
    EXPECT_FALSE(s.h.advertCalls().empty());
    EXPECT_EQ(s.h.ErrorCount(), 0) << s.Errors();
}

namespace {
// The colour each fruit's pieces and juice are drawn in.
engine::Color FruitColour(const std::string& fruit) {
    if (fruit == "Blueberry") return {0.23f, 0.30f, 0.75f};
    if (fruit == "Grape") return {0.48f, 0.18f, 0.56f};
    if (fruit == "KiwiFruit") return {0.49f, 0.76f, 0.26f};
    if (fruit == "Strawberry") return {0.91f, 0.22f, 0.24f};
    return {0.95f, 0.76f, 0.19f};  // the pineapple
}
// "" when the machine's slot shows the fruit (its picture, or a plain piece in the
// fruit's own colour), else what it shows.
std::string SlotShows(engine::SkeletonComponent* machine, const std::string& slot, const std::string& fruit) {
    engine::SkeletonSlot* sl = machine ? machine->skeleton().FindSlot(slot) : nullptr;
    if (!sl || !sl->attachment()) return slot + " shows nothing";
    if (const std::string& picture = sl->attachment()->spritePath; !picture.empty())
        return picture.find("/" + fruit) != std::string::npos ? "" : slot + " shows " + picture + " for the " + fruit;
    const engine::Color c = sl->attachment()->color, want = FruitColour(fruit);
    if (std::fabs(c.r - want.r) + std::fabs(c.g - want.g) + std::fabs(c.b - want.b) < 0.2f) return "";
    char buf[120];
    std::snprintf(buf, sizeof buf, "%s shows (%.2f, %.2f, %.2f) for the %s", slot.c_str(), c.r, c.g, c.b, fruit.c_str());
    return buf;
}
}  // namespace

TEST(Level3BerryCutting, ThreeBasketsTippedAndCutThenTheBowls) {
    Stage s(Step::Step4CutBerry);
    const char* fruits[] = {"Blueberry", "Grape", "Strawberry"};
    for (int n = 0; n < 3; ++n) {
        ASSERT_TRUE(s.PressWhenArmed("GameView/Make/CutBerry/" + std::string(fruits[n]), 0.1f, 25)) << n << s.lastWhy;
        ASSERT_TRUE(s.TapWhenArmed("GameView/Make/CutBerry/BerryAni/On")) << n << s.lastWhy;
        // The machine holds and cuts the fruit of the basket, in that fruit's colour.
        EXPECT_EQ(SlotShows(s.view->berryAni.get(), "fruits", fruits[n]), "");
        EXPECT_EQ(SlotShows(s.view->berryAni.get(), "fruits cut", fruits[n]), "");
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
        bowls.push_back(s.view->counterInt);
        // The pipe pours the pieces of this bowl's fruit, in its colour.
        const std::string fruit = s.view->fruitsArray[s.view->counterInt];
        for (const char* slot : {"blueberry", "blueberry1", "blueberry4"})
            EXPECT_EQ(SlotShows(s.view->pipeAni.get(), slot, fruit), "") << n;
        ASSERT_TRUE(s.Crank()) << n;
        ASSERT_TRUE(s.RunUntil([] { return Stage::Active("GameView/Make/Bowl/10"); }, 6)) << n;
        if (n == 0) s.Shot("05_bowl");
        ASSERT_TRUE(s.PressWhenArmed("GameView/Make/Bowl")) << n << s.lastWhy;
    }
    EXPECT_EQ(bowls, (std::vector<int>{0, 1, 3}));
    ASSERT_TRUE(s.Next()) << s.lastWhy;
    ASSERT_TRUE(s.RunUntil([] { return Stage::Active("GameView/Make/CutPineapple"); }, 8));
    EXPECT_EQ(s.h.ErrorCount(), 0) << s.Errors();
}

TEST(Level3Pineapple, ToolOntoTheMachineLeavesPulledPiecesIntoTheBowl) {
    Stage s(Step::Step6CutPineapple);
    // The puller's button is not armed before the pineapple is on the machine,
    // and the machine shows no pineapple or leaves until the tool is dropped there.
    s.h.RunFor(2);
    EXPECT_FALSE(s.Armed("GameView/Make/CutPineapple/Pullleave/On"));
    for (const char* p : {"GameView/Make/CutPineapple/CutPineappleAni/Fruit", "GameView/Make/CutPineapple/CutPineappleAni/Fruit/1"})
        EXPECT_FALSE(Stage::Find(p)->GetComponent<engine::SpriteRenderer>()->enabled()) << p;
    ASSERT_TRUE(s.DragTool("Canvas/Tools/PineappleTool", engine::Vector3(0, 4.7f, 0),
                           [] { return !Stage::Active("Canvas/Tools/PineappleTool"); }));
    ASSERT_TRUE(s.TapWhenArmed("GameView/Make/CutPineapple/Pullleave/On")) << s.lastWhy;
    s.h.RunFor(1.2f);
    EXPECT_FALSE(Stage::Active("GameView/Make/CutPineapple/CutPineappleAni/Fruit/1"));
    ASSERT_TRUE(s.PressWhenArmed("GameView/Make/CutPineapple/CutPineappleAni/Fruit")) << s.lastWhy;
    ASSERT_TRUE(s.RunUntil([] { return Stage::Active("GameView/Make/Bowl/10"); }, 6));
    s.Shot("06_pineapple");
    ASSERT_TRUE(s.Next()) << s.lastWhy;
    ASSERT_TRUE(s.RunUntil([] { return Stage::Active("GameView/Make/CutKiwi"); }, 8));
    EXPECT_EQ(s.h.ErrorCount(), 0) << s.Errors();
}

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
    // The washing's popup shows water, not the template's milk.
    ASSERT_TRUE(s.RunUntil([] { return engine::GameObject::FindObjectOfType<game::SlideRoundPopUp>() != nullptr; }, 5));
    engine::Transform* washPicture =
        engine::GameObject::FindObjectOfType<game::SlideRoundPopUp>()->transform()->Find("Container/Fruit");
    ASSERT_NE(washPicture, nullptr);
    auto* washImage = washPicture->gameObject()->GetComponent<engine::Image>();
    ASSERT_TRUE(washImage && washImage->sprite());
    EXPECT_EQ(washImage->sprite()->name(), "WashWater");
    ASSERT_TRUE(s.Crank());
    ASSERT_TRUE(s.TapWhenArmed(k + "WashAni/On", 20)) << s.lastWhy;
    ASSERT_TRUE(s.PressWhenArmed(k + "WashAni/HandWash")) << s.lastWhy;
    s.Shot("07_wash");
    ASSERT_TRUE(s.Next()) << s.lastWhy;
    for (int n = 1; n <= 3; ++n) {
        ASSERT_TRUE(s.TapWhenArmed(k + "PeelAni/On")) << n << s.lastWhy;
        ASSERT_TRUE(s.PressWhenArmed(k + "PeelAni/On2")) << n << s.lastWhy;
        ASSERT_TRUE(s.RunUntil([&] { return s.view->container->localScale().x == 1.0f; }, 5));
    }
    ASSERT_TRUE(s.Next()) << s.lastWhy;
    // The kiwi basket in the cutting machine, without the hop.
    ASSERT_TRUE(s.PressWhenArmed("GameView/Make/CutBerry/KiwiFruit", 0.1f, 15)) << s.lastWhy;
    ASSERT_TRUE(s.TapWhenArmed("GameView/Make/CutBerry/BerryAni/On")) << s.lastWhy;
    ASSERT_TRUE(s.Next()) << s.lastWhy;
    ASSERT_TRUE(s.TapWhenArmed("GameView/Make/AddToBowl/Pipe/On", 15)) << s.lastWhy;
    ASSERT_TRUE(s.Crank());
    ASSERT_TRUE(s.Next(20)) << s.lastWhy;
    ASSERT_TRUE(s.RunUntil([] { return Stage::Active("GameView/Make/Fridge"); }, 8));
    EXPECT_EQ(s.h.ErrorCount(), 0) << s.Errors();
}

TEST(Level3Kiwi, PeelingEntryRunsWithoutTheWashing) {
    Stage s(Step::Step7CutKiwi, [] { Stage::Find("GameView/Make/CutKiwi")->SetActive(true); });
    EXPECT_FALSE(Stage::Active("GameView/Make/CutKiwi/WashAni"));
    ASSERT_TRUE(s.TapWhenArmed("GameView/Make/CutKiwi/PeelAni/On")) << s.lastWhy;
    EXPECT_FALSE(s.h.Heard("vocal/49"));
    // The view zooms in for the needle and the knife.
    ASSERT_TRUE(s.RunUntil([&] { return s.view->container->localScale().x > 1.49f; }, 3));
    ASSERT_TRUE(s.PressWhenArmed("GameView/Make/CutKiwi/PeelAni/On2")) << s.lastWhy;
    s.Shot("07_peel");
    EXPECT_EQ(s.h.ErrorCount(), 0) << s.Errors();
}

// The cutting machine comes back for the kiwis showing none of the berries it cut
// before; once the kiwis are in it, it shows kiwi.
TEST(Level3Kiwi, TheCuttingMachineShowsNoBerriesLeftOverBeforeTheKiwis) {
    const std::string berry = "GameView/Make/CutBerry/BerryAni";
    auto machine = [&] { return Stage::Find(berry)->GetComponent<engine::SkeletonComponent>(); };
    Stage s(Step::Step7CutKiwi, [&] {
        Stage::Find("GameView/Make/CutKiwi")->SetActive(true);
        // What the berry cutting leaves: the strawberry shown in the machine.
        machine()->skeleton().SetAttachment("fruits", "fruits3");
        machine()->skeleton().SetAttachment("fruits cut", "cut3");
    });
    for (int n = 1; n <= 3; ++n) {
        ASSERT_TRUE(s.TapWhenArmed("GameView/Make/CutKiwi/PeelAni/On")) << n << s.lastWhy;
        ASSERT_TRUE(s.PressWhenArmed("GameView/Make/CutKiwi/PeelAni/On2")) << n << s.lastWhy;
        ASSERT_TRUE(s.RunUntil([&] { return s.view->container->localScale().x == 1.0f; }, 5));
    }
    ASSERT_TRUE(s.Next()) << s.lastWhy;
    ASSERT_TRUE(s.RunUntil([&] { return s.Armed("GameView/Make/CutBerry/KiwiFruit"); }, 15)) << s.lastWhy;
    for (const char* slot : {"fruits", "fruits cut"})
        EXPECT_EQ(SlotShows(machine(), slot, "KiwiFruit"), std::string(slot) + " shows nothing");
    ASSERT_TRUE(s.PressWhenArmed("GameView/Make/CutBerry/KiwiFruit")) << s.lastWhy;
    ASSERT_TRUE(s.RunUntil([&] { return SlotShows(machine(), "fruits", "KiwiFruit").empty(); }, 5));
    EXPECT_EQ(SlotShows(machine(), "fruits cut", "KiwiFruit"), "");
    EXPECT_EQ(s.h.ErrorCount(), 0) << s.Errors();
}

// After the peeler the belt goes back under the baskets: the kiwi basket at the
// cutting machine stands on it, and the hint that draws the basket down ends on it
// (the same as for the berries), not in the empty space below.
TEST(Level3Kiwi, AfterThePeelerTheKiwiBasketStandsOnTheBeltAsTheBerriesDid) {
    const std::string belt = "GameView/Transport";
    Stage s(Step::Step7CutKiwi, [] { Stage::Find("GameView/Make/CutKiwi")->SetActive(true); });
    ASSERT_NE(Stage::Find(belt), nullptr);
    for (int n = 1; n <= 3; ++n) {
        ASSERT_TRUE(s.TapWhenArmed("GameView/Make/CutKiwi/PeelAni/On")) << n << s.lastWhy;
        ASSERT_TRUE(s.PressWhenArmed("GameView/Make/CutKiwi/PeelAni/On2")) << n << s.lastWhy;
        ASSERT_TRUE(s.RunUntil([&] { return s.view->container->localScale().x == 1.0f; }, 5));
    }
    ASSERT_TRUE(s.Next()) << s.lastWhy;
    ASSERT_TRUE(s.RunUntil([&] { return s.Armed("GameView/Make/CutBerry/KiwiFruit"); }, 15)) << s.lastWhy;
    s.Shot("07_kiwi_at_the_machine");
    ASSERT_TRUE(Stage::Active(belt));
    const float beltY = Stage::Find(belt)->transform()->position().y;
    const float basketY = Stage::Find("GameView/Make/CutBerry/KiwiFruit")->transform()->position().y;
    EXPECT_LT(beltY, basketY);
    EXPECT_LT(std::fabs(beltY - (basketY - 1)), 0.5f) << "belt at " << beltY << ", basket at " << basketY;
}

TEST(Level3FruitFridge, FivePopsInInOrderFrozenThreeSecondsAndShownOff) {
    Stage s(Step::Step8IceFruit);
    const std::string f = "GameView/Make/Fridge/";
    ASSERT_TRUE(s.TapWhenArmedAt(f + "Close", kDoorLow)) << s.lastWhy;
    for (int n = 1; n <= 5; ++n) {
        // Only the pop that has just arrived takes a touch.
        if (n < 5) {
            EXPECT_FALSE(s.Armed("GameView/Make/IceFruit/" + std::to_string(n + 1)));
        }
        ASSERT_TRUE(s.PressWhenArmed("GameView/Make/IceFruit/" + std::to_string(n))) << n << s.lastWhy;
    }
    ASSERT_TRUE(s.TapWhenArmedAt(f + "Open", kDoorLow)) << s.lastWhy;
    ASSERT_TRUE(s.TapWhenArmed(f + "On")) << s.lastWhy;
    EXPECT_TRUE(s.h.Heard("vocal/16"));
    const float started = engine::Time::time();
    ASSERT_TRUE(s.TapWhenArmedAt(f + "Close", kDoorLow)) << s.lastWhy;
    EXPECT_GE(engine::Time::time() - started, 2.9f);
    // The frost overlay of the fridge itself is never seen here.
    EXPECT_FALSE(Stage::Active(f + "White"));
    ASSERT_TRUE(s.RunUntil([&] { return s.h.Heard("magic/place1") && Stage::Active(f + "Black"); }, 5));
    s.h.RunFor(3.0f);
    for (int n = 1; n <= 5; ++n)
        EXPECT_NEAR(Stage::Find("GameView/Make/IceFruit/" + std::to_string(n))->transform()->localScale().x, 1.5f, 0.01f);
    // Next comes up clear of the pops on show.
    ASSERT_TRUE(s.RunUntil([&] { return s.Armed("Canvas/NextBtn"); }, 10)) << s.lastWhy;
    engine::Vector3 corners[4];
    static_cast<engine::RectTransform*>(Stage::Find("Canvas/NextBtn")->transform())->GetWorldCorners(corners);
    for (int n = 1; n <= 5; ++n) {
        const engine::Bounds b =
            Stage::Find("GameView/Make/IceFruit/" + std::to_string(n))->GetComponent<engine::SpriteRenderer>()->bounds();
        const bool apart = corners[2].x <= b.min().x || corners[0].x >= b.max().x || corners[2].y <= b.min().y ||
                           corners[0].y >= b.max().y;
        EXPECT_TRUE(apart) << "Next lies over pop " << n;
    }
    s.Shot("08_fridge");
    ASSERT_TRUE(s.Next()) << s.lastWhy;
    ASSERT_TRUE(s.RunUntil([] { return Stage::Active("GameView/Make/AddMachine"); }, 8));
    EXPECT_FALSE(Stage::Active("GameView/Make/Fridge"));
    EXPECT_EQ(s.h.ErrorCount(), 0) << s.Errors();
}

namespace {
// Plays one fruit of the juice machine from its bowl to its Next button; `extras`
// does what the fruit's extras ask.
void Juice(Stage& s, const std::string& stage, const std::function<void()>& extras) {
    ASSERT_TRUE(s.RunUntil([&] { return Stage::Active("GameView/Make/" + stage); }, 15)) << stage;
    // The bowl copy lands at the stage's place; a touch tips it.
    engine::GameObject* copy = nullptr;
    ASSERT_TRUE(s.RunUntil([&] {
        engine::Transform* st = Stage::Find("GameView/Make/" + stage)->transform();
        for (int i = 0; i < st->childCount(); ++i)
            if (st->GetChild(i)->gameObject()->name().rfind("Bowl", 0) == 0 && st->GetChild(i)->gameObject()->name() != "BowlPos")
                copy = st->GetChild(i)->gameObject();
        return copy != nullptr;
    }, 5)) << stage;
    ASSERT_TRUE(s.RunUntil([&] { return s.Armed("GameView/Make/" + stage + "/" + copy->name()); }, 5)) << s.lastWhy;
    s.h.Hold(copy, 0.1f);
    extras();
    ASSERT_TRUE(s.TapWhenArmed("GameView/Make/AddMachine/On", 30)) << stage << s.lastWhy;
    ASSERT_TRUE(s.TapWhenArmed("GameView/Make/AddMachine/AddPipeAni/On", 10)) << stage << s.lastWhy;
    ASSERT_TRUE(s.Next()) << stage << s.lastWhy;
}
void Shaker(Stage& s, const std::string& path) { ASSERT_TRUE(s.TapWhenArmed(path + "/On", 15)) << path << s.lastWhy; }
}  // namespace

TEST(Level3JuiceMachine, FiveFruitsWithTheirExtrasThenTheMoulds) {
    Stage s(Step::Step9AddMachine);
    const std::string st = "GameView/Make/AddStrawberry/";
    // The pipe shows the strawberry's juice colour before the bowl arrives.
    Juice(s, "AddStrawberry", [&] {
        ASSERT_TRUE(s.PressWhenArmed(st + "Lemon", 0.1f, 10)) << s.lastWhy;
        // Releasing the squeezer early keeps the time held; two presses make 2 s.
        ASSERT_TRUE(s.PressWhenArmed(st + "Squeeze/On", 1.2f, 15)) << s.lastWhy;
        ASSERT_TRUE(s.PressWhenArmed(st + "Squeeze/On", 1.2f, 5)) << s.lastWhy;
        ASSERT_TRUE(s.Next()) << s.lastWhy;
        // Each peel is pressed where its slide starts, beside the arrows on the banana.
        for (int pass = 1; pass <= 3; ++pass)
            ASSERT_TRUE(s.TapWhenArmedAt(st + "Banana", engine::Vector3(-1.1f, 0, 0), 15)) << pass << s.lastWhy;
        ASSERT_TRUE(s.PressWhenArmed(st + "BananaCut", 0.1f, 15)) << s.lastWhy;
        ASSERT_TRUE(s.Next()) << s.lastWhy;
        ASSERT_TRUE(s.PressWhenArmed(st + "BananaPlate", 0.1f, 15)) << s.lastWhy;
    });
    EXPECT_EQ(CountHeard(s, "vocal/53"), 1);
    Juice(s, "AddBlueberry", [&] {
        ASSERT_TRUE(s.PressWhenArmed("GameView/Make/AddBlueberry/Squeeze/On", 2.3f, 15)) << s.lastWhy;
        Shaker(s, "GameView/Make/AddBlueberry/Salt");
    });
    EXPECT_EQ(CountHeard(s, "vocal/53"), 1);  // only the strawberry's squeezer speaks
    Juice(s, "AddKiwiFruit", [&] {
        Shaker(s, "GameView/Make/AddKiwiFruit/Salt");
        ASSERT_TRUE(s.TapWhenArmed("GameView/Make/AddKiwiFruit/Yogurt/On", 15)) << s.lastWhy;
        ASSERT_TRUE(s.Crank());
    });
    Juice(s, "AddGrape", [&] {
        ASSERT_TRUE(s.PressWhenArmed("GameView/Make/AddGrape/Coconut/Coconut", 0.1f, 15)) << s.lastWhy;
        ASSERT_TRUE(s.PressWhenArmed("GameView/Make/AddGrape/Cream/On", 0.1f, 20)) << s.lastWhy;
    });
    Juice(s, "AddPineapple", [&] {
        Shaker(s, "GameView/Make/AddPineapple/Salt");
        Shaker(s, "GameView/Make/AddPineapple/Syrup");
        // The syrup ends with the maple leaves over the machine's honey.
        auto* leaves = Stage::Find("Particles/Fengye")->GetComponent<engine::ParticleSystem>();
        ASSERT_NE(leaves, nullptr);
        ASSERT_TRUE(s.RunUntil([&] { return leaves->isPlaying(); }, 8)) << "the syrup's \"Fengye\" never plays";
        EXPECT_LT(engine::Vector3::Distance(leaves->transform()->position(),
                                            Stage::Find("GameView/Make/AddMachine/honey")->transform()->position()),
                  1e-3f);
    });
    s.Shot("09_machine");
    // The moulds: five taps on the pipe, one juice each.
    ASSERT_TRUE(s.RunUntil([] { return Stage::Active("GameView/Make/Juice"); }, 10));
    for (int m = 0; m < 5; ++m) {
        ASSERT_TRUE(s.TapWhenArmed("GameView/Make/Juice/JuicePipe/On", 20)) << m << s.lastWhy;
        s.h.RunFor(3.2f);
        auto* tool = Stage::Find("Canvas/Tools/JuiceTool")->transform();
        EXPECT_FLOAT_EQ(tool->GetChild(m)->gameObject()->GetComponent<engine::Image>()->fillAmount(), 1.0f) << m;
    }
    s.Shot("09_moulds");
    ASSERT_TRUE(s.Next(15)) << s.lastWhy;
    ASSERT_TRUE(s.RunUntil([] { return Stage::Active("GameView/Make/Juice/Rod"); }, 10));
    EXPECT_TRUE(s.h.Heard("vocal/60"));
    EXPECT_EQ(s.h.ErrorCount(), 0) << s.Errors();
}

namespace {
// Whether a world point lies on `target`'s drawn picture or on one of its children's.
bool OnPicture(engine::GameObject* target, engine::Vector3 at) {
    std::vector<engine::SpriteRenderer*> pictures = target->GetComponentsInChildren<engine::SpriteRenderer>();
    for (engine::SpriteRenderer* r : pictures) {
        if (!r->gameObject()->activeInHierarchy() || !r->sprite()) continue;
        const engine::Bounds b = r->bounds();
        if (at.x >= b.min().x && at.x <= b.max().x && at.y >= b.min().y && at.y <= b.max().y) return true;
    }
    return false;
}
}  // namespace

// The strawberry's extras show the gesture each takes: the squeezer, a hold, shows
// the hold ring, before the first press and again after an early release; the
// banana's peeling passes and its cut take a touch on the banana, and their hints
// carry the finger from the banana out past it, with the arrowhead where it lets
// go drawn clear of the banana, so the child sees which way to drag.
TEST(Level3JuiceMachine, TheStrawberryExtrasHintsShowTheirGestures) {
    Stage s(Step::Step9AddMachine);
    const std::string st = "GameView/Make/AddStrawberry/";
    auto pathDrawnPast = [&](const std::string& target, const std::string& what) {
        ASSERT_TRUE(s.RunUntil([&] { return s.Armed(st + target); }, 15)) << what << s.lastWhy;
        s.h.RunFor(0.5f);
        ASSERT_TRUE(Stage::Active("Canvas/HandTipPath/Arrow")) << what << ": no path is drawn";
        const engine::Vector3 head = Stage::Find("Canvas/HandTipPath/Arrow")->transform()->position();
        EXPECT_FALSE(OnPicture(Stage::Find(st + target), head)) << what << ": the arrowhead lies on the " << target;
    };
    Juice(s, "AddStrawberry", [&] {
        ASSERT_TRUE(s.PressWhenArmed(st + "Lemon", 0.1f, 10)) << s.lastWhy;
        for (float hold : {1.2f, 1.2f}) {
            ASSERT_TRUE(s.RunUntil([&] { return s.Armed(st + "Squeeze/On"); }, 15)) << s.lastWhy;
            s.h.RunFor(0.3f);
            EXPECT_TRUE(Stage::Active("Canvas/HandClickTip/Quan")) << "the squeezer shows no hold ring";
            s.Shot("09_squeezer");
            EXPECT_LT(engine::Vector3::Distance(Stage::Find("Canvas/HandClickTip/Quan")->transform()->position(),
                                                Stage::Find(st + "Squeeze/On")->transform()->position()),
                      0.3f)
                << "the hold ring is not on the squeezer";
            ASSERT_TRUE(s.PressWhenArmed(st + "Squeeze/On", hold, 5)) << s.lastWhy;
        }
        ASSERT_TRUE(s.Next()) << s.lastWhy;
        for (int pass = 1; pass <= 3; ++pass) {
            pathDrawnPast("Banana", "peel " + std::to_string(pass));
            s.Shot("09_banana_peel_" + std::to_string(pass));
            ASSERT_TRUE(s.TapWhenArmedAt(st + "Banana", engine::Vector3(-1.1f, 0, 0), 15)) << pass << s.lastWhy;
        }
        pathDrawnPast("BananaCut", "cut");
        s.Shot("09_banana_cut");
        ASSERT_TRUE(s.PressWhenArmed(st + "BananaCut", 0.1f, 15)) << s.lastWhy;
        ASSERT_TRUE(s.Next()) << s.lastWhy;
        ASSERT_TRUE(s.PressWhenArmed(st + "BananaPlate", 0.1f, 15)) << s.lastWhy;
    });
    EXPECT_EQ(s.h.ErrorCount(), 0) << s.Errors();
}

namespace {
const std::string kBar = "Canvas/Bottom_Anchor/SecondBar/ScrollBar/Viewport/Content/";
engine::Sprite* SpriteOf(const std::string& path) {
    auto* g = Stage::Find(path);
    auto* r = g ? g->GetComponent<engine::SpriteRenderer>() : nullptr;
    return r ? r->sprite() : nullptr;
}
}  // namespace

TEST(Level3Stick, TheLastStickChosenGoesOnEveryPopThenTheJuiceFridgeAndTheUnmoulding) {
    Stage s(Step::Step10Juice);
    EXPECT_TRUE(s.h.Heard("vocal/15"));
    // The none icon hides the stick and offers nothing.
    ASSERT_TRUE(s.Icon(kBar + "rod/rod_0")) << s.lastWhy;
    s.h.RunFor(1.5f);
    EXPECT_FALSE(Stage::Find("GameView/Make/Juice/Rod")->GetComponent<engine::SpriteRenderer>()->enabled());
    EXPECT_FALSE(Stage::Active("Canvas/NextBtn"));
    ASSERT_TRUE(s.Icon(kBar + "rod/rod_2")) << s.lastWhy;
    ASSERT_TRUE(s.Icon(kBar + "rod/rod_3")) << s.lastWhy;
    s.h.RunFor(1.5f);
    engine::Sprite* third = game::BasePageManager::cachedSprite()["Dec2/rod/1/Atlas_rod/rod_3"].get();
    ASSERT_NE(third, nullptr);
    for (const char* p : {"GameView/Make/Juice/RodIce", "GameView/Make/Pack/Ice/Rod", "GameView/Dec/IceCream/Rod",
                          "GameView/SellEat/Ice1/Rod", "GameView/SellEat/Ice2/Rod", "GameView/SellEat/Ice3/Rod"})
        EXPECT_EQ(SpriteOf(p), third) << p;
    s.Shot("10_stick");
    ASSERT_TRUE(s.Next()) << s.lastWhy;
    const std::string f = "GameView/Make/FridgeJuice/";
    ASSERT_TRUE(s.TapWhenArmedAt(f + "Close", kDoorLow, 15)) << s.lastWhy;
    EXPECT_TRUE(s.h.Heard("vocal/61"));
    ASSERT_TRUE(s.PressWhenArmed("GameView/Make/Juice/RodIce")) << s.lastWhy;
    ASSERT_TRUE(s.TapWhenArmedAt(f + "Open", kDoorLow)) << s.lastWhy;
    ASSERT_TRUE(s.TapWhenArmed(f + "On")) << s.lastWhy;
    ASSERT_TRUE(s.TapWhenArmedAt(f + "Close", kDoorLow)) << s.lastWhy;
    ASSERT_TRUE(s.RunUntil([&] { return s.h.Heard("vocal/62"); }, 5));
    // No Next between the freezing and the unmoulding: the mould comes off by a touch.
    EXPECT_FALSE(Stage::Active("Canvas/NextBtn"));
    ASSERT_TRUE(s.PressWhenArmed("GameView/Make/Juice/RodIce/Mask")) << s.lastWhy;
    s.Shot("10_unmould");
    ASSERT_TRUE(s.Next()) << s.lastWhy;
    ASSERT_TRUE(s.RunUntil([] { return Stage::Active("GameView/Make/Pack"); }, 8));
    EXPECT_FALSE(Stage::Active("GameView/Make/FridgeJuice"));
    EXPECT_EQ(s.h.ErrorCount(), 0) << s.Errors();
}

TEST(Level3WrapAndSeal, WrappedThenThreeSealsThenThePatternAndStickerBars) {
    Stage s(Step::Step11Dec);
    ASSERT_TRUE(s.PressWhenArmed("GameView/Make/Pack", 0.1f, 10)) << s.lastWhy;
    EXPECT_TRUE(Stage::Active("GameView/Make/Pack/Paper2"));
    s.Shot("11_wrapped");
    ASSERT_TRUE(s.Next()) << s.lastWhy;
    for (int pass = 1; pass <= 3; ++pass) {
        ASSERT_TRUE(s.TapWhenArmed("GameView/Dec/SealAni/On", 15)) << pass << s.lastWhy;
        ASSERT_TRUE(s.PressWhenArmed("GameView/Dec/IceCream", 0.1f, 10)) << pass << s.lastWhy;
        EXPECT_EQ(s.view->counterInt, pass);
    }
    EXPECT_TRUE(Stage::Active("Canvas/Tools/FangDing"));
    ASSERT_TRUE(s.Next()) << s.lastWhy;
    // The pattern group opens by itself and offers no Next until an icon is chosen.
    ASSERT_TRUE(s.RunUntil([] { return Stage::Active(kBar + "pattern"); }, 8));
    EXPECT_EQ(s.view->bi, 1);
    s.h.RunFor(2);
    EXPECT_FALSE(Stage::Active("Canvas/NextBtn"));
    ASSERT_TRUE(s.Icon(kBar + "pattern/pattern_2")) << s.lastWhy;
    ASSERT_TRUE(s.Next()) << s.lastWhy;
    EXPECT_EQ(s.view->bi, 2);
    EXPECT_NE(SpriteOf("GameView/Dec/IceCream/Pattern"), nullptr);
    // Before from the stickers goes back to the patterns; Next again plays the sticker sound again.
    ASSERT_TRUE(s.Icon(kBar + "sticker/sticker_1")) << s.lastWhy;
    ASSERT_TRUE(s.RunUntil([] { return Stage::Find("GameView/Dec/IceCream/StickerPos")->transform()->childCount() == 1; }, 5));
    ASSERT_TRUE(s.RunUntil([&] { return s.Armed("Canvas/BeforeBtn") && !engine::tween::IsTweening(Stage::Find("Canvas/BeforeBtn")->transform()); }, 8));
    ASSERT_EQ(play::TapDrawn(s.h, "Canvas/BeforeBtn"), "");
    s.h.Step(2);
    EXPECT_EQ(s.view->bi, 1);
    ASSERT_TRUE(s.Icon(kBar + "pattern/pattern_3")) << s.lastWhy;
    const int dec2 = CountHeard(s, "common/dec2");
    ASSERT_TRUE(s.Next()) << s.lastWhy;
    EXPECT_EQ(CountHeard(s, "common/dec2"), dec2 + 1);
    ASSERT_TRUE(s.Icon(kBar + "sticker/sticker_2")) << s.lastWhy;
    ASSERT_TRUE(s.RunUntil([] { return Stage::Find("GameView/Dec/IceCream/StickerPos")->transform()->childCount() == 2; }, 5));
    s.Shot("11_stickers");
    // Next at the stickers hands over to the packing of three copies of the pop.
    ASSERT_TRUE(s.Next()) << s.lastWhy;
    ASSERT_TRUE(s.RunUntil([] { return Stage::Find("GameView/1") && Stage::Find("GameView/3"); }, 8));
    EXPECT_EQ(s.view->bi, 3);
    EXPECT_FALSE(Stage::Find("GameView/Dec/IceCream/StickerPos")->GetComponent<engine::Collider2D>()->enabled());
    // The pop's machines have left; the box and tape machines wait for their groups.
    EXPECT_FALSE(Stage::Active("GameView/Dec/PatternAni"));
    EXPECT_FALSE(Stage::Active("GameView/Dec/StickerAni"));
    EXPECT_TRUE(Stage::Active("GameView/Dec/Box"));
    EXPECT_TRUE(Stage::Active("GameView/Dec/Tape"));
    EXPECT_EQ(s.h.ErrorCount(), 0) << s.Errors();
}

TEST(Level3Selling, PlateThenFruitUpToTenCopiesThenTheCustomers) {
    Stage s(Step::Step12Eat);
    ASSERT_TRUE(s.RunUntil([] { return Stage::Active(kBar + "plate"); }, 15));
    EXPECT_EQ(s.view->bi, 5);
    ASSERT_TRUE(s.Icon(kBar + "plate/plate_2")) << s.lastWhy;
    s.h.RunFor(1.5f);
    EXPECT_EQ(SpriteOf("GameView/SellEat/Plate"), game::BasePageManager::cachedSprite()["EatDec/plate/1/Atlas_plate/plate_2"].get());
    ASSERT_TRUE(s.Next()) << s.lastWhy;
    EXPECT_EQ(s.view->bi, 6);
    engine::Transform* fruit = Stage::Find("GameView/SellEat/Fruit")->transform();
    for (int k = 1; k <= 10; ++k) {
        ASSERT_TRUE(s.Icon(kBar + "fruit/fruit_" + std::to_string(1 + k % 3))) << k << s.lastWhy;
    }
    EXPECT_EQ(fruit->childCount(), 10);
    // At ten copies a further fruit adds nothing, yet Next and Before come back.
    ASSERT_TRUE(s.Icon(kBar + "fruit/fruit_4")) << s.lastWhy;
    s.h.Step(2);
    EXPECT_EQ(fruit->childCount(), 10);
    ASSERT_TRUE(s.RunUntil([] { return Stage::Active("Canvas/NextBtn") && Stage::Active("Canvas/BeforeBtn"); }, 3));
    s.Shot("12_fruit");
    // The none icon takes every copy away.
    ASSERT_TRUE(s.Icon(kBar + "fruit/fruit_0")) << s.lastWhy;
    s.h.Step(2);
    EXPECT_EQ(fruit->childCount(), 0);
    ASSERT_TRUE(s.Next()) << s.lastWhy;
    EXPECT_EQ(s.view->bi, 7);
    ASSERT_TRUE(s.RunUntil([&] { return s.h.Heard("vocal/67"); }, 5));
    EXPECT_EQ(s.h.ErrorCount(), 0) << s.Errors();
}

// Copies removed while they are still being placed and squashed: nothing writes
// to them afterwards and nothing is logged as an error.
TEST(Level3Selling, FruitRemovedWhileItsCopiesStillSquash) {
    Stage s(Step::Step12Eat);
    ASSERT_TRUE(s.RunUntil([] { return Stage::Active(kBar + "plate"); }, 15));
    engine::Transform* icons = Stage::Find("Canvas/Bottom_Anchor/SecondIcons/fruit")
                                   ? Stage::Find("Canvas/Bottom_Anchor/SecondIcons/fruit")->transform()
                                   : nullptr;
    ASSERT_NE(icons, nullptr);
    engine::Transform* fruit = Stage::Find("GameView/SellEat/Fruit")->transform();
    s.view->OnChangefruit(icons->Find("fruit_1"));
    s.view->OnChangefruit(icons->Find("fruit_2"));
    s.h.Step(2);  // the copies are placed and start to squash
    EXPECT_EQ(fruit->childCount(), 2);
    s.view->OnChangefruit(icons->Find("fruit_0"));
    s.h.RunFor(1.5f);
    EXPECT_EQ(fruit->childCount(), 0);
    EXPECT_EQ(s.h.ErrorCount(), 0) << s.Errors();
}

namespace {
// The pop's drawn box in screen pixels: x from left to right edge.
struct ScreenSpan { float left, right; };
ScreenSpan SpanOf(engine::GameObject* g) {
    auto* r = g->GetComponent<engine::SpriteRenderer>();
    auto* cam = engine::Camera::main();
    const engine::Bounds b = r->bounds();
    return {cam->WorldToScreenPoint(b.min()).x, cam->WorldToScreenPoint(b.max()).x};
}
}  // namespace

// Each sealed pop is slid off to the right, as the hint's drawn path shows, and stays on
// the stack there; the next pop rides in from beyond the left edge, never jumping on screen.
TEST(Level3WrapAndSeal, SealedPopsStayStackedAndEachNewPopRidesInFromOffScreen) {
    Stage s(Step::Step11Dec);
    ASSERT_TRUE(s.PressWhenArmed("GameView/Make/Pack", 0.1f, 10)) << s.lastWhy;
    ASSERT_TRUE(s.Next()) << s.lastWhy;
    engine::GameObject* pop = Stage::Find("GameView/Dec/IceCream");
    ASSERT_NE(pop, nullptr);
    auto* cam = engine::Camera::main();
    const float width = static_cast<float>(cam->pixelWidth());
    float lastX = pop->transform()->position().x;
    std::string jump;
    auto watch = [&] {
        const float x = pop->transform()->position().x;
        const ScreenSpan span = SpanOf(pop);
        const bool onScreen = pop->activeInHierarchy() && span.right > 0 && span.left < width;
        if (onScreen && std::fabs(x - lastX) > 2 && jump.empty())
            jump = "the pop jumped on screen from x " + std::to_string(lastX) + " to " + std::to_string(x);
        lastX = x;
    };
    for (int pass = 1; pass <= 3; ++pass) {
        ASSERT_TRUE(s.RunUntil([&] { watch(); return s.Armed("GameView/Dec/SealAni/On"); }, 15)) << pass;
        ASSERT_TRUE(s.TapWhenArmed("GameView/Dec/SealAni/On", 15)) << pass << s.lastWhy;
        ASSERT_TRUE(s.RunUntil([&] { watch(); return s.Armed("GameView/Dec/IceCream"); }, 10)) << pass;
        s.h.RunFor(0.5f);
        // The slide hint draws its path and arrowhead to the right of the pop.
        EXPECT_TRUE(Stage::Active("Canvas/HandTipPath")) << pass;
        if (pass == 1) s.Shot("11_seal_slide_hint");
        ASSERT_TRUE(s.PressWhenArmed("GameView/Dec/IceCream", 0.1f, 10)) << pass << s.lastWhy;
        lastX = pop->transform()->position().x;
        for (int frame = 0; frame < 60; ++frame) { s.h.Step(1); watch(); }
        for (int n = 1; n <= 3; ++n) {
            const std::string sealed = "GameView/Dec/SealedPop" + std::to_string(n);
            EXPECT_EQ(Stage::Active(sealed), n <= pass) << pass << " " << sealed;
            if (n > pass || !Stage::Find(sealed)) continue;
            EXPECT_EQ(SpriteOf(sealed), engine::Resources::Load<engine::Sprite>("Make2/IcePop/Sealed")) << sealed;
            const ScreenSpan span = SpanOf(Stage::Find(sealed));
            EXPECT_TRUE(span.left >= 0 && span.right <= width) << sealed << " " << span.left << ".." << span.right;
        }
        watch();
    }
    if (!jump.empty()) ADD_FAILURE() << jump;
    s.Shot("11_sealed_stack");
    ASSERT_TRUE(s.Next()) << s.lastWhy;
    // The decoration has the one pop to itself.
    ASSERT_TRUE(s.RunUntil([] { return !Stage::Active("GameView/Dec/SealedPop1"); }, 5));
    EXPECT_EQ(s.h.ErrorCount(), 0) << s.Errors();
}

// The box and bow the child chooses are the ones drawn, as their icons show them,
// on the packed box and on the truck's boxes: the box's colour near its lower
// corner and the bow's colour at its top point. The driver chooses the first of
// each, the brown box and the yellow bow.
TEST(Level3Packing, ThePackedBoxAndTheTrucksBoxesShowTheChosenBoxAndBow) {
    Stage s(Step::Step11Dec);
    playtest::HintDriver driver(s.h);
    playtest::TellFinale(driver);
    const engine::Color box(0x8D / 255.0f, 0x6E / 255.0f, 0x63 / 255.0f), bow(1, 0xEE / 255.0f, 0x58 / 255.0f);
    auto near = [](engine::Color c, engine::Color want) {
        return std::fabs(c.r - want.r) < 0.12f && std::fabs(c.g - want.g) < 0.12f && std::fabs(c.b - want.b) < 0.12f;
    };
    auto check = [&](const std::string& boxPath, const std::string& bowPath, const std::string& what) {
        engine::GameObject *b = Stage::Find(boxPath), *t = Stage::Find(bowPath);
        auto* boxPic = b ? b->GetComponent<engine::SpriteRenderer>() : nullptr;
        auto* bowPic = t ? t->GetComponent<engine::SpriteRenderer>() : nullptr;
        ASSERT_TRUE(boxPic && bowPic) << what;
        const engine::Bounds bb = boxPic->bounds(), tb = bowPic->bounds();
        const engine::Vector3 cornerAt(bb.min().x + 0.12f * bb.size().x, bb.min().y + 0.12f * bb.size().y, 0);
        const engine::Vector3 topAt(tb.center.x, tb.max().y - 0.15f * tb.size().y, 0);
        const engine::Color corner = play::ScreenPixel(s.h, s.h.WorldToScreen(cornerAt));
        const engine::Color top = play::ScreenPixel(s.h, s.h.WorldToScreen(topAt));
        EXPECT_TRUE(near(corner, box)) << what << " is drawn " << corner.r << "," << corner.g << "," << corner.b;
        EXPECT_TRUE(near(top, bow)) << what << "'s bow is drawn " << top.r << "," << top.g << "," << top.b;
    };
    // Each icon of the box and bow bars is drawn in the colour of the picture it
    // puts on the box (sampled at its edge, beside the emoji), and every icon has one.
    const std::vector<std::pair<std::string, engine::Color>> icons = {
        {"box/box_1", box}, {"box/box_2", engine::Color(0x5C / 255.0f, 0x6B / 255.0f, 0xC0 / 255.0f)},
        {"box/box_3", engine::Color(0xEC / 255.0f, 0x40 / 255.0f, 0x7A / 255.0f)},
        {"tape/tape_1", bow}, {"tape/tape_2", engine::Color(0x26 / 255.0f, 0xC6 / 255.0f, 0xDA / 255.0f)},
        {"tape/tape_3", engine::Color(0xD4 / 255.0f, 0xE1 / 255.0f, 0x57 / 255.0f)}};
    for (const std::string group : {"box", "tape"}) {
        ASSERT_TRUE(driver.PlayUntil([&] { return s.Armed(kBar + group + "/" + group + "_3"); }, 300)) << s.Errors();
        s.h.Step(30);  // the bar has settled; nothing is chosen yet
        EXPECT_EQ(Stage::Find(kBar + group)->transform()->childCount(), 4) << group << ": the none icon and three";
        for (const auto& [name, want] : icons) {
            if (name.rfind(group, 0) != 0) continue;
            engine::GameObject* icon = Stage::Find(kBar + name + "/icon");
            ASSERT_NE(icon, nullptr) << name;
            const engine::Vector2 at = s.h.ScreenPointOf(icon) + engine::Vector2(0, 40);
            const engine::Color c = play::ScreenPixel(s.h, at);
            EXPECT_TRUE(near(c, want)) << "icon " << name << " is drawn " << c.r << "," << c.g << "," << c.b;
        }
    }
    // The packed box, once the bow's machine has gone back up.
    auto* packTape = Stage::Find("GameView/Package/Tape")->GetComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(driver.PlayUntil([&] { return packTape->sprite() != nullptr; }, 400)) << s.Errors();
    ASSERT_TRUE(s.RunUntil([] { return Stage::Active("Canvas/NextBtn"); }, 8));
    s.h.RunFor(1);
    s.Shot("12_packed_box");
    check("GameView/Package/PackageClose", "GameView/Package/Tape", "the packed box");
    // The three boxes waiting for the truck.
    ASSERT_TRUE(driver.PlayUntil([] { return Stage::Active("GameView/TransportCar"); }, 300)) << s.Errors();
    s.h.Step(150);  // the boxes have come in
    s.Shot("12_truck_boxes");
    for (const std::string k : {"1", "2", "3"})
        check("GameView/TransportCar/Box" + k, "GameView/TransportCar/Box" + k + "/Tape", "truck box " + k);
    EXPECT_EQ(s.h.ErrorCount(), 0) << s.Errors();
}
