// Eating the fruit cup as a child does: one bite, then a pause.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/testing/Harness.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/tools/PaintCompleteChecker.h"
#include "tests/play/FinaleCases.h"
#include "tests/play/FinaleFixture.h"
#include "tests/play/HintDriver.h"
#include "tests/play/PlayHelpers.h"

namespace {

using engine::GameObject;

engine::RectTransform* TapHand() {
    auto* page = game::GamePageManager::gamePageInstance();
    return page && page->baseGameUIController ? page->baseGameUIController->handClickTip.get() : nullptr;
}

// The fruit cup opened at its decoration and played by the hints until the bite
// tool is out: `tool` is the bite tool.
void PlayToTheBites(engine::testing::Harness& h, play::DecorationPlay& play, engine::Transform*& tool) {
    ASSERT_NE(play.gv, nullptr);
    tool = play.gv->transform()->Find("EatPic/EatTool");
    ASSERT_TRUE(tool);
    engine::Transform* t = tool;
    ASSERT_TRUE(play.driver.PlayUntil([&] { return t->gameObject()->activeInHierarchy(); }, 900)) << play::Errors(h);
    h.Step(10);
}

// After a bite or two the child stops: the tapping hand comes back, on the food
// still drawn, and a tap where it points takes a bite there. Bitten again, the
// hand goes until the next pause.
TEST(CupEatTest, TheHandComesBackToTheFoodLeftWhenTheBitingStops) {
    engine::testing::Harness h{play::GameOptions()};
    play::DecorationPlay play(h, play::CupFinales()[0]);
    engine::Transform* tool = nullptr;
    ASSERT_NO_FATAL_FAILURE(PlayToTheBites(h, play, tool));
    GameObject* pic = tool->parent()->gameObject();
    auto* food = pic->GetComponent<game::PaintCompleteChecker>();
    ASSERT_TRUE(food);
    engine::RectTransform* hand = TapHand();
    ASSERT_TRUE(hand && hand->gameObject()->activeInHierarchy()) << "no cue for the first bite";
    h.TapScreen(h.WorldToScreen(pic->transform()->position()));
    h.Step(2);
    ASSERT_FALSE(hand->gameObject()->activeInHierarchy()) << "the hand stays after the first bite";
    for (int pause = 1; pause <= 3; ++pause) {
        SCOPED_TRACE("pause " + std::to_string(pause));
        ASSERT_TRUE(h.RunUntil([&] { return hand->gameObject()->activeInHierarchy(); }, 6))
            << "the child stops biting with food left and no hand comes back";
        h.Step(30);  // the hand settles where it points
        const engine::Vector2 at = h.WorldToScreen(hand->position());
        hand->gameObject()->SetActive(false);  // what lies under the hand
        const std::string drawn = play::WhyNotDrawnAt(h, pic, at);
        hand->gameObject()->SetActive(true);
        ASSERT_EQ(drawn, "") << "the hand points where no food is drawn";
        const float before = food->Progress();
        h.TapScreen(at);
        h.Step(2);
        EXPECT_GT(food->Progress(), before) << "a bite where the hand points takes nothing";
        EXPECT_FALSE(hand->gameObject()->activeInHierarchy()) << "the hand stays after the bite";
    }
    EXPECT_EQ(play::Errors(h), "");
}

float Diff(engine::Color a, engine::Color b) {
    return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

// The whole drawn cup is food: a bite anywhere on it leaves the table showing
// there (not the cup's own picture kept under the bite picture), and once the
// last bite is taken nothing of the cup is drawn.
TEST(CupEatTest, ABiteAnywhereOnTheDrawnCupTakesItAndTheLastLeavesNothing) {
    engine::testing::Harness h{play::GameOptions()};
    play::DecorationPlay play(h, play::CupFinales()[0]);
    GameObject* gv = play.gv;
    engine::Transform* tool = nullptr;
    ASSERT_NO_FATAL_FAILURE(PlayToTheBites(h, play, tool));
    auto* body = gv->transform()->Find("Dec/Cup")->gameObject()->GetComponent<engine::SpriteRenderer>();
    const engine::Vector2 lo = h.WorldToScreen(body->bounds().min()), hi = h.WorldToScreen(body->bounds().max());
    const engine::Color table = play::ScreenPixel(h, {lo.x - 60, (lo.y + hi.y) / 2});
    // Bites over the cup as drawn, row by row: its corners, its edges, its middle.
    std::vector<engine::Vector2> bites;
    for (float fy : {0.2f, 0.5f, 0.8f})
        for (float fx : {0.2f, 0.5f, 0.8f}) bites.push_back({lo.x + (hi.x - lo.x) * fx, lo.y + (hi.y - lo.y) * fy});
    for (const engine::Vector2& at : bites) {
        if (!tool->gameObject()->activeInHierarchy()) break;
        h.TapScreen(at);
        h.Step(2);
        EXPECT_LT(Diff(play::ScreenPixel(h, at), table), 0.05f)
            << "the bite at (" << at.x << ", " << at.y << ") leaves the cup drawn there";
    }
    ASSERT_FALSE(tool->gameObject()->activeInHierarchy()) << "the cup is bitten all over and not eaten";
    for (const engine::Vector2& at : bites)
        EXPECT_LT(Diff(play::ScreenPixel(h, at), table), 0.05f)
            << "eaten, the cup is still drawn at (" << at.x << ", " << at.y << ")";
    play::Screenshot(h, "screenshots/Level2/eaten.png");
}

}  // namespace
