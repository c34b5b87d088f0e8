/*
 * Computes the clip rectangles of the two masks and lets them veto UI rays. Clipping uses
 * world-space bounds from WorldRectBounds, while ray tests go through InsideLocal in the mask's
 * own space, so on a rotated mask the clipped area is larger than the area that accepts rays.
 */
#include "engine/ui/Mask.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

REGISTER_COMPONENT(RectMask2D, Behaviour);
REGISTER_COMPONENT(Mask, Behaviour);

Rect WorldRectBounds(const RectTransform* rt, Vector4 padding) {
    if (!rt) return {};
    Rect r = rt->rect();
    // Padding wider than the rect collapses it instead of inverting it: x 0..100 with 70 left and
    // 50 right becomes 70..70.
    r = Rect::MinMaxRect(r.xMin() + padding.x, r.yMin() + padding.y, std::max(r.xMin() + padding.x, r.xMax() - padding.z),
                         std::max(r.yMin() + padding.y, r.yMax() - padding.w));
    const Matrix4x4& m = rt->localToWorldMatrix();
    Vector3 c[4] = {m.MultiplyPoint3x4({r.xMin(), r.yMin(), 0}), m.MultiplyPoint3x4({r.xMin(), r.yMax(), 0}),
                    m.MultiplyPoint3x4({r.xMax(), r.yMax(), 0}), m.MultiplyPoint3x4({r.xMax(), r.yMin(), 0})};
    // All four corners are needed because rotation can make any of them the extreme one.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x);
        x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y);
        y1 = std::max(y1, c[i].y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

namespace {
bool InsideLocal(const RectTransform* rt, Vector2 sp, Camera* cam, Vector4 pad) {
    Vector2 local;
    // A point that cannot be projected onto the rectangle counts as outside.
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, sp, cam, local)) return false;
    Rect r = rt->rect();
    return local.x >= r.xMin() + pad.x && local.x <= r.xMax() - pad.z && local.y >= r.yMin() + pad.y &&
           local.y <= r.yMax() - pad.w;
}
}  // namespace

void RectMask2D::Describe(TypeInfo<RectMask2D>& t) {
    t.Property("padding", &RectMask2D::padding, &RectMask2D::padding);
}

Rect RectMask2D::canvasRect() const { return WorldRectBounds(rectTransform(), padding_); }

bool RectMask2D::IsRaycastLocationValid(Vector2 sp, Camera* cam) {
    // True means no veto, so a disabled mask lets rays through everywhere.
    if (!isActiveAndEnabled()) return true;
    return InsideLocal(rectTransform(), sp, cam, padding_);
}

void Mask::Describe(TypeInfo<Mask>& t) {
    t.Property("showMaskGraphic", &Mask::showMaskGraphic, &Mask::showMaskGraphic);
}

// Switching off the graphic also stops the mask from refusing rays. canvasRect does not check
// this.
bool Mask::MaskEnabled() const {
    if (!isActiveAndEnabled()) return false;
    Graphic* g = gameObject()->GetComponent<Graphic>();
    return g && g->isActiveAndEnabled();
}

Rect Mask::canvasRect() const { return WorldRectBounds(rectTransform()); }

bool Mask::IsRaycastLocationValid(Vector2 sp, Camera* cam) {
    if (!MaskEnabled()) return true;
    return InsideLocal(rectTransform(), sp, cam, {0, 0, 0, 0});
}

}  // namespace engine
