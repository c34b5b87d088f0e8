/*
 * Checks the screen anchor helpers against a view worked out by hand, with the main camera at the
 * origin, with it moved aside, and with no camera at all.
 */
#include <gtest/gtest.h>

#include "engine/testing/Harness.h"
#include "game/services/Native2dScreenUtil.h"
#include "tests/game/services/FxTestSupport.h"

using game::Native2dScreenUtil;

namespace {

void ExpectNear(engine::Vector2 got, engine::Vector2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

TEST(Native2dScreenUtilTest, AnchorsAreTheViewsCentreEdgesAndCornersWhereverTheCameraStands) {
    // At the origin an anchor that ignored the camera would still pass; the second position
    // exposes it. The harness is built inside the loop so that each position starts with a single
    // main camera.
    for (engine::Vector3 camPos : {engine::Vector3{0, 0, -10}, engine::Vector3{2.5f, -1.25f, -10}}) {
        engine::testing::Harness h;
        fxtest::MainCamera(camPos);
        const float cx = camPos.x, cy = camPos.y, hw = 3.84f, hh = 5.68f;
        // Width and height vary with the camera's position: at (2.5, -1.25) they are 7.68 - 2.5 =
        // 5.18 and 11.36 + 1.25 = 12.61.
        EXPECT_NEAR(Native2dScreenUtil::GetScreenWidth(), 2 * hw - cx, 1e-3f);
        EXPECT_NEAR(Native2dScreenUtil::GetScreenHeight(), 2 * hh - cy, 1e-3f);
        ExpectNear(Native2dScreenUtil::GetScreenCenter(), {cx, cy}, "centre");
        ExpectNear(Native2dScreenUtil::GetScreenTopCenter(), {cx, cy + hh}, "top");
        ExpectNear(Native2dScreenUtil::GetScreenBottomCenter(), {cx, cy - hh}, "bottom");
        ExpectNear(Native2dScreenUtil::GetScreenMiddleLeft(), {cx - hw, cy}, "left");
        ExpectNear(Native2dScreenUtil::GetScreenMiddleRight(), {cx + hw, cy}, "right");
        ExpectNear(Native2dScreenUtil::GetScreenTopLeft(), {cx - hw, cy + hh}, "top left");
        ExpectNear(Native2dScreenUtil::GetScreenTopRight(), {cx + hw, cy + hh}, "top right");
        ExpectNear(Native2dScreenUtil::GetScreenBottomLeft(), {cx - hw, cy - hh}, "bottom left");
        ExpectNear(Native2dScreenUtil::GetScreenBottomRight(), {cx + hw, cy - hh}, "bottom right");
    }
}

TEST(Native2dScreenUtilTest, WithoutMainCameraAnchorsAreZeroAndOneWarningIsLogged) {
    engine::testing::Harness h;
    ExpectNear(Native2dScreenUtil::GetScreenTopLeft(), {0, 0}, "top left");
    EXPECT_EQ(Native2dScreenUtil::GetScreenWidth(), 0.0f);
    // Two getters have run without a camera by now, yet the warning stands in the log once.
    EXPECT_EQ(h.CountLogs("no main camera"), 1);
}

}  // namespace
