/*
 * Places and scales UI canvases and holds the settings and mesh data used to draw their elements.
 * A canvas finds the canvases above it by walking up the transforms, and the root decides the
 * render mode, camera and pixel size for those nested in it. UpdatePlacement works on roots: it
 * takes the scale from an enabled CanvasScaler, then sizes the rect and poses it on the screen or
 * in front of the camera. CanvasGroup combines alpha and interaction up the hierarchy, while
 * CanvasRenderer stores one element's vertices, triangles, materials and texture. Rebuild requests
 * and new canvases are passed on to UISystem.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/io/Project.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

REGISTER_COMPONENT(Canvas, Behaviour);
REGISTER_COMPONENT(CanvasScaler, Behaviour);
REGISTER_COMPONENT(CanvasGroup, Behaviour);
REGISTER_COMPONENT(GraphicRaycaster, Behaviour);
REGISTER_COMPONENT(CanvasRenderer, Component);

// ------------------------------------------------------------------ UIBehaviour and the rebuild registry

RectTransform* UIBehaviour::rectTransform() const { return ComponentCast<RectTransform>(transform()); }

namespace CanvasUpdateRegistry {
void RegisterCanvasElementForLayoutRebuild(ICanvasElement* element) { UISystem::Get().QueueLayout(element); }
void RegisterCanvasElementForGraphicRebuild(ICanvasElement* element) { UISystem::Get().QueueGraphic(element); }
void UnRegisterCanvasElementForRebuild(ICanvasElement* element) { UISystem::Get().Unqueue(element); }
bool IsRebuildingLayout() { return UISystem::Get().rebuildingLayout(); }
bool IsRebuildingGraphics() { return UISystem::Get().rebuildingGraphics(); }
}  // namespace CanvasUpdateRegistry

// ------------------------------------------------------------------ Canvas

void Canvas::Describe(TypeInfo<Canvas>& t) {
    t.Field("renderMode", &Canvas::renderMode_)
        .Field("worldCamera", &Canvas::worldCamera_)
        .Field("planeDistance", &Canvas::planeDistance_)
        .Field("sortingLayerName", &Canvas::sortingLayerName_)
        .Field("sortingOrder", &Canvas::sortingOrder_)
        .Field("overrideSorting", &Canvas::overrideSorting_)
        .Field("pixelPerfect", &Canvas::pixelPerfect_)
        .Field("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit_);
}

Camera* Canvas::worldCamera() const { return worldCamera_.get(); }
void Canvas::worldCamera(Camera* c) { worldCamera_ = c; }

int Canvas::sortingLayerID() const { return SortingLayer::GetLayerValueFromName(sortingLayerName_); }

float Canvas::scaleFactor() const {
    // A nested canvas reports the scale of its root, and its own scaleFactor_ is ignored. The
    // recursion ends after one step, because the root has no canvas above it.
    if (!isRootCanvas()) {
        if (Canvas* r = rootCanvas(); r && r != this) return r->scaleFactor();
    }
    return scaleFactor_;
}

namespace {
// The nearest enabled canvas strictly above `c`'s object.
Canvas* ParentCanvas(const Canvas* c) {
    // Starts at the parent, so a canvas on the same object does not count. Disabled canvases are
    // passed over: turning one off attaches those nested in it to the next enabled canvas above,
    // or makes them roots.
    Transform* t = c->transform() ? c->transform()->parent() : nullptr;
    for (; t; t = t->parent())
        for (Component* comp : t->gameObject()->components())
            if (auto* cv = ComponentCast<Canvas>(comp); cv && cv->enabled()) return cv;
    return nullptr;
}
}  // namespace

bool Canvas::isRootCanvas() const { return ParentCanvas(this) == nullptr; }

Canvas* Canvas::rootCanvas() const {
    // A canvas with none above it is its own root, so the result is never null and the methods
    // below use it unchecked.
    const Canvas* c = this;
    while (Canvas* p = ParentCanvas(c)) c = p;
    return const_cast<Canvas*>(c);
}

// Finds the canvas whose sorting settings apply: the nearest one, from this upwards, that
// overrides sorting, else the root. An element canvas inside an overriding popup canvas therefore
// sorts with the popup, not with the root.
const Canvas* Canvas::sortingCanvas() const {
    if (overrideSorting_) return this;
    if (Canvas* p = ParentCanvas(this)) return p->sortingCanvas();
    return this;
}

RectTransform* Canvas::rectTransform() const { return ComponentCast<RectTransform>(transform()); }

Camera* Canvas::eventCamera() const {
    const Canvas* root = rootCanvas();
    switch (root->renderMode_) {
        case RenderMode::ScreenSpaceOverlay: return nullptr;
        // Null when no camera is set, the same answer as for an overlay; UpdatePlacement also lays
        // such a canvas out in screen pixels.
        case RenderMode::ScreenSpaceCamera: return root->worldCamera_.get();
        case RenderMode::WorldSpace: return root->worldCamera_ ? root->worldCamera_.get() : Camera::main();
    }
    return nullptr;
}

// Only a canvas held in front of a camera can fall outside the clip planes. Without a camera it is
// laid out like an overlay, so it counts as visible. A plane exactly at either clip distance is
// still visible.
bool Canvas::planeVisible() const {
    const Canvas* root = rootCanvas();
    if (root->renderMode_ != RenderMode::ScreenSpaceCamera) return true;
    Camera* cam = root->worldCamera_.get();
    if (!cam) return true;
    return root->planeDistance_ >= cam->nearClipPlane && root->planeDistance_ <= cam->farClipPlane;
}

// Uses the camera's own pixel size where there is one, as it may differ from the screen's. World
// space, overlay and a missing camera all use the screen.
Vector2 Canvas::pixelSize() const {
    const Canvas* root = rootCanvas();
    if (root->renderMode_ == RenderMode::ScreenSpaceCamera) {
        if (Camera* cam = root->worldCamera_.get())
            return {static_cast<float>(cam->pixelWidth()), static_cast<float>(cam->pixelHeight())};
    }
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

namespace {
// The tolerance grows with the size of a: about 0.019 at 1920, and 0.00001 for values up to 1. An
// exact test could take rounding in a value read back from the transform for a change and write it
// again on each update.
bool Near(float a, float b) { return std::fabs(a - b) <= 1e-5f * std::max(1.0f, std::fabs(a)); }
bool Near(Vector3 a, Vector3 b) { return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z); }
}  // namespace

// Nested canvases are left alone, since their own rect places them. Values are written only where
// they differ, so a canvas that has settled causes no transform writes.
void Canvas::UpdatePlacement() {
    if (!isRootCanvas()) return;
    RectTransform* rt = rectTransform();
    // Must come before the size is worked out, because scaleFactor_ is read just below. A
    // world-space canvas takes the scale too but keeps its own rect and pose.
    if (auto* s = gameObject()->GetComponent<CanvasScaler>(); s && s->enabled())
        scaleFactor(s->ComputeScaleFactor(pixelSize()));
    if (!rt || renderMode_ == RenderMode::WorldSpace) return;
    const float sf = scaleFactor_;
    Vector2 px = pixelSize();
    // The size in canvas units: 1920 x 1080 pixels at scale 2 make 960 x 540 units, which the
    // scale on the transform brings back to full size.
    Vector2 size{px.x / sf, px.y / sf};
    // With both anchors at one point sizeDelta is the whole size, and with the pivot in the middle
    // the position set below is the centre of the canvas.
    if (rt->pivot() != Vector2{0.5f, 0.5f}) rt->pivot({0.5f, 0.5f});
    if (rt->anchorMin() != Vector2{0, 0}) rt->anchorMin({0, 0});
    if (rt->anchorMax() != Vector2{0, 0}) rt->anchorMax({0, 0});
    if (!Near(rt->sizeDelta().x, size.x) || !Near(rt->sizeDelta().y, size.y)) rt->sizeDelta(size);

    Vector3 pos, scale;
    Quaternion rot = Quaternion::identity();
    Camera* cam = renderMode_ == RenderMode::ScreenSpaceCamera ? worldCamera_.get() : nullptr;
    if (!cam) {
        // One world unit is one pixel here, with a corner of the screen at the origin, so the
        // centre of 1920 x 1080 is (960, 540).
        pos = {px.x * 0.5f, px.y * 0.5f, 0};
        scale = {sf, sf, sf};
    } else {
        Transform* ct = cam->transform();
        rot = ct->rotation();
        pos = ct->position() + ct->forward() * planeDistance_;
        // Avoids a division by zero while the view has no height.
        float h = px.y > 0 ? px.y : 1.0f;
        // The height seen at the plane's distance, divided by the pixels that show it.
        // Orthographic size 5 over 1000 pixels gives 0.01 units per pixel; a 90 degree field of
        // view at distance 10 sees 20 units, or 0.02 per pixel. The canvas thus fills the view at
        // any distance.
        float unitsPerPixel = cam->orthographic
                                  ? 2.0f * cam->orthographicSize / h
                                  : 2.0f * planeDistance_ * std::tan(cam->fieldOfView * 0.5f * Mathf::Deg2Rad) / h;
        float s = unitsPerPixel * sf;
        scale = {s, s, s};
    }
    Transform* t = rt;
    if (!Near(t->position(), pos)) t->position(pos);
    if (t->rotation() != rot) t->rotation(rot);
    if (!Near(t->localScale(), scale)) t->localScale(scale);
}

void Canvas::ForceUpdateCanvases() { UISystem::Get().EnsureUpToDate(); }

// OnEnable registers the canvas as well, so AddCanvas has to accept one that is already in the
// list.
void Canvas::Awake() { UISystem::Get().AddCanvas(this); }
void Canvas::OnEnable() { UISystem::Get().AddCanvas(this); }
void Canvas::OnDisable() {}

// ------------------------------------------------------------------ CanvasScaler

void CanvasScaler::Describe(TypeInfo<CanvasScaler>& t) {
    t.Field("uiScaleMode", &CanvasScaler::uiScaleMode_)
        .Field("referenceResolution", &CanvasScaler::referenceResolution_)
        .Field("screenMatchMode", &CanvasScaler::screenMatchMode_)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight_)
        .Field("scaleFactor", &CanvasScaler::scaleFactor_)
        .Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit_);
}

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
    float f = 1.0f;
    switch (uiScaleMode_) {
        case ScaleMode::ConstantPixelSize: f = scaleFactor_; break;
        // 96 dots per inch count as scale 1, so a 144 dpi screen gives 1.5. An unknown density
        // also gives 1.
        case ScaleMode::ConstantPhysicalSize: f = Screen::dpi() > 0 ? Screen::dpi() / 96.0f : 1.0f; break;
        case ScaleMode::ScaleWithScreenSize: {
            Vector2 ref = referenceResolution_;
            // Sizes of zero or less have no usable ratio or logarithm; leaving here keeps the
            // factor at 1.
            if (ref.x <= 0 || ref.y <= 0 || screen.x <= 0 || screen.y <= 0) break;
            float kw = screen.x / ref.x, kh = screen.y / ref.y;
            switch (screenMatchMode_) {
                case ScreenMatchMode::MatchWidthOrHeight: {
                    float m = Mathf::Clamp01(matchWidthOrHeight_);
                    // Blends the logarithms, so that doubling one side and halving the other
                    // cancel out: ratios 2 and 0.5 at a match of 0.5 give 1, where a plain average
                    // would give 1.25.
                    f = std::exp2(Mathf::LerpUnclamped(std::log2(kw), std::log2(kh), m));
                    break;
                }
                // Expand takes the smaller ratio, so the canvas is at least the reference size
                // both ways; Shrink takes the larger, so it is at most that. A 1600 x 600 screen
                // with an 800 x 600 reference gives 1 and 2.
                case ScreenMatchMode::Expand: f = std::min(kw, kh); break;
                case ScreenMatchMode::Shrink: f = std::max(kw, kh); break;
            }
            break;
        }
    }
    // Callers divide by this factor, so zero, negative, infinite or NaN results, for instance from
    // a scale field of 0, become 1.
    return f > 0 && std::isfinite(f) ? f : 1.0f;
}

// Applies the scale at once, but only on a root canvas. The rect's size is not touched here;
// UpdatePlacement sets it.
void CanvasScaler::Handle() {
    auto* c = gameObject() ? gameObject()->GetComponent<Canvas>() : nullptr;
    if (!c || !c->isRootCanvas()) return;
    c->scaleFactor(ComputeScaleFactor(c->pixelSize()));
}

// UpdatePlacement skips a disabled scaler and would go on using the last factor, so it is set back
// to 1 here.
void CanvasScaler::OnDisable() {
    if (auto* c = gameObject() ? gameObject()->GetComponent<Canvas>() : nullptr) c->scaleFactor(1.0f);
}

// ------------------------------------------------------------------ CanvasGroup

void CanvasGroup::Describe(TypeInfo<CanvasGroup>& t) {
    // Alpha goes through its getter and setter rather than straight to the field, so setting it by
    // name takes the same path as setting it from code.
    t.Property("alpha", &CanvasGroup::alpha, &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable_)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts_)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups_);
}

// Multiplies the alpha of the enabled groups from the object upwards: 0.5 inside 0.5 gives 0.25. A
// null object or one without groups gives 1.
float CanvasGroup::GroupAlpha(const GameObject* go) {
    float a = 1.0f;
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        bool stop = false;
        for (Component* c : t->gameObject()->components())
            if (auto* g = ComponentCast<CanvasGroup>(c); g && g->enabled()) {
                a *= g->alpha();
                // Only a flag, so that other groups on the same object still count before the walk
                // ends.
                if (g->ignoreParentGroups()) stop = true;
            }
        if (stop) break;
    }
    return a;
}

bool CanvasGroup::GroupsAllowInteraction(const GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        bool stop = false;
        for (Component* c : t->gameObject()->components())
            if (auto* g = ComponentCast<CanvasGroup>(c); g && g->enabled()) {
                // Tested before ignoreParentGroups, so a group that ignores its parents can still
                // block interaction itself.
                if (!g->interactable()) return false;
                if (g->ignoreParentGroups()) stop = true;
            }
        if (stop) break;
    }
    return true;
}

void GraphicRaycaster::Describe(TypeInfo<GraphicRaycaster>& t) {
    t.Field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics);
}

// ------------------------------------------------------------------ CanvasRenderer

void CanvasRenderer::SetMesh(const Mesh* mesh) {
    vertices_.clear();
    indices_.clear();
    // The old data is already cleared, so a null mesh leaves the renderer empty.
    if (!mesh) return;
    const auto& p = mesh->vertices();
    const auto& uv = mesh->uv();
    const auto& col = mesh->colors32();
    vertices_.resize(p.size());
    for (size_t i = 0; i < p.size(); ++i) {
        vertices_[i].position = p[i];
        // Texture coordinates and colours may be missing or shorter than the positions; the gaps
        // are filled with zero coordinates and, below, opaque white.
        vertices_[i].uv0 = i < uv.size() ? uv[i] : Vector2{};
        vertices_[i].color = i < col.size() ? col[i] : Color32(255, 255, 255, 255);
    }
    // All indices are checked before any are stored, so one outside the vertices leaves the index
    // list empty.
    const int n = static_cast<int>(p.size());
    for (int idx : mesh->triangles())
        if (idx < 0 || idx >= n) return;  // a broken mesh draws nothing rather than garbage
    indices_ = mesh->triangles();
    // Drops a trailing partial triangle: 7 indices become 6.
    indices_.resize(indices_.size() / 3 * 3);
}

void CanvasRenderer::SetVertices(const std::vector<UIVertex>& verts, const std::vector<int>& indices) {
    // Unlike SetMesh, the indices are not checked against the vertices, so the caller must keep
    // them in range.
    vertices_ = verts;
    indices_ = indices;
    indices_.resize(indices_.size() / 3 * 3);
}

void CanvasRenderer::Clear() {
    vertices_.clear();
    indices_.clear();
}

void CanvasRenderer::SetMaterial(Material* m, int index) {
    if (index < 0) return;
    // Setting slot 2 first leaves slots 0 and 1 null and makes the count 3. The count only grows
    // here, so setting a lower slot later does not shorten it.
    if (static_cast<int>(materials_.size()) <= index) materials_.resize(index + 1);
    materials_[index] = m;
    if (materialCount_ <= index) materialCount_ = index + 1;
}

Material* CanvasRenderer::GetMaterial(int index) const {
    // Slots at or past materialCount_ read as empty even if the list is longer and still holds a
    // material there.
    if (index < 0 || index >= static_cast<int>(materials_.size()) || index >= materialCount_) return nullptr;
    return materials_[index].get();
}

void CanvasRenderer::SetTexture(Texture* t) { texture_ = t; }
Texture* CanvasRenderer::GetTexture() const { return texture_.get(); }

}  // namespace engine
