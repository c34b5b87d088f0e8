// The fruit topping prepared by its kind, the ice and the mat faults, in the real scene.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Rigidbody2D.h"
#include "game/services/DisplaySpriteFrames.h"
#include "tests/game/levels/level3/cupicecream/GameViewController1Stage.h"

using gametest::Cup;
using gametest::CupStage;
using Step = Cup::MakeStep;

namespace {

int Backdrop() {
    return CupStage::Obj("GameView/BackGround")->GetComponent<game::DisplaySpriteFrames>()->displayIndex;
}
int ShownPieces(const std::string& path) {
    auto* t = CupStage::Obj(path);
    int n = 0;
    for (int i = 0; t && i < t->transform()->childCount(); ++i) n += t->transform()->GetChild(i)->gameObject()->activeSelf();
    return n;
}

struct KindCase {
    const char* name;
    const char* stage;  // the kind's own stage
};
// Test listings name the case, not its bytes.
inline void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

}  // namespace

class Level3GameViewController1ToppingTest : public ::testing::TestWithParam<KindCase> {};

// Each kind prepares its topping on its own stage and lands it on the first layer,
// then the stirring starts with the topping's chip picture on the second layer.
TEST_P(Level3GameViewController1ToppingTest, TheKindPreparesTheToppingOntoTheIceCreamAndTheStirringFollows) {
    const KindCase& c = GetParam();
    CupStage s(Step::Step8FruitSelect);
    ASSERT_TRUE(s.PlayFruit(c.name));
    EXPECT_EQ(s.view->fruitName, c.name);
    const std::string kind = CupStage::Kind(c.name);
    if (kind == "cut") {
        EXPECT_EQ(Backdrop(), 1);
    }
    EXPECT_TRUE(s.h.RunUntil([] { return CupStage::Shown(CupStage::Tool("ShovelTool")); }, 10));
    EXPECT_TRUE(CupStage::Shown(CupStage::Make("Stir/IceCream2")));
    if (kind == "chocolate") {
        EXPECT_EQ(CupStage::Make("Stir/IceCream1/Fruit"), nullptr);  // the pieces replace the fruit
        int pieces = 0;
        auto* layer = CupStage::Make("Stir/IceCream1")->transform();
        for (int i = 0; i < layer->childCount(); ++i) {
            auto* rb = layer->GetChild(i)->gameObject()->GetComponent<engine::Rigidbody2D>();
            if (!rb) continue;
            ++pieces;
            EXPECT_TRUE(rb->isKinematic());
        }
        EXPECT_EQ(pieces, 8);
        EXPECT_FALSE(CupStage::Shown(CupStage::Make("ChocolateClick")));
        EXPECT_EQ(s.view->clickCount, 8);
    } else {
        EXPECT_EQ(ShownPieces("GameView/Make/Stir/IceCream1/Fruit"), 3);
        EXPECT_EQ(s.view->clickCount, kind == "cut" ? 1 : 3);
    }
    auto* stage = CupStage::Make(c.stage);  // hidden, or moved off the screen
    EXPECT_TRUE(!CupStage::Shown(stage) || std::abs(stage->transform()->position().x) >= 9) << c.stage;
    EXPECT_EQ(s.Errors(), "");
}

INSTANTIATE_TEST_SUITE_P(EveryKind, Level3GameViewController1ToppingTest,
                         ::testing::Values(KindCase{"orange", "CutFruit"}, KindCase{"raspberry", "ClickFruit"},
                                           KindCase{"pitaya", "DigFruit"}, KindCase{"white_choc", "ChocolateClick"}));

TEST(Level3GameViewController1Test, TheCutKindAloneShowsTheCuttingBoardAndOffersNext) {
    CupStage s(Step::Step8FruitSelect);
    auto* icon = CupStage::FruitIcon("banana");
    ASSERT_TRUE(s.h.RunUntil([icon] { return CupStage::Shown(icon); }, 10));
    s.h.RunFor(0.5f);
    s.h.Tap(icon);
    ASSERT_TRUE(s.h.RunUntil([] { return CupStage::Shown(CupStage::Make("CutFruit")); }, 5));
    EXPECT_EQ(Backdrop(), 2);
    EXPECT_FALSE(CupStage::Shown(CupStage::Make("Stir")));
    ASSERT_TRUE(s.DragTool(CupStage::Tool("KnifeTool"), CupStage::Make("CutFruit/Block/Fruit"), 0.6f, 0));
    EXPECT_TRUE(s.h.Heard("sound/cut"));
    ASSERT_TRUE(s.Next());
    EXPECT_EQ(Backdrop(), 1);
}

TEST(Level3GameViewController1Test, ANameOfNoKindAndNoChocolateGroupIsLoggedAndTheStirringStillFollows) {
    // Names compare exactly: "Banana" is not the cut kind, and the scene has no such chocolate.
    CupStage s(Step::Step8FruitSelect);
    ASSERT_TRUE(s.h.RunUntil([] { return CupStage::Shown(CupStage::FruitIcon("banana")); }, 10));
    s.h.RunFor(0.5f);
    s.view->SelectClickFunc("Banana");
    ASSERT_TRUE(s.h.RunUntil([] { return CupStage::Shown(CupStage::Tool("ShovelTool")); }, 10));
    EXPECT_NE(s.Errors().find("Level3.GameViewController1: no chocolate group \"Banana\" under \"ChocolateClick\""),
              std::string::npos);
    EXPECT_FALSE(CupStage::Shown(CupStage::Make("CutFruit")));
    EXPECT_TRUE(s.PlayStirring());
}

TEST(Level3GameViewController1Test, EachLeverTurnDropsSixCubesOfTheSevenPicturesAndAShortHeapIsLoggedNotStalled) {
    CupStage s(Step::Step5Water);
    ASSERT_TRUE(s.TapWhenArmed(CupStage::Make("Water/Pipe/On")));
    ASSERT_TRUE(s.Crank());
    EXPECT_TRUE(s.h.Heard("tool/add_water"));
    ASSERT_TRUE(s.TapWhenArmed(CupStage::Make("Water/Box/Switch2"), 20));
    ASSERT_TRUE(s.Crank());
    s.h.RunFor(1);  // the valve's own tween turns it a quarter
    EXPECT_NEAR(CupStage::Make("Water/Box/Switch2")->transform()->localEulerAngles().z, 270, 1);
    // Releasing the crusher early keeps the time held; the next press goes on from it.
    ASSERT_TRUE(s.HoldWhenArmed(CupStage::Make("Water/Box/Broken/On"), 2.0f, 20));
    EXPECT_FALSE(CupStage::Shown(CupStage::Make("Water/Box/IceCube")));
    s.h.Hold(CupStage::Make("Water/Box/Broken/On"), 2.6f);
    EXPECT_TRUE(CupStage::Shown(CupStage::Make("Water/Box/IceCube")));
    ASSERT_TRUE(s.Next());
    // Leave the heap twelve pieces short of the eighteen the three turns take.
    auto* heap = CupStage::Make("Water/Box/IceCube")->transform();
    for (int i = 0; i < 12; ++i) engine::Object::Destroy(heap->GetChild(i)->gameObject());
    auto* lever = CupStage::Make("Water/Box/Switch1");
    for (int turn = 1; turn <= 3; ++turn) {
        ASSERT_TRUE(s.TapWhenArmed(lever, 10)) << "turn " << turn;
        EXPECT_EQ(lever->GetComponent<game::DisplaySpriteFrames>()->displayIndex, 1);
        if (turn < 3) {
            EXPECT_FALSE(s.h.RunUntil([] { return CupStage::NextOffered(); }, 4));
        }
    }
    ASSERT_TRUE(s.Next());
    int cubes = 0;
    for (int i = 0; i < lever->transform()->childCount(); ++i) {
        auto* cube = lever->transform()->GetChild(i)->gameObject();
        if (cube->name().rfind("Cube", 0) != 0 || cube->name() == "Cube") continue;
        ++cubes;
    }
    EXPECT_EQ(cubes, 18);
    EXPECT_NE(s.Errors().find("Level3.GameViewController1: the ice heap \"IceCube\" has no piece left"),
              std::string::npos);
    EXPECT_TRUE(CupStage::Shown(CupStage::Make("PutMat")));
    for (const auto& snd : s.h.sounds()) EXPECT_NE(snd.name, "Make3/ice8");
}
