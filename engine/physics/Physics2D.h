// Physics2D: gravity and the queries of the 2D world.
//
// Every query takes a layer mask (bit n = layer n; 0 finds nothing) and a z
// range: a collider is found when its object's layer is in the mask and its
// object's world z lies in minDepth..maxDepth (inclusive). Disabled colliders,
// colliders on inactive objects and colliders of non-simulated bodies are never
// found; triggers are, unless queriesHitTriggers is off.
//
// Result order, the same for every query: nearest the camera first, that is
// the lowest z first; equal z by creation order (older first). Ray queries sort
// by distance along the ray first (colliders containing the start come first,
// at distance 0), then by that order.
//
// Trigger contacts (Behaviour::OnTriggerEnter2D / Stay2D / Exit2D) happen between
// two colliders in the world when one is a trigger, one side has a dynamic or
// kinematic body and their shapes touch: enter in the fixed step where they
// first touch, stay in every later step, exit when they part or when either
// collider leaves the world (disabled, destroyed, object deactivated, body off).
// They go to every behaviour of each collider's object (and of its body's object
// when that is another one), switched off or not, as messages do; objects being
// destroyed hear nothing more. Presses by the primary pointer go the same way to
// the top collider under it through the cameras (OnMouseDown, OnMouseDrag while
// held, then at the release OnMouseUpAsButton when still over it and OnMouseUp,
// to the pressed collider wherever the pointer is).
#pragma once

#include <limits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Camera.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class Transform;

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vector2 point;
    Vector2 normal;
    float distance = 0;  // along the ray, in world units
    float fraction = 0;  // distance / the query's length (0 for zero-length rays)

    Rigidbody2D* rigidbody() const;
    Transform* transform() const;
    explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
public:
    static constexpr int AllLayers = ~0;
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    static Vector2 gravity();
    static void gravity(Vector2 g);
    // Whether queries find triggers (default true).
    static bool queriesHitTriggers();
    static void queriesHitTriggers(bool on);

    // The first (see the order above) collider containing the point; null if none.
    static Collider2D* OverlapPoint(Vector2 point, int layerMask = DefaultRaycastLayers, float minDepth = -Infinity,
                                    float maxDepth = Infinity);
    static std::vector<Collider2D*> OverlapPointAll(Vector2 point, int layerMask = DefaultRaycastLayers,
                                                    float minDepth = -Infinity, float maxDepth = Infinity);
    static Collider2D* OverlapCircle(Vector2 point, float radius, int layerMask = DefaultRaycastLayers,
                                     float minDepth = -Infinity, float maxDepth = Infinity);
    static std::vector<Collider2D*> OverlapCircleAll(Vector2 point, float radius, int layerMask = DefaultRaycastLayers,
                                                     float minDepth = -Infinity, float maxDepth = Infinity);
    // A box of full width and height `size` centred on `point`, turned by `angle`
    // degrees counter-clockwise. A caller holding a half-size passes twice it.
    static Collider2D* OverlapBox(Vector2 point, Vector2 size, float angle, int layerMask = DefaultRaycastLayers,
                                  float minDepth = -Infinity, float maxDepth = Infinity);
    static std::vector<Collider2D*> OverlapBoxAll(Vector2 point, Vector2 size, float angle,
                                                  int layerMask = DefaultRaycastLayers, float minDepth = -Infinity,
                                                  float maxDepth = Infinity);

    // The nearest hit along the ray (a collider containing the origin is hit at
    // distance 0). A zero direction or distance is a zero-length ray: it finds the
    // colliders containing the origin.
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = Infinity,
                                int layerMask = DefaultRaycastLayers, float minDepth = -Infinity,
                                float maxDepth = Infinity);
    static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance = Infinity,
                                                int layerMask = DefaultRaycastLayers, float minDepth = -Infinity,
                                                float maxDepth = Infinity);

    // A 3D ray (a camera's ScreenPointToRay) against the 2D colliders: each
    // collider is met where the ray crosses its object's z plane, up to `distance`
    // along the ray. Sorted by that distance (for a camera looking along +z: the
    // nearest first), ties by creation order.
    static RaycastHit2D GetRayIntersection(const Ray& ray, float distance = Infinity,
                                           int layerMask = DefaultRaycastLayers);
    static std::vector<RaycastHit2D> GetRayIntersectionAll(const Ray& ray, float distance = Infinity,
                                                           int layerMask = DefaultRaycastLayers);

    // Pushes every moved transform into the physics world now (queries do it by themselves).
    static void SyncTransforms();
    // Runs one fixed step of `dt` seconds at once, contacts and callbacks included.
    static void Simulate(float dt);
};

}  // namespace engine
