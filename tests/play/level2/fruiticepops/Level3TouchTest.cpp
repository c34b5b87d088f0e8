// The fruit ice pops' pictures a child presses answer anywhere they are drawn,
// not only near their centre, and the customers who take the pops stand in sight.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "tests/play/level2/fruiticepops/Level3Stage.h"
#include "tests/play/PlayHelpers.h"

using level3::Stage;
using level3::Step;

namespace {

const std::string kBar = "Canvas/Bottom_Anchor/SecondBar/ScrollBar/Viewport/Content/";

// Points near the edges of a picture `w` by `h` world units about its centre,
// plus its centre: where a child's finger may land on it.
std::vector<engine::Vector3> EdgePoints(float w, float h, float dy = 0) {
    const float x = w / 2 - 0.15f, y = h / 2 - 0.15f;
    return {{0, dy, 0}, {-x, y + dy, 0}, {x, y + dy, 0}, {-x, -y + dy, 0}, {x, -y + dy, 0}, {0, y + dy, 0}};
}

// Runs the selling up to the first customer waiting for a pop.
void ToTheFirstCustomer(Stage& s) {
    ASSERT_TRUE(s.Icon(kBar + "plate/plate_1", 15)) << s.lastWhy;
    ASSERT_TRUE(s.Next()) << s.lastWhy;
    ASSERT_TRUE(s.Icon(kBar + "fruit/fruit_1")) << s.lastWhy;
    ASSERT_TRUE(s.Next()) << s.lastWhy;
}

}  // namespace

// The wrapper takes its press on any part of the drawn station.
TEST(Level3Touch, TheWrapperAnswersAnywhereOnItsPicture) {
    for (const engine::Vector3& at : EdgePoints(3.4f, 2.4f)) {
        SCOPED_TRACE(testing::Message() << "at " << at.x << "," << at.y);
        Stage s(Step::Step11Dec);
        ASSERT_TRUE(s.TapWhenArmedAt("GameView/Make/Pack", at, 10)) << s.lastWhy;
        EXPECT_TRUE(Stage::Active("GameView/Make/Pack/Paper2"));
    }
}

// Each pop on the table answers anywhere on its wrapper and its stick, and the
// customer waiting for it is drawn on the screen.
TEST(Level3Touch, ThePopOnSaleAnswersAnywhereOnItsPictureAndItsCustomerIsSeen) {
    std::vector<engine::Vector3> points = EdgePoints(1.4f, 2.6f);
    points.push_back({0, -2.2f, 0});  // on the stick below the wrapper
    for (const engine::Vector3& at : points) {
        SCOPED_TRACE(testing::Message() << "at " << at.x << "," << at.y);
        Stage s(Step::Step12Eat);
        ToTheFirstCustomer(s);
        ASSERT_TRUE(s.TapWhenArmedAt("GameView/SellEat/Ice1", at, 15)) << s.lastWhy;
        EXPECT_TRUE(s.h.Heard("Vo/paper") || s.RunUntil([&] { return s.h.Heard("Vo/paper"); }, 1));
        engine::GameObject* npc = Stage::Find("GameView/NPCAni/NPC1");
        ASSERT_NE(npc, nullptr);
        EXPECT_EQ(play::WhyNotDrawnAt(s.h, npc, s.h.WorldToScreen(npc->transform()->position())), "");
    }
}

// Each customer stands right above the pop they take, so the hint that runs
// from that pop up to the spot where it is handed over runs to its own customer
// and not across another pop.
TEST(Level3Touch, EachCustomerStandsAboveThePopTheyTake) {
    Stage s(Step::Step12Eat);
    ToTheFirstCustomer(s);
    ASSERT_TRUE(s.RunUntil([] { return Stage::Active("GameView/SellEat/Ice3"); }, 10));
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(testing::Message() << "customer " << n);
        const engine::Vector3 pop = Stage::Find("GameView/SellEat/Ice" + std::to_string(n))->transform()->position();
        const engine::Vector3 who = Stage::Find("GameView/NPCAni/NPC" + std::to_string(n))->transform()->position();
        EXPECT_LT(std::abs(pop.x - who.x), 0.7f) << "pop at " << pop.x << ", customer at " << who.x;
        EXPECT_GT(who.y, pop.y);
    }
}


// A child hands the pop over by dragging it up to the customer standing over it,
// as the hint's path shows: the finger comes down on the pop, travels to the
// customer and lets go there, and the customer takes it and eats.
TEST(Level3Touch, APopDraggedUpToItsCustomerIsSold) {
    Stage s(Step::Step12Eat);
    ToTheFirstCustomer(s);
    ASSERT_TRUE(s.RunUntil([&] { return s.Armed("GameView/SellEat/Ice1"); }, 15)) << s.lastWhy;
    engine::GameObject* pop = Stage::Find("GameView/SellEat/Ice1");
    engine::GameObject* npc = Stage::Find("GameView/NPCAni/NPC1");
    ASSERT_TRUE(pop && npc);
    const engine::Vector2 from = s.h.WorldToScreen(pop->transform()->position());
    ASSERT_EQ(play::WhyNotDrawnAt(s.h, pop, from), "");
    s.h.DragScreen(from, s.h.WorldToScreen(npc->transform()->position()), 0.6f);
    EXPECT_TRUE(s.RunUntil([&] { return s.h.Heard("Vo/paper"); }, 1)) << "the drag sold nothing";
    EXPECT_TRUE(s.RunUntil([&] { return pop->transform()->localScale().x < 0.01f; }, 2)) << "the pop stayed on the table";
    EXPECT_TRUE(s.RunUntil([&] { return s.h.Heard("common/eat"); }, 4)) << "the customer never eats";
    EXPECT_EQ(s.h.ErrorCount(), 0) << s.Errors();
}
