// The harness's input at world points and objects: positions go through the
// main camera to screen pixels, then in as touches.
#include <algorithm>
#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderable.h"
#include "engine/testing/Harness.h"

namespace engine::testing {

namespace {

// A registered way to find an object's screen point; the list is kept in ascending order.
struct Resolver {
    int order;
    Harness::ScreenPointResolver fn;
};

std::mutex& ResolverMutex() {
    static std::mutex m;
    return m;
}

// Built on first use, like the mutex, so a registration made during static initialisation finds
// the list ready. Callers hold ResolverMutex() while touching it.
std::vector<Resolver>& Resolvers() {
    static std::vector<Resolver> r;
    return r;
}

// The view used without a main camera: an orthographic size of 5 at the origin,
// as a new scene's camera has.
Vector2 DefaultView(Vector3 world) {
    // The screen height spans 10 world units: at 1280 x 720, ppu is 72 and the point (1, 2) lands
    // on (712, 504).
    const float h = float(Screen::height()), w = float(Screen::width());
    const float ppu = h / 10.0f;
    return {w * 0.5f + world.x * ppu, h * 0.5f + world.y * ppu};
}

bool OwnRendererPoint(const GameObject* obj, Vector3& world) {
    for (Renderer* r : obj->GetComponents<Renderer>()) {
        if (!r->enabled()) continue;
        Bounds b = r->bounds();
        // Zero extents leave nothing to aim at, so the next renderer is tried; world stays
        // untouched when none qualifies.
        if (b.extents == Vector3::zero()) continue;
        world = b.center;
        return true;
    }
    return false;
}

// Aims at the centre of the box around the enabled, non-empty renderers, which may lie between
// them: boxes spanning x 0..2 and 6..8 give x = 4.
bool ChildRendererPoint(const GameObject* obj, Vector3& world) {
    bool any = false;
    Bounds all;
    for (Renderer* r : obj->GetComponentsInChildren<Renderer>(false)) {
        if (!r->enabled()) continue;
        Bounds b = r->bounds();
        if (b.extents == Vector3::zero()) continue;
        if (!any) all = b;
        else all.Encapsulate(b);
        any = true;
    }
    if (any) world = all.center;
    return any;
}

}  // namespace

void Harness::AddScreenPointResolver(int order, ScreenPointResolver resolver) {
    std::lock_guard<std::mutex> lk(ResolverMutex());
    auto& v = Resolvers();
    // upper_bound places a new entry after existing ones of equal order, so those run in
    // registration order.
    auto it = std::upper_bound(v.begin(), v.end(), order, [](int o, const Resolver& r) { return o < r.order; });
    v.insert(it, Resolver{order, std::move(resolver)});
}

Vector2 Harness::WorldToScreen(Vector3 world) const {
    if (Camera* cam = Camera::main()) {
        Vector3 s = cam->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    static bool warned = false;
    if (!warned) {
        warned = true;
        Debug::LogWarning("Harness: no main camera; world points are placed as a default camera would show them");
    }
    return DefaultView(world);
}

// Tries the object's own renderers, then the resolvers, then renderers among its children, and
// last its transform position; the first to answer wins.
Vector2 Harness::ScreenPointOf(const GameObject* obj) const {
    if (!obj) {
        Debug::LogError("Harness: no object to find on the screen");
        return {Screen::width() * 0.5f, Screen::height() * 0.5f};
    }
    Vector3 world;
    if (OwnRendererPoint(obj, world)) return WorldToScreen(world);
    std::vector<Resolver> resolvers;
    {
        // The list is copied so that resolvers run without the lock; one that calls
        // AddScreenPointResolver would otherwise block on the mutex or upset the loop.
        std::lock_guard<std::mutex> lk(ResolverMutex());
        resolvers = Resolvers();
    }
    for (auto& r : resolvers) {
        Vector2 s;
        if (r.fn && r.fn(obj, s)) return s;
    }
    if (ChildRendererPoint(obj, world)) return WorldToScreen(world);
    Transform* t = obj->transform();
    return WorldToScreen(t ? t->position() : Vector3());
}

void Harness::Tap(Vector3 world) { TapScreen(WorldToScreen(world)); }
void Harness::Tap(const GameObject* obj) { TapScreen(ScreenPointOf(obj)); }

void Harness::Drag(Vector3 from, Vector3 to, float seconds) {
    // Both ends become screen points before the drag starts, so camera movement during it does not
    // shift them.
    DragScreen(WorldToScreen(from), WorldToScreen(to), seconds);
}
void Harness::Drag(const GameObject* obj, Vector3 to, float seconds) {
    DragScreen(ScreenPointOf(obj), WorldToScreen(to), seconds);
}

void Harness::Hold(Vector3 world, float seconds) { HoldScreen(WorldToScreen(world), seconds); }
void Harness::Hold(const GameObject* obj, float seconds) { HoldScreen(ScreenPointOf(obj), seconds); }

}  // namespace engine::testing
