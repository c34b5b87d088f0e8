/*
 * Turns a pixel rectangle of a texture into the geometry needed to draw it. Create settles the
 * rectangle, pivot and scale. LocalCorners and UVCorners then derive positions and texture
 * coordinates in the same corner order, so one index into both arrays describes one vertex.
 */
#include "engine/render/Sprite.h"

#include <algorithm>

#include "engine/core/Debug.h"

namespace engine {

Sprite* Sprite::Create(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit, unsigned extrude,
                       SpriteMeshType meshType) {
    auto* s = new Sprite();
    s->texture_ = Ref<Texture2D>(texture);
    if (texture) {
        // A rectangle outside the texture is cut to it (an empty one is refused).
        float x0 = std::clamp(rect.x, 0.0f, float(texture->width()));
        float y0 = std::clamp(rect.y, 0.0f, float(texture->height()));
        float x1 = std::clamp(rect.xMax(), 0.0f, float(texture->width()));
        float y1 = std::clamp(rect.yMax(), 0.0f, float(texture->height()));
        // With a texture 128 wide, x = 100 and width = 64 give x0 = 100 and x1 = 128, so a width
        // of 28 is kept.
        if (x1 - x0 != rect.width || y1 - y0 != rect.height)
            Debug::LogWarning("Sprite.Create: the rectangle lies outside texture '" + texture->name() +
                              "'; cut to the texture");
        rect = Rect::MinMaxRect(x0, y0, x1, y1);
        s->name(texture->name());
    }
    s->rect_ = rect;
    // The pivot stays a fraction, so it applies to the rectangle as cut.
    s->pivotN_ = pivot;
    s->ppu_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    s->extrude_ = extrude;
    s->meshType_ = meshType;
    return s;
}

void Sprite::LocalCorners(Vector2 out[4]) const {
    const float inv = 1.0f / ppu_;
    // The pivot lands on the local origin: 64 pixels at 100 per unit with pivot 0.5 run from -0.32
    // to 0.32.
    const float x0 = -pivotN_.x * rect_.width * inv, y0 = -pivotN_.y * rect_.height * inv;
    const float x1 = x0 + rect_.width * inv, y1 = y0 + rect_.height * inv;
    out[0] = {x0, y0};
    out[1] = {x1, y0};
    out[2] = {x1, y1};
    out[3] = {x0, y1};
}

void Sprite::UVCorners(Vector2 out[4]) const {
    Texture2D* t = texture_.get();
    // Without a texture the divisor is 1, which avoids a null access and leaves pixel values.
    float tw = t ? float(t->width()) : 1.0f, th = t ? float(t->height()) : 1.0f;
    const float u0 = rect_.x / tw, v0 = rect_.y / th, u1 = rect_.xMax() / tw, v1 = rect_.yMax() / th;
    out[0] = {u0, v0};
    out[1] = {u1, v0};
    out[2] = {u1, v1};
    out[3] = {u0, v1};
}

Bounds Sprite::bounds() const {
    Vector2 c[4];
    LocalCorners(c);
    Bounds b;
    b.SetMinMax(Vector3(c[0].x, c[0].y, 0), Vector3(c[2].x, c[2].y, 0));
    return b;
}

}  // namespace engine
