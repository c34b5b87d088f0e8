// Small fixtures shared by the gadget tests: sprites, UI objects, a camera.
#pragma once

#include "tests/TestCamera.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace gadgettest {

// The sprite covers the whole texture with its pivot in the middle. No pixels are written, so it
// suits tests of size and layout, not of colour.
inline engine::Sprite* MakeSprite(int w = 40, int h = 20) {
    auto* tex = new engine::Texture2D(w, h);
    return engine::Sprite::Create(tex, engine::Rect{0, 0, static_cast<float>(w), static_cast<float>(h)},
                                  engine::Vector2{0.5f, 0.5f});
}

// The object is created with a RectTransform from the start, which Rect below relies on. A null
// parent leaves it unattached.
inline engine::GameObject* MakeUI(const std::string& name, engine::Transform* parent = nullptr) {
    auto* go = engine::GameObject::CreateWithTransform(name, "RectTransform");
    if (parent) go->transform()->SetParent(parent, false);
    return go;
}

// Gives null when the object has a plain Transform.
inline engine::RectTransform* Rect(engine::GameObject* go) {
    return dynamic_cast<engine::RectTransform*>(go->transform());
}

inline engine::Camera* MakeCamera() { return testkit::MainCamera(); }

}  // namespace gadgettest
