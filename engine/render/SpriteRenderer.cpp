/*
 * Places a sprite in the world through its object's transform and adds it to the draw list as one
 * tinted quad. Sprite supplies the local corners for both the bounds and the quad. Missing a
 * sprite or transform, bounds falls back to the base class and Submit adds nothing.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Transform.h"

namespace engine {

Vector2 SpriteRenderer::size() const {
    Sprite* s = sprite_.get();
    if (!s) return {};
    return {s->rect().width / s->pixelsPerUnit(), s->rect().height / s->pixelsPerUnit()};
}

Bounds SpriteRenderer::bounds() const {
    Sprite* s = sprite_.get();
    Transform* t = transform();
    if (!s || !t) return Renderer::bounds();
    Vector2 c[4];
    s->LocalCorners(c);
    const Matrix4x4& m = t->localToWorldMatrix();
    Vector3 p0 = m.MultiplyPoint3x4(Vector3(c[0].x, c[0].y, 0));
    // Starts at the first corner with no size, so the world origin is not drawn in; rotation can
    // make any corner the extreme one.
    Bounds b(p0, Vector3());
    for (int i = 1; i < 4; ++i) b.Encapsulate(m.MultiplyPoint3x4(Vector3(c[i].x, c[i].y, 0)));
    return b;
}

void SpriteRenderer::Submit(const CameraView&, DrawList& out) {
    Sprite* s = sprite_.get();
    if (!s || !s->texture()) return;
    Transform* t = transform();
    if (!t) return;
    Vector2 c[4], uv[4];
    s->LocalCorners(c);
    s->UVCorners(uv);
    const Matrix4x4& m = t->localToWorldMatrix();
    DrawItem item = MakeItem();
    item.texture = s->texture();
    DrawVertex* v = out.AddQuad(item);
    const Color32 col(color_);
    const float fx = flipX_ ? -1.0f : 1.0f, fy = flipY_ ? -1.0f : 1.0f;
    for (int i = 0; i < 4; ++i) {
        // Flipping negates positions about the pivot while uv keeps its order: corners at x = 0
        // and 1 move to 0 and -1.
        v[i].position = m.MultiplyPoint3x4(Vector3(c[i].x * fx, c[i].y * fy, 0));
        v[i].uv = uv[i];
        v[i].color = col;
    }
}

void SpriteRenderer::Describe(TypeInfo<SpriteRenderer>& t) {
    t.Field("sprite", &SpriteRenderer::sprite_)
        .Field("color", &SpriteRenderer::color_)
        .Field("flipX", &SpriteRenderer::flipX_)
        .Field("flipY", &SpriteRenderer::flipY_)
        .Field("drawMode", &SpriteRenderer::drawMode);
}

REGISTER_COMPONENT(SpriteRenderer, Renderer);

}  // namespace engine
