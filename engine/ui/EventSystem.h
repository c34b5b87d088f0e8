// The event system: turns this frame's touches into pointer events on UI
// objects, and answers UI ray queries.
//
// Routing, per touch:
// - The hit is the top-most graphic under the point that is a raycast target,
//   is drawn by an active root canvas, and passes every raycast filter at or
//   above it (canvas groups with blocksRaycasts off, masks, components that
//   implement ICanvasRaycastFilter).
// - The receiver of an event kind is the nearest object, the hit itself or an
//   ancestor, with an enabled Behaviour implementing that kind's handler; every
//   enabled handler of that kind on that object receives the event, in
//   component order.
// - Press: down goes to the down receiver, which becomes the press receiver
//   (the click receiver when there is no down receiver); the drag receiver is
//   fixed at the press and gets InitializePotentialDrag.
// - Moves: begin drag is sent once, when the record is not already dragging and
//   the pointer has left the drag threshold (handlers may set `dragging`
//   themselves, and then no begin drag comes); drag events go to the drag
//   receiver wherever the pointer is. While dragging, a press receiver that is
//   not the drag receiver gets its up and loses the click.
// - Release, in this order: up to the press receiver; click when the release's
//   click receiver is the press receiver (also after a drag); drop; end drag to
//   the drag receiver when dragging. Then the pointer exits everything it was over.
// - Enter and exit go to every object of the hovered chain that has a handler.
// Each pointer id has one mutable PointerEventData, reset at each press and
// passed by pointer to every handler; it lives as long as the engine.
//
// The event system runs only while an enabled EventSystem component is active.
#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Camera;
class Canvas;
class Graphic;

enum class InputButton { Left = 0, Right = 1, Middle = 2 };

struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    Ref<Canvas> canvas;        // the root canvas of the hit
    float distance = 0;        // from the event camera along its view (0 on overlay canvases)
    int depth = 0;             // draw index within the canvas
    int sortingLayer = 0;
    int sortingOrder = 0;
    int index = 0;             // position in the list it came in
    Vector3 worldPosition;
    Vector2 screenPosition;
    bool isValid() const { return gameObject.get() != nullptr; }
    void Clear() { *this = RaycastResult{}; }
};

class PointerEventData {
public:
    int pointerId = 0;
    Vector2 position;          // screen pixels, origin bottom left
    Vector2 pressPosition;
    Vector2 delta;             // since the last frame
    Vector2 scrollDelta;
    InputButton button = InputButton::Left;
    bool dragging = false;     // handlers may set it
    bool useDragThreshold = true;
    bool eligibleForClick = false;
    int clickCount = 0;
    float clickTime = 0;       // unscaled time of the last press
    bool used = false;

    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Ref<GameObject> pointerEnter;
    Ref<GameObject> pointerPress;     // the press receiver
    Ref<GameObject> rawPointerPress;  // the object hit at the press
    Ref<GameObject> lastPress;
    Ref<GameObject> pointerDrag;      // the drag receiver
    std::vector<Ref<GameObject>> hovered;

    Camera* enterEventCamera() const;
    Camera* pressEventCamera() const;
    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
    bool IsScrolling() const { return scrollDelta.sqrMagnitude() > 0.0f; }
    void Use() { used = true; }
    // Whether the pointer is down (pressed and not yet released).
    bool isPressed() const { return pressed_; }

private:
    friend class EventSystem;
    bool pressed_ = false;
};

// Handler kinds. A Behaviour implements the ones it wants.
class IEventSystemHandler {
public:
    virtual ~IEventSystemHandler() = default;
};
class IPointerEnterHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerEnter(PointerEventData* eventData) = 0;
};
class IPointerExitHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerExit(PointerEventData* eventData) = 0;
};
class IPointerDownHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerDown(PointerEventData* eventData) = 0;
};
class IPointerUpHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerUp(PointerEventData* eventData) = 0;
};
class IPointerClickHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerClick(PointerEventData* eventData) = 0;
};
class IInitializePotentialDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnInitializePotentialDrag(PointerEventData* eventData) = 0;
};
class IBeginDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnBeginDrag(PointerEventData* eventData) = 0;
};
class IDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDrag(PointerEventData* eventData) = 0;
};
class IEndDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnEndDrag(PointerEventData* eventData) = 0;
};
class IDropHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDrop(PointerEventData* eventData) = 0;
};
class IScrollHandler : public virtual IEventSystemHandler {
public:
    virtual void OnScroll(PointerEventData* eventData) = 0;
};

namespace ExecuteEvents {
// Whether `go` has an enabled, active Behaviour implementing H.
template <class H>
bool CanHandleEvent(const GameObject* go) {
    if (!go || !go->activeInHierarchy()) return false;
    for (Component* c : go->components())
        if (auto* b = ComponentCast<Behaviour>(c); b && b->enabled() && ComponentCast<H>(c)) return true;
    return false;
}
// The nearest of `go` and its ancestors that can handle H (null when none).
template <class H>
GameObject* GetEventHandler(const GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (CanHandleEvent<H>(t->gameObject())) return t->gameObject();
    return nullptr;
}
// Calls `fn` on every enabled H of `go`; true when there was one.
bool ExecuteOn(GameObject* go, const std::function<bool(Component*)>& tryCall);
template <class H>
bool Execute(GameObject* go, PointerEventData* data, void (H::*fn)(PointerEventData*)) {
    return ExecuteOn(go, [data, fn](Component* c) {
        H* h = ComponentCast<H>(c);
        if (!h) return false;
        (h->*fn)(data);
        return true;
    });
}
// Execute on the nearest handler at or above `go`; returns that object (null when none, or when it is gone).
template <class H>
GameObject* ExecuteHierarchy(GameObject* go, PointerEventData* data, void (H::*fn)(PointerEventData*)) {
    GameObject* target = GetEventHandler<H>(go);
    if (!target) return nullptr;
    Ref<GameObject> keep(target);
    Execute<H>(target, data, fn);
    return keep.get();  // null when a handler destroyed it
}
}  // namespace ExecuteEvents

class EventSystem : public UIBehaviour {
public:
    // The event system that routes input (the last one enabled that is still
    // active and enabled); null when there is none.
    static EventSystem* current();

    // Pixels the pointer must move from the press before a drag begins.
    int pixelDragThreshold = 10;

    // Every UI element hit at the record's position, top-most first; `out` is cleared first.
    void RaycastAll(const PointerEventData* data, std::vector<RaycastResult>& out);
    static void RaycastAllAt(Vector2 screenPoint, std::vector<RaycastResult>& out);
    // Whether the pointer is over a UI element: the mouse (-1: a ray query at
    // the mouse position now) or the touch with that id (its current hit).
    bool IsPointerOverGameObject(int pointerId = -1);

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* go) { selected_ = go; }

    // A wheel or trackpad scroll at a screen point, sent to the nearest scroll handler.
    void ProcessScroll(Vector2 screenPoint, Vector2 delta);

    // Routes this frame's touches (the FrameStart step).
    static void ProcessFrame();

    static void Describe(TypeInfo<EventSystem>& t);
    void OnEnable() override;
    void OnDisable() override;

private:
    void ProcessTouches();
    void ProcessPress(PointerEventData* d, GameObject* over);
    void ProcessMove(PointerEventData* d, GameObject* over);
    void ProcessDrag(PointerEventData* d);
    void ProcessRelease(PointerEventData* d, GameObject* over);
    void HandleEnterExit(PointerEventData* d, GameObject* newEnter);
    Ref<GameObject> selected_;
};

}  // namespace engine
