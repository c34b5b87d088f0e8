/*
 * Keeps a Box2D world in step with the scene's transforms and turns overlaps, queries and pointer
 * presses into results or script callbacks. Each fixed step copies changed transforms into bodies
 * and fixtures, runs the solver, writes moved bodies back and then compares the overlapping
 * trigger pairs with those of the step before. Queries sync first too, so they see what scripts
 * have just moved, and decide on the exact pieces stored per collider rather than on the fixtures.
 * Transform versions and dirty flags tell a sync what to redo, while serials give pairs and sorted
 * results a repeatable order.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"

namespace engine {

namespace {

constexpr float kFriction = 0.4f;
// Serves both as a distance in world units and as an angle in radians. At a coordinate of 100
// neighbouring floats are already about 7.6e-6 apart, so there any change that can be represented
// counts as a move.
constexpr float kPlacementEps = 1e-6f;
// A collider's shape is rebuilt (which restarts its contacts) only for changes
// above float noise, so that a child collider riding a moved body keeps its contacts.
constexpr float kShapeEps = 1e-4f;

// A transform's placement in the plane: position, angle and signed scale, read
// from its world matrix so that mirroring by scale or by a half turn about x or y
// folds into the angle and the sign of the y scale.
struct Frame {
    b2Vec2 pos{0, 0};
    float angle = 0;  // radians
    // x is a length and so never negative; a mirrored placement shows only in the sign of y.
    Vector2 scale{1, 1};
    float z = 0;
};

// The first two matrix columns are where the local x and y axes land in the plane. The angle
// follows the x axis, and a negative determinant means mirrored. A half turn about y gives c0 =
// (-1, 0) and c1 = (0, 1): the angle is pi, the determinant -1 and the scale (1, -1), which places
// points just as the matrix does.
Frame FrameOf(const Transform* t) {
    const Matrix4x4& m = t->localToWorldMatrix();
    Frame f;
    b2Vec2 c0(m.at(0, 0), m.at(1, 0)), c1(m.at(0, 1), m.at(1, 1));
    f.angle = std::atan2(c0.y, c0.x);
    float det = c0.x * c1.y - c0.y * c1.x;
    f.scale = {c0.Length(), (det < 0 ? -1.0f : 1.0f) * c1.Length()};
    f.pos.Set(m.at(0, 3), m.at(1, 3));
    f.z = m.at(2, 3);
    return f;
}

// Brings an angle difference into -pi..pi, so that angles on either side of the half turn count as
// close: 3.1 - (-3.1) = 6.2 becomes about -0.083.
float WrapAngle(float a) {
    a = std::remainder(a, 2.0f * b2_pi);
    return a;
}

// A mark on an ancestor counts as well, since destroying a parent takes its children along.
bool Dying(GameObject* go) {
    for (Transform* t = go->transform(); t; t = t->parent())
        if (t->gameObject()->IsMarkedForDestroy()) return true;
    return false;
}

// The search starts at the collider's own object, so a body there wins over one on a parent. The
// result may have no b2Body at the moment; the caller has to check that.
Rigidbody2D* NearestBody(const Collider2D* c) {
    for (Transform* t = c->transform(); t; t = t->parent())
        for (Component* comp : t->gameObject()->components())
            if (auto* rb = ComponentCast<Rigidbody2D>(comp)) return rb;
    return nullptr;
}

// Any type but Static counts as moving, even while the body is at rest.
bool HasMovingBody(const Collider2D* c) {
    Rigidbody2D* rb = c->attachedRigidbody();
    return rb && rb->bodyType() != RigidbodyType2D::Static;
}

// Only gathers, and returns true so that the query runs on to the end. A collider with several
// fixtures turns up several times; Candidates removes the repeats.
struct CollectFixtures : b2QueryCallback {
    std::vector<b2Fixture*> found;
    bool ReportFixture(b2Fixture* f) override {
        found.push_back(f);
        return true;
    }
};

// Needs at least one piece: for an empty list the box is returned with its bounds unset.
b2AABB BoxOf(const std::vector<physics::ShapePiece>& pieces) {
    b2AABB box;
    for (size_t i = 0; i < pieces.size(); ++i) {
        b2Vec2 lo, hi;
        physics::PieceBounds(pieces[i], lo, hi);
        box.lowerBound = i == 0 ? lo : b2Min(box.lowerBound, lo);
        box.upperBound = i == 0 ? hi : b2Max(box.upperBound, hi);
    }
    return box;
}

}  // namespace

// ---------------------------------------------------------------- the world

PhysicsWorld::PhysicsWorld() : world_(b2Vec2(0.0f, -9.81f)) {
    engine_ = Engine::Current();
    // Input's hook first, so that presses read this frame's pointer.
    (void)Input::touchCount();
    stepHook_ = engine_->AddHook(Phase::FixedStep, 0, [this] { Step(engine_->time().fixedDeltaTime); });
    pressHook_ = engine_->AddHook(Phase::FrameStart, 50, [this] { HandlePointer(); });
    // The engine's teardown destroys every object: no contact callbacks then.
    shutdownHook_ = engine_->AddHook(Phase::Shutdown, 0, [this] { shuttingDown_ = true; });
}

PhysicsWorld::~PhysicsWorld() {
    if (engine_) {
        // The hooks capture this, so they must be gone before the world is.
        engine_->RemoveHook(stepHook_);
        engine_->RemoveHook(pressHook_);
        engine_->RemoveHook(shutdownHook_);
    }
    // Components outlive the world only when the engine is torn down; they must
    // not touch the bodies that b2World frees now.
    for (Collider2D* c : colliders_) {
        c->world_ = nullptr;
        c->body_ = c->ownBody_ = nullptr;
        c->attached_ = nullptr;
        c->fixtures_.clear();
    }
    for (Rigidbody2D* rb : bodies_) {
        rb->world_ = nullptr;
        rb->body_ = nullptr;
        rb->colliders_.clear();
    }
}

PhysicsWorld& PhysicsWorld::Get() { return PerEngine<PhysicsWorld>(); }

// Only queues the collider. Its body and fixtures are made by the next SyncTransforms, when the
// hierarchy above it is searched for a Rigidbody2D.
void PhysicsWorld::Register(Collider2D* c) {
    if (c->world_) return;
    c->world_ = this;
    c->needsAttach_ = true;
    c->shapeDirty_ = true;
    c->syncedVersion_ = 0;
    colliders_.push_back(c);
}

void PhysicsWorld::Unregister(Collider2D* c) {
    if (c->world_ != this) return;
    // Fixtures go first, because each is destroyed through the body that holds it and the own body
    // is freed further down.
    DestroyFixtures(c);
    if (Rigidbody2D* rb = c->attached_) {
        rb->colliders_.erase(std::remove(rb->colliders_.begin(), rb->colliders_.end(), c), rb->colliders_.end());
        rb->massDirty_ = true;
    }
    DestroyOwnBody(c);
    c->attached_ = nullptr;
    c->body_ = nullptr;
    c->world_ = nullptr;
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
    // A release that comes later then finds no pressed collider and sends nothing.
    if (pressed_.get() == c) pressed_.reset();
}

// Unlike a collider, a body gets its Box2D counterpart at once, so that velocities and impulses
// have something to act on before the next step.
void PhysicsWorld::Register(Rigidbody2D* rb) {
    if (rb->world_) return;
    rb->world_ = this;
    bodies_.push_back(rb);
    Frame f = FrameOf(rb->transform());
    b2BodyDef bd;
    bd.position = f.pos;
    bd.angle = f.angle;
    bd.linearVelocity.Set(rb->velocity_.x, rb->velocity_.y);
    bd.angularVelocity = rb->angularVelocity_;
    bd.userData.pointer = reinterpret_cast<uintptr_t>(rb);
    rb->body_ = world_.CreateBody(&bd);
    rb->ApplySettings();
    // Records the placement the body was created with, so that the next sync doesn't take it for a
    // move.
    rb->syncedPos_ = f.pos;
    rb->syncedAngle_ = f.angle;
    rb->syncedRotation_ = rb->transform()->rotation();
    rb->syncedVersion_ = rb->transform()->version();
    // Mass before any shape is built, so that an impulse given at once counts it.
    rb->UpdateMass();
    // Marked again because the colliders join only at the next sync, and the mass has to be worked
    // out anew with them.
    rb->massDirty_ = true;
    // Colliders on or below this object may now have a nearer body, so all of them look again at
    // the next sync.
    attachDirty_ = true;
}

void PhysicsWorld::Unregister(Rigidbody2D* rb) {
    if (rb->world_ != this) return;
    if (rb->body_) {
        b2Vec2 v = rb->body_->GetLinearVelocity();
        // The motion is saved so that a later Register can start the new b2Body with it.
        rb->velocity_ = {v.x, v.y};
        rb->angularVelocity_ = rb->body_->GetAngularVelocity();
        // Colliders were dropped by the body; whatever is left goes with it.
        for (Collider2D* c : rb->colliders_) {
            // The fixture pointers are only dropped here, because DestroyBody below frees the
            // fixtures themselves.
            c->fixtures_.clear();
            c->body_ = nullptr;
            c->attached_ = nullptr;
            c->needsAttach_ = true;
        }
        rb->colliders_.clear();
        world_.DestroyBody(rb->body_);
        rb->body_ = nullptr;
    }
    rb->world_ = nullptr;
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), rb), bodies_.end());
    attachDirty_ = true;
}

// ---------------------------------------------------------------- syncing

void PhysicsWorld::SyncTransforms() {
    // A nested call returns at once, so the loops below are never entered while they are already
    // running.
    if (syncing_) return;
    syncing_ = true;
    if (attachDirty_) {
        for (Collider2D* c : colliders_) c->needsAttach_ = true;
        attachDirty_ = false;
    }
    // Bodies come before colliders, because a collider's relative placement is measured against
    // its body's current transform.
    for (Rigidbody2D* rb : bodies_) {
        Transform* t = rb->transform();
        if (!rb->body_ || rb->syncedVersion_ == t->version()) continue;
        Frame f = FrameOf(t);
        // A new version alone is no move: a change of only z or scale leaves the Box2D body and
        // its sleep state untouched.
        if ((f.pos - rb->syncedPos_).LengthSquared() > kPlacementEps * kPlacementEps ||
            std::fabs(WrapAngle(f.angle - rb->syncedAngle_)) > kPlacementEps) {
            // Moved by script or by a tween: the body is put there.
            rb->body_->SetTransform(f.pos, f.angle);
            // SetTransform doesn't wake a sleeping body, which would otherwise hang in its new
            // place without falling.
            if (rb->type_ != RigidbodyType2D::Static) rb->body_->SetAwake(true);
        }
        rb->syncedPos_ = f.pos;
        rb->syncedAngle_ = f.angle;
        rb->syncedRotation_ = t->rotation();
        rb->syncedVersion_ = t->version();
    }
    // Held as Refs, since the exit callbacks at the end may destroy colliders that are still
    // waiting in this list.
    std::vector<Ref<Collider2D>> wentOut;
    for (Collider2D* c : colliders_) SyncCollider(c, wentOut);
    for (Rigidbody2D* rb : bodies_)
        if (rb->massDirty_) rb->UpdateMass();
    // Cleared before the exits are sent, so that a query made from a callback can sync again.
    syncing_ = false;
    // Colliders that lost their body (it went out of the simulation) end their
    // contacts now, outside the loop above, since the exits run game code.
    for (auto& r : wentOut)
        if (Collider2D* c = r.get(); c && !c->body_) EndPairsOf(c);
}

// Works in three stages: settle which body the collider belongs to, work out its placement
// relative to that body, and rebuild the fixtures only when shape, scale or relative placement has
// changed.
void PhysicsWorld::SyncCollider(Collider2D* c, std::vector<Ref<Collider2D>>& wentOut) {
    Transform* t = c->transform();
    if (c->syncedVersion_ == t->version() && !c->needsAttach_ && !c->shapeDirty_) return;
    if (c->needsAttach_ || c->syncedVersion_ != t->version()) {
        // The nearest body on the object or above it; a body that is switched off
        // or not simulated takes its colliders out of the world with it.
        Rigidbody2D* rb = NearestBody(c);
        bool out = rb && !rb->body_;
        Rigidbody2D* want = out ? nullptr : rb;
        // The collider is already right in one of three cases: no body while it is out, the wanted
        // Rigidbody2D's current b2Body, or its own static body when there is nothing above it.
        // Comparing body_ as well catches a Rigidbody2D that has been given a new b2Body since.
        bool same = out ? c->body_ == nullptr
                        : (want ? c->attached_ == want && c->body_ == want->body_
                                : !c->attached_ && c->ownBody_ && c->body_ == c->ownBody_);
        if (!same) {
            // Read before the teardown below clears body_; a collider that was not in the world
            // has no contacts to end here.
            bool wasIn = c->body_ != nullptr;
            if (out) {
                DestroyFixtures(c);
                if (Rigidbody2D* old = c->attached_) {
                    old->colliders_.erase(std::remove(old->colliders_.begin(), old->colliders_.end(), c),
                                          old->colliders_.end());
                    old->massDirty_ = true;
                    c->attached_ = nullptr;
                }
                DestroyOwnBody(c);
                c->body_ = nullptr;
                if (wasIn) wentOut.push_back(Ref<Collider2D>(c));
            } else {
                Rehome(c, want);
            }
        }
        c->needsAttach_ = false;
    }
    Frame f = FrameOf(t);
    c->z_ = f.z;
    c->syncedVersion_ = t->version();
    // A collider that is out stops here. Its fixtures are built once Rehome gives it a body and
    // marks the shape dirty.
    if (!c->body_) return;
    // Fixtures live in body space. With the body at (10, 0) turned by 90 degrees and the collider
    // at (10, 2), the offset (0, 2) turns back into rel = (2, 0). On its own static body both
    // values stay zero, because that body itself is moved to the collider's place.
    b2Vec2 rel(0, 0);
    float relA = 0;
    if (c->attached_) {
        const b2Transform& bx = c->body_->GetTransform();
        rel = b2MulT(bx, f.pos);
        relA = WrapAngle(f.angle - c->body_->GetAngle());
    } else {
        b2Vec2 p = c->body_->GetPosition();
        if ((p - f.pos).LengthSquared() > kPlacementEps * kPlacementEps ||
            std::fabs(WrapAngle(f.angle - c->body_->GetAngle())) > kPlacementEps)
            c->body_->SetTransform(f.pos, f.angle);
    }
    // The scale tolerance is relative, the other two are absolute: a scale built at 2 may drift by
    // 0.0002 before a rebuild. The comparison is with the values last built, not last seen, so
    // slow drift adds up and is caught in the end.
    if (c->shapeDirty_ || std::fabs(f.scale.x - c->builtScale_.x) > kShapeEps * std::fabs(c->builtScale_.x) ||
        std::fabs(f.scale.y - c->builtScale_.y) > kShapeEps * std::fabs(c->builtScale_.y) ||
        (rel - c->relPos_).LengthSquared() > kShapeEps * kShapeEps ||
        std::fabs(WrapAngle(relA - c->relAngle_)) > kShapeEps) {
        c->builtScale_ = f.scale;
        c->relPos_ = rel;
        c->relAngle_ = relA;
        RebuildFixtures(c);
    }
}

// Moves the collider onto rb, or onto a static body of its own when rb is null. It leaves the
// collider without fixtures and with the shape marked dirty; SyncCollider builds them right
// afterwards.
void PhysicsWorld::Rehome(Collider2D* c, Rigidbody2D* rb) {
    DestroyFixtures(c);
    if (Rigidbody2D* old = c->attached_) {
        old->colliders_.erase(std::remove(old->colliders_.begin(), old->colliders_.end(), c), old->colliders_.end());
        old->massDirty_ = true;
        c->attached_ = nullptr;
    }
    if (rb) {
        DestroyOwnBody(c);
        c->attached_ = rb;
        // Kept in creation order, so that mass and write-back walk them alike every run.
        auto it = std::upper_bound(rb->colliders_.begin(), rb->colliders_.end(), c,
                                   [](Collider2D* a, Collider2D* b) { return a->serial_ < b->serial_; });
        rb->colliders_.insert(it, c);
        rb->massDirty_ = true;
        c->body_ = rb->body_;
    } else {
        if (!c->ownBody_) {
            Frame f = FrameOf(c->transform());
            b2BodyDef bd;
            bd.type = b2_staticBody;
            bd.position = f.pos;
            bd.angle = f.angle;
            // User data here points to a Collider2D, while a body made for a Rigidbody2D points to
            // that instead. Code reading a body's user data must know which kind it has; a
            // fixture's user data is a Collider2D in both cases.
            bd.userData.pointer = reinterpret_cast<uintptr_t>(c);
            c->ownBody_ = world_.CreateBody(&bd);
        }
        c->body_ = c->ownBody_;
    }
    c->shapeDirty_ = true;
}

// When the collider lives on this body its fixtures are removed first, since DestroyBody would
// free them and leave dangling pointers in fixtures_.
void PhysicsWorld::DestroyOwnBody(Collider2D* c) {
    if (!c->ownBody_) return;
    if (c->body_ == c->ownBody_) {
        DestroyFixtures(c);
        c->body_ = nullptr;
    }
    world_.DestroyBody(c->ownBody_);
    c->ownBody_ = nullptr;
}

void PhysicsWorld::DestroyFixtures(Collider2D* c) {
    for (b2Fixture* f : c->fixtures_) f->GetBody()->DestroyFixture(f);
    c->fixtures_.clear();
    // The exact pieces go along with the fixtures, so that a query can't hit a shape that is no
    // longer in the world.
    c->pieces_.clear();
    if (c->attached_) c->attached_->massDirty_ = true;
    // Makes the next sync rebuild the shape. RebuildFixtures calls this first and clears the flag
    // at its own end.
    c->shapeDirty_ = true;
}

// Builds the pieces at the collider's scale and moves them into body space. Each is kept twice: as
// an exact piece for queries and triggers, and as fixtures for the solver and the broad phase.
// Needs a body, and builtScale_, relPos_ and relAngle_ already set.
void PhysicsWorld::RebuildFixtures(Collider2D* c) {
    DestroyFixtures(c);
    std::vector<physics::ShapePiece> local;
    c->BuildPieces(c->builtScale_, local);
    b2Transform xf(c->relPos_, b2Rot(c->relAngle_));
    for (const physics::ShapePiece& p : local) {
        physics::ShapePiece bp = physics::TransformPiece(p, xf);
        c->pieces_.push_back(bp);
        physics::B2Shapes shapes;
        physics::MakeB2Shapes(bp, shapes);  // none for a shape without area: it takes no part
        for (int i = 0; i < shapes.count; ++i) {
            b2FixtureDef fd;
            fd.shape = shapes.shapes[i];
            fd.density = 1.0f;
            fd.friction = kFriction;
            fd.restitution = 0.0f;
            // A sensor never pushes anything; its enter, stay and exit events come from
            // UpdateTriggers.
            fd.isSensor = c->isTrigger_;
            fd.userData.pointer = reinterpret_cast<uintptr_t>(c);
            c->fixtures_.push_back(c->body_->CreateFixture(&fd));
        }
    }
    if (c->attached_) c->attached_->massDirty_ = true;
    c->shapeDirty_ = false;
}

void PhysicsWorld::WriteBack() {
    for (Rigidbody2D* rb : bodies_) {
        b2Body* b = rb->body_;
        // The solver moves neither static nor sleeping bodies, so their transforms are left alone.
        if (!b || b->GetType() == b2_staticBody || !b->IsAwake()) continue;
        b2Vec2 pos = b->GetPosition();
        float angle = b->GetAngle();
        if (pos == rb->syncedPos_ && angle == rb->syncedAngle_) continue;
        Transform* t = rb->transform();
        // Colliders that were in step with the body stay so: they moved with it.
        std::vector<Collider2D*> clean;
        // Collected before the transform is written, because the write changes the versions
        // compared here. A collider that is already out of step is left out, so the next sync
        // still handles it.
        for (Collider2D* c : rb->colliders_)
            if (c->syncedVersion_ == c->transform()->version()) clean.push_back(c);
        Vector3 cur = t->position();
        // Box2D knows no depth, so the object's own z is kept.
        t->position({pos.x, pos.y, cur.z});
        // Only the turn since the last sync is applied, about z and on top of the stored rotation,
        // so a tilt about x or y survives. Going from 0.5 to 0.6 radians adds about 5.73 degrees.
        if (angle != rb->syncedAngle_)
            t->rotation(Quaternion::AngleAxis((angle - rb->syncedAngle_) * Mathf::Rad2Deg, Vector3::forward()) *
                        rb->syncedRotation_);
        rb->syncedPos_ = pos;
        rb->syncedAngle_ = angle;
        rb->syncedRotation_ = t->rotation();
        (void)t->localToWorldMatrix();
        // Taken after both writes, so that the next sync doesn't mistake this update for a move
        // made by a script.
        rb->syncedVersion_ = t->version();
        for (Collider2D* c : clean) {
            (void)c->transform()->localToWorldMatrix();
            // The colliders' placement relative to the body hasn't changed, so marking them as
            // synced spares them a needless pass.
            c->syncedVersion_ = c->transform()->version();
        }
    }
}

void PhysicsWorld::Step(float dt) {
    if (colliders_.empty() && bodies_.empty()) return;
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // steps.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    // The order matters: script moves must reach the bodies before the solver runs, and the
    // transforms must be written back before the trigger callbacks let game code read them.
    SyncTransforms();
    world_.Step(dt, velocityIterations, positionIterations);
    WriteBack();
    UpdateTriggers();
}

// ---------------------------------------------------------------- triggers

void PhysicsWorld::UpdateTriggers() {
    // The set of touching pairs is built afresh every step and compared with the last one: a pair
    // only in the old set exits, one only in the new set enters, and one in both stays. A new pair
    // therefore gets Enter in its first step and Stay from the next one on.
    std::map<Key, Pair> now;
    std::vector<physics::ShapePiece> tp, op;
    for (Collider2D* t : colliders_) {
        if (!t->body_ || !t->isTrigger_) continue;
        WorldPieces(t, tp);
        // Also keeps BoxOf from being given an empty list.
        if (tp.empty()) continue;
        bool tMoves = HasMovingBody(t);
        for (Collider2D* o : Candidates(BoxOf(tp))) {
            if (o == t || !o->body_ || o->body_ == t->body_) continue;
            // Contacts need a body on one side at least: two static colliders never meet.
            if (!tMoves && !HasMovingBody(o)) continue;
            // The lower serial comes first, so a pair has one key whichever side finds it: 7
            // meeting 3 and 3 meeting 7 both give {3, 7}. Two overlapping triggers find each other
            // twice, and the second find is skipped below.
            Key k = t->serial_ < o->serial_ ? Key{t->serial_, o->serial_} : Key{o->serial_, t->serial_};
            if (now.count(k)) continue;
            WorldPieces(o, op);
            bool touch = false;
            for (const auto& a : tp) {
                for (const auto& b : op)
                    if (physics::PiecesOverlap(a, b)) {
                        touch = true;
                        break;
                    }
                if (touch) break;
            }
            if (!touch) continue;
            // The older collider becomes side a and so hears the event first.
            Collider2D* older = t->serial_ < o->serial_ ? t : o;
            Collider2D* newer = older == t ? o : t;
            now.emplace(k, Pair{Ref<Collider2D>(older), Ref<Collider2D>(newer)});
        }
    }
    struct Pending {
        Event e;
        Key k;
        Pair p;
    };
    // Events are queued as copies because callbacks may change triggers_ while they are sent.
    // Exits are queued ahead of enters and stays.
    std::vector<Pending> events;
    for (auto& [k, p] : triggers_)
        if (!now.count(k)) events.push_back({Event::Exit, k, p});
    for (auto& [k, p] : now) {
        auto old = triggers_.find(k);
        if (old == triggers_.end()) {
            events.push_back({Event::Enter, k, p});
        } else {
            // Carried over so that the exit, whenever it comes, reaches just those sides that were
            // told of the enter.
            p.heardA = old->second.heardA;
            p.heardB = old->second.heardB;
            events.push_back({Event::Stay, k, p});
        }
    }
    // The new set is in place before any callback runs, so a pair ended by game code is removed
    // from the current set.
    triggers_.swap(now);
    // Callbacks may disable or destroy colliders: a pair ended meanwhile (its exit
    // already sent) gets nothing more.
    for (auto& ev : events) {
        if (ev.e != Event::Exit && !triggers_.count(ev.k)) continue;
        DeliverPair(ev.e, ev.k, ev.p);
    }
}

// Pairs are taken out of triggers_ before any exit is sent. A callback can then change the map
// without upsetting this loop, and events still queued for these pairs are dropped by their
// lookups.
void PhysicsWorld::EndPairsOf(Collider2D* c) {
    std::vector<std::pair<Key, Pair>> ended;
    for (auto it = triggers_.begin(); it != triggers_.end();) {
        if (it->first.first == c->serial_ || it->first.second == c->serial_) {
            ended.emplace_back(it->first, it->second);
            it = triggers_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& [k, p] : ended) DeliverPair(Event::Exit, k, p);
}

void PhysicsWorld::DeliverPair(Event e, const Key& k, Pair p) {
    // Each side hears the pair in turn; a side's callback may end the pair (its
    // exit is then sent at once) or destroy either collider.
    for (int side = 0; side < 2; ++side) {
        Collider2D* self = (side == 0 ? p.a : p.b).get();
        Collider2D* other = (side == 0 ? p.b : p.a).get();
        if (!self || !other) return;
        // An exit relies on the flags in its own copy, since the pair has already left triggers_
        // by now.
        if (e == Event::Exit) {
            if (side == 0 ? p.heardA : p.heardB) Deliver(e, self, other);
            continue;
        }
        // Looked up again for each side, because the first side's callback may have ended the
        // pair.
        auto it = triggers_.find(k);
        if (it == triggers_.end()) return;
        // Set in the live entry before the callback runs. If side a ends the pair inside its own
        // enter, the exit goes to a alone, and b hears neither event.
        if (e == Event::Enter) (side == 0 ? it->second.heardA : it->second.heardB) = true;
        Deliver(e, self, other);
    }
}

void PhysicsWorld::Deliver(Event e, Collider2D* self, Collider2D* other) {
    if (shuttingDown_) return;
    // The collider's object, and its body's object when that is another one. Every
    // behaviour there hears it, switched off or not, as with messages.
    GameObject* objs[2] = {self->gameObject(), self->attached_ ? self->attached_->gameObject() : nullptr};
    if (objs[1] == objs[0]) objs[1] = nullptr;
    Ref<Collider2D> otherRef(other);
    for (GameObject* go : objs) {
        // Inactive and dying objects hear nothing, exits included.
        if (!go || !go->activeInHierarchy() || Dying(go)) continue;
        // A copy of the list, since a callback may add or remove components on this very object.
        std::vector<Ref<Component>> comps;
        for (Component* comp : go->components())
            if (ComponentCast<Behaviour>(comp)) comps.push_back(Ref<Component>(comp));
        for (auto& r : comps) {
            auto* beh = static_cast<Behaviour*>(r.get());
            if (!beh || beh->IsMarkedForDestroy()) continue;
            // Checked before each call: once a callback has destroyed the other collider, the
            // remaining behaviours are not called.
            Collider2D* o = otherRef.get();
            if (!o) return;
            switch (e) {
                case Event::Enter: Engine::Guard("OnTriggerEnter2D", [&] { beh->OnTriggerEnter2D(o); }); break;
                case Event::Stay: Engine::Guard("OnTriggerStay2D", [&] { beh->OnTriggerStay2D(o); }); break;
                case Event::Exit: Engine::Guard("OnTriggerExit2D", [&] { beh->OnTriggerExit2D(o); }); break;
            }
        }
    }
}

// ---------------------------------------------------------------- queries

std::vector<Collider2D*> PhysicsWorld::Candidates(const b2AABB& box) {
    // Box2D's broad phase works on slightly enlarged boxes, so a candidate need not touch the area
    // asked for; callers still run the exact test. The order is that of the tree, which is why
    // results are sorted afterwards.
    CollectFixtures cb;
    world_.QueryAABB(&cb, box);
    // Each query takes a new stamp and leaves it on the colliders it has seen, which drops repeats
    // without a separate set.
    ++queryStamp_;
    std::vector<Collider2D*> out;
    for (b2Fixture* f : cb.found) {
        auto* c = reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
        if (!c || c->queryMark_ == queryStamp_) continue;
        c->queryMark_ = queryStamp_;
        out.push_back(c);
    }
    return out;
}

void PhysicsWorld::WorldPieces(const Collider2D* c, std::vector<physics::ShapePiece>& out) const {
    out.clear();
    if (!c->body_) return;
    const b2Transform& xf = c->body_->GetTransform();
    for (const auto& p : c->pieces_) out.push_back(physics::TransformPiece(p, xf));
}

// The filter shared by the queries; trigger pairs are found without it, so layers and
// queriesHitTriggers don't affect them.
bool PhysicsWorld::Accepts(const Collider2D* c, const Filter& f) const {
    if (!c->body_) return false;
    GameObject* go = c->gameObject();
    if (!go || !go->activeInHierarchy()) return false;
    int layer = go->layer();
    // A layer is one bit of the mask: layer 5 passes when the bit worth 32 is set. The range check
    // comes first because shifting by a negative amount or by 32 and more is undefined.
    if (layer < 0 || layer > 31 || ((static_cast<uint32_t>(f.layerMask) >> layer) & 1u) == 0) return false;
    // Stated positively so that a depth of NaN is refused.
    if (!(c->z_ >= f.minDepth && c->z_ <= f.maxDepth)) return false;
    if (c->isTrigger_ && !queriesHitTriggers) return false;
    return true;
}

bool PhysicsWorld::ColliderContains(const Collider2D* c, b2Vec2 p) const {
    if (!c->body_) return false;
    // The point is brought into body space once, instead of moving every piece into the world.
    b2Vec2 local = b2MulT(c->body_->GetTransform(), p);
    for (const auto& piece : c->pieces_)
        if (physics::PieceContains(piece, local)) return true;
    return false;
}

// Lowest z first; the serial settles ties, so equal depths give the same order every time.
void PhysicsWorld::SortByDepth(std::vector<Collider2D*>& v) {
    std::sort(v.begin(), v.end(), [](const Collider2D* a, const Collider2D* b) {
        if (a->z_ != b->z_) return a->z_ < b->z_;
        return a->serial_ < b->serial_;
    });
}

std::vector<Collider2D*> PhysicsWorld::OverlapPoint(b2Vec2 p, const Filter& f) {
    SyncTransforms();
    std::vector<Collider2D*> out;
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return out;
    b2AABB box;
    // The broad phase wants a box, so the point gets a small margin; the exact test still uses p
    // itself.
    box.lowerBound = p - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = p + b2Vec2(1e-4f, 1e-4f);
    for (Collider2D* c : Candidates(box))
        if (Accepts(c, f) && ColliderContains(c, p)) out.push_back(c);
    SortByDepth(out);
    return out;
}

// The shape is expected in world space, like the pieces it is tested against.
std::vector<Collider2D*> PhysicsWorld::OverlapShape(const physics::ShapePiece& shape, const Filter& f) {
    SyncTransforms();
    std::vector<Collider2D*> out;
    b2Vec2 lo, hi;
    physics::PieceBounds(shape, lo, hi);
    if (!lo.IsValid() || !hi.IsValid()) return out;
    b2AABB box;
    box.lowerBound = lo;
    box.upperBound = hi;
    std::vector<physics::ShapePiece> wp;
    for (Collider2D* c : Candidates(box)) {
        if (!Accepts(c, f)) continue;
        WorldPieces(c, wp);
        for (const auto& p : wp)
            if (physics::PiecesOverlap(shape, p)) {
                out.push_back(c);
                break;
            }
    }
    SortByDepth(out);
    return out;
}

std::vector<PhysicsWorld::Hit> PhysicsWorld::RayCast(b2Vec2 a, b2Vec2 b, const Filter& f) {
    std::vector<Hit> out;
    if (!a.IsValid() || !b.IsValid()) return out;
    // A ray without length has no direction, so it becomes a point query: hits get fraction 0 and
    // a zero normal, and come ordered by depth.
    if ((b - a).LengthSquared() <= 0) {
        for (Collider2D* c : OverlapPoint(a, f)) out.push_back({c, a, b2Vec2(0, 0), 0});
        return out;
    }
    SyncTransforms();
    b2AABB box;
    box.lowerBound = b2Min(a, b);
    box.upperBound = b2Max(a, b);
    std::vector<physics::ShapePiece> wp;
    for (Collider2D* c : Candidates(box)) {
        if (!Accepts(c, f)) continue;
        WorldPieces(c, wp);
        // Starts at 2, outside the valid 0..1, so a collider none of whose pieces is hit is
        // recognised below by a fraction above 1.
        Hit best{c, b2Vec2(0, 0), b2Vec2(0, 0), 2.0f};
        for (const auto& p : wp) {
            float frac;
            b2Vec2 n;
            // Keeps the nearest piece only, so a collider made of many pieces yields a single hit.
            if (physics::PieceRayCast(p, a, b, frac, n) && frac < best.fraction) {
                best.fraction = frac;
                best.normal = n;
            }
        }
        if (best.fraction > 1.0f) continue;
        // For a ray from (0, 0) to (10, 0), a fraction of 0.25 puts the point at (2.5, 0).
        best.point = a + best.fraction * (b - a);
        out.push_back(best);
    }
    std::sort(out.begin(), out.end(), [](const Hit& x, const Hit& y) {
        if (x.fraction != y.fraction) return x.fraction < y.fraction;
        if (x.collider->z_ != y.collider->z_) return x.collider->z_ < y.collider->z_;
        return x.collider->serial_ < y.collider->serial_;
    });
    return out;
}

// Meets each collider in the plane of its own z and tests the point found there. Hits carry the
// ray parameter t in fraction, so here it runs up to distance and not to 1.
std::vector<PhysicsWorld::Hit> PhysicsWorld::RayIntersection(const Ray& ray, float distance, int layerMask) {
    SyncTransforms();
    std::vector<Hit> out;
    Vector3 o = ray.origin, d = ray.direction;
    // A ray almost parallel to the xy plane meets no collider's plane at a usable distance, and
    // the division by d.z below would blow up.
    if (!std::isfinite(o.x) || !std::isfinite(o.y) || !std::isfinite(o.z) || std::fabs(d.z) < 1e-6f) return out;
    if (!(distance >= 0)) return out;
    Filter f;
    f.layerMask = layerMask;
    // Looking straight along z, every plane is met above one point: the broad
    // phase narrows the search; otherwise every collider is tried.
    std::vector<Collider2D*> pool;
    if (std::fabs(d.x) < 1e-6f && std::fabs(d.y) < 1e-6f) {
        b2AABB box;
        box.lowerBound.Set(o.x - 1e-4f, o.y - 1e-4f);
        box.upperBound.Set(o.x + 1e-4f, o.y + 1e-4f);
        pool = Candidates(box);
    } else {
        pool = colliders_;
    }
    for (Collider2D* c : pool) {
        if (!Accepts(c, f)) continue;
        // Solves o.z + t * d.z = z: from z = -10 along +z, a collider at z = 2 is met at t = 12. A
        // negative t lies behind the origin. t is a true distance only when the direction has unit
        // length.
        float t = (c->z_ - o.z) / d.z;
        if (t < 0 || t > distance) continue;
        b2Vec2 p(o.x + d.x * t, o.y + d.y * t);
        if (ColliderContains(c, p)) out.push_back({c, p, b2Vec2(0, 0), t});
    }
    std::sort(out.begin(), out.end(), [](const Hit& x, const Hit& y) {
        if (x.fraction != y.fraction) return x.fraction < y.fraction;
        return x.collider->serial_ < y.collider->serial_;
    });
    return out;
}

// ---------------------------------------------------------------- presses

Collider2D* PhysicsWorld::TopUnderPointer() {
    Vector3 mouse = Input::mousePosition();
    std::vector<Camera*> cams = Camera::allCameras();
    // The camera drawn last (highest depth) is the one on top.
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth > b->depth; });
    for (Camera* cam : cams) {
        // Cameras that draw into a texture are not on screen, and the others count only where
        // their viewport holds the pointer.
        if (cam->targetTexture() || !cam->pixelRect().Contains(Vector2{mouse.x, mouse.y})) continue;
        std::vector<Hit> hits = RayIntersection(cam->ScreenPointToRay(mouse), cam->farClipPlane,
                                                cam->cullingMask & Physics2D::DefaultRaycastLayers);
        // The first camera with a hit decides; one without any lets the pointer through to the
        // camera below it.
        if (!hits.empty()) return hits.front().collider;
    }
    return nullptr;
}

// Reaches the collider's own object only, not that of its attached body as trigger events do. The
// components are held as Refs so that one destroyed by an earlier callback is skipped.
void PhysicsWorld::SendToObject(Collider2D* c, void (Behaviour::*fn)()) {
    GameObject* go = c->gameObject();
    if (!go || !go->activeInHierarchy()) return;
    std::vector<Ref<Component>> comps;
    for (Component* comp : go->components())
        if (ComponentCast<Behaviour>(comp)) comps.push_back(Ref<Component>(comp));
    for (auto& r : comps)
        if (auto* b = static_cast<Behaviour*>(r.get()))
            Engine::Guard("collider press", [&] { (b->*fn)(); });
}

void PhysicsWorld::HandlePointer() {
    if (Input::GetMouseButtonDown(0)) {
        // A press on empty space stores null, so the drags and the release that follow go nowhere.
        pressed_ = Ref<Collider2D>(TopUnderPointer());
        if (Collider2D* c = pressed_.get()) SendToObject(c, &Behaviour::OnMouseDown);
    } else if (Input::GetMouseButtonUp(0)) {
        Collider2D* c = pressed_.get();
        // Cleared before the callbacks, so the press is already over by the time game code runs.
        pressed_.reset();
        if (!c) return;
        // The release goes to the pressed collider wherever the pointer is; it
        // is also a click when the pointer is still over that collider.
        Ref<Collider2D> keep(c);
        // The click is sent before the plain release, and since its callback may destroy the
        // collider, the release asks the Ref again.
        if (TopUnderPointer() == c) SendToObject(c, &Behaviour::OnMouseUpAsButton);
        if (Collider2D* k = keep.get()) SendToObject(k, &Behaviour::OnMouseUp);
    } else if (Input::GetMouseButton(0)) {
        // Sent every frame while the button is held, whether or not the pointer moves or is still
        // over the collider.
        if (Collider2D* c = pressed_.get()) SendToObject(c, &Behaviour::OnMouseDrag);
    }
}

}  // namespace engine
