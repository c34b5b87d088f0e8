/*
 * Holds the 2D collider components and turns their settings into the shape pieces that physics
 * uses. Setters store a value and mark the shape dirty; they rebuild nothing themselves. Each
 * concrete collider supplies BuildPieces, which gives its shape in the object's frame with scale
 * and offset applied but without rotation or position. A collider registers with the PhysicsWorld
 * when enabled and leaves it when disabled or destroyed, ending its pairs first.
 */
#include "engine/physics/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

namespace {
// Incremented before use, so serials follow the order of construction and start at 1.
uint64_t g_colliderSerial = 0;

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

Collider2D::Collider2D() : serial_(++g_colliderSerial) {}

// Disabling, component destruction and this destructor all lead to Leave; the test on world_ makes
// it do nothing for a collider that is in no world.
Collider2D::~Collider2D() {
    if (world_) Leave();
}

void Collider2D::isTrigger(bool on) {
    // Setting the same value again does not mark the shape dirty.
    if (isTrigger_ == on) return;
    isTrigger_ = on;
    ShapeChanged();
}

void Collider2D::offset(Vector2 o) {
    // NaN or infinity is refused and the old offset stays, so it cannot reach the shape's
    // coordinates.
    if (!Finite(o)) {
        Debug::LogWarning("Collider2D: ignoring a non-finite offset on " + name());
        return;
    }
    offset_ = o;
    ShapeChanged();
}

// Only raises a flag, so several setters in a row cost no more than one.
void Collider2D::ShapeChanged() { shapeDirty_ = true; }

// Null while the collider has no body, even if attached_ still holds a pointer.
Rigidbody2D* Collider2D::attachedRigidbody() const { return body_ ? attached_ : nullptr; }

void Collider2D::OnEnable() { PhysicsWorld::Get().Register(this); }

void Collider2D::OnDisable() {
    if (world_) Leave();
}

void Collider2D::OnComponentDestroyed() {
    if (world_) Leave();
}

void Collider2D::Leave() {
    // The local copy serves both calls, whatever they do to world_. Pairs are ended while the
    // collider is still registered, so the order matters.
    PhysicsWorld* w = world_;
    if (!w) return;
    w->EndPairsOf(this);
    w->Unregister(this);
}

bool Collider2D::OverlapPoint(Vector2 point) const {
    if (!world_) return false;
    // Transforms moved since the last sync must reach the world before the test; body_ is looked
    // at only afterwards.
    world_->SyncTransforms();
    return body_ && world_->ColliderContains(this, b2Vec2(point.x, point.y));
}

Bounds Collider2D::bounds() const {
    Transform* t = transform();
    if (!t) return {};
    // Worked out from the object as it stands, so that a collider switched off
    // (or not yet synced) still reports where its shape is.
    const Matrix4x4& m = t->localToWorldMatrix();
    // The first two matrix columns are the object's x and y axes in the world; their lengths are
    // the scale, and the x axis gives the rotation.
    Vector2 c0{m.at(0, 0), m.at(1, 0)}, c1{m.at(0, 1), m.at(1, 1)};
    float angle = std::atan2(c0.y, c0.x);
    // A negative determinant means the object is mirrored, and the sign is put on y. Scale (-2, 3)
    // without rotation reads as a half turn with scale (2, -3), which places every point the same.
    float det = c0.x * c1.y - c0.y * c1.x;
    Vector2 scale{c0.magnitude(), (det < 0 ? -1.0f : 1.0f) * c1.magnitude()};
    std::vector<physics::ShapePiece> pieces;
    BuildPieces(scale, pieces);
    Vector3 pos{m.at(0, 3), m.at(1, 3), m.at(2, 3)};
    // No usable shape gives a box of zero size at the object's position.
    if (pieces.empty()) return Bounds(pos, Vector3::zero());
    b2Transform xf(b2Vec2(pos.x, pos.y), b2Rot(angle));
    b2Vec2 lo, hi;
    for (size_t i = 0; i < pieces.size(); ++i) {
        b2Vec2 l, h;
        physics::PieceBounds(physics::TransformPiece(pieces[i], xf), l, h);
        // The first piece sets both corners; later ones only widen them.
        lo = i == 0 ? l : b2Min(lo, l);
        hi = i == 0 ? h : b2Max(hi, h);
    }
    Bounds b;
    b.SetMinMax({lo.x, lo.y, pos.z}, {hi.x, hi.y, pos.z});
    return b;
}

// Values go through the getters and setters, so data read this way gets the same checks and the
// same dirty mark as calls from code.
void Collider2D::Describe(TypeInfo<Collider2D>& t) {
    t.Property("isTrigger", &Collider2D::isTrigger, &Collider2D::isTrigger);
    t.Property("offset", &Collider2D::offset, &Collider2D::offset);
}

// ---------------------------------------------------------------- box

void BoxCollider2D::size(Vector2 s) {
    if (!Finite(s)) {
        Debug::LogWarning("BoxCollider2D: ignoring a non-finite size on " + name());
        return;
    }
    size_ = s;
    ShapeChanged();
}

// Negative and non-finite radii both become 0; unlike size, a bad value here replaces the old one.
void BoxCollider2D::edgeRadius(float r) {
    edgeRadius_ = std::isfinite(r) ? std::max(0.0f, r) : 0.0f;
    ShapeChanged();
}

void BoxCollider2D::BuildPieces(Vector2 scale, std::vector<physics::ShapePiece>& out) const {
    // Half sizes drop the sign of the scale, which keeps the corners anticlockwise under
    // mirroring, while the offset keeps it. Size (2, 1), offset (1, 0) and scale (-3, 2) give half
    // sizes (3, 1) around (-3, 0).
    Vector2 h{0.5f * std::fabs(size_.x * scale.x), 0.5f * std::fabs(size_.y * scale.y)};
    b2Vec2 c(offset().x * scale.x, offset().y * scale.y);
    physics::ShapePiece p;
    // The edge radius is passed on unscaled. When MakePiece refuses the corners, the collider adds
    // no piece at all.
    if (physics::MakePiece({c + b2Vec2(-h.x, -h.y), c + b2Vec2(h.x, -h.y), c + b2Vec2(h.x, h.y), c + b2Vec2(-h.x, h.y)},
                           edgeRadius_, p))
        out.push_back(p);
}

void BoxCollider2D::Describe(TypeInfo<BoxCollider2D>& t) {
    t.Property("size", &BoxCollider2D::size, &BoxCollider2D::size);
    t.Property("edgeRadius", &BoxCollider2D::edgeRadius, &BoxCollider2D::edgeRadius);
}

// ---------------------------------------------------------------- circle

void CircleCollider2D::radius(float r) {
    radius_ = std::isfinite(r) ? std::max(0.0f, r) : 0.0f;
    ShapeChanged();
}

void CircleCollider2D::BuildPieces(Vector2 scale, std::vector<physics::ShapePiece>& out) const {
    physics::ShapePiece p;
    p.count = 1;
    p.v[0] = b2Vec2(offset().x * scale.x, offset().y * scale.y);
    // A circle cannot become an ellipse, so the larger scale counts: radius 0.5 under scale (2,
    // -3) becomes 1.5.
    p.radius = radius_ * std::max(std::fabs(scale.x), std::fabs(scale.y));
    out.push_back(p);
}

void CircleCollider2D::Describe(TypeInfo<CircleCollider2D>& t) {
    t.Property("radius", &CircleCollider2D::radius, &CircleCollider2D::radius);
}

// ---------------------------------------------------------------- capsule

void CapsuleCollider2D::size(Vector2 s) {
    if (!Finite(s)) {
        Debug::LogWarning("CapsuleCollider2D: ignoring a non-finite size on " + name());
        return;
    }
    size_ = s;
    ShapeChanged();
}

void CapsuleCollider2D::direction(CapsuleDirection2D d) {
    direction_ = d;
    ShapeChanged();
}

// A capsule is two points with a common radius. A vertical one of size (1, 2) gets radius 0.5 and
// points 0.5 above and below the centre, so it reaches 1 each way.
void CapsuleCollider2D::BuildPieces(Vector2 scale, std::vector<physics::ShapePiece>& out) const {
    float w = std::fabs(size_.x * scale.x), h = std::fabs(size_.y * scale.y);
    bool vertical = direction_ == CapsuleDirection2D::Vertical;
    float across = vertical ? w : h, along = vertical ? h : w;
    // Too short for two round ends: the circle that fits the size.
    float r = 0.5f * std::min(across, along);
    // The distance from the centre to each round end's centre. A vertical capsule of size (2, 1)
    // gives 0 here and becomes a circle of radius 0.5.
    float half = std::max(0.0f, 0.5f * along - r);
    b2Vec2 c(offset().x * scale.x, offset().y * scale.y);
    b2Vec2 axis = vertical ? b2Vec2(0, half) : b2Vec2(half, 0);
    physics::ShapePiece p;
    if (half <= 0) {
        p.count = 1;
        p.v[0] = c;
        p.radius = r;
    } else {
        p.count = 2;
        p.v[0] = c - axis;
        p.v[1] = c + axis;
        p.radius = r;
    }
    out.push_back(p);
}

void CapsuleCollider2D::Describe(TypeInfo<CapsuleCollider2D>& t) {
    t.Property("size", &CapsuleCollider2D::size, &CapsuleCollider2D::size);
    t.Property("direction", &CapsuleCollider2D::direction, &CapsuleCollider2D::direction);
}

// ---------------------------------------------------------------- polygon

PolygonCollider2D::PolygonCollider2D() {
    // A new polygon collider starts as a small pentagon, like a fresh one in an editor.
    std::vector<Vector2> p;
    for (int i = 0; i < 5; ++i) {
        // The first corner points straight up at (0, 0.5); the rest follow anticlockwise in steps
        // of 72 degrees.
        float a = Mathf::PI * 0.5f + 2.0f * Mathf::PI * static_cast<float>(i) / 5.0f;
        p.push_back({0.5f * std::cos(a), 0.5f * std::sin(a)});
    }
    paths_.push_back(std::move(p));
}

// Replaces the first path only, making it if there is none; further paths stay.
void PolygonCollider2D::points(std::vector<Vector2> p) {
    if (paths_.empty()) paths_.emplace_back();
    paths_[0] = std::move(p);
    ShapeChanged();
}

// Shrinking drops paths from the end, growing adds empty ones, and a negative count gives none.
void PolygonCollider2D::pathCount(int n) {
    paths_.resize(static_cast<size_t>(std::clamp(n, 0, 1024)));
    ShapeChanged();
}

std::vector<Vector2> PolygonCollider2D::GetPath(int index) const {
    if (index < 0 || index >= pathCount()) {
        Debug::LogError("PolygonCollider2D.GetPath: path index " + std::to_string(index) + " is out of range");
        return {};
    }
    return paths_[static_cast<size_t>(index)];
}

void PolygonCollider2D::SetPath(int index, std::vector<Vector2> p) {
    if (index < 0 || index > 1024) {
        Debug::LogError("PolygonCollider2D.SetPath: path index " + std::to_string(index) + " is out of range");
        return;
    }
    // Writing past the end fills the gap with empty paths: index 3 on a collider with one path
    // leaves four, of which 1 and 2 are empty.
    if (index >= pathCount()) paths_.resize(static_cast<size_t>(index) + 1);
    paths_[static_cast<size_t>(index)] = std::move(p);
    ShapeChanged();
}

void PolygonCollider2D::paths(std::vector<std::vector<Vector2>> p) {
    paths_ = std::move(p);
    ShapeChanged();
}

// Each path is split into convex pieces on its own, and all of them are appended to the same
// output. The offset is scaled along with the points: x 1 with offset 1 under scale 2 lands at 4.
void PolygonCollider2D::BuildPieces(Vector2 scale, std::vector<physics::ShapePiece>& out) const {
    std::vector<b2Vec2> pts;
    for (const auto& path : paths_) {
        pts.clear();
        for (const Vector2& v : path) pts.emplace_back(v.x * scale.x + offset().x * scale.x, v.y * scale.y + offset().y * scale.y);
        physics::ConvexPieces(pts, 0.0f, out);
    }
}

// Both names write to the same list: "paths" replaces all of it, "points" only its first path.
void PolygonCollider2D::Describe(TypeInfo<PolygonCollider2D>& t) {
    t.Property("paths", &PolygonCollider2D::paths, &PolygonCollider2D::paths);
    t.Property("points", &PolygonCollider2D::points, &PolygonCollider2D::points);
}

REGISTER_COMPONENT(Collider2D, Behaviour);
REGISTER_COMPONENT(BoxCollider2D, Collider2D);
REGISTER_COMPONENT(CircleCollider2D, Collider2D);
REGISTER_COMPONENT(CapsuleCollider2D, Collider2D);
REGISTER_COMPONENT(PolygonCollider2D, Collider2D);

}  // namespace engine
