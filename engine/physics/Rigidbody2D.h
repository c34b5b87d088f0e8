// Rigidbody2D: puts the colliders of its object (and of children without a body
// of their own) under physics. Dynamic bodies fall and collide; kinematic ones
// move only by their velocity or by script; static ones stay. Moving the object
// by script or by a tween teleports the body at the next sync; the simulation
// writes the body's placement back to the transform after each fixed step.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsGeometry.h"

class b2Body;

namespace engine {

class Collider2D;
class PhysicsWorld;

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
enum class ForceMode2D { Force = 0, Impulse = 1 };

template <>
struct EnumNames<RigidbodyType2D> {
    static const std::vector<std::pair<const char*, int>>* names() {
        static const std::vector<std::pair<const char*, int>> n{{"Dynamic", 0}, {"Kinematic", 1}, {"Static", 2}};
        return &n;
    }
};
template <>
struct EnumNames<ForceMode2D> {
    static const std::vector<std::pair<const char*, int>>* names() {
        static const std::vector<std::pair<const char*, int>> n{{"Force", 0}, {"Impulse", 1}};
        return &n;
    }
};

class Rigidbody2D : public Behaviour {
public:
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return type_; }
    // Switching to kinematic or static stops the body (velocity and spin 0), so
    // that a piece taken out of the simulation stays where it is put.
    void bodyType(RigidbodyType2D t);
    bool isKinematic() const { return type_ == RigidbodyType2D::Kinematic; }
    void isKinematic(bool on) { bodyType(on ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic); }
    float gravityScale() const { return gravityScale_; }
    void gravityScale(float g);
    // Off (as when the component is switched off): the body and its colliders
    // leave the simulation, queries and contacts, with exits for their triggers.
    bool simulated() const { return simulated_; }
    void simulated(bool on);
    // Mass in kilograms (1 by default, whatever the colliders' size).
    float mass() const { return mass_; }
    void mass(float m);
    // Linear and angular damping.
    float drag() const { return drag_; }
    void drag(float d);
    float angularDrag() const { return angularDrag_; }
    void angularDrag(float d);
    bool freezeRotation() const { return freezeRotation_; }
    void freezeRotation(bool on);

    Vector2 velocity() const;
    void velocity(Vector2 v);
    // Degrees per second.
    float angularVelocity() const;
    void angularVelocity(float degreesPerSecond);
    // The body's placement (world); setting it moves the transform too.
    Vector2 position() const;
    void position(Vector2 p);
    float rotation() const;  // degrees
    void rotation(float degrees);

    // Force: applied over the next fixed step. Impulse: changes the velocity at once.
    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    bool IsAwake() const;
    void WakeUp();

    // Registered with the world: enabled on an active object.
    bool isInWorld() const { return world_ != nullptr; }
    // The colliders that move with it (in the world now).
    const std::vector<Collider2D*>& attachedColliders() const { return colliders_; }

    static void Describe(TypeInfo<Rigidbody2D>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnComponentDestroyed() override;

private:
    friend class PhysicsWorld;
    friend class Collider2D;
    void Leave();
    void ApplySettings();
    void UpdateMass();
    // Colliders lose their fixtures and pairs (the body leaves or stops simulating).
    void DropColliders();

    RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
    float gravityScale_ = 1.0f;
    bool simulated_ = true;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool freezeRotation_ = false;
    Vector2 velocity_;          // kept while the body is out of the world
    float angularVelocity_ = 0; // radians per second, likewise

    PhysicsWorld* world_ = nullptr;
    b2Body* body_ = nullptr;
    std::vector<Collider2D*> colliders_;
    uint64_t syncedVersion_ = 0;
    bool massDirty_ = true;
    // The placement last pushed to or read from the body.
    b2Vec2 syncedPos_{0, 0};
    float syncedAngle_ = 0;            // radians
    Quaternion syncedRotation_;        // the transform's rotation at that angle
};

}  // namespace engine
