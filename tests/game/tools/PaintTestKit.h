// Small helpers shared by the paint tool tests: a main camera, painters laid
// out at 100 pixels per unit, solid textures and readable canvas pixels.
#pragma once

#include "tests/TestCamera.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"
#include "game/tools/RenderTexturePainter.h"

namespace painttest {

inline engine::Camera* MakeMainCamera() { return testkit::MainCamera(); }

inline engine::Texture2D* SolidTexture(int w, int h, engine::Color c) {
    auto* t = new engine::Texture2D(w, h);
    t->SetPixels(std::vector<engine::Color>(static_cast<size_t>(w) * h, c));
    t->Apply();
    return t;
}

inline game::RenderTexturePainter* MakePainter(const std::string& name, game::PaintType type, int w, int h,
                                               engine::Vector3 pos = {0, 0, 0}) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->position(pos);
    auto* p = go->AddComponent<game::RenderTexturePainter>();
    p->paintType = type;
    p->m_canvasWidth = w;
    p->m_canvasHeight = h;
    p->useSourceTexSize = false;
    return p;
}

// Canvas pixel (origin top left) of a painter's render texture.
inline engine::Color32 CanvasPixel(const game::RenderTexturePainter* p, int x, int yTop) {
    auto* rt = p->renderTexture();
    const int w = rt->width(), h = rt->height();
    return engine::UnpackRGBA(rt->data()[static_cast<size_t>(h - 1 - yTop) * w + x]);
}

// Number of canvas pixels whose alpha is above `minAlpha`.
inline int CountAlphaAbove(const game::RenderTexturePainter* p, int minAlpha) {
    auto* rt = p->renderTexture();
    int n = 0;
    for (int i = 0; i < rt->width() * rt->height(); ++i)
        if (engine::UnpackRGBA(rt->data()[i]).a > minAlpha) ++n;
    return n;
}

inline engine::Vector3 Screen(const engine::testing::Harness& h, engine::Vector3 world) {
    engine::Vector2 s = h.WorldToScreen(world);
    return {s.x, s.y, 0};
}

}  // namespace painttest
