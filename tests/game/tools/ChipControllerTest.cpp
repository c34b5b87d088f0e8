/*
 * Checks a pile that gives each chip a slot, where slot k lies at LayoutPosition(k) in the pile's
 * own space. Chips come from AddAChip, which hands out hidden things first and makes new ones
 * after that; removal, sorting and shaking then work on the same chips list. Sorting and shaking
 * are coroutines, so a test starts them on the pile and steps frames before it looks.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/testing/Harness.h"
#include "game/tools/ChipController.h"
#include "game/tools/SperateTool.h"
#include "tests/game/tools/GadgetTestKit.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// Compares axis by axis, so that a failure names the axis, and with a tolerance for float sums.
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class ChipControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* go = GameObject::Create("Pile");
        // The pile stands away from the origin and the template further still. A chip placed in
        // world space, or left where the template was, would then fail the layout checks.
        go->transform()->position({1, 2, 0});
        pile = go->AddComponent<game::ChipController>();
        chipTemplate = GameObject::Create("Chip");
        chipTemplate->transform()->position({50, 50, 0});
        pile->chipPerfab = chipTemplate;
        h.Step();
    }
    engine::testing::Harness h;
    game::ChipController* pile = nullptr;
    GameObject* chipTemplate = nullptr;
};

TEST_F(ChipControllerTest, NewChipsStackUpAndNearer) {
    for (int k = 0; k < 3; ++k) {
        GameObject* chip = pile->AddAChip();
        ASSERT_NE(chip, nullptr);
        EXPECT_EQ(chip->transform()->parent(), pile->transform());
        ExpectNear(chip->transform()->localPosition(), game::ChipController::LayoutPosition(k));
    }
    EXPECT_EQ(pile->chips.size(), 3u);
    EXPECT_EQ(pile->posDic.size(), 3u);
}

TEST_F(ChipControllerTest, HiddenThingsAreHandedOutBeforeNewChips) {
    GameObject* things[3];
    for (int i = 0; i < 3; ++i) {
        things[i] = GameObject::Create("Thing" + std::to_string(i));
        pile->AddAthing(things[i]);
        // Adding a thing hides it but already gives it the next slot in the pile.
        EXPECT_FALSE(things[i]->activeSelf());
        ExpectNear(things[i]->transform()->localPosition(), game::ChipController::LayoutPosition(i));
    }
    // Each hidden one is returned unchanged (still hidden) until the caller shows it.
    for (int i = 0; i < 3; ++i) {
        GameObject* got = pile->AddAChip();
        EXPECT_EQ(got, things[i]);
        EXPECT_FALSE(got->activeSelf());
        // Showing it marks it as used, so that the next call moves on to the next hidden thing.
        got->SetActive(true);
    }
    GameObject* fourth = pile->AddAChip();
    ASSERT_NE(fourth, nullptr);
    // The three things count as chips too, so the first new chip is the fourth and takes slot 3.
    EXPECT_EQ(pile->chips.size(), 4u);
    ExpectNear(fourth->transform()->localPosition(), game::ChipController::LayoutPosition(3));
}

TEST_F(ChipControllerTest, RemoveAndSortCloseTheGap) {
    GameObject* chips[3];
    for (auto& c : chips) c = pile->AddAChip();
    engine::Ref<GameObject> middle = chips[1];
    pile->RemoveAChip(chips[1]->transform());
    h.Step();
    EXPECT_FALSE(middle);
    EXPECT_EQ(pile->chips.size(), 2u);
    pile->StartCoroutine(pile->SortChips());
    h.Step(2);
    // The chip that was in slot 2 moves down into slot 1, which the removal left empty.
    ExpectNear(chips[2]->transform()->localPosition(), game::ChipController::LayoutPosition(1));
    EXPECT_EQ(pile->posDic.size(), 2u);
}

TEST_F(ChipControllerTest, OverfullShakeDropsTheBottomChipAndKeepsHeights) {
    std::vector<GameObject*> chips;
    for (int i = 0; i < 21; ++i) chips.push_back(pile->AddAChip());
    engine::Ref<GameObject> bottom = chips[0];
    pile->StartCoroutine(pile->UpDownShake());
    h.Step();
    EXPECT_FALSE(bottom);
    ASSERT_EQ(pile->chips.size(), 20u);
    // The last chip starts after 19 * 0.02 = 0.38 s and is done at 0.78 s, so one second covers
    // the whole wave.
    h.RunFor(1.0f);  // 20 chips, 0.02 s apart, 0.4 s each
    for (int k = 0; k < 20; ++k) {
        // The remaining chips do not slide down into the free slot. The new first one stays at
        // height 0.2 and the last one at 4.0, each one step above its index.
        float i = static_cast<float>(k + 1);
        ExpectNear(pile->chips[k]->localPosition(), Vector3{0, 0.2f * i, -0.1f * i});
    }
}

TEST_F(ChipControllerTest, ShakeDipsUpperChipsAndLeavesASingleChipStill) {
    GameObject* only = pile->AddAChip();
    pile->StartCoroutine(pile->UpDownShake());
    for (int f = 0; f < 30; ++f) {
        h.Step();
        // Checked in each frame, since a wobble that ends at rest would pass a single check at the
        // end.
        ExpectNear(only->transform()->localPosition(), game::ChipController::LayoutPosition(0));
    }
    // With several chips the top one dips below its rest place mid-wobble.
    GameObject* top = nullptr;
    // Together with the first chip this makes five, so the top one rests in slot 4.
    for (int i = 0; i < 4; ++i) top = pile->AddAChip();
    pile->shakescale = 1.0f;
    pile->StartCoroutine(pile->UpDownShake());
    float lowest = 1e9f;
    for (int f = 0; f < 30; ++f) {
        h.Step();
        // The dip is over before the loop ends, so the lowest height has to be tracked frame by
        // frame.
        lowest = std::min(lowest, top->transform()->localPosition().y);
    }
    EXPECT_LT(lowest, game::ChipController::LayoutPosition(4).y - 0.5f);
    ExpectNear(top->transform()->localPosition(), game::ChipController::LayoutPosition(4));
}

}  // namespace
