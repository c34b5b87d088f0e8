/*
 * Checks how a draggable tool answers a touch when it is set up as a tap tool, disabled or
 * completed. The completion component and the drag component sit on the same object, and two
 * counters tell their outcomes apart: taps counts clicks raised by the first, picks counts drags
 * begun by the second. A test then shows that a touch led to one, the other or neither.
 */
#include "game/tools/TriggerListener.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/testing/Harness.h"
#include "engine/tween/Tween.h"
#include <algorithm>
#include <cmath>
#include "game/tools/UIToolCompleteCheck.h"
#include "game/tools/CanvasDrag.h"
#include "game/tools/TouchComponents.h"
#include "tests/game/tools/ToolTestScene.h"

using engine::Collider2D;
using engine::GameObject;
using engine::Vector3;
using game::TriggerListener;

namespace {

class UIToolCompleteCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        go = stage.UI("Spoon", {0, -3});
        drag = go->AddComponent<game::CanvasDrag>();
        check = go->AddComponent<game::UIToolCompleteCheck>();
        tick = stage.UI("Tick", {0, -2});
        check->doneImage = tick->GetComponent<engine::Image>();
        check->OnClickToolClick.AddListener([this] { ++taps; });
        drag->OnBeginDragAction.AddListener([this](game::CanvasDrag*, engine::PointerEventData*) { ++picks; });
        h.Step();
    }
    // Aims at the place where SetUp put the tool. The 0.6 s wait lets the animation started by the
    // touch end before another tap.
    void Tap() {
        h.TapScreen(h.WorldToScreen({0, -3, 0}));
        h.RunFor(0.6f);
    }
    engine::testing::Harness h;
    tooltest::Stage stage;
    GameObject *go = nullptr, *tick = nullptr;
    game::CanvasDrag* drag = nullptr;
    game::UIToolCompleteCheck* check = nullptr;
    int taps = 0, picks = 0;
};

// The pick count stays at 0, so a tap tool does not also begin a drag on the same touch.
TEST_F(UIToolCompleteCheckTest, TapToolTapsOncePerTouchAndNeverMoves) {
    check->clickTool = true;
    Tap();
    Tap();
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(picks, 0);
}

TEST_F(UIToolCompleteCheckTest, DisabledToolShakesAndRaisesNothing) {
    check->clickTool = true;
    check->SetTouchEnable(false);
    h.TouchDown(h.WorldToScreen({0, -3, 0}));
    h.Step(5);
    // The tool's world y of -3 is -300 in canvas units, so the sum is its distance from rest on
    // both axes. It is read with the finger still down, because the shake dies away.
    EXPECT_GT(std::abs(dynamic_cast<engine::RectTransform*>(go->transform())->anchoredPosition().x + 0.0f) +
                  std::abs(dynamic_cast<engine::RectTransform*>(go->transform())->anchoredPosition().y + 300.0f),
              0.01f);  // shaking about its place
    h.TouchUp(h.WorldToScreen({0, -3, 0}));
    h.RunFor(0.6f);
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(picks, 0);
}

// The tap mode depends on the animation flag: with it off, clickTool has no effect and the same
// touch begins a drag.
TEST_F(UIToolCompleteCheckTest, WithoutAnimationATapToolDragsLikeAnyTool) {
    check->clickTool = true;
    check->touchEnableAnimation = false;
    Tap();
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(picks, 1);
}

// The tick's object is switched on at once but keeps a scale of 0 for at least 0.45 s, and reaches
// full size by 0.85 s. An active object therefore does not yet mean a visible tick.
TEST_F(UIToolCompleteCheckTest, CompletionShowsTheTickLaterAndLocksTheTool) {
    EXPECT_FALSE(tick->activeSelf());
    check->SetComplete();
    EXPECT_TRUE(check->Complete());
    EXPECT_TRUE(tick->activeSelf());
    h.RunFor(0.45f);
    EXPECT_NEAR(tick->transform()->localScale().x, 0, 1e-4f);
    h.RunFor(0.4f);
    EXPECT_NEAR(tick->transform()->localScale().x, 1, 1e-3f);
    Tap();
    EXPECT_EQ(picks, 0);
}

TEST_F(UIToolCompleteCheckTest, TouchScaleToolShakesWhenComplete) {
    auto* other = stage.UI("Button", {2, -3});
    // With this component's own animation turned off, the tween found below has to be the shake.
    other->AddComponent<game::UITouchScale>()->animable = false;
    auto* c = other->AddComponent<game::UIToolCompleteCheck>();
    h.Step();
    c->SetComplete();
    h.TouchDown(h.WorldToScreen({2, -3, 0}));
    h.Step(5);
    EXPECT_TRUE(engine::tween::IsTweening(other->transform()));
    h.TouchUp(h.WorldToScreen({2, -3, 0}));
    h.Step();
}

}  // namespace
