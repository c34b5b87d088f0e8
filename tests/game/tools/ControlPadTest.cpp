/*
 * Presses two buttons on one pad and records which of them the hold event names as frames pass and
 * the buttons are released.
 */
#include "game/tools/SpriteLayerInputManager.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/testing/Harness.h"
#include "game/tools/ControlPad.h"
#include "game/tools/InputUtil.h"
#include "game/tools/TouchComponents.h"
#include "tests/game/tools/ToolTestScene.h"

using engine::GameObject;
using game::SpriteLayerInputManager;

namespace {

TEST(ControlPadTest, HeldButtonsRepeatUntilReleased) {
    engine::testing::Harness h;
    auto* pad = GameObject::Create("Pad")->AddComponent<game::ControlPad>();
    auto* left = GameObject::Create("Left")->AddComponent<game::UITouchScale>();
    auto* right = GameObject::Create("Right")->AddComponent<game::UITouchScale>();
    std::vector<std::string> held;
    pad->OnTouchDownHold.AddListener([&](game::UITouchScale* b) { held.push_back(b->gameObject()->name()); });
    pad->TouchDown(left);
    pad->TouchDown(right);
    // Both buttons are down for these two frames, yet only Left, pressed first, is reported. Right
    // gets its turn in the one frame after Left is released, giving Left, Left, Right.
    h.Step(2);
    pad->TouchUp(left);
    h.Step();
    pad->TouchUp(right);
    h.Step();
    EXPECT_EQ(held, (std::vector<std::string>{"Left", "Left", "Right"}));
    pad->OnTouchDownHold.RemoveAllListeners();
}

}  // namespace
