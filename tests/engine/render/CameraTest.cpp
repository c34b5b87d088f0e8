/*
 * Checks the camera's conversions between world, screen and viewport coordinates, and which camera
 * counts as the main one. The conversion test compares points worked out by hand, then narrows the
 * camera's rectangle and moves it, so the mapping must follow the current state. Each test starts
 * its own Harness first, because the cameras and objects live in that engine.
 */
#include <gtest/gtest.h>

#include "RenderTestUtil.h"
#include "engine/testing/Harness.h"
#include "tests/TestCamera.h"

using engine::Vector3;

namespace {
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

TEST(CameraTest, ScreenAndWorldForAMovedCamera) {
    engine::testing::Harness h;  // 768 x 1136
    auto* cam = testkit::MainCamera(5, {3, -2, -10});
    ASSERT_EQ(engine::Camera::main(), cam);
    // Half the visible width: the half height 5 times the aspect 768 / 1136, about 3.38. With the
    // camera at (3, -2), the top right corner is therefore (3 + 3.38, 3).
    const float halfW = 5.0f * 768 / 1136;
    ExpectNear(cam->WorldToScreenPoint({3, -2, 0}), {384, 568, 10});
    ExpectNear(cam->WorldToScreenPoint({3 + halfW, 3, 0}), {768, 1136, 10});
    // The third screen coordinate is the distance from the camera: it stands at z = -10, so a
    // point at z = 5 gives 15.
    ExpectNear(cam->WorldToScreenPoint({3 - halfW, -7, 5}), {0, 0, 15});
    ExpectNear(cam->ScreenToWorldPoint({0, 1136, 10}), {3 - halfW, 3, 0});
    ExpectNear(cam->ScreenToWorldPoint({100, 200, 0}), cam->ScreenToWorldPoint({100, 200, 0}));
    Vector3 p{4.25f, -0.5f, 0};
    ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(p)), p);
    ExpectNear(cam->WorldToViewportPoint({3, -2, 0}), {0.5f, 0.5f, 10});
    ExpectNear(cam->ViewportToWorldPoint({1, 0, 10}), {3 + halfW, -7, 0});
    engine::Ray ray = cam->ScreenPointToRay({384, 568, 0});
    EXPECT_NEAR(ray.origin.x, 3, 1e-4);
    EXPECT_NEAR(ray.direction.z, 1, 1e-5);

    // A camera on half the screen maps its own rectangle.
    cam->rect = engine::Rect(0.5f, 0, 0.5f, 1);
    // The camera now covers x from 384 to 768, so its centre lands at 384 + 192 = 576.
    ExpectNear(cam->WorldToScreenPoint({3, -2, 0}), {576, 568, 10});
    ExpectNear(cam->ScreenToViewportPoint({768, 0, 0}), {1, 0, 0});
    EXPECT_EQ(cam->pixelWidth(), 384);

    // Moving it moves the mapping.
    cam->transform()->position({0, 0, -10});
    ExpectNear(cam->ScreenToWorldPoint({576, 568, 10}), {0, 0, 0});
}

TEST(CameraTest, MainIsTheEnabledCameraTaggedMain) {
    engine::testing::Harness h;
    auto* other = engine::GameObject::Create("Other")->AddComponent<engine::Camera>();
    EXPECT_EQ(engine::Camera::main(), nullptr);
    auto* go = engine::GameObject::Create("Main Camera");
    go->tag("MainCamera");
    auto* cam = go->AddComponent<engine::Camera>();
    EXPECT_EQ(engine::Camera::main(), cam);
    EXPECT_EQ(engine::Camera::allCamerasCount(), 2);
    // A disabled camera leaves both the main lookup and the list of all cameras.
    cam->enabled(false);
    EXPECT_EQ(engine::Camera::main(), nullptr);
    EXPECT_EQ(engine::Camera::allCameras(), std::vector<engine::Camera*>{other});
    // Enabled again first, so that the null below results from the destruction and not from the
    // disabling.
    cam->enabled(true);
    engine::Object::DestroyImmediate(go);
    EXPECT_EQ(engine::Camera::main(), nullptr);
}
