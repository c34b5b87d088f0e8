/*
 * Steps two components frame by frame. The zoom controller sets its limits around the camera's
 * size, then moves the camera one stage for each wheel turn it accepts; scaleType tells which move
 * is running and scaleState which stage was reached. The name helper waits for a flag and then
 * renames the children of its object.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/testing/Harness.h"
#include "game/services/AuthoringHelpers.h"
#include "game/services/SceneScaling.h"
#include "tests/game/services/FxTestSupport.h"

using game::SceneScaleController;
using game::SceneScaleState;
using game::SceneScaleType;

namespace {

TEST(SceneScaleControllerTest, WheelZoomsInStepsToTheLimitsAndIsIgnoredWhileAStepRuns) {
    engine::testing::Harness h;
    auto* cam = fxtest::MainCamera({0, 0, -10}, 5.0f);
    auto* c = engine::GameObject::Create("Zoom")->AddComponent<SceneScaleController>();
    h.Step();
    // Both limits lie 0.8 away from the camera's starting size of 5.0.
    EXPECT_FLOAT_EQ(c->minCameraSize, 4.2f);
    EXPECT_FLOAT_EQ(c->maxCameraSize, 5.8f);

    engine::Input::FeedScroll({0, 1});
    h.Step();
    EXPECT_EQ(c->scaleType, SceneScaleType::sstShrink);
    engine::Input::FeedScroll({0, -1});  // ignored: a zoom is running
    h.Step(20);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 4.2f);
    EXPECT_EQ(c->scaleState, SceneScaleState::sssShrinked);
    EXPECT_EQ(c->scaleType, SceneScaleType::sstNone);

    engine::Input::FeedScroll({0, 1});  // already shrunk: nothing
    h.Step(3);
    EXPECT_EQ(c->scaleType, SceneScaleType::sstNone);
    // From the small end, one turn back stops at the normal 5.0 and does not run on to 5.8.
    engine::Input::FeedScroll({0, -1});
    h.Step(20);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 5.0f);
    EXPECT_EQ(c->scaleState, SceneScaleState::sssNormal);
}

TEST(NameHelperTest, RenamesChildrenWithRunningNumbersOnRequest) {
    engine::testing::Harness h;
    auto* root = engine::GameObject::Create("Root");
    for (int i = 0; i < 2; ++i) engine::GameObject::Create("x")->transform()->SetParent(root->transform());
    auto* n = root->AddComponent<game::NameHelper>();
    n->namePrefix = "icon_";
    h.Step();
    EXPECT_EQ(root->transform()->GetChild(0)->gameObject()->name(), "x");
    // One pass per request: the component clears the flag itself. Numbers start at 1 and follow
    // child order.
    n->开始更改 = true;
    h.Step();
    EXPECT_EQ(root->transform()->GetChild(0)->gameObject()->name(), "icon_1");
    EXPECT_EQ(root->transform()->GetChild(1)->gameObject()->name(), "icon_2");
    EXPECT_FALSE(n->开始更改);
    EXPECT_TRUE(h.HasLog("更改完成"));
}

}  // namespace
