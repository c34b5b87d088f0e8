// 2D colliders: box, circle, capsule and polygon. A collider takes part in
// physics, queries and contacts while it is enabled on an active object. It
// moves with the nearest Rigidbody2D on its object or above it; without one it
// is static (scripted moves of static colliders are still seen by queries and
// contacts). Sizes are in the object's local units and follow its scale.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsGeometry.h"

class b2Body;
class b2Fixture;

namespace engine {

class Rigidbody2D;
class PhysicsWorld;

class Collider2D : public Behaviour {
public:
    Collider2D();
    ~Collider2D() override;

    // A trigger reports overlaps (enter / stay / exit) instead of colliding.
    bool isTrigger() const { return isTrigger_; }
    void isTrigger(bool on);
    // Centre of the shape in the object's local space.
    Vector2 offset() const { return offset_; }
    void offset(Vector2 o);

    // The body it moves with (null when static or out of the world).
    Rigidbody2D* attachedRigidbody() const;
    // World-space bounds of the shape as the object stands now (also while the
    // collider is disabled); z is the object's world z, with no depth.
    Bounds bounds() const;
    // Whether the collider, taking part in the world, contains the world point.
    bool OverlapPoint(Vector2 point) const;
    // Creation order, the tie-break of every query's result order.
    uint64_t creationOrder() const { return serial_; }

    static void Describe(TypeInfo<Collider2D>& t);

    // Internal: the shape as convex pieces in the object's local axes, with the
    // (signed) scale applied and the offset included.
    virtual void BuildPieces(Vector2 scale, std::vector<physics::ShapePiece>& out) const = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnComponentDestroyed() override;
    // Size or shape changed: rebuilt at the next sync.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend class Rigidbody2D;
    void Leave();

    bool isTrigger_ = false;
    Vector2 offset_;
    uint64_t serial_;

    // ---- world state (kept by PhysicsWorld) ----
    PhysicsWorld* world_ = nullptr;            // registered: enabled on an active object
    Rigidbody2D* attached_ = nullptr;          // the body it moves with
    b2Body* ownBody_ = nullptr;                // static body of a collider without a rigid body
    b2Body* body_ = nullptr;                   // where the fixtures live; null: out of the world
    std::vector<b2Fixture*> fixtures_;
    std::vector<physics::ShapePiece> pieces_;  // body space
    uint64_t syncedVersion_ = 0;
    uint64_t queryMark_ = 0;
    bool shapeDirty_ = true;
    bool needsAttach_ = true;
    Vector2 builtScale_;
    b2Vec2 relPos_{0, 0};
    float relAngle_ = 0;
    float z_ = 0;
};

class BoxCollider2D : public Collider2D {
public:
    // Full width and height.
    Vector2 size() const { return size_; }
    void size(Vector2 s);
    // Rounds the corners and grows the box by this much on every side.
    float edgeRadius() const { return edgeRadius_; }
    void edgeRadius(float r);
    static void Describe(TypeInfo<BoxCollider2D>& t);
    void BuildPieces(Vector2 scale, std::vector<physics::ShapePiece>& out) const override;

private:
    Vector2 size_ = Vector2::one();
    float edgeRadius_ = 0;
};

class CircleCollider2D : public Collider2D {
public:
    // Scaled by the larger of the object's x and y scale.
    float radius() const { return radius_; }
    void radius(float r);
    static void Describe(TypeInfo<CircleCollider2D>& t);
    void BuildPieces(Vector2 scale, std::vector<physics::ShapePiece>& out) const override;

private:
    float radius_ = 0.5f;
};

enum class CapsuleDirection2D { Vertical = 0, Horizontal = 1 };

template <>
struct EnumNames<CapsuleDirection2D> {
    static const std::vector<std::pair<const char*, int>>* names() {
        static const std::vector<std::pair<const char*, int>> n{{"Vertical", 0}, {"Horizontal", 1}};
        return &n;
    }
};

// A rectangle with round ends: `size` is the full extent; the ends are half
// circles at the two ends named by `direction`. A capsule too short for two
// round ends is the circle that fits its size.
class CapsuleCollider2D : public Collider2D {
public:
    Vector2 size() const { return size_; }
    void size(Vector2 s);
    CapsuleDirection2D direction() const { return direction_; }
    void direction(CapsuleDirection2D d);
    static void Describe(TypeInfo<CapsuleCollider2D>& t);
    void BuildPieces(Vector2 scale, std::vector<physics::ShapePiece>& out) const override;

private:
    Vector2 size_{0.5f, 1.0f};
    CapsuleDirection2D direction_ = CapsuleDirection2D::Vertical;
};

// One or more closed outlines (convex or not, either winding), in local space.
class PolygonCollider2D : public Collider2D {
public:
    PolygonCollider2D();
    // The first outline.
    std::vector<Vector2> points() const { return paths_.empty() ? std::vector<Vector2>{} : paths_[0]; }
    void points(std::vector<Vector2> p);
    int pathCount() const { return static_cast<int>(paths_.size()); }
    void pathCount(int n);
    std::vector<Vector2> GetPath(int index) const;
    void SetPath(int index, std::vector<Vector2> p);
    std::vector<std::vector<Vector2>> paths() const { return paths_; }
    void paths(std::vector<std::vector<Vector2>> p);
    static void Describe(TypeInfo<PolygonCollider2D>& t);
    void BuildPieces(Vector2 scale, std::vector<physics::ShapePiece>& out) const override;

private:
    std::vector<std::vector<Vector2>> paths_;
};

}  // namespace engine
