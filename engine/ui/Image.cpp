/*
 * Builds the meshes for pictures on the UI and keeps a rect at an aspect ratio. Image setters
 * store a value and mark the graphic dirty; on rebuild, OnPopulateMesh picks a builder by type and
 * emits quads or a radial fan in the rect's local space. Sprite borders sit in a side table that
 * hasBorder and Sliced read by sprite id. RawImage skips sprites and draws one quad with its own
 * UV rectangle. AspectRatioFitter makes no mesh: it registers with the UISystem while enabled and
 * sizes its rect when layout calls it.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/PerEngine.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

REGISTER_COMPONENT(Image, MaskableGraphic);
REGISTER_COMPONENT(RawImage, MaskableGraphic);
REGISTER_COMPONENT(AspectRatioFitter, Behaviour);

// The numbers must match the enum's values in Image.h. The strings are the spellings scene files
// use, so renaming one breaks saved scenes.
template <>
struct EnumNames<Image::Type> {
    static const std::vector<std::pair<const char*, int>>* names() {
        static const std::vector<std::pair<const char*, int>> n{{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3}};
        return &n;
    }
};
template <>
struct EnumNames<Image::FillMethod> {
    static const std::vector<std::pair<const char*, int>>* names() {
        static const std::vector<std::pair<const char*, int>> n{
            {"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4}};
        return &n;
    }
};
// AspectMode gives a value only to None and counts up from there, so a mode inserted mid-enum
// shifts the later numbers here.
template <>
struct EnumNames<AspectRatioFitter::AspectMode> {
    static const std::vector<std::pair<const char*, int>>* names() {
        static const std::vector<std::pair<const char*, int>> n{{"None", 0},        {"WidthControlsHeight", 1},
                                                                {"HeightControlsWidth", 2}, {"FitInParent", 3},
                                                                {"EnvelopeParent", 4}};
        return &n;
    }
};

// ------------------------------------------------------------------ sprite borders

namespace {
struct BorderTable {
    std::unordered_map<ObjectId, Vector4, ObjectIdHash> borders;
};
}  // namespace

// Replaces an earlier border for the same sprite. Images are not marked dirty here, so a mesh
// already built keeps its old slices until something else dirties it.
void SpriteBorders::Set(const Sprite* sprite, Vector4 border) {
    if (!sprite) return;
    PerEngine<BorderTable>().borders[sprite->id()] = border;
}

// A sprite without an entry reads as four zeros, which hasBorder reports as no border.
Vector4 SpriteBorders::Get(const Sprite* sprite) {
    if (!sprite) return {};
    auto& t = PerEngine<BorderTable>().borders;
    auto it = t.find(sprite->id());
    return it == t.end() ? Vector4{} : it->second;
}

// ------------------------------------------------------------------ Image

void Image::Describe(TypeInfo<Image>& t) {
    // fillAmount goes through its setter so that a loaded value is clamped. fillMethod is bound to
    // the member itself, so loading it does not reset fillOrigin as the setter does.
    t.Field("sprite", &Image::sprite_)
        .Field("type", &Image::type_)
        .Field("preserveAspect", &Image::preserveAspect_)
        .Field("fillCenter", &Image::fillCenter_)
        .Field("fillMethod", &Image::fillMethod_)
        .Field("fillOrigin", &Image::fillOrigin_)
        .Property("fillAmount", &Image::fillAmount, &Image::fillAmount)
        .Field("fillClockwise", &Image::fillClockwise_)
        .Field("pixelsPerUnitMultiplier", &Image::ppuMultiplier_);
}

void Image::sprite(Sprite* s) {
    if (sprite_.get() == s) return;
    sprite_ = s;
    // The sprite decides the texture and the preferred size as well as the mesh, so dirtying the
    // vertices alone would not be enough.
    SetAllDirty();
}

void Image::overrideSprite(Sprite* s) {
    if (overrideSprite_.get() == s) return;
    overrideSprite_ = s;
    SetAllDirty();
}

void Image::type(Type t) {
    if (type_ == t) return;
    type_ = t;
    SetVerticesDirty();
}
void Image::preserveAspect(bool p) {
    if (preserveAspect_ == p) return;
    preserveAspect_ = p;
    SetVerticesDirty();
}
void Image::fillCenter(bool f) {
    if (fillCenter_ == f) return;
    fillCenter_ = f;
    SetVerticesDirty();
}
void Image::fillMethod(FillMethod m) {
    if (fillMethod_ == m) return;
    fillMethod_ = m;
    // An origin means a side or a corner depending on the method, so the old one is dropped.
    // Callers must set the method first and the origin after it.
    fillOrigin_ = 0;
    SetVerticesDirty();
}
void Image::fillOrigin(int o) {
    if (fillOrigin_ == o) return;
    fillOrigin_ = o;
    SetVerticesDirty();
}
void Image::fillAmount(float f) {
    // Clamping comes before the comparison, so setting 1.5 on a full image changes nothing and
    // causes no rebuild.
    f = Mathf::Clamp01(f);
    if (fillAmount_ == f) return;
    fillAmount_ = f;
    SetVerticesDirty();
}
void Image::fillClockwise(bool c) {
    if (fillClockwise_ == c) return;
    fillClockwise_ = c;
    SetVerticesDirty();
}
void Image::pixelsPerUnitMultiplier(float m) {
    // The floor keeps the divisor in Sliced above zero.
    ppuMultiplier_ = std::max(0.01f, m);
    SetVerticesDirty();
}

// Both values fall back to 100 without a sprite or canvas. A sprite at 200 on a canvas at 100
// gives 2, so 64 sprite pixels cover 32 canvas units.
float Image::pixelsPerUnit() const {
    float spritePpu = 100.0f;
    if (Sprite* s = overrideSprite()) spritePpu = s->pixelsPerUnit();
    float refPpu = 100.0f;
    if (Canvas* c = canvas()) refPpu = c->referencePixelsPerUnit();
    return refPpu > 0 ? spritePpu / refPpu : 1.0f;
}

bool Image::hasBorder() const {
    Vector4 b = SpriteBorders::Get(overrideSprite());
    return b.x > 0 || b.y > 0 || b.z > 0 || b.w > 0;
}

Texture* Image::mainTexture() const {
    if (Sprite* s = overrideSprite(); s && s->texture()) return s->texture();
    return whiteTexture();
}

void Image::SetNativeSize() {
    Sprite* s = overrideSprite();
    RectTransform* rt = rectTransform();
    if (!s || !rt) return;
    float ppu = pixelsPerUnit();
    Rect r = s->rect();
    // With both anchors at one point the parent's size no longer counts, and sizeDelta is the size
    // itself.
    rt->anchorMax(rt->anchorMin());
    rt->sizeDelta({r.width / ppu, r.height / ppu});
    SetAllDirty();
}

float Image::preferredWidth() const {
    Sprite* s = overrideSprite();
    return s ? s->rect().width / pixelsPerUnit() : 0.0f;
}

float Image::preferredHeight() const {
    Sprite* s = overrideSprite();
    return s ? s->rect().height / pixelsPerUnit() : 0.0f;
}

Rect Image::SpriteUV() const {
    Sprite* s = overrideSprite();
    Texture2D* tex = s ? s->texture() : nullptr;
    // Without a usable texture the whole 0..1 range is returned, which suits the white texture
    // that mainTexture falls back to.
    if (!tex || tex->width() <= 0 || tex->height() <= 0) return {0, 0, 1, 1};
    Rect r = s->rect();
    float w = static_cast<float>(tex->width()), h = static_cast<float>(tex->height());
    return {r.x / w, r.y / h, r.width / w, r.height / h};
}

// Shrinks one side of the rect to the sprite's ratio and shares the freed space by the pivot. A
// 200 x 100 sprite in a 100 x 100 rect gets height 50, and with pivot y 0.5 it moves up by 25.
// Empty rects and sprites without height return early, which keeps the divisions below valid.
Rect Image::DrawingRect() const {
    Rect r = GetPixelAdjustedRect();
    Sprite* s = overrideSprite();
    if (!preserveAspect_ || !s || s->rect().height <= 0 || r.height <= 0 || r.width <= 0) return r;
    RectTransform* rt = rectTransform();
    Vector2 pivot = rt ? rt->pivot() : Vector2{0.5f, 0.5f};
    float spriteRatio = s->rect().width / s->rect().height;
    float rectRatio = r.width / r.height;
    if (spriteRatio > rectRatio) {
        float old = r.height;
        r.height = r.width / spriteRatio;
        r.y += (old - r.height) * pivot.y;
    } else {
        float old = r.width;
        r.width = r.height * spriteRatio;
        r.x += (old - r.width) * pivot.x;
    }
    return r;
}

void Image::OnPopulateMesh(VertexHelper& vh) {
    Rect uv = SpriteUV();
    switch (type_) {
        case Type::Simple: Simple(vh, DrawingRect(), uv); break;
        case Type::Sliced:
        case Type::Tiled:
            // These types take the full rect even when they fall back to Simple, so preserveAspect
            // affects only Simple and Filled images.
            if (hasBorder()) Sliced(vh, GetPixelAdjustedRect(), uv);
            else Simple(vh, GetPixelAdjustedRect(), uv);
            break;
        case Type::Filled: Filled(vh, DrawingRect(), uv); break;
    }
}

namespace {
void Quad(VertexHelper& vh, Vector2 p0, Vector2 p1, Vector2 uv0, Vector2 uv1, Color32 c) {
    // Empty or inverted quads add nothing, so Sliced can pass cells whose border is zero.
    if (p1.x - p0.x <= 0 || p1.y - p0.y <= 0) return;
    // Indices count from the vertices already in the helper, which lets several quads share one
    // mesh.
    int s = vh.currentVertCount();
    vh.AddVert({p0.x, p0.y, 0}, c, {uv0.x, uv0.y});
    vh.AddVert({p0.x, p1.y, 0}, c, {uv0.x, uv1.y});
    vh.AddVert({p1.x, p1.y, 0}, c, {uv1.x, uv1.y});
    vh.AddVert({p1.x, p0.y, 0}, c, {uv1.x, uv0.y});
    vh.AddTriangle(s, s + 1, s + 2);
    vh.AddTriangle(s + 2, s + 3, s);
}
}  // namespace

void Image::Simple(VertexHelper& vh, Rect r, Rect uv) {
    Quad(vh, r.min(), r.max(), uv.min(), uv.max(), Color32(color_));
}

void Image::Sliced(VertexHelper& vh, Rect r, Rect uv) {
    Sprite* s = overrideSprite();
    Texture2D* tex = s ? s->texture() : nullptr;
    Vector4 b = SpriteBorders::Get(s);  // sprite pixels: left, bottom, right, top
    // Turns sprite pixels into canvas units: a 20 pixel border at pixelsPerUnit 2 and multiplier 1
    // is 10 units wide.
    float k = 1.0f / (pixelsPerUnit() * ppuMultiplier_);
    float bl = b.x * k, bb = b.y * k, br = b.z * k, bt = b.w * k;
    // Borders wider than the rect shrink together.
    if (bl + br > r.width && bl + br > 0) {
        // Both borders scale by one factor and keep their proportion: 30 and 10 in a rect 20 wide
        // become 15 and 5, leaving no middle column.
        float f = r.width / (bl + br);
        bl *= f;
        br *= f;
    }
    if (bb + bt > r.height && bb + bt > 0) {
        float f = r.height / (bb + bt);
        bb *= f;
        bt *= f;
    }
    float tw = tex ? static_cast<float>(tex->width()) : 1.0f, th = tex ? static_cast<float>(tex->height()) : 1.0f;
    float xs[4] = {r.xMin(), r.xMin() + bl, r.xMax() - br, r.xMax()};
    float ys[4] = {r.yMin(), r.yMin() + bb, r.yMax() - bt, r.yMax()};
    // The UV cuts use the unscaled border in pixels, so a shrunken border still shows its whole
    // strip of the picture, only squeezed.
    float us[4] = {uv.xMin(), uv.xMin() + b.x / tw, uv.xMax() - b.z / tw, uv.xMax()};
    float vs[4] = {uv.yMin(), uv.yMin() + b.y / th, uv.yMax() - b.w / th, uv.yMax()};
    Color32 c(color_);
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) {
            if (!fillCenter_ && x == 1 && y == 1) continue;
            Quad(vh, {xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]}, {us[x + 1], vs[y + 1]}, c);
        }
}

// Linear fills cut one quad; radial fills build a triangle fan whose outer points lie on the
// rect's edge.
void Image::Filled(VertexHelper& vh, Rect r, Rect uv) {
    const float amount = fillAmount_;
    if (amount <= 0.0f || r.width <= 0 || r.height <= 0) return;
    Color32 c(color_);
    if (fillMethod_ == FillMethod::Horizontal || fillMethod_ == FillMethod::Vertical) {
        Vector2 p0 = r.min(), p1 = r.max(), t0 = uv.min(), t1 = uv.max();
        int axis = fillMethod_ == FillMethod::Horizontal ? 0 : 1;
        float size = p1[axis] - p0[axis], usize = t1[axis] - t0[axis];
        // Origin 1 holds the far edge and any other value the near one. The UVs are cut by the
        // same share, so the picture is uncovered rather than squeezed: over x 0..200 at amount
        // 0.25, origin 0 draws 0..50 and origin 1 draws 150..200 with the last quarter of the UVs.
        if (fillOrigin_ == 1) {
            p0[axis] = p1[axis] - size * amount;
            t0[axis] = t1[axis] - usize * amount;
        } else {
            p1[axis] = p0[axis] + size * amount;
            t1[axis] = t0[axis] + usize * amount;
        }
        Quad(vh, p0, p1, t0, t1, c);
        return;
    }
    // Radial fills: a fan from the centre of rotation along the rect's edge,
    // from the start angle over the swept angle (clockwise is a negative sweep).
    Vector2 centre;
    float start = 0, span = 360;
    // Wraps any origin into 0..3, negative ones too: -1 becomes 3.
    const int o = ((fillOrigin_ % 4) + 4) % 4;
    if (fillMethod_ == FillMethod::Radial360) {
        centre = r.center();
        // Angles are in degrees, 0 to the right and growing counter-clockwise.
        const float starts[4] = {-90, 180, 90, 0};  // bottom, left, top, right
        start = starts[o];
    } else if (fillMethod_ == FillMethod::Radial180) {
        const Vector2 centres[4] = {{r.center().x, r.yMin()}, {r.xMin(), r.center().y}, {r.center().x, r.yMax()},
                                    {r.xMax(), r.center().y}};
        // The lowest angle of the half turn that faces into the rect from each side: from the
        // bottom it runs 0..180, from the left -90..90. A clockwise fill starts at the high end
        // and sweeps back.
        const float lows[4] = {0, -90, 180, 90};
        centre = centres[o];
        span = 180;
        start = fillClockwise_ ? lows[o] + 180 : lows[o];
    } else {
        const Vector2 centres[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
        // The same for the quarter turn inside each corner: bottom left covers 0..90, top right
        // 180..270.
        const float lows[4] = {0, -90, 180, 90};
        centre = centres[o];
        span = 90;
        start = fillClockwise_ ? lows[o] + 90 : lows[o];
    }
    const float sweep = span * amount * (fillClockwise_ ? -1.0f : 1.0f);
    // Follows the ray at this angle to the nearest side it heads for. The 1e-6 limits ignore a
    // direction that is zero but for rounding; otherwise a ray running along the side that holds
    // the centre would stop at distance 0 and collapse the fan there.
    auto edgePoint = [&](float deg) {
        float a = deg * Mathf::Deg2Rad;
        Vector2 d{std::cos(a), std::sin(a)};
        float t = Mathf::Infinity;
        if (d.x > 1e-6f) t = std::min(t, (r.xMax() - centre.x) / d.x);
        if (d.x < -1e-6f) t = std::min(t, (r.xMin() - centre.x) / d.x);
        if (d.y > 1e-6f) t = std::min(t, (r.yMax() - centre.y) / d.y);
        if (d.y < -1e-6f) t = std::min(t, (r.yMin() - centre.y) / d.y);
        if (!std::isfinite(t) || t < 0) t = 0;
        return centre + d * t;
    };
    std::vector<float> angles{start};
    const Vector2 corners[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    // Corners inside the sweep need their own fan points, or a triangle would cut straight across
    // them.
    std::vector<std::pair<float, float>> between;  // (distance along the sweep, angle)
    for (const Vector2& k : corners) {
        Vector2 d = k - centre;
        // In Radial90 the centre is itself a corner and has no direction.
        if (d.sqrMagnitude() < 1e-8f) continue;
        float a = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
        float rel = sweep < 0 ? start - a : a - start;
        // fmod keeps the sign, so adding 360 and repeating it brings the distance into 0..360.
        // From the top of a square, clockwise at amount 0.5, the corner distances are 45, 135, 225
        // and 315, and the sweep of 180 keeps the first two.
        rel = std::fmod(std::fmod(rel, 360.0f) + 360.0f, 360.0f);
        // Corners at either end of the sweep are left out, since the start and end points already
        // stand there and would give empty triangles.
        if (rel > 1e-4f && rel < std::fabs(sweep) - 1e-4f) between.push_back({rel, sweep < 0 ? start - rel : start + rel});
    }
    // The corners were visited in a fixed order, but the fan needs them in sweep order.
    std::sort(between.begin(), between.end());
    for (auto& [rel, a] : between) angles.push_back(a);
    angles.push_back(start + sweep);
    // Maps a position in the rect to the same relative place in the sprite's UVs. The early return
    // above guarantees that the width and height divided by are positive.
    auto uvOf = [&](Vector2 p) {
        return Vector2{uv.x + (p.x - r.x) / r.width * uv.width, uv.y + (p.y - r.y) / r.height * uv.height};
    };
    int ci = vh.currentVertCount();
    vh.AddVert({centre.x, centre.y, 0}, c, uvOf(centre));
    Vector2 prev = edgePoint(angles[0]);
    vh.AddVert({prev.x, prev.y, 0}, c, uvOf(prev));
    for (size_t i = 1; i < angles.size(); ++i) {
        Vector2 p = edgePoint(angles[i]);
        int idx = vh.currentVertCount();
        vh.AddVert({p.x, p.y, 0}, c, uvOf(p));
        // Joins the centre, the previous edge point and the new one, so vertices must be added in
        // sweep order with nothing in between.
        vh.AddTriangle(ci, idx - 1, idx);
    }
}

// ------------------------------------------------------------------ RawImage

void RawImage::Describe(TypeInfo<RawImage>& t) {
    t.Field("texture", &RawImage::texture_).Property("uvRect", &RawImage::uvRect, &RawImage::uvRect);
}

void RawImage::texture(Texture* t) {
    if (texture_.get() == t) return;
    texture_ = t;
    SetAllDirty();
}

void RawImage::uvRect(Rect r) {
    uvRect_ = r;
    SetVerticesDirty();
}

Texture* RawImage::mainTexture() const {
    if (Texture* t = texture_.get()) return t;
    return whiteTexture();
}

void RawImage::SetNativeSize() {
    Texture* t = texture_.get();
    RectTransform* rt = rectTransform();
    if (!t || !rt) return;
    rt->anchorMax(rt->anchorMin());
    // Only the part shown counts: a texture 256 wide with a uvRect width of 0.5 gives 128. Unlike
    // Image, pixels per unit play no part.
    rt->sizeDelta({std::round(t->width() * uvRect_.width), std::round(t->height() * uvRect_.height)});
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
    Rect r = GetPixelAdjustedRect();
    Quad(vh, r.min(), r.max(), uvRect_.min(), uvRect_.max(), Color32(color_));
}

// ------------------------------------------------------------------ AspectRatioFitter

void AspectRatioFitter::Describe(TypeInfo<AspectRatioFitter>& t) {
    t.Field("aspectMode", &AspectRatioFitter::mode_).Field("aspectRatio", &AspectRatioFitter::ratio_);
}

void AspectRatioFitter::SetDirty() { UISystem::Get().MarkLayoutDirty(); }

void AspectRatioFitter::OnEnable() {
    UISystem::Get().AddLayoutController(this);
    SetDirty();
}

// The rect keeps the size last given to it.
void AspectRatioFitter::OnDisable() { UISystem::Get().RemoveLayoutController(this); }

// Sets whichever axis the mode needs, height included, which is why SetLayoutVertical is empty.
void AspectRatioFitter::SetLayoutHorizontal() {
    RectTransform* rt = rectTransform();
    // A zero, negative or non-finite ratio leaves the rect as it is instead of spreading bad
    // sizes.
    if (!rt || ratio_ <= 0 || !std::isfinite(ratio_)) return;
    switch (mode_) {
        case AspectMode::None: break;
        case AspectMode::WidthControlsHeight:
            rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, rt->rect().width / ratio_);
            break;
        case AspectMode::HeightControlsWidth:
            rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, rt->rect().height * ratio_);
            break;
        case AspectMode::FitInParent:
        case AspectMode::EnvelopeParent: {
            RectTransform* p = rt->parentRect();
            if (!p) break;
            Vector2 ps = p->rect().size();
            // True when the parent's height decides the size. In a 400 x 200 parent with ratio 1,
            // fitting gives 200 x 200; enveloping flips the choice and gives 400 x 400, which
            // covers the parent.
            bool widthLimits = ps.y * ratio_ < ps.x;
            if (mode_ == AspectMode::EnvelopeParent) widthLimits = !widthLimits;
            Vector2 size = widthLimits ? Vector2{ps.y * ratio_, ps.y} : Vector2{ps.x, ps.x / ratio_};
            if (rt->anchorMin() != Vector2{0, 0}) rt->anchorMin({0, 0});
            if (rt->anchorMax() != Vector2{1, 1}) rt->anchorMax({1, 1});
            if (rt->anchoredPosition() != Vector2{0, 0}) rt->anchoredPosition({0, 0});
            // With anchors stretched over the parent, sizeDelta is the difference from the
            // parent's size: fitting 200 x 200 into 400 x 200 gives (-200, 0). Each value is
            // written only when it differs, so a settled layout sets nothing again.
            Vector2 sd = size - ps;
            if (rt->sizeDelta() != sd) rt->sizeDelta(sd);
            break;
        }
    }
}

}  // namespace engine
