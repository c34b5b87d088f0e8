/*
 * Turns a UI element's state into a mesh, material and texture on its CanvasRenderer, and decides
 * whether a screen point hits it. Setters do no drawing work: they raise a dirty flag and queue
 * the graphic with CanvasUpdateRegistry, which leads to Rebuild in the pre-render step. Enabling
 * marks everything dirty, while disabling clears the renderer and leaves the queue. Colour fades
 * run as frame tasks that tint the renderer and leave the mesh alone. The last part copies a
 * VertexHelper's contents into a Mesh.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/PerEngine.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

REGISTER_COMPONENT(Graphic, Behaviour);
REGISTER_COMPONENT(MaskableGraphic, Graphic);

namespace {
// One set per engine, shared by the graphics that have no texture or material of their own.
struct GraphicAssets {
    Ref<Texture2D> white;
    Ref<Material> material;
};
}  // namespace

void Graphic::Describe(TypeInfo<Graphic>& t) {
    // Colour is bound through its getter and setter, so writing it by reflection also marks the
    // vertices dirty.
    t.Property("color", &Graphic::color, &Graphic::color)
        .Field("raycastTarget", &Graphic::raycastTarget_)
        .Field("material", &Graphic::material_);
}

void MaskableGraphic::Describe(TypeInfo<MaskableGraphic>& t) { t.Field("maskable", &MaskableGraphic::maskable_); }

Texture2D* Graphic::whiteTexture() {
    auto& a = PerEngine<GraphicAssets>();
    // Made on first use, and again if the texture has since been destroyed. The 16 pixels fill the
    // 4 x 4 texture, so sampling it leaves the vertex colour unchanged.
    if (!a.white) {
        auto* tex = new Texture2D(4, 4);
        tex->name("UI white");
        tex->dontUnload = true;
        std::vector<Color32> px(16, Color32(255, 255, 255, 255));
        tex->SetPixels32(px);
        tex->Apply();
        a.white = tex;
    }
    return a.white.get();
}

Material* Graphic::defaultGraphicMaterial() {
    auto& a = PerEngine<GraphicAssets>();
    if (!a.material) {
        auto* m = new Material("UI/Default");
        m->name("Default UI Material");
        m->dontUnload = true;
        a.material = m;
    }
    return a.material.get();
}

void Graphic::color(Color c) {
    // Setting the same colour again costs no rebuild, which matters for code that assigns it every
    // frame.
    if (c == color_) return;
    color_ = c;
    SetVerticesDirty();
}

Material* Graphic::material() const { return material_.get(); }

void Graphic::material(Material* m) {
    if (material_.get() == m) return;
    material_ = m;
    SetMaterialDirty();
}

Material* Graphic::defaultMaterial() const { return defaultGraphicMaterial(); }

// A null material, whether never set or destroyed since, falls back to the shared default.
Material* Graphic::materialForRendering() const {
    Material* m = material_.get();
    return m ? m : defaultGraphicMaterial();
}

Texture* Graphic::mainTexture() const { return whiteTexture(); }

// The cached reference goes null when the component is destroyed; then it is looked up again, and
// added if the object has none. Calling this can therefore change the object's component list.
CanvasRenderer* Graphic::canvasRenderer() {
    if (CanvasRenderer* r = renderer_.get()) return r;
    GameObject* go = gameObject();
    CanvasRenderer* r = go->GetComponent<CanvasRenderer>();
    if (!r) r = go->AddComponent<CanvasRenderer>();
    renderer_ = r;
    return r;
}

// The nearest enabled canvas, starting with the graphic's own object; disabled ones are passed
// over and the walk goes on upward.
Canvas* Graphic::canvas() const {
    for (Transform* t = transform(); t; t = t->parent())
        for (Component* c : t->gameObject()->components())
            if (auto* cv = ComponentCast<Canvas>(c); cv && cv->enabled()) return cv;
    return nullptr;
}

// Reads the cached renderer only, so asking never adds one; -1 means there is none yet.
int Graphic::depth() const {
    CanvasRenderer* r = renderer_.get();
    return r ? r->absoluteDepth() : -1;
}

void Graphic::SetAllDirty() {
    SetLayoutDirty();
    SetVerticesDirty();
    SetMaterialDirty();
}

void Graphic::SetVerticesDirty() {
    // The flag is raised even before the graphic belongs to an object, so the change is not lost;
    // only queuing needs the object.
    verticesDirty_ = true;
    if (gameObject()) CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this);
}

void Graphic::SetMaterialDirty() {
    materialDirty_ = true;
    if (gameObject()) CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this);
}

// Layout is marked dirty for the whole UI system, not for this element alone.
void Graphic::SetLayoutDirty() { UISystem::Get().MarkLayoutDirty(); }

void Graphic::Rebuild(CanvasUpdate executing) {
    // Other update stages are ignored with the flags left up, so the work still happens at
    // PreRender.
    if (executing != CanvasUpdate::PreRender) return;
    if (verticesDirty_) UpdateGeometry();
    if (materialDirty_) UpdateMaterial();
}

void Graphic::UpdateGeometry() {
    // Lowered before the mesh is filled, so that a change made during OnPopulateMesh raises it
    // again instead of being wiped out.
    verticesDirty_ = false;
    vh_.Clear();
    // Without a RectTransform the helper stays empty, and an empty mesh replaces the old one.
    if (rectTransform()) OnPopulateMesh(vh_);
    // Indices naming missing vertices would be dropped by the renderer anyway;
    // drop them here so hit tests and mesh readers see the same triangles.
    auto& idx = const_cast<std::vector<int>&>(vh_.indices());
    const int n = vh_.currentVertCount();
    std::vector<int> clean;
    clean.reserve(idx.size());
    // Triangles are kept or dropped whole. With 4 vertices, (0, 1, 4) goes because 4 is out of
    // range, and one or two indices left over at the end are ignored.
    for (size_t i = 0; i + 2 < idx.size(); i += 3)
        if (idx[i] >= 0 && idx[i] < n && idx[i + 1] >= 0 && idx[i + 1] < n && idx[i + 2] >= 0 && idx[i + 2] < n) {
            clean.push_back(idx[i]);
            clean.push_back(idx[i + 1]);
            clean.push_back(idx[i + 2]);
        }
    canvasRenderer()->SetVertices(vh_.vertices(), clean);
}

void Graphic::UpdateMaterial() {
    materialDirty_ = false;
    CanvasRenderer* r = canvasRenderer();
    r->materialCount(1);
    r->SetMaterial(materialForRendering(), 0);
    r->SetTexture(mainTexture());
}

// One quad over the rectangle, with corners running bottom left, top left, top right, bottom
// right, and the texture stretched once across it. A rectangle from (-50, -25) to (50, 25) starts
// at (-50, -25) with uv (0, 0). The two triangles share the diagonal from vertex 0 to vertex 2.
void Graphic::OnPopulateMesh(VertexHelper& vh) {
    Rect r = GetPixelAdjustedRect();
    Color32 c(color_);
    vh.AddVert({r.xMin(), r.yMin(), 0}, c, {0, 0});
    vh.AddVert({r.xMin(), r.yMax(), 0}, c, {0, 1});
    vh.AddVert({r.xMax(), r.yMax(), 0}, c, {1, 1});
    vh.AddVert({r.xMax(), r.yMin(), 0}, c, {1, 0});
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

Rect Graphic::GetPixelAdjustedRect() const {
    RectTransform* rt = rectTransform();
    return rt ? rt->rect() : Rect{};
}

bool Graphic::Raycast(Vector2 sp, Camera* eventCamera) {
    if (!isActiveAndEnabled()) return false;
    RectTransform* rt = rectTransform();
    // The rectangle test comes first, so points outside it skip the walk up the hierarchy.
    if (!rt || !RectTransformUtility::RectangleContainsScreenPoint(rt, sp, eventCamera)) return false;
    // Walk up from the graphic: every raycast filter may veto. Canvas groups
    // count while enabled, and only up to the first that ignores its parents;
    // a nested canvas that sorts on its own ends the walk.
    bool ignoreParentGroups = false;
    for (Transform* t = rt; t; t = t->parent()) {
        bool stop = false;
        // A filter runs component code that may destroy components, so the loop goes over a copy
        // of references, and those that have become null are skipped.
        std::vector<Ref<Component>> comps(t->gameObject()->components().begin(), t->gameObject()->components().end());
        for (auto& ref : comps) {
            Component* c = ref.get();
            if (!c) continue;
            // This only notes the stop: the remaining components on the canvas's own object still
            // get their say before the walk ends.
            if (auto* cv = ComponentCast<Canvas>(c); cv && cv->enabled() && cv->overrideSorting()) stop = true;
            auto* filter = ComponentCast<ICanvasRaycastFilter>(c);
            if (!filter) continue;
            bool valid = true;
            if (auto* g = ComponentCast<CanvasGroup>(c)) {
                if (!g->enabled()) continue;
                if (ignoreParentGroups) continue;
                // The group that sets this is still tested itself; only groups met after it are
                // skipped. Filters that are not groups keep counting further up.
                if (g->ignoreParentGroups()) ignoreParentGroups = true;
                valid = g->IsRaycastLocationValid(sp, eventCamera);
            } else {
                Engine::Guard("raycast filter", [&] { valid = filter->IsRaycastLocationValid(sp, eventCamera); });
            }
            if (!valid) return false;
        }
        if (stop) break;
    }
    return true;
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB) {
    CanvasRenderer* r = canvasRenderer();
    Color start = r->GetColor();
    Color end = target;
    // Channels that are not to be faded keep the renderer's present value at both ends, so the
    // interpolation leaves them still.
    if (!useRGB) end.r = start.r, end.g = start.g, end.b = start.b;
    if (!useAlpha) end.a = start.a;
    // Each call takes a new number, and a running fade stops when it sees that its own is
    // outdated. This comes before the duration check, so an immediate change also ends a running
    // fade.
    int serial = ++fadeSerial_;
    if (duration <= 0) {
        r->SetColor(end);
        return;
    }
    Ref<Graphic> self(this);
    float elapsed = 0;
    // The lambda is mutable because it carries its own elapsed time from frame to frame. With a
    // duration of 0.5 s and 0.1 s elapsed, k is 0.2; the task returns false once k reaches 1,
    // after the end colour has been set.
    UISystem::Get().AddFrameTask(Ref<Object>(this), [self, serial, start, end, duration, ignoreTimeScale, elapsed]() mutable {
        Graphic* g = self.get();
        if (!g || g->fadeSerial_ != serial) return false;  // replaced by a later fade
        elapsed += ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
        float k = Mathf::Clamp01(elapsed / duration);
        g->canvasRenderer()->SetColor(Color::Lerp(start, end, k));
        return k < 1.0f;
    });
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    // The white here is a placeholder: with useRGB false only the alpha is taken from it.
    CrossFadeColor(Color(1, 1, 1, alpha), duration, ignoreTimeScale, true, false);
}

void Graphic::OnEnable() {
    canvasRenderer();
    SetAllDirty();
}

void Graphic::OnDisable() {
    // Uses the cached reference, so disabling does not create a renderer just to clear it.
    if (CanvasRenderer* r = renderer_.get()) r->Clear();
    // The renderer has lost its mesh, so the vertices count as out of date from here on.
    verticesDirty_ = true;
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    SetLayoutDirty();
}

void Graphic::OnDestroy() { CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this); }

void Graphic::OnRectTransformDimensionsChange() {
    // An inactive graphic need not react, since OnEnable marks everything dirty anyway.
    if (isActiveAndEnabled()) SetVerticesDirty();
}

}  // namespace engine

namespace engine {

// Splits the vertex records into parallel arrays. Entry i of each array belongs to vertex i, so
// the triangle indices carry over unchanged. Only position, uv0 and colour are copied, and a null
// mesh is ignored.
void VertexHelper::FillMesh(Mesh* mesh) const {
    if (!mesh) return;
    std::vector<Vector3> pos(verts_.size());
    std::vector<Vector2> uv(verts_.size());
    std::vector<Color32> col(verts_.size());
    for (size_t i = 0; i < verts_.size(); ++i) {
        pos[i] = verts_[i].position;
        uv[i] = verts_[i].uv0;
        col[i] = verts_[i].color;
    }
    // The old contents go first, and the triangles are set after the vertices they refer to; the
    // bounds come last because they depend on the new positions.
    mesh->Clear();
    mesh->vertices(std::move(pos));
    mesh->uv(std::move(uv));
    mesh->colors32(std::move(col));
    mesh->triangles(indices_);
    mesh->RecalculateBounds();
}

}  // namespace engine
