/*
 * Drives simulated touches through the harness and checks which collider gets the down, drag,
 * click and up messages. PressScene builds three boxes whose recorders append to one shared log,
 * and the tests compare that log after stepping frames. Touch calls only show in the log once a
 * frame has been stepped, so each expectation follows a Step or a TapScreen.
 */
#include <gtest/gtest.h>

#include "PhysicsTestKit.h"
#include "engine/render/Camera.h"
#include "engine/testing/Harness.h"
#include "tests/TestCamera.h"

using namespace engine;
using namespace physics_kit;
using Log = std::vector<std::string>;

namespace {

struct PressScene {
    // Declared before the harness so that it is destroyed after it; the recorders write into this
    // vector.
    Log log;
    engine::testing::Harness h;
    Camera* cam;
    GameObject* top;
    GameObject* under;
    GameObject* other;
    PressScene() {
        cam = testkit::MainCamera();
        under = Box("under", {0, 0, 0}, {2, 2});
        top = Box("top", {0.5f, 0, -1}, {1, 1});  // nearer the camera, over the right half
        other = Box("other", {3, 0, 0}, {1, 1});
        for (GameObject* g : {top, under, other}) Record(g, log);
    }
    Vector2 At(float x, float y) {
        Vector3 s = cam->WorldToScreenPoint({x, y, 0});
        return {s.x, s.y};
    }
};

}  // namespace

TEST(ColliderPressTest, PressAndReleaseOnTheTopColliderIsAClick) {
    PressScene s;
    s.h.TouchDown(s.At(0.6f, 0));
    s.h.Step(1);
    EXPECT_EQ(s.log, (Log{"top down"}));
    // A held pointer gives one drag per frame even when it has not moved; the frame of the press
    // gave none.
    s.h.Step(2);
    EXPECT_EQ(s.log, (Log{"top down", "top drag", "top drag"}));
    s.log.clear();
    // Still over top, which spans x 0 to 1, so the release counts as a click, logged before the
    // up.
    s.h.TouchUp(s.At(0.7f, 0.1f));
    s.h.Step(1);
    EXPECT_EQ(s.log, (Log{"top click", "top up"}));
    s.log.clear();
    // Where only the lower collider lies, it is the one pressed.
    s.h.TapScreen(s.At(-0.6f, 0));
    EXPECT_EQ(s.log, (Log{"under down", "under click", "under up"}));
}

TEST(ColliderPressTest, TheReleaseGoesToThePressedColliderWhereverThePointerIs) {
    PressScene s;
    s.h.TouchDown(s.At(0.6f, 0));
    s.h.Step(1);
    s.h.TouchMove(s.At(3, 0));
    s.h.Step(1);
    s.log.clear();
    // The pointer is now over other, so top gets its up without a click, and other hears nothing.
    s.h.TouchUp(s.At(3, 0));
    s.h.Step(1);
    EXPECT_EQ(s.log, (Log{"top up"}));
    // A press on nothing, released over a collider, tells nobody.
    s.log.clear();
    s.h.TouchDown(s.At(-5, 3));
    s.h.Step(1);
    s.h.TouchMove(s.At(3, 0));
    s.h.Step(1);
    s.h.TouchUp(s.At(3, 0));
    s.h.Step(1);
    EXPECT_TRUE(s.log.empty());
}

TEST(ColliderPressTest, CamerasOnlyPressWhatTheySeeAndReleasesSurviveLostColliders) {
    PressScene s;
    // With layer 4 masked out of the camera, the press at x 0.6 passes through top to under.
    s.top->layer(4);
    s.cam->cullingMask = ~(1 << 4);
    s.h.TapScreen(s.At(0.6f, 0));
    EXPECT_EQ(s.log, (Log{"under down", "under click", "under up"}));
    // Destroyed while pressed: the release tells nobody and nothing breaks.
    s.log.clear();
    s.h.TouchDown(s.At(3, 0));
    s.h.Step(1);
    Object::Destroy(s.other);
    s.h.Step(1);
    s.h.TouchUp(s.At(3, 0));
    s.h.Step(1);
    EXPECT_EQ(s.log, (Log{"other down", "other drag"}));  // dragged in the frame it was doomed
    EXPECT_EQ(s.h.ErrorCount(), 0);
}
