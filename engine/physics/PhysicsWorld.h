// Internal: the per-engine 2D world on Box2D. It keeps the registered colliders
// and bodies, syncs transforms and bodies, steps the simulation each fixed step,
// turns overlaps into trigger enter / stay / exit callbacks and sends collider
// presses by the primary pointer.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include <box2d/box2d.h>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsGeometry.h"

namespace engine {

class Behaviour;
class Collider2D;
class Rigidbody2D;
class Engine;
struct Ray;

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The current engine's world, made on first use.
    static PhysicsWorld& Get();

    b2World& world() { return world_; }
    bool queriesHitTriggers = true;
    int velocityIterations = 8;
    int positionIterations = 3;

    void Register(Collider2D* c);
    void Unregister(Collider2D* c);
    void Register(Rigidbody2D* rb);
    void Unregister(Rigidbody2D* rb);
    // Bodies came or went: every collider looks for its body again at the next sync.
    void MarkAttachDirty() { attachDirty_ = true; }

    // Transforms -> bodies and fixtures.
    void SyncTransforms();
    // One fixed step: sync, simulate, write back, trigger callbacks.
    void Step(float dt);

    // ---- queries (synced first; results in the documented order) ----
    struct Filter {
        int layerMask = ~0;
        float minDepth = -std::numeric_limits<float>::infinity();
        float maxDepth = std::numeric_limits<float>::infinity();
    };
    bool Accepts(const Collider2D* c, const Filter& f) const;
    std::vector<Collider2D*> OverlapPoint(b2Vec2 p, const Filter& f);
    // A convex query shape in world space (a circle is one vertex with a radius).
    std::vector<Collider2D*> OverlapShape(const physics::ShapePiece& shape, const Filter& f);
    struct Hit {
        Collider2D* collider = nullptr;
        b2Vec2 point{0, 0};
        b2Vec2 normal{0, 0};
        float fraction = 0;  // along the segment (or distance along a 3D ray)
    };
    // From a to b: every collider the segment meets (or `a` lies in), nearest first.
    std::vector<Hit> RayCast(b2Vec2 a, b2Vec2 b, const Filter& f);
    // A 3D ray against each collider's z plane, up to `distance` along it.
    std::vector<Hit> RayIntersection(const Ray& ray, float distance, int layerMask);
    bool ColliderContains(const Collider2D* c, b2Vec2 p) const;
    // The world-space pieces of a collider in the world.
    void WorldPieces(const Collider2D* c, std::vector<physics::ShapePiece>& out) const;

    // Trigger pairs in contact now.
    size_t triggerPairCount() const { return triggers_.size(); }

private:
    using Key = std::pair<uint64_t, uint64_t>;
    struct Pair {
        Ref<Collider2D> a, b;  // a: the older collider
        // Which sides heard the enter: an exit goes only to those, so that a pair
        // ended by a callback while its enter is still being sent never gives the
        // other side an exit without an enter.
        bool heardA = false, heardB = false;
    };
    enum class Event { Enter, Stay, Exit };

    void SyncCollider(Collider2D* c, std::vector<Ref<Collider2D>>& wentOut);
    void RebuildFixtures(Collider2D* c);
    void DestroyFixtures(Collider2D* c);
    void Rehome(Collider2D* c, Rigidbody2D* rb);
    void DestroyOwnBody(Collider2D* c);
    void WriteBack();
    void UpdateTriggers();
    // Exits for every pair of `c`, removed at once (disable, destroy, leaving the world).
    void EndPairsOf(Collider2D* c);
    void DeliverPair(Event e, const Key& k, Pair p);
    void Deliver(Event e, Collider2D* self, Collider2D* other);
    // Colliders whose fattened bounds touch the box, each once, in no set order.
    std::vector<Collider2D*> Candidates(const b2AABB& box);
    // Sorts by z, then creation order.
    static void SortByDepth(std::vector<Collider2D*>& v);

    // ---- collider presses ----
    void HandlePointer();
    Collider2D* TopUnderPointer();
    static void SendToObject(Collider2D* c, void (Behaviour::*fn)());

    friend class Collider2D;
    friend class Rigidbody2D;

    b2World world_;
    std::vector<Collider2D*> colliders_;
    std::vector<Rigidbody2D*> bodies_;
    std::map<Key, Pair> triggers_;
    Ref<Collider2D> pressed_;
    uint64_t queryStamp_ = 0;
    bool attachDirty_ = false;
    bool syncing_ = false;
    int stepHook_ = 0;
    int pressHook_ = 0;
    int shutdownHook_ = 0;
    bool shuttingDown_ = false;
    Engine* engine_ = nullptr;
};

}  // namespace engine
