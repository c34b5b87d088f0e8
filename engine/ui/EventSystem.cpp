/*
 * Turns touches and scroll input into handler calls on UI objects: each touch is ray-cast against
 * the root canvases, and the top hit drives press, move, drag and release. What has to last
 * between frames, such as the pressed, dragged and hovered objects, sits in a per-pointer record
 * obtained from UISystem, so the steps for one finger share state through that record and must run
 * in press, drag, release order. One event system per engine does the routing, the most recently
 * enabled active one. Handlers may destroy objects, so much of the code holds Ref handles and
 * reads them again after a call.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/PerEngine.h"
#include "engine/input/Input.h"
#include "engine/io/Project.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

REGISTER_COMPONENT(EventSystem, Behaviour);

namespace {
struct EventSystems {
    std::vector<Ref<EventSystem>> enabled;  // in the order they were enabled
};
}  // namespace

void EventSystem::Describe(TypeInfo<EventSystem>& t) { t.Field("pixelDragThreshold", &EventSystem::pixelDragThreshold); }

// Searches from the newest entry back. If A and then B were enabled, B is current; once B is
// disabled or its object goes inactive, A takes over again.
EventSystem* EventSystem::current() {
    auto& s = PerEngine<EventSystems>();
    for (auto it = s.enabled.rbegin(); it != s.enabled.rend(); ++it)
        if (EventSystem* e = it->get(); e && e->isActiveAndEnabled()) return e;
    return nullptr;
}

void EventSystem::OnEnable() {
    auto& s = PerEngine<EventSystems>();
    // Dropping this system's earlier entry first keeps the list free of duplicates and moves a
    // re-enabled system to the end, where current() looks first. Dead handles are purged in the
    // same pass.
    std::erase_if(s.enabled, [this](const Ref<EventSystem>& r) { return !r || r.get() == this; });
    s.enabled.push_back(Ref<EventSystem>(this));
}

void EventSystem::OnDisable() {
    auto& s = PerEngine<EventSystems>();
    std::erase_if(s.enabled, [this](const Ref<EventSystem>& r) { return !r || r.get() == this; });
}

// Null means either an overlay canvas or no canvas under the pointer; the caller cannot tell the
// two apart from this result.
Camera* PointerEventData::enterEventCamera() const {
    Canvas* c = pointerCurrentRaycast.canvas.get();
    return c ? c->eventCamera() : nullptr;
}

// Uses the raycast stored at press time, so the camera stays the same while a drag wanders over
// other canvases.
Camera* PointerEventData::pressEventCamera() const {
    Canvas* c = pointerPressRaycast.canvas.get();
    return c ? c->eventCamera() : nullptr;
}

bool ExecuteEvents::ExecuteOn(GameObject* go, const std::function<bool(Component*)>& tryCall) {
    if (!go || !go->activeInHierarchy()) return false;
    // Handlers may add or destroy components and objects: walk a snapshot by handle.
    std::vector<Ref<Component>> comps(go->components().begin(), go->components().end());
    bool any = false;
    for (auto& r : comps) {
        auto* b = ComponentCast<Behaviour>(r.get());
        // Checked just before each call, so a handler that disables a later component on the same
        // object keeps that component from being called.
        if (!b || !b->isActiveAndEnabled()) continue;
        // tryCall stands on the left of || so that it runs for every remaining component; the
        // other way round, the first success would stop the rest from being called.
        Engine::Guard("pointer event handler", [&] { any = tryCall(b) || any; });
    }
    return any;
}

// ------------------------------------------------------------------ ray queries

namespace {

struct Hit {
    RaycastResult r;
    bool overlay;
    float cameraDepth;
    int canvasOrder;
};

}  // namespace

// Fills out with every graphic under the screen point, top-most first. Canvases are filtered
// first, then their graphics, and the survivors are sorted by a key built from camera, sorting
// canvas and draw depth.
void EventSystem::RaycastAllAt(Vector2 sp, std::vector<RaycastResult>& out) {
    out.clear();
    UISystem& ui = UISystem::Get();
    ui.EnsureUpToDate();
    // Each graphic's rect and its parents' are worked out once for the whole cast.
    RectTransform::KeepRectsScope keepRects;
    std::vector<Hit> hits;
    std::vector<GraphicEntry> entries;
    auto roots = ui.ActiveRootCanvases();
    for (size_t ci = 0; ci < roots.size(); ++ci) {
        Canvas* canvas = roots[ci];
        // Without a GraphicRaycaster the canvas is still tested, and graphics facing away are
        // ignored.
        bool ignoreReversed = true;
        if (auto* gr = canvas->gameObject()->GetComponent<GraphicRaycaster>()) {
            if (!gr->enabled()) continue;
            ignoreReversed = gr->ignoreReversedGraphics;
        }
        if (!canvas->planeVisible()) continue;
        Camera* cam = canvas->eventCamera();
        const bool overlay = cam == nullptr;
        if (cam) {
            // A camera that draws to only part of the screen takes no hits outside that part;
            // points exactly on its border still count.
            Rect pr = cam->pixelRect();
            if (sp.x < pr.x || sp.y < pr.y || sp.x > pr.xMax() || sp.y > pr.yMax()) continue;
        }
        Vector3 camForward = cam ? cam->transform()->forward() : Vector3::forward();
        Vector3 camPos = cam ? cam->transform()->position() : Vector3::zero();
        ui.CollectGraphics(canvas, entries);
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            Graphic* g = it->graphic;
            if (!g->raycastTarget() || g->canvasRenderer()->cull()) continue;
            // Compares facing directions: a graphic turned 60 degrees from the camera's forward
            // gives 0.5 and can be hit, while one turned 90 degrees or more gives 0 or less and is
            // skipped.
            if (ignoreReversed && Vector3::Dot(camForward, g->transform()->rotation() * Vector3::forward()) <= 0) continue;
            if (!g->Raycast(sp, cam)) continue;
            Vector3 world;
            RectTransformUtility::ScreenPointToWorldPointInRectangle(g->rectTransform(), sp, cam, world);
            float distance = 0;
            if (cam) {
                // Depth along the camera's forward axis, not straight-line distance, because the
                // clip planes are measured that way. With the camera at (0, 0, -10) looking along
                // +z, a hit at (3, 0, 0) has distance 10.
                distance = Vector3::Dot(world - camPos, camForward);
                if (distance < cam->nearClipPlane || distance > cam->farClipPlane) continue;
            }
            Hit h;
            h.r.gameObject = g->gameObject();
            h.r.graphic = g;
            h.r.canvas = canvas;
            h.r.distance = distance;
            h.r.depth = it->depth;
            // The sort key comes from the entry's sorting canvas, which can be a nested canvas
            // that overrides sorting, while the canvas stored in the result is the root.
            h.r.sortingLayer = SortingLayer::GetLayerValueFromName(it->sortCanvas->sortingLayerName());
            h.r.sortingOrder = it->sortCanvas->sortingOrder();
            h.r.worldPosition = world;
            h.r.screenPosition = sp;
            h.overlay = overlay;
            h.cameraDepth = cam ? cam->depth : 0.0f;
            h.canvasOrder = static_cast<int>(ci);
            hits.push_back(h);
        }
    }
    // Top-most first: overlays above camera canvases; then the camera drawn
    // last; then sorting layer and order; within one canvas the later draw;
    // between canvases the nearer, then the later-registered one.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        if (a.overlay != b.overlay) return a.overlay;
        if (!a.overlay && a.cameraDepth != b.cameraDepth) return a.cameraDepth > b.cameraDepth;
        // Overlay hits skip the layer test and go straight to sortingOrder, so a sorting layer
        // name has no effect between two overlay canvases.
        if (!a.overlay && a.r.sortingLayer != b.r.sortingLayer) return a.r.sortingLayer > b.r.sortingLayer;
        if (a.r.sortingOrder != b.r.sortingOrder) return a.r.sortingOrder > b.r.sortingOrder;
        if (a.canvasOrder == b.canvasOrder) return a.r.depth > b.r.depth;
        if (!a.overlay && a.r.distance != b.r.distance) return a.r.distance < b.r.distance;
        return a.canvasOrder > b.canvasOrder;
    });
    out.reserve(hits.size());
    for (size_t i = 0; i < hits.size(); ++i) {
        // Numbered after the sort, so index 0 is the top-most hit.
        hits[i].r.index = static_cast<int>(i);
        out.push_back(hits[i].r);
    }
}

void EventSystem::RaycastAll(const PointerEventData* data, std::vector<RaycastResult>& out) {
    if (!data) {
        out.clear();
        return;
    }
    RaycastAllAt(data->position, out);
}

// A negative id casts afresh at the mouse position. Other ids cast nothing: they read the
// pointer's record as the last processing left it, and give true only while that pointer is
// pressed and over an object.
bool EventSystem::IsPointerOverGameObject(int pointerId) {
    if (pointerId < 0) {
        std::vector<RaycastResult> hits;
        Vector3 m = Input::mousePosition();
        RaycastAllAt({m.x, m.y}, hits);
        return !hits.empty();
    }
    PointerEventData* d = UISystem::Get().FindPointerRecord(pointerId);
    return d && d->pressed_ && d->pointerEnter.get() != nullptr;
}

// ------------------------------------------------------------------ routing

void EventSystem::ProcessFrame() {
    if (EventSystem* es = current()) es->ProcessTouches();
}

namespace {
// Returns the top-most object and stores its raycast in out; on a miss out is cleared, so a record
// never keeps the previous hit.
GameObject* TopHit(Vector2 sp, RaycastResult& out) {
    std::vector<RaycastResult> hits;
    EventSystem::RaycastAllAt(sp, hits);
    if (hits.empty()) {
        out.Clear();
        return nullptr;
    }
    out = hits.front();
    return out.gameObject.get();
}
}  // namespace

void EventSystem::ProcessTouches() {
    UISystem& ui = UISystem::Get();
    const std::vector<Touch> touches = Input::touches();
    std::vector<int> seen;
    for (const Touch& t : touches) {
        seen.push_back(t.fingerId);
        PointerEventData* d = ui.PointerRecord(t.fingerId);
        // A touch whose record is not pressed counts as a press whatever its phase, for instance
        // when it began while no event system was active. One first seen in its final phase gets
        // press and release in the same frame.
        const bool pressed = t.phase == TouchPhase::Began || !d->pressed_;
        const bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        if (pressed) {
            d->position = t.position;
            d->delta = {0, 0};
        } else {
            // The delta needs the previous position, so it is taken before position is
            // overwritten.
            d->delta = t.position - d->position;
            d->position = t.position;
        }
        d->scrollDelta = {0, 0};
        d->button = InputButton::Left;
        GameObject* over = TopHit(d->position, d->pointerCurrentRaycast);
        if (pressed) {
            ProcessPress(d, over);
            if (released) {
                ProcessRelease(d, over);
                continue;
            }
        } else {
            // A move in the frame of the release reaches the handlers before the release.
            ProcessMove(d, over);
            ProcessDrag(d);
            if (released) {
                // The move and drag handlers may have moved, hidden or destroyed what was under
                // the finger, so the release casts again.
                over = TopHit(d->position, d->pointerCurrentRaycast);
                ProcessRelease(d, over);
            }
        }
    }
    // A press whose touch vanished without an end is released where it was last seen.
    for (int id = -1; id < 64; ++id) {
        PointerEventData* d = ui.FindPointerRecord(id);
        // Only pointers still marked pressed and absent from this frame's touches are released.
        if (!d || !d->pressed_ || std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
        d->delta = {0, 0};
        GameObject* over = TopHit(d->position, d->pointerCurrentRaycast);
        ProcessRelease(d, over);
    }
}

// Resets the record for a new press, then sends enter, pointer-down and potential-drag calls in
// that order. The press position and raycast are saved before any handler runs, so handlers
// already see them.
void EventSystem::ProcessPress(PointerEventData* d, GameObject* overRaw) {
    // Handlers may destroy anything: hold objects by handle between calls.
    Ref<GameObject> over(overRaw);
    d->pressed_ = true;
    d->used = false;
    d->eligibleForClick = true;
    d->delta = {0, 0};
    d->dragging = false;
    d->useDragThreshold = true;
    d->pressPosition = d->position;
    d->pointerPressRaycast = d->pointerCurrentRaycast;
    if (d->pointerEnter.get() != over.get()) HandleEnterExit(d, over.get());

    Ref<GameObject> pressed(
        ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(over.get(), d, &IPointerDownHandler::OnPointerDown));
    // When nothing handles pointer-down, the click handler's object becomes the press target;
    // otherwise an object that only handles clicks could never match at release.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over.get());
    const float now = Time::unscaledTime();
    // Quick repeats on the same target raise the count. Presses at 1.0 s and 1.2 s give 1 and 2;
    // another at 1.6 s is 0.4 s after the last and starts again at 1.
    if (pressed && pressed.get() == d->lastPress.get() && now - d->clickTime < 0.3f) ++d->clickCount;
    else d->clickCount = 1;
    d->clickTime = now;
    d->pointerPress = pressed;
    d->rawPointerPress = over;
    d->lastPress = pressed;
    // Looked up separately from the press target, so the two may differ, as with a button inside a
    // draggable list; ProcessDrag settles which one keeps the pointer.
    d->pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over.get());
    // Runs after useDragThreshold was set to true, so a handler can turn the threshold off for
    // this press.
    if (GameObject* drag = d->pointerDrag.get())
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(drag, d, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
}

void EventSystem::ProcessMove(PointerEventData* d, GameObject* over) {
    if (d->pointerEnter.get() != over) HandleEnterExit(d, over);
}

void EventSystem::ProcessDrag(PointerEventData* d) {
    GameObject* drag = d->pointerDrag.get();
    if (!d->IsPointerMoving() || !drag) return;
    if (!d->dragging) {
        float th = static_cast<float>(pixelDragThreshold);
        // Compares squares to avoid a root, and measures from the press position, so slow moves
        // add up. With a threshold of 10, an offset of (6, 8) gives 36 + 64 = 100 and starts the
        // drag.
        if (!d->useDragThreshold || (d->pressPosition - d->position).sqrMagnitude() >= th * th) {
            ExecuteEvents::Execute<IBeginDragHandler>(drag, d, &IBeginDragHandler::OnBeginDrag);
            d->dragging = true;
        }
    }
    if (!d->dragging) return;
    // The drag has taken the pointer: a separate press receiver is released and loses its click.
    if (GameObject* press = d->pointerPress.get(); press && press != d->pointerDrag.get()) {
        ExecuteEvents::Execute<IPointerUpHandler>(press, d, &IPointerUpHandler::OnPointerUp);
        d->eligibleForClick = false;
        d->pointerPress.reset();
        d->rawPointerPress.reset();
    }
    // Read again from the handle because the calls above may have destroyed the object. The frame
    // that begins a drag also delivers its first OnDrag.
    if (GameObject* g = d->pointerDrag.get()) ExecuteEvents::Execute<IDragHandler>(g, d, &IDragHandler::OnDrag);
}

// Sends pointer-up, then either a click or a drop, then end-drag, and finally the exits. The drag
// state is cleared only after OnEndDrag, so the drop and end-drag handlers can still read
// pointerDrag.
void EventSystem::ProcessRelease(PointerEventData* d, GameObject* overRaw) {
    Ref<GameObject> over(overRaw);
    if (GameObject* press = d->pointerPress.get())
        ExecuteEvents::Execute<IPointerUpHandler>(press, d, &IPointerUpHandler::OnPointerUp);
    GameObject* clickReceiver = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over.get());
    GameObject* press = d->pointerPress.get();
    // A click needs the release to land on the same receiver as the press. It takes precedence
    // over a drop, so an object that is both pressed and dragged is still clicked if released over
    // itself.
    if (press && press == clickReceiver && d->eligibleForClick) {
        ExecuteEvents::Execute<IPointerClickHandler>(press, d, &IPointerClickHandler::OnPointerClick);
    } else if (d->pointerDrag.get() && d->dragging) {
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(over.get(), d, &IDropHandler::OnDrop);
    }
    d->eligibleForClick = false;
    d->pointerPress.reset();
    d->rawPointerPress.reset();
    if (GameObject* drag = d->pointerDrag.get(); drag && d->dragging)
        ExecuteEvents::Execute<IEndDragHandler>(drag, d, &IEndDragHandler::OnEndDrag);
    d->dragging = false;
    d->pointerDrag.reset();
    d->pressed_ = false;
    // The finger has left the screen: it is over nothing any more.
    HandleEnterExit(d, nullptr);
}

// Moves the hover state from the old object to the new one, calling only the objects whose state
// changes. With A and B both children of Panel, going from A to B exits A and enters B, while
// Panel hears nothing.
void EventSystem::HandleEnterExit(PointerEventData* d, GameObject* newEnterRaw) {
    Ref<GameObject> newRef(newEnterRaw);
    // With no new object, or with the old one gone, there is no path to compare, so everything
    // still hovered is exited. The list is copied and cleared first, since handlers may reach the
    // record.
    if (!newEnterRaw || !d->pointerEnter.get()) {
        auto hovered = d->hovered;
        d->hovered.clear();
        for (auto& h : hovered)
            if (GameObject* go = h.get()) ExecuteEvents::Execute<IPointerExitHandler>(go, d, &IPointerExitHandler::OnPointerExit);
        if (!newRef) {
            d->pointerEnter.reset();
            return;
        }
    }
    GameObject* newEnter = newRef.get();
    GameObject* old = d->pointerEnter.get();
    if (old == newEnter) return;
    // The deepest object that holds both: objects above it stay entered.
    GameObject* common = nullptr;
    if (old)
        for (Transform* a = old->transform(); a && !common; a = a->parent())
            for (Transform* b = newEnter->transform(); b; b = b->parent())
                if (a == b) {
                    common = a->gameObject();
                    break;
                }
    if (old) {
        std::vector<Ref<GameObject>> leaving;
        // Collected as handles before any exit call, because a handler may reparent or destroy
        // objects along the path.
        for (Transform* t = old->transform(); t && t->gameObject() != common; t = t->parent())
            leaving.push_back(Ref<GameObject>(t->gameObject()));
        for (auto& r : leaving) {
            GameObject* go = r.get();
            std::erase_if(d->hovered, [go](const Ref<GameObject>& h) { return !h || h.get() == go; });
            if (go) ExecuteEvents::Execute<IPointerExitHandler>(go, d, &IPointerExitHandler::OnPointerExit);
        }
    }
    // An exit handler may have destroyed the new object; the raw pointer must not be used until
    // the handle has confirmed it.
    if (!newRef) {
        d->pointerEnter.reset();
        return;
    }
    newEnter = newRef.get();
    d->pointerEnter = newEnter;
    std::vector<Ref<GameObject>> chain;
    // Runs from the deepest object upwards, stopping below the common parent. If the pointer moved
    // from a child to its own parent, the chain is empty and only pointerEnter changes.
    for (Transform* t = newEnter->transform(); t && t->gameObject() != common; t = t->parent())
        chain.push_back(Ref<GameObject>(t->gameObject()));
    for (auto& r : chain) {
        GameObject* go = r.get();
        if (!go) continue;
        ExecuteEvents::Execute<IPointerEnterHandler>(go, d, &IPointerEnterHandler::OnPointerEnter);
        d->hovered.push_back(r);
    }
}

// Uses the record with id -1, apart from the touch records as long as finger ids are not negative,
// so scrolling leaves a running press or drag alone.
void EventSystem::ProcessScroll(Vector2 sp, Vector2 delta) {
    PointerEventData* d = UISystem::Get().PointerRecord(-1);
    d->position = sp;
    d->scrollDelta = delta;
    GameObject* over = TopHit(sp, d->pointerCurrentRaycast);
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(over, d, &IScrollHandler::OnScroll);
    // Cleared once delivered, so later events that use this record do not report the same scroll
    // again.
    d->scrollDelta = {0, 0};
}

}  // namespace engine
