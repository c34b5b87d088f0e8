/*
 * Derives every screen anchor from two points projected through the main camera and from that
 * camera's position. Each public call runs Terms afresh and puts its outputs into one formula, so
 * no position is cached. The one state kept is a per-engine flag that limits the missing-camera
 * warning to a single log entry.
 */
#include "game/services/Native2dScreenUtil.h"

#include "engine/core/Debug.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

namespace game {

namespace {

struct ScreenUtilState {
    bool warned = false;
};

// The terms every anchor is built from; false (all zero) without a main camera.
bool Terms(float& W, float& H, float& cx, float& cy) {
    W = H = cx = cy = 0;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) {
        auto& s = engine::PerEngine<ScreenUtilState>();
        if (!s.warned) {
            s.warned = true;
            engine::Debug::LogWarning("Native2dScreenUtil: no main camera; screen anchors read as (0, 0)");
        }
        return false;
    }
    // For an orthographic view 10 wide centred on x = 2, the left edge is at -3 and the probed
    // point at -8, so W is 8.
    W = -cam->ScreenToWorldPoint({-engine::Screen::width() / 2.0f, 0, 0}).x;
    H = -cam->ScreenToWorldPoint({0, -engine::Screen::height() / 2.0f, 0}).y;
    engine::Vector3 p = cam->transform()->position();
    cx = p.x;
    cy = p.y;
    return true;
}

}  // namespace

float Native2dScreenUtil::GetScreenWidth() {
    float W, H, cx, cy;
    Terms(W, H, cx, cy);
    return W;
}

float Native2dScreenUtil::GetScreenHeight() {
    float W, H, cx, cy;
    Terms(W, H, cx, cy);
    return H;
}

#define ICEPOP_ANCHOR(name, X, Y)                   \
    engine::Vector2 Native2dScreenUtil::name() {    \
        float W, H, cx, cy;                         \
        if (!Terms(W, H, cx, cy)) return {};        \
        return {X, Y};                              \
    }

// With that W of 8 and cx of 2, the right edge is (8 + 6) / 2 = 7 and the left edge (2 - 8) / 2 =
// -3, each 5 from the centre.
ICEPOP_ANCHOR(GetScreenCenter, cx, cy)
ICEPOP_ANCHOR(GetScreenTopCenter, cx, (H + 3 * cy) / 2)
ICEPOP_ANCHOR(GetScreenBottomCenter, cx, (cy - H) / 2)
ICEPOP_ANCHOR(GetScreenMiddleLeft, (cx - W) / 2, cy)
ICEPOP_ANCHOR(GetScreenMiddleRight, (W + 3 * cx) / 2, cy)
ICEPOP_ANCHOR(GetScreenTopLeft, (cx - W) / 2, (H + 3 * cy) / 2)
ICEPOP_ANCHOR(GetScreenTopRight, (W + 3 * cx) / 2, (H + 3 * cy) / 2)
ICEPOP_ANCHOR(GetScreenBottomLeft, (cx - W) / 2, (cy - H) / 2)
ICEPOP_ANCHOR(GetScreenBottomRight, (W + 3 * cx) / 2, (cy - H) / 2)

#undef ICEPOP_ANCHOR

}  // namespace game
