// The scene's main camera as most tests want it: "Main Camera", tagged "MainCamera",
// orthographic, looking from z = -10 (or the given position).
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace testkit {

inline engine::Camera* MainCamera(float orthographicSize = 5.0f, engine::Vector3 position = {0, 0, -10}) {
    auto* go = engine::GameObject::Create("Main Camera");
    go->tag("MainCamera");
    go->transform()->position(position);
    auto* cam = go->AddComponent<engine::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = orthographicSize;
    return cam;
}

}  // namespace testkit
