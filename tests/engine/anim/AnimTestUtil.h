// Shared set-up for the animation runtime tests: a harness over the fixture
// content, objects carrying a skeleton or an armature, a camera, and reading
// the drawn screen.
#pragma once

#include <string>

#include "engine/anim/Armature.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"
#include "engine/time/Time.h"
#include "tests/TestCamera.h"

namespace animtest {

inline engine::testing::HarnessOptions Fixture() {
    engine::testing::HarnessOptions o;
    o.contentRoot = engine::testing::Harness::FixturePath("content");
    return o;
}

inline engine::SkeletonAnimation* MakeSkeleton(const std::string& name, const std::string& data = "Anim/Cow") {
    auto* go = engine::GameObject::Create(name);
    auto* sk = go->AddComponent<engine::SkeletonAnimation>();
    sk->skeletonDataAsset = engine::Resources::Load<engine::SkeletonData>(data);
    sk->Initialize(true);
    return sk;
}

inline engine::Armature* MakeArmature(const std::string& name, const std::string& data = "Anim/Clock") {
    auto* go = engine::GameObject::Create(name);
    auto* arm = go->AddComponent<engine::Armature>();
    arm->armatureData = engine::Resources::Load<engine::ArmatureData>(data);
    arm->Build(true);
    return arm;
}

// An orthographic camera at the origin showing 10 world units of height.
inline engine::Camera* MakeCamera() {
    auto* cam = testkit::MainCamera();
    cam->backgroundColor = engine::Color::black();
    return cam;
}

// The colour drawn at a world point (the frame is drawn now, on the main
// thread alone: these tests are about what is drawn, not the worker bands).
inline engine::Color PixelAt(engine::Camera* cam, engine::Vector3 world) {
    engine::RenderSystem::threadCount(1);
    engine::RenderSystem::RenderFrameNow();
    engine::Texture2D* shot = engine::ScreenCapture::CaptureScreenshotAsTexture();
    engine::Vector3 s = cam->WorldToScreenPoint(world);
    engine::Color c = shot->GetPixel(static_cast<int>(s.x), static_cast<int>(s.y));
    engine::Object::DestroyImmediate(shot);
    return c;
}

inline bool Near(engine::Color a, engine::Color b, float tol = 0.02f) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

}  // namespace animtest
