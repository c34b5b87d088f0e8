/*
 * Keeps the UI of one engine laid out, rebuilt and drawn. Components put themselves into handle
 * lists and rebuild queues here, and the hooks set up by the constructor work those lists off:
 * placement first, then layout, then graphics, since each stage reads the sizes left by the one
 * before. Drawing and the frame-start hook go through EnsureUpToDate, which catches up on pending
 * work outside the regular canvas update. To draw, a root canvas is flattened into a list of
 * graphics carrying inherited alpha, clip and sorting canvas, and that list is turned into draw
 * items.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/PerEngine.h"
#include "engine/io/Project.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Renderable.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"

namespace engine {

UISystem& UISystem::Get() { return PerEngine<UISystem>(); }

// Without a current engine nothing is hooked up and the lists merely collect. The hook and source
// ids are kept because their lambdas capture this object and have to be removed with it.
UISystem::UISystem() {
    Engine* e = Engine::Current();
    if (!e) return;
    // Canvases and rects made since the last canvas update are placed and laid
    // out before this frame's Start calls, so that a component's first frame
    // reads finished rects.
    hooks_.push_back(e->AddHook(Phase::FrameStart, 40, [this] {
        if (!fresh_) return;
        // Cleared before the update, so that a canvas or rect created while it runs sets the flag
        // again and is handled at the next frame start.
        fresh_ = false;
        EnsureUpToDate();
    }));
    hooks_.push_back(e->AddHook(Phase::FrameStart, 50, [] { EventSystem::ProcessFrame(); }));
    hooks_.push_back(e->AddHook(Phase::AfterLateUpdate, 100, [this] { CanvasUpdate(); }));
    worldSource_ = RenderHooks::AddWorldSource([this](const CameraView& v, DrawList& out) { SubmitWorld(v, out); });
    overlaySource_ = RenderHooks::AddOverlaySource(0, [this](const CameraView& v, DrawList& out) { SubmitOverlay(v, out); });
}

UISystem::~UISystem() {
    if (Engine* e = Engine::Current())
        for (int h : hooks_) e->RemoveHook(h);
    // Sources are removed only if a render world still exists, as it may be gone before the UI
    // state at shutdown.
    if (RenderWorld::Find()) {
        RenderHooks::RemoveSource(worldSource_);
        RenderHooks::RemoveSource(overlaySource_);
    }
}

// ------------------------------------------------------------------ registries

void UISystem::AddRect(RectTransform* rt) {
    // Appended without a search, so adding costs the same however many rects exist. Handles of
    // destroyed rects stay in the list until Sweep drops them.
    rects_.push_back(Ref<RectTransform>(rt));
    fresh_ = true;
}

void UISystem::AddCanvas(Canvas* c) {
    // Set before the duplicate check, so a canvas that registers again also gets the early update
    // at frame start.
    fresh_ = true;
    for (auto& r : canvases_)
        if (r.get() == c) return;
    canvases_.push_back(Ref<Canvas>(c));
}

void UISystem::RemoveCanvas(Canvas* c) {
    // Handles whose canvas is already gone are dropped in the same go.
    canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(),
                                   [c](const Ref<Canvas>& r) { return !r || r.get() == c; }),
                    canvases_.end());
}

void UISystem::AddLayoutController(Component* c) {
    for (auto& r : layoutControllers_)
        if (r.get() == c) return;
    layoutControllers_.push_back(Ref<Component>(c));
    // Makes the next EnsureUpToDate run a layout pass, so the new controller takes effect even
    // before the next canvas update, which runs the pass regardless of this flag.
    layoutDirty_ = true;
}

void UISystem::RemoveLayoutController(Component* c) {
    layoutControllers_.erase(std::remove_if(layoutControllers_.begin(), layoutControllers_.end(),
                                            [c](const Ref<Component>& r) { return !r || r.get() == c; }),
                             layoutControllers_.end());
}

namespace {
void QueueInto(std::vector<Ref<Component>>& q, ICanvasElement* e) {
    // The interface is not a Component itself, so this casts across to the object's other base. An
    // element that is no Component cannot be held by handle and is ignored.
    auto* c = dynamic_cast<Component*>(e);
    if (!c) return;
    for (auto& r : q)
        if (r.get() == c) return;
    q.push_back(Ref<Component>(c));
}
}  // namespace

void UISystem::QueueLayout(ICanvasElement* e) { QueueInto(layoutQueue_, e); }
void UISystem::QueueGraphic(ICanvasElement* e) { QueueInto(graphicQueue_, e); }

void UISystem::Unqueue(ICanvasElement* e) {
    auto* c = dynamic_cast<Component*>(e);
    auto drop = [c](std::vector<Ref<Component>>& q) {
        // Slots are emptied, not erased; RunQueue skips empty handles.
        for (auto& r : q)
            if (r.get() == c) r.reset();
    };
    drop(layoutQueue_);
    drop(graphicQueue_);
}

void UISystem::AddFrameTask(Ref<Object> owner, std::function<bool()> step) {
    tasks_.push_back({owner, std::move(step)});
}

PointerEventData* UISystem::PointerRecord(int pointerId) {
    if (PointerEventData* d = FindPointerRecord(pointerId)) return d;
    // The record sits behind a unique_ptr, so its address stays the same when the vector grows and
    // callers can keep the pointer between frames.
    pointers_.push_back({pointerId, std::make_unique<PointerEventData>()});
    pointers_.back().data->pointerId = pointerId;
    return pointers_.back().data.get();
}

PointerEventData* UISystem::FindPointerRecord(int pointerId) const {
    for (auto& p : pointers_)
        if (p.id == pointerId) return p.data.get();
    return nullptr;
}

// ------------------------------------------------------------------ update

std::vector<Canvas*> UISystem::ActiveRootCanvases() {
    std::vector<Canvas*> out;
    for (auto& r : canvases_) {
        Canvas* c = r.get();
        if (c && c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    }
    return out;
}

void UISystem::Sweep() {
    // Sweeping waits until the list has doubled plus 64, which keeps its cost small per added
    // rect. With 100 rects left by the last sweep, the next one happens at 264; the very first
    // happens at 64.
    if (rects_.size() < rectsAtSweep_ * 2 + 64) return;
    rects_.erase(std::remove_if(rects_.begin(), rects_.end(), [](const Ref<RectTransform>& r) { return !r; }),
                 rects_.end());
    rectsAtSweep_ = rects_.size();
}

void UISystem::RefreshCanvases() {
    RectTransform::KeepRectsScope keep;
    Sweep();
    // Placement comes before the comparison below, so that rect changes it causes are counted
    // there. The loop runs over a copied list, not over canvases_ itself.
    for (Canvas* c : ActiveRootCanvases()) c->UpdatePlacement();
    // A rect's placement depends only on its ancestors' anchors and sizes, so the
    // order of this pass does not matter, and a pass after which none of them
    // changed leaves nothing to do.
    if (syncedRectChanges_ == RectTransform::changeCount() && syncedHierarchy_ == detail::g_hierarchyVersion &&
        syncedRects_ == rects_.size())
        return;
    // What the pass starts from: a change it makes itself brings another pass.
    const uint64_t changes = RectTransform::changeCount(), hierarchy = detail::g_hierarchyVersion;
    const size_t count = rects_.size();
    // Indexed, with the size read again on each step, because a rect registered during SyncLayout
    // may reallocate the vector. Such a rect is not in count, so the next call makes a full pass
    // again.
    for (size_t i = 0; i < rects_.size(); ++i)
        if (RectTransform* r = rects_[i].get()) r->SyncLayout();
    // Stores the values from before the pass. If the counter was 10 and the pass raised it to 12,
    // 10 is stored and the next call runs again; if that one changes nothing, 12 is stored and the
    // call after it returns early.
    syncedRectChanges_ = changes;
    syncedHierarchy_ = hierarchy;
    syncedRects_ = count;
}

void UISystem::RunLayoutPass() {
    layoutControllers_.erase(std::remove_if(layoutControllers_.begin(), layoutControllers_.end(),
                                            [](const Ref<Component>& r) { return !r; }),
                             layoutControllers_.end());
    if (layoutControllers_.empty()) return;
    // Parents before children, so that a group sizes its children after its own
    // size is known; horizontal first, then vertical (heights may follow widths).
    std::vector<std::pair<int, Component*>> order;
    for (size_t i = 0; i < layoutControllers_.size(); ++i) {
        Component* c = layoutControllers_[i].get();
        GameObject* go = c->gameObject();
        if (!go || !go->activeInHierarchy() || !c->isEnabledFlag()) continue;
        // Counts the transforms from the object up to its root, so a root object has depth 1 and
        // its child 2.
        int depth = 0;
        for (Transform* t = go->transform(); t; t = t->parent()) ++depth;
        order.push_back({depth, c});
    }
    // Stable, so controllers at the same depth, such as two on one object, run in the order they
    // registered.
    std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first < b.first; });
    RectTransform::KeepRectsScope keep;
    std::vector<Ref<Component>> refs;
    // Handles replace the raw pointers for the run, because a controller may destroy another one
    // while it sets sizes; the emptied handle is then skipped.
    for (auto& [d, c] : order) refs.push_back(Ref<Component>(c));
    rebuildingLayout_ = true;
    for (int pass = 0; pass < 2; ++pass)
        for (auto& r : refs) {
            auto* lc = ComponentCast<ILayoutController>(r.get());
            if (!lc) continue;
            if (pass == 0) lc->SetLayoutHorizontal();
            else lc->SetLayoutVertical();
        }
    rebuildingLayout_ = false;
    // Cleared after both passes, so marks set by the controllers' own resizing do not bring about
    // another pass.
    layoutDirty_ = false;
}

void UISystem::RunQueue(std::vector<Ref<Component>>& queue, bool layout) {
    // Elements queued while the queue runs wait for the next pass.
    std::vector<Ref<Component>> q;
    q.swap(queue);
    // Takes the whole queue through one phase before the next begins, so in Layout an element can
    // rely on the others having finished Prelayout. The active test is repeated per phase, since a
    // rebuild may deactivate or destroy a later element.
    auto run = [&](::engine::CanvasUpdate phase) {
        for (auto& r : q) {
            Component* c = r.get();
            if (!c || !c->gameObject() || !c->gameObject()->activeInHierarchy()) continue;
            if (auto* e = ComponentCast<ICanvasElement>(c))
                Engine::Guard("canvas rebuild", [e, phase] { e->Rebuild(phase); });
        }
    };
    if (layout) {
        rebuildingLayout_ = true;
        run(::engine::CanvasUpdate::Prelayout);
        run(::engine::CanvasUpdate::Layout);
        run(::engine::CanvasUpdate::PostLayout);
        rebuildingLayout_ = false;
        // Completion calls come after the flag is cleared, so rebuildingLayout() is false inside
        // them. They skip the active test, so an element that was inactive during the phases still
        // gets its call.
        for (auto& r : q)
            if (auto* e = ComponentCast<ICanvasElement>(r.get())) e->LayoutComplete();
    } else {
        rebuildingGraphics_ = true;
        run(::engine::CanvasUpdate::PreRender);
        run(::engine::CanvasUpdate::LatePreRender);
        rebuildingGraphics_ = false;
        for (auto& r : q)
            if (auto* e = ComponentCast<ICanvasElement>(r.get())) e->GraphicUpdateComplete();
    }
}

void UISystem::CanvasUpdate() {
    if (!tasks_.empty()) {
        std::vector<FrameTask> tasks;
        // The list is swapped out first, so a task added by a running step goes into the new list
        // and starts with the next update. Tasks run ahead of the rebuilds, so a colour they
        // change can still be rebuilt in this update.
        tasks.swap(tasks_);
        for (auto& t : tasks) {
            if (!t.owner) continue;
            // Starts as false, so a step that does not get to return a value is dropped.
            bool more = false;
            Engine::Guard("UI fade", [&] { more = t.step(); });
            if (more) tasks_.push_back(std::move(t));
        }
    }
    RefreshCanvases();
    RunLayoutPass();
    if (!layoutQueue_.empty()) RunQueue(layoutQueue_, true);
    // Layout may have resized rects: bring children onto their anchors again.
    RefreshCanvases();
    // Graphics may dirty other graphics (a font atlas that was rebuilt): a few passes at most.
    for (int pass = 0; pass < 3 && !graphicQueue_.empty(); ++pass) RunQueue(graphicQueue_, false);
    lastRefreshFrame_ = Time::frameCount();
}

// The shorter path for use between canvas updates: it runs no frame tasks, and controllers only
// when layout is marked dirty. With nothing pending it costs little more than placing the canvases
// and comparing counters, so it can be called for every camera view.
void UISystem::EnsureUpToDate() {
    RefreshCanvases();
    if (layoutDirty_) RunLayoutPass();
    if (!layoutQueue_.empty()) RunQueue(layoutQueue_, true);
    for (int pass = 0; pass < 3 && !graphicQueue_.empty(); ++pass) RunQueue(graphicQueue_, false);
}

// ------------------------------------------------------------------ graphics in draw order

namespace {

// What an object inherits from its ancestors. Walk takes it by value, so changes made for one
// branch do not reach its siblings. The clip has meaning only while hasClip is set.
struct WalkState {
    float alpha = 1.0f;
    bool hasClip = false;
    Rect clip;
    const Canvas* sort = nullptr;
};

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // Rects that do not overlap give an empty rect instead of a negative size: x ranges 0..10 and
    // 20..30 yield x0 = 20 and x1 = 10, which becomes 20..20.
    return Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

// Visits a parent before its children and siblings in order, so later entries draw on top. An
// inactive object ends the walk for its whole subtree. The object's own graphic is added after the
// component loop, so groups and masks on the same object apply to it wherever they stand in the
// component list.
void Walk(Transform* t, WalkState st, bool isRoot, std::vector<GraphicEntry>& out, bool& anyOverride) {
    GameObject* go = t->gameObject();
    if (!go || !go->activeInHierarchy()) return;
    Graphic* graphic = nullptr;
    bool hideOwnGraphic = false;
    for (Component* c : go->components()) {
        if (auto* g = ComponentCast<CanvasGroup>(c)) {
            if (!g->enabled()) continue;
            // An inherited alpha of 0.5 and an own alpha of 0.4 give 0.2, or 0.4 when the group
            // ignores its parents.
            st.alpha = g->ignoreParentGroups() ? g->alpha() : st.alpha * g->alpha();
        } else if (auto* cv = ComponentCast<Canvas>(c)) {
            // The root is left out because it already is the sorting canvas that the walk starts
            // with.
            if (!isRoot && cv->enabled() && cv->overrideSorting()) {
                st.sort = cv;
                anyOverride = true;
            }
        } else if (auto* m = ComponentCast<RectMask2D>(c)) {
            if (!m->enabled()) continue;
            Rect r = m->canvasRect();
            st.clip = st.hasClip ? Intersect(st.clip, r) : r;
            st.hasClip = true;
        } else if (auto* m = ComponentCast<Mask>(c)) {
            if (!m->enabled() || !m->MaskEnabled()) continue;
            Rect r = m->canvasRect();
            st.clip = st.hasClip ? Intersect(st.clip, r) : r;
            st.hasClip = true;
            if (!m->showMaskGraphic()) hideOwnGraphic = true;
        } else if (!graphic) {
            // One graphic per object is taken, the first that is enabled; a disabled one leaves
            // the place to a later component.
            if (auto* g = ComponentCast<Graphic>(c); g && g->enabled()) graphic = g;
        }
    }
    if (graphic) {
        GraphicEntry e;
        e.graphic = graphic;
        e.sortCanvas = st.sort;
        e.alpha = st.alpha;
        auto* mg = ComponentCast<MaskableGraphic>(graphic);
        // A maskable graphic can opt out of clipping by its flag, yet its children still inherit
        // the clip from st.
        e.hasClip = st.hasClip && (!mg || mg->maskable());
        e.clip = st.clip;
        e.draw = !hideOwnGraphic;
        out.push_back(e);
    }
    for (Transform* c : t->children()) Walk(c, st, false, out, anyOverride);
}

}  // namespace

void UISystem::CollectGraphics(Canvas* root, std::vector<GraphicEntry>& out) {
    out.clear();
    if (!root || !root->gameObject()) return;
    WalkState st;
    st.sort = root;
    bool anyOverride = false;
    Walk(root->transform(), st, true, out, anyOverride);
    if (anyOverride) {
        // Needed only if a nested canvas overrides sorting, as otherwise the entries share the
        // root. Being stable, it keeps hierarchy order within equal layer and order, while a
        // nested canvas of order 5 moves behind the entries of order 0 in the list and so draws
        // over them.
        std::stable_sort(out.begin(), out.end(), [](const GraphicEntry& a, const GraphicEntry& b) {
            int la = SortingLayer::GetLayerValueFromName(a.sortCanvas->sortingLayerName());
            int lb = SortingLayer::GetLayerValueFromName(b.sortCanvas->sortingLayerName());
            if (la != lb) return la < lb;
            return a.sortCanvas->sortingOrder() < b.sortCanvas->sortingOrder();
        });
    }
    for (size_t i = 0; i < out.size(); ++i) {
        // Numbered after sorting, so depth follows the final draw order. Entries that are not
        // drawn take a number too.
        out[i].depth = static_cast<int>(i);
        out[i].graphic->canvasRenderer()->absoluteDepth(static_cast<int>(i));
    }
}

// ------------------------------------------------------------------ drawing

void UISystem::SubmitCanvas(Canvas* root, DrawList& out) {
    CollectGraphics(root, scratch_);
    const bool overlay = root->eventCamera() == nullptr && root->renderMode() != RenderMode::WorldSpace;
    // One point for the whole canvas, so sorting by distance does not pull its graphics apart.
    const Vector3 sortPoint = root->transform()->position();
    for (const GraphicEntry& e : scratch_) {
        if (!e.draw) continue;
        Graphic* g = e.graphic;
        CanvasRenderer* cr = g->canvasRenderer();
        if (cr->cull() || !cr->hasMesh()) continue;
        Color tint = cr->GetColor();
        float alpha = e.alpha * tint.a;
        if (alpha <= 0.0f) continue;
        DrawItem item;
        item.material = cr->GetMaterial(0);
        if (!item.material) item.material = g->materialForRendering();
        item.texture = cr->GetTexture();
        item.sortingLayer = overlay ? 0 : SortingLayer::GetLayerValueFromName(e.sortCanvas->sortingLayerName());
        item.sortingOrder = e.sortCanvas->sortingOrder();
        item.sortPoint = sortPoint;
        item.hasClip = e.hasClip;
        item.clip = e.clip;
        const auto& verts = cr->vertices();
        // Add reserves room for the vertices and returns where to write them; on null the graphic
        // is skipped.
        DrawVertex* dv = out.Add(item, static_cast<int>(verts.size()), cr->indices());
        if (!dv) continue;
        const Matrix4x4& m = g->transform()->localToWorldMatrix();
        const float kr = tint.r, kg = tint.g, kb = tint.b;
        // With a white tint and full alpha the vertex colours are copied as they are, which saves
        // the float conversion per vertex.
        const bool plain = kr == 1.0f && kg == 1.0f && kb == 1.0f && alpha == 1.0f;
        for (size_t i = 0; i < verts.size(); ++i) {
            const UIVertex& v = verts[i];
            dv[i].position = m.MultiplyPoint3x4(v.position);
            dv[i].uv = v.uv0;
            if (plain) {
                dv[i].color = v.color;
            } else {
                // Adding 0.5 before the cast rounds to the nearest value: 255 * 0.5 is 127.5 and
                // becomes 128, where plain truncation would give 127.
                dv[i].color = Color32(static_cast<uint8_t>(v.color.r * kr + 0.5f), static_cast<uint8_t>(v.color.g * kg + 0.5f),
                                      static_cast<uint8_t>(v.color.b * kb + 0.5f),
                                      static_cast<uint8_t>(Mathf::Clamp(v.color.a * alpha, 0.0f, 255.0f) + 0.5f));
            }
        }
    }
}

void UISystem::SubmitWorld(const CameraView& view, DrawList& out) {
    if (!view.camera) return;
    auto roots = ActiveRootCanvases();
    if (roots.empty()) return;
    EnsureUpToDate();
    for (Canvas* c : roots) {
        if (!view.Sees(c->gameObject())) continue;
        // A camera canvas goes to its own camera alone, while a world-space canvas is drawn by any
        // camera that sees its object. Overlay canvases are left to SubmitOverlay.
        if (c->renderMode() == RenderMode::ScreenSpaceCamera) {
            if (c->worldCamera() != view.camera || !c->planeVisible()) continue;
        } else if (c->renderMode() != RenderMode::WorldSpace) {
            continue;
        }
        SubmitCanvas(c, out);
    }
}

void UISystem::SubmitOverlay(const CameraView&, DrawList& out) {
    auto roots = ActiveRootCanvases();
    std::vector<Canvas*> overlays;
    // A camera canvas with no camera assigned is drawn as an overlay, since SubmitWorld finds no
    // matching camera for it.
    for (Canvas* c : roots)
        if (c->renderMode() == RenderMode::ScreenSpaceOverlay ||
            (c->renderMode() == RenderMode::ScreenSpaceCamera && !c->worldCamera()))
            overlays.push_back(c);
    if (overlays.empty()) return;
    EnsureUpToDate();
    // Lower orders are submitted first and end up underneath; equal orders keep registration
    // order.
    std::stable_sort(overlays.begin(), overlays.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
    for (Canvas* c : overlays) SubmitCanvas(c, out);
}

}  // namespace engine
