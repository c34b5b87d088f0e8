/*
 * Runs a gadget with two arms through put, approach, use, pick and reset, and waits a little
 * longer than each movement before reading the arms' positions and angles. The approach and use
 * callbacks are counted, because each must come once per call.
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

class SperateToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* root = gadgettest::MakeUI("Separator");
        left = gadgettest::Rect(gadgettest::MakeUI("Left", root->transform()));
        right = gadgettest::Rect(gadgettest::MakeUI("Right", root->transform()));
        tool = root->AddComponent<game::SperateTool>();
        tool->left = left;
        tool->right = right;
        h.Step();
    }
    engine::testing::Harness h;
    engine::RectTransform* left = nullptr;
    engine::RectTransform* right = nullptr;
    game::SperateTool* tool = nullptr;
};

TEST_F(SperateToolTest, ApproachUseAndResetReturnTheArms) {
    tool->OnPut();
    h.RunFor(0.6f);
    EXPECT_NEAR(left->localEulerAngles().z, 123.5f, 0.05f);
    EXPECT_NEAR(right->localEulerAngles().z, 55.7f, 0.05f);
    int arrived = 0, used = 0;
    tool->OnMoveToTarget([&] { ++arrived; });
    h.RunFor(0.6f);
    EXPECT_EQ(arrived, 1);
    EXPECT_NEAR(left->anchoredPosition().x, -38.0f, 1e-3f);
    tool->OnUse([&] { ++used; });
    h.RunFor(2.0f);
    // The use movement lasts longer than 2 seconds, and its callback must wait for the end.
    EXPECT_EQ(used, 0);
    h.RunFor(0.6f);
    EXPECT_EQ(used, 1);
    // Use moves the arm on from where the approach left it: 38 + 80 = 118. Without an approach, as
    // in the next test, it ends at 0 + 80 = 80.
    EXPECT_NEAR(right->anchoredPosition().x, 118.0f, 1e-3f);
    tool->OnPick();
    h.RunFor(0.6f);
    tool->OnReset();
    h.RunFor(0.6f);
    EXPECT_NEAR(left->anchoredPosition().x, 0.0f, 1e-3f);
    EXPECT_NEAR(right->anchoredPosition().x, 0.0f, 1e-3f);
    EXPECT_NEAR(left->localEulerAngles().z, 123.5f, 0.05f);
}

TEST_F(SperateToolTest, MissingCallbackIsLoggedNotFatal) {
    tool->OnUse(nullptr);
    h.RunFor(2.6f);
    EXPECT_TRUE(h.HasLog("no callback"));
    EXPECT_NEAR(right->anchoredPosition().x, 80.0f, 1e-3f);
}

}  // namespace
