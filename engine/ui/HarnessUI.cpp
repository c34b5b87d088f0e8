// The harness finds UI elements on the screen: the centre of an element's rect,
// through its canvas's camera (overlay canvases are in screen pixels already).
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

bool RectScreenPoint(const GameObject* obj, Vector2& screen) {
    auto* rt = ComponentCast<RectTransform>(obj->transform());
    if (!rt) return false;
    Canvas* canvas = obj->GetComponentInParent<Canvas>();
    if (!canvas) return false;
    Canvas::ForceUpdateCanvases();
    Vector3 corners[4];
    rt->GetWorldCorners(corners);
    Vector3 centre = (corners[0] + corners[2]) * 0.5f;
    Camera* cam = canvas->rootCanvas()->eventCamera();
    if (!cam) {
        screen = {centre.x, centre.y};
        return true;
    }
    Vector3 s = cam->WorldToScreenPoint(centre);
    screen = {s.x, s.y};
    return true;
}

const bool g_registered = [] {
    testing::Harness::AddScreenPointResolver(10, RectScreenPoint);
    return true;
}();

}  // namespace
}  // namespace engine
