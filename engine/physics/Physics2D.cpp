/*
 * Turns the static Physics2D calls into calls on the PhysicsWorld that Get() returns, and converts
 * between the engine's vectors and Box2D's. A query packs its mask and depth range into a Filter,
 * builds a ray or a ShapePiece, hands both to the world and repackages the hits. Single-result
 * queries run their All counterpart, or the same Cast, and take the front, so they depend on the
 * world returning hits already in the documented order. No state is kept here; gravity and the
 * trigger switch live in the world.
 */
#include "engine/physics/Physics2D.h"

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

namespace {

PhysicsWorld::Filter MakeFilter(int mask, float minDepth, float maxDepth) {
    PhysicsWorld::Filter f;
    f.layerMask = mask;
    // NaN bounds would reject everything silently; treat them as open.
    f.minDepth = std::isnan(minDepth) ? -Physics2D::Infinity : minDepth;
    f.maxDepth = std::isnan(maxDepth) ? Physics2D::Infinity : maxDepth;
    return f;
}

// Expects h.fraction as a share of the ray, 0 to 1, and scales it back to world units: fraction
// 0.25 on a ray of length 10 gives distance 2.5. A zero-length ray reports 0 for both.
RaycastHit2D ToHit(const PhysicsWorld::Hit& h, float length) {
    RaycastHit2D r;
    r.collider = h.collider;
    r.point = {h.point.x, h.point.y};
    r.normal = {h.normal.x, h.normal.y};
    r.fraction = length > 0 ? h.fraction : 0.0f;
    r.distance = h.fraction * length;
    return r;
}

std::vector<RaycastHit2D> Cast(Vector2 origin, Vector2 direction, float distance, int mask, float minDepth,
                               float maxDepth) {
    std::vector<RaycastHit2D> out;
    // Only the heading of `direction` counts; the reach comes from `distance` alone.
    Vector2 dir = direction.normalized();
    // An infinite ray is cut far beyond any scene.
    float len = std::isfinite(distance) ? std::max(0.0f, distance) : 1e5f;
    // Must follow the line above, because NaN is not finite and would otherwise take the
    // infinite-ray length.
    if (std::isnan(distance)) len = 0;
    // Without a heading the ray shrinks to its origin, so a and b below coincide and the cast
    // becomes a point test.
    if (dir.sqrMagnitude() == 0) len = 0;
    b2Vec2 a(origin.x, origin.y), b(origin.x + dir.x * len, origin.y + dir.y * len);
    // With an infinite distance, fractions are shares of the 1e5 cut: a hit 50 units away has
    // distance 50 but fraction 0.0005.
    for (const auto& h : PhysicsWorld::Get().RayCast(a, b, MakeFilter(mask, minDepth, maxDepth)))
        out.push_back(len > 0 ? ToHit(h, len) : ToHit(h, 0));
    return out;
}

// A circle is a piece with one vertex and a radius. A negative or non-finite radius becomes 0,
// which leaves a bare point.
physics::ShapePiece CirclePiece(Vector2 p, float r) {
    physics::ShapePiece s;
    s.count = 1;
    s.v[0].Set(p.x, p.y);
    s.radius = std::isfinite(r) ? std::max(0.0f, r) : 0.0f;
    return s;
}

// Returns false when no box can be made. The centre needs no test of its own: a non-finite one
// makes all four corners non-finite, ConvexHull drops them and MakePiece fails. A size of 0 on one
// axis is still valid and collapses to a segment.
bool BoxPiece(Vector2 p, Vector2 size, float angle, physics::ShapePiece& out) {
    if (!std::isfinite(size.x) || !std::isfinite(size.y) || !std::isfinite(angle)) return false;
    float hx = 0.5f * std::fabs(size.x), hy = 0.5f * std::fabs(size.y);
    // Corners are laid out around the origin, then turned and moved: with size (2, 1) and angle
    // 90, corner (1, 0.5) ends up at p + (-0.5, 1).
    b2Transform xf(b2Vec2(p.x, p.y), b2Rot(angle * Mathf::Deg2Rad));
    return physics::MakePiece({b2Mul(xf, b2Vec2(-hx, -hy)), b2Mul(xf, b2Vec2(hx, -hy)), b2Mul(xf, b2Vec2(hx, hy)),
                               b2Mul(xf, b2Vec2(-hx, hy))},
                              0.0f, out);
}

}  // namespace

// Asked of the collider at call time rather than stored with the hit, so the answer is the body it
// has now. A miss gives null.
Rigidbody2D* RaycastHit2D::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit2D::transform() const { return collider ? collider->transform() : nullptr; }

Vector2 Physics2D::gravity() {
    b2Vec2 g = PhysicsWorld::Get().world().GetGravity();
    return {g.x, g.y};
}

void Physics2D::gravity(Vector2 g) {
    // A NaN or infinite gravity would spread into body velocities at the next step, so the old
    // value stays in force.
    if (!std::isfinite(g.x) || !std::isfinite(g.y)) {
        Debug::LogWarning("Physics2D: ignoring a non-finite gravity");
        return;
    }
    PhysicsWorld::Get().world().SetGravity(b2Vec2(g.x, g.y));
}

bool Physics2D::queriesHitTriggers() { return PhysicsWorld::Get().queriesHitTriggers; }
void Physics2D::queriesHitTriggers(bool on) { PhysicsWorld::Get().queriesHitTriggers = on; }

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask, float minDepth, float maxDepth) {
    // Collects and orders every match before taking one, so this costs as much as the All form.
    auto all = OverlapPointAll(point, layerMask, minDepth, maxDepth);
    return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, int layerMask, float minDepth, float maxDepth) {
    return PhysicsWorld::Get().OverlapPoint(b2Vec2(point.x, point.y), MakeFilter(layerMask, minDepth, maxDepth));
}

Collider2D* Physics2D::OverlapCircle(Vector2 point, float radius, int layerMask, float minDepth, float maxDepth) {
    auto all = OverlapCircleAll(point, radius, layerMask, minDepth, maxDepth);
    return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 point, float radius, int layerMask, float minDepth,
                                                     float maxDepth) {
    return PhysicsWorld::Get().OverlapShape(CirclePiece(point, radius), MakeFilter(layerMask, minDepth, maxDepth));
}

Collider2D* Physics2D::OverlapBox(Vector2 point, Vector2 size, float angle, int layerMask, float minDepth,
                                  float maxDepth) {
    auto all = OverlapBoxAll(point, size, angle, layerMask, minDepth, maxDepth);
    return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapBoxAll(Vector2 point, Vector2 size, float angle, int layerMask,
                                                  float minDepth, float maxDepth) {
    physics::ShapePiece box;
    // A box with a non-finite size, angle or centre finds nothing.
    if (!BoxPiece(point, size, angle, box)) return {};
    return PhysicsWorld::Get().OverlapShape(box, MakeFilter(layerMask, minDepth, maxDepth));
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask, float minDepth,
                                float maxDepth) {
    auto all = Cast(origin, direction, distance, layerMask, minDepth, maxDepth);
    return all.empty() ? RaycastHit2D{} : all.front();
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance, int layerMask,
                                                float minDepth, float maxDepth) {
    return Cast(origin, direction, distance, layerMask, minDepth, maxDepth);
}

RaycastHit2D Physics2D::GetRayIntersection(const Ray& ray, float distance, int layerMask) {
    auto all = GetRayIntersectionAll(ray, distance, layerMask);
    return all.empty() ? RaycastHit2D{} : all.front();
}

std::vector<RaycastHit2D> Physics2D::GetRayIntersectionAll(const Ray& ray, float distance, int layerMask) {
    std::vector<RaycastHit2D> out;
    for (const auto& h : PhysicsWorld::Get().RayIntersection(ray, distance, layerMask)) {
        RaycastHit2D r;
        r.collider = h.collider;
        r.point = {h.point.x, h.point.y};
        // Unlike in Cast, h.fraction here is already a distance along the ray, so it must not go
        // through ToHit. The normal is left at its default.
        r.distance = h.fraction;
        // A hit at 5 on a ray of 20 gives 0.25. An infinite ray has no meaningful share, and
        // dividing by a zero distance is avoided too.
        r.fraction = std::isfinite(distance) && distance > 0 ? h.fraction / distance : 0.0f;
        out.push_back(r);
    }
    return out;
}

void Physics2D::SyncTransforms() { PhysicsWorld::Get().SyncTransforms(); }

void Physics2D::Simulate(float dt) { PhysicsWorld::Get().Step(dt); }

}  // namespace engine
