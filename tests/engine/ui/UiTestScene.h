// Small builders for UI tests: a main camera, a canvas with the 768 x 1136
// scaler, an event system, and rect objects placed by anchors.
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/TestCamera.h"

namespace uitest {

inline engine::Camera* MakeCamera(float orthoSize = 5.68f) {
    auto* cam = testkit::MainCamera(orthoSize);
    cam->backgroundColor = engine::Color(0.1f, 0.1f, 0.1f, 1);
    return cam;
}

inline engine::Canvas* MakeCanvas(engine::RenderMode mode = engine::RenderMode::ScreenSpaceOverlay,
                                  engine::Camera* cam = nullptr, float matchWidthOrHeight = 0.0f) {
    auto* go = engine::GameObject::CreateWithTransform("Canvas", "RectTransform");
    go->tag("Canvas");
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->renderMode(mode);
    canvas->worldCamera(cam);
    auto* scaler = go->AddComponent<engine::CanvasScaler>();
    scaler->matchWidthOrHeight(matchWidthOrHeight);
    go->AddComponent<engine::GraphicRaycaster>();
    return canvas;
}

inline engine::EventSystem* MakeEventSystem() {
    return engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
}

inline engine::RectTransform* RT(engine::GameObject* go) {
    return dynamic_cast<engine::RectTransform*>(go->transform());
}

// A UI object under `parent`, placed by anchors, pivot, anchored position and size delta.
inline engine::GameObject* MakeUI(const std::string& name, engine::Transform* parent, engine::Vector2 anchorMin,
                                  engine::Vector2 anchorMax, engine::Vector2 pivot, engine::Vector2 pos,
                                  engine::Vector2 size) {
    auto* go = engine::GameObject::CreateWithTransform(name, "RectTransform");
    go->transform()->SetParent(parent, false);
    auto* rt = RT(go);
    rt->anchorMin(anchorMin);
    rt->anchorMax(anchorMax);
    rt->pivot(pivot);
    rt->sizeDelta(size);
    rt->anchoredPosition(pos);
    go->transform()->localScale({1, 1, 1});
    return go;
}

// A centred UI object with an image.
inline engine::Image* MakeImage(const std::string& name, engine::Transform* parent, engine::Vector2 pos,
                                engine::Vector2 size, engine::Color color = engine::Color::white()) {
    auto* go = MakeUI(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    auto* img = go->AddComponent<engine::Image>();
    img->color(color);
    return img;
}

// Screen point of a canvas point given relative to the screen centre (overlay, scale 1).
inline engine::Vector2 Centre(engine::Vector2 offset = {0, 0}) {
    return {engine::Screen::width() * 0.5f + offset.x, engine::Screen::height() * 0.5f + offset.y};
}

}  // namespace uitest
