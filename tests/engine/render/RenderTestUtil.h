// Small builders shared by the render tests: a camera, solid and patterned
// textures, sprites on objects, and pixel reads.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "tests/TestCamera.h"

namespace rtest {

// A main camera at (x, y, -10) whose view is `pixelsPerUnit` screen pixels per
// world unit on the current screen, cleared to `clear`.
inline engine::Camera* MakeCamera(float pixelsPerUnit = 100.0f, engine::Vector2 at = {},
                                  engine::Color clear = engine::Color(0, 0, 0, 1)) {
    auto* cam = testkit::MainCamera(engine::Screen::height() / (2.0f * pixelsPerUnit), {at.x, at.y, -10});
    cam->backgroundColor = clear;
    return cam;
}

// Rendering on one thread for the guard's life: the picture, not the worker bands, is under test.
struct OneRenderThread {
    int saved = engine::RenderSystem::threadCount();
    OneRenderThread() { engine::RenderSystem::threadCount(1); }
    ~OneRenderThread() { engine::RenderSystem::threadCount(saved); }
    OneRenderThread(const OneRenderThread&) = delete;
    OneRenderThread& operator=(const OneRenderThread&) = delete;
};

inline engine::Texture2D* Solid(int w, int h, engine::Color32 c) {
    auto* t = new engine::Texture2D(w, h);
    for (int i = 0; i < w * h; ++i) t->data()[i] = engine::PackRGBA(c);
    t->Apply();
    return t;
}

// Each texel a different colour: r = 30 x, g = 30 y, b = 200, opaque.
inline engine::Texture2D* Pattern(int w, int h) {
    auto* t = new engine::Texture2D(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t->data()[y * w + x] = engine::PackRGBA(engine::Color32(uint8_t(30 * x), uint8_t(30 * y), 200, 255));
    t->filterMode(engine::FilterMode::Point);
    t->wrapMode(engine::TextureWrapMode::Clamp);
    t->Apply();
    return t;
}

inline engine::SpriteRenderer* SpriteAt(engine::Texture2D* tex, engine::Vector3 pos, const std::string& name = "sprite",
                                        float ppu = 100.0f) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->position(pos);
    auto* sr = go->AddComponent<engine::SpriteRenderer>();
    sr->sprite(engine::Sprite::Create(tex, engine::Rect(0, 0, float(tex->width()), float(tex->height())), {0.5f, 0.5f}, ppu));
    return sr;
}

// A pixel of the screen framebuffer (x, y from the bottom left).
inline engine::Color32 ScreenPixel(int x, int y) {
    const uint32_t* fb = engine::RenderSystem::framebuffer();
    return engine::UnpackRGBA(fb[size_t(y) * engine::RenderSystem::framebufferWidth() + x]);
}

inline engine::Color32 TexPixel(const engine::Texture* t, int x, int y) {
    return engine::UnpackRGBA(t->data()[size_t(y) * t->width() + x]);
}

inline ::testing::AssertionResult Near(engine::Color32 a, engine::Color32 b, int tol = 0) {
    auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    if (d(a.r, b.r) <= tol && d(a.g, b.g) <= tol && d(a.b, b.b) <= tol && d(a.a, b.a) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << int(a.r) << "," << int(a.g) << "," << int(a.b) << "," << int(a.a)
                                         << ") vs (" << int(b.r) << "," << int(b.g) << "," << int(b.b) << ","
                                         << int(b.a) << ")";
}

// A quad of `tex` tinted by `tint` through `mat`, in pixel projection on the
// active target: half size (hw, hh), centred on pixel (cx, cy), turned by
// `angleDeg`; its texture coordinates span (u0, v0) to (u0 + su, v0 + sv), and
// `corners` colour its four vertices (bottom left, bottom right, top left, top
// right). False when the material's pass cannot be set (nothing is drawn).
inline bool TurnedQuad(engine::Material* mat, engine::Texture2D* tex, engine::Color tint, float cx, float cy, float hw,
                       float hh, float angleDeg, float u0, float v0, float su, float sv,
                       const engine::Color (&corners)[4]) {
    mat->mainTexture(tex);
    mat->SetColor("_Color", tint);
    if (!mat->SetPass(0)) return false;
    engine::Draw::PushProjection();
    engine::Draw::PixelProjection();
    const float a = angleDeg * 3.14159265f / 180.0f, ca = std::cos(a), sa = std::sin(a);
    auto corner = [&](float sx, float sy, float tu, float tv, engine::Color col) {
        engine::Draw::Color(col);
        engine::Draw::TexCoord(u0 + tu * su, v0 + tv * sv);
        const float x = sx * hw, y = sy * hh;
        engine::Draw::Vertex(cx + x * ca - y * sa, cy + x * sa + y * ca);
    };
    engine::Draw::Begin(engine::Draw::Primitive::TriangleStrip);
    corner(-1, -1, 0, 1, corners[0]);
    corner(1, -1, 1, 1, corners[1]);
    corner(-1, 1, 0, 0, corners[2]);
    corner(1, 1, 1, 0, corners[3]);
    engine::Draw::End();
    engine::Draw::PopProjection();
    return true;
}

}  // namespace rtest
