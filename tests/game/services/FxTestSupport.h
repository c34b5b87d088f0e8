// Small builders shared by the effect, capture, mask, particle and scroll tests.
#pragma once

#include "tests/TestCamera.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace fxtest {

// An orthographic main camera; the headless screen is 768 x 1136, so a size of
// 5.68 shows 7.68 x 11.36 world units (100 pixels per unit).
inline engine::Camera* MainCamera(engine::Vector3 pos = {0, 0, -10}, float size = 5.68f) {
    return testkit::MainCamera(size, pos);
}

inline engine::Texture2D* SolidTexture(int w, int h, engine::Color c) {
    auto* tex = new engine::Texture2D(w, h);
    std::vector<engine::Color> px(static_cast<size_t>(w * h), c);
    tex->SetPixels(px);
    tex->Apply();
    return tex;
}

inline engine::Sprite* SolidSprite(int w, int h, engine::Color c = engine::Color::white(), float ppu = 100.0f) {
    return engine::Sprite::Create(SolidTexture(w, h, c), {0, 0, float(w), float(h)}, {0.5f, 0.5f}, ppu);
}

}  // namespace fxtest
