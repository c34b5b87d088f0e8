// World positions of the main camera's view: its centre, edge midpoints and
// corners, and the width and height terms they are built from. Read at the
// time of the call, so they follow the camera wherever it stands.
#pragma once

#include "engine/core/Math.h"

namespace game {

class Native2dScreenUtil {
public:
    // W and H: minus the world x (y) of the screen point half a screen left of
    // (below) the screen's origin. For an orthographic camera at (cx, cy) they are
    // the view's width − cx and height − cy. 0 without a main camera.
    static float GetScreenWidth();
    static float GetScreenHeight();

    static engine::Vector2 GetScreenCenter();
    static engine::Vector2 GetScreenTopCenter();
    static engine::Vector2 GetScreenBottomCenter();
    static engine::Vector2 GetScreenMiddleLeft();
    static engine::Vector2 GetScreenMiddleRight();
    static engine::Vector2 GetScreenTopLeft();
    static engine::Vector2 GetScreenTopRight();
    static engine::Vector2 GetScreenBottomLeft();
    static engine::Vector2 GetScreenBottomRight();
};

}  // namespace game
