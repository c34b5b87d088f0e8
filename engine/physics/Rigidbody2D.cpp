/*
 * Keeps a body's settings and motion in fields of its own and copies them into a Box2D body while
 * there is one, so that settings can be changed in or out of the world. Registration follows the
 * enabled state and the simulated flag, and leaving takes one path: colliders are stripped first,
 * then the body is unregistered. Position and rotation setters write only the transform; the body
 * follows at the world's next sync.
 */
#include "engine/physics/Rigidbody2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
b2BodyType ToB2(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic: return b2_kinematicBody;
        case RigidbodyType2D::Static: return b2_staticBody;
        default: return b2_dynamicBody;
    }
}
// Raises a finite value to at least `lo`, with no upper limit, and replaces NaN or infinity by the
// fallback. So mass(0) gives 0.0001 and mass(NaN) gives 1, which keeps the divisions by mass_
// valid.
float Sanitize(float v, float lo, float fallback) { return std::isfinite(v) ? std::max(lo, v) : fallback; }
}  // namespace

Rigidbody2D::~Rigidbody2D() {
    if (world_) Leave();
}

void Rigidbody2D::OnEnable() {
    if (simulated_) PhysicsWorld::Get().Register(this);
}

void Rigidbody2D::OnDisable() {
    if (world_) Leave();
}

void Rigidbody2D::OnComponentDestroyed() {
    if (world_) Leave();
}

void Rigidbody2D::Leave() {
    if (PhysicsWorld* w = world_) {
        // Works through world_, so it has to run before the body is unregistered.
        DropColliders();
        w->Unregister(this);
    }
}

void Rigidbody2D::DropColliders() {
    if (!world_) return;
    // A copy, because colliders_ is cleared before the exits are sent and the second loop still
    // needs the list.
    std::vector<Collider2D*> cols = colliders_;
    for (Collider2D* c : cols) {
        world_->DestroyFixtures(c);
        c->body_ = nullptr;
        c->attached_ = nullptr;
        c->needsAttach_ = true;
    }
    colliders_.clear();
    // Exits after the fixtures are gone, so that a callback's query no longer finds them.
    for (Collider2D* c : cols) world_->EndPairsOf(c);
    world_->MarkAttachDirty();
}

void Rigidbody2D::bodyType(RigidbodyType2D t) {
    if (type_ == t) return;
    type_ = t;
    if (t != RigidbodyType2D::Dynamic) {
        velocity_ = {};
        angularVelocity_ = 0;
    }
    if (body_) {
        body_->SetType(ToB2(t));
        if (t != RigidbodyType2D::Dynamic) {
            body_->SetLinearVelocity(b2Vec2(0, 0));
            body_->SetAngularVelocity(0);
        }
        body_->SetAwake(t != RigidbodyType2D::Static);
        // SetType makes Box2D work out the mass again from the fixtures, so the body's own mass
        // has to be put back after it.
        UpdateMass();
    }
}

void Rigidbody2D::gravityScale(float g) {
    gravityScale_ = std::isfinite(g) ? g : 1.0f;
    if (body_) body_->SetGravityScale(gravityScale_);
}

void Rigidbody2D::simulated(bool on) {
    if (simulated_ == on) return;
    simulated_ = on;
    if (!on) {
        if (world_) {
            // Read before leaving, while the live body can still be asked. The getter answers in
            // degrees and the field holds radians, hence the conversion.
            velocity_ = velocity();
            angularVelocity_ = angularVelocity() * Mathf::Deg2Rad;
            Leave();
        }
    } else if (isActiveAndEnabled() && !world_) {
        PhysicsWorld::Get().Register(this);
    }
}

void Rigidbody2D::mass(float m) {
    mass_ = Sanitize(m, 0.0001f, 1.0f);
    UpdateMass();
}

void Rigidbody2D::drag(float d) {
    drag_ = Sanitize(d, 0.0f, 0.0f);
    if (body_) body_->SetLinearDamping(drag_);
}

void Rigidbody2D::angularDrag(float d) {
    angularDrag_ = Sanitize(d, 0.0f, 0.05f);
    if (body_) body_->SetAngularDamping(angularDrag_);
}

void Rigidbody2D::freezeRotation(bool on) {
    freezeRotation_ = on;
    if (body_) {
        body_->SetFixedRotation(on);
        // SetFixedRotation resets Box2D's mass data just as SetType does.
        UpdateMass();
    }
}

// Leaves the mass alone, although SetType and SetFixedRotation both make Box2D recompute it;
// UpdateMass has to run afterwards for mass_ to hold.
void Rigidbody2D::ApplySettings() {
    if (!body_) return;
    body_->SetType(ToB2(type_));
    body_->SetGravityScale(gravityScale_);
    body_->SetLinearDamping(drag_);
    body_->SetAngularDamping(angularDrag_);
    body_->SetFixedRotation(freezeRotation_);
    body_->SetBullet(false);
}

void Rigidbody2D::UpdateMass() {
    massDirty_ = false;
    if (!body_ || type_ != RigidbodyType2D::Dynamic) return;
    // The mass is the body's own setting, whatever the size of its shapes; the
    // shapes give the centre and the spread of that mass.
    float area = 0, inertia = 0;
    b2Vec2 centroid(0, 0);
    for (Collider2D* c : colliders_) {
        // Triggers take up no solid space, so they neither move the centre nor add inertia.
        if (c->isTrigger()) continue;
        for (const physics::ShapePiece& p : c->pieces_) {
            physics::MassProps m = physics::PieceMass(p);
            area += m.area;
            centroid += m.area * m.centroid;
            inertia += m.inertia;
        }
    }
    b2MassData md;
    md.mass = mass_;
    // Pieces of area 1 at x = 0 and area 3 at x = 4 put the centre at 12 / 4 = 3. With mass_ 2 the
    // summed inertia is scaled by 2 / 4. Without solid area the centre is the body's origin and
    // the zero inertia means that torque does not turn it.
    if (area > 1e-9f) {
        md.center = (1.0f / area) * centroid;
        md.I = inertia * (mass_ / area);
    } else {
        md.center.SetZero();
        md.I = 0.0f;
    }
    body_->SetMassData(&md);
}

Vector2 Rigidbody2D::velocity() const {
    if (body_) {
        b2Vec2 v = body_->GetLinearVelocity();
        return {v.x, v.y};
    }
    return velocity_;
}

void Rigidbody2D::velocity(Vector2 v) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
        Debug::LogWarning("Rigidbody2D: ignoring a non-finite velocity on " + name());
        return;
    }
    if (type_ == RigidbodyType2D::Static) return;
    velocity_ = v;
    if (body_) {
        body_->SetLinearVelocity(b2Vec2(v.x, v.y));
        // Setting a zero velocity must not wake a sleeping body.
        if (v.sqrMagnitude() > 0) body_->SetAwake(true);
    }
}

float Rigidbody2D::angularVelocity() const {
    return (body_ ? body_->GetAngularVelocity() : angularVelocity_) * Mathf::Rad2Deg;
}

void Rigidbody2D::angularVelocity(float dps) {
    if (!std::isfinite(dps) || type_ == RigidbodyType2D::Static) return;
    angularVelocity_ = dps * Mathf::Deg2Rad;
    if (body_) {
        body_->SetAngularVelocity(angularVelocity_);
        if (dps != 0) body_->SetAwake(true);
    }
}

Vector2 Rigidbody2D::position() const {
    Vector3 p = transform()->position();
    return {p.x, p.y};
}

void Rigidbody2D::position(Vector2 p) {
    Vector3 cur = transform()->position();
    transform()->position({p.x, p.y, cur.z});
}

float Rigidbody2D::rotation() const {
    // While the transform is unchanged since the last sync, the body's own angle is used. It is
    // not wrapped: 7 radians read as about 401 degrees, where Euler angles may give another turn.
    if (body_ && syncedVersion_ == transform()->version()) return body_->GetAngle() * Mathf::Rad2Deg;
    return transform()->eulerAngles().z;
}

void Rigidbody2D::rotation(float degrees) {
    Vector3 e = transform()->eulerAngles();
    transform()->eulerAngles({e.x, e.y, degrees});
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    if (!std::isfinite(force.x) || !std::isfinite(force.y)) {
        Debug::LogWarning("Rigidbody2D: ignoring a non-finite force on " + name());
        return;
    }
    if (type_ != RigidbodyType2D::Dynamic) return;
    b2Vec2 f(force.x, force.y);
    if (body_) {
        if (mode == ForceMode2D::Impulse) body_->ApplyLinearImpulseToCenter(f, true);
        else body_->ApplyForceToCenter(f, true);
    } else if (mode == ForceMode2D::Impulse) {
        // Without a body the impulse goes into the kept velocity: 6 on a mass of 2 adds 3. A plain
        // force is dropped here, as there is no step for it to act over.
        velocity_ += force / mass_;
    }
}

bool Rigidbody2D::IsAwake() const { return body_ && body_->IsAwake(); }

void Rigidbody2D::WakeUp() {
    if (body_) body_->SetAwake(true);
}

void Rigidbody2D::Describe(TypeInfo<Rigidbody2D>& t) {
    t.Property("bodyType", &Rigidbody2D::bodyType, &Rigidbody2D::bodyType);
    t.Property("gravityScale", &Rigidbody2D::gravityScale, &Rigidbody2D::gravityScale);
    t.Property("simulated", &Rigidbody2D::simulated, &Rigidbody2D::simulated);
    t.Property("mass", &Rigidbody2D::mass, &Rigidbody2D::mass);
    t.Property("drag", &Rigidbody2D::drag, &Rigidbody2D::drag);
    t.Property("angularDrag", &Rigidbody2D::angularDrag, &Rigidbody2D::angularDrag);
    t.Property("freezeRotation", &Rigidbody2D::freezeRotation, &Rigidbody2D::freezeRotation);
}

REGISTER_COMPONENT(Rigidbody2D, Behaviour);

}  // namespace engine
