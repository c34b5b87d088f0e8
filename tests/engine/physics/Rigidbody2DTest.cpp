/*
 * Checks how rigid bodies move: free fall and landing, the body types, forces, leaving and
 * rejoining the simulation, child colliders and scripted moves. Each test builds a small scene,
 * advances it through the Harness or Physics2D::Simulate, and compares the transforms and
 * velocities with values worked out by hand. Point queries are read next to the transform in
 * several places, so a collider left behind by its body shows up as a mismatch. The Harness is
 * constructed first in each test, ahead of the objects and of settings such as gravity and the
 * fixed step.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestKit.h"
#include "engine/testing/Harness.h"
#include "engine/time/Time.h"

using namespace engine;
using namespace physics_kit;

namespace {

// Half a unit on each side, so a crate at rest has its centre 0.25 above the surface under it.
GameObject* Crate(const std::string& name, Vector3 pos, RigidbodyType2D type = RigidbodyType2D::Dynamic) {
    GameObject* go = Box(name, pos, {0.5f, 0.5f});
    go->AddComponent<Rigidbody2D>()->bodyType(type);
    return go;
}

float Y(GameObject* go) { return go->transform()->position().y; }

}  // namespace

TEST(Rigidbody2DTest, FallsFasterUnderGravityScaleAndRestsOnAStaticFloor) {
    engine::testing::Harness h;
    Box("floor", {0, 0, 0}, {20, 1});  // top at y 0.5
    GameObject* heavy = Crate("heavy", {-2, 30, 0});
    heavy->GetComponent<Rigidbody2D>()->gravityScale(4);
    GameObject* light = Crate("light", {2, 30, 0});
    h.RunFor(0.5f);
    float fellHeavy = 30 - Y(heavy), fellLight = 30 - Y(light);
    // Distance is g * t * t / 2, here 9.81 * 0.25 / 2 = 1.23. Stepped integration does not hit the
    // closed form exactly, hence the wide tolerance.
    EXPECT_NEAR(fellLight, 0.5f * 9.81f * 0.25f, 0.15f);
    // Distance grows in proportion to acceleration, so a gravity scale of 4 gives about 4.9
    // against 1.23. Both crates must still be in the air here.
    EXPECT_NEAR(fellHeavy / fellLight, 4.0f, 0.05f);
    EXPECT_NEAR(heavy->GetComponent<Rigidbody2D>()->velocity().y, -4 * 9.81f * 0.5f, 0.5f);
    // It lands on the floor without passing through, and stays there.
    h.RunFor(2.5f);
    // Floor top plus half a crate. The heavy crate lands after about 1.2 s at nearly 48 units per
    // second, so a single step can carry it most of the way through the one-unit floor.
    EXPECT_NEAR(Y(heavy), 0.5f + 0.25f, 0.03f);
    EXPECT_NEAR(heavy->GetComponent<Rigidbody2D>()->velocity().magnitude(), 0.0f, 0.05f);
    EXPECT_NEAR(heavy->transform()->position().x, -2.0f, 1e-3f);
    EXPECT_NEAR(heavy->transform()->eulerAngles().z, 0.0f, 0.5f);
    // The transform, the body and the queries agree.
    EXPECT_EQ(Physics2D::OverlapPoint({-2, Y(heavy)}), heavy->GetComponent<Collider2D>());
    EXPECT_NEAR(heavy->GetComponent<Rigidbody2D>()->position().y, Y(heavy), 1e-5f);
}

TEST(Rigidbody2DTest, KinematicBodiesHoldUntilSwitchedToDynamicAndBack) {
    engine::testing::Harness h;
    Time::fixedDeltaTime(1.0f / 60.0f);
    GameObject* piece = Crate("piece", {0, 10, 0}, RigidbodyType2D::Kinematic);
    auto* rb = piece->GetComponent<Rigidbody2D>();
    h.RunFor(1.0f);
    EXPECT_FLOAT_EQ(Y(piece), 10.0f);  // no gravity on a kinematic body
    rb->velocity({1, 0});
    h.RunFor(1.0f);
    EXPECT_NEAR(piece->transform()->position().x, 1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(Y(piece), 10.0f);
    rb->bodyType(RigidbodyType2D::Dynamic);
    // Clears the sideways velocity given above, so that the drop starts from rest. Half a second
    // then takes the piece down about 1.23, from 10 to below 9.
    rb->velocity({0, 0});
    h.RunFor(0.5f);
    EXPECT_LT(Y(piece), 9.0f);
    rb->bodyType(RigidbodyType2D::Kinematic);
    // Going back to kinematic must drop the falling speed: a kinematic body keeps moving at its
    // velocity, as the x check above shows, and would otherwise drift on.
    EXPECT_EQ(rb->velocity(), Vector2::zero());
    float held = Y(piece);
    h.RunFor(0.5f);
    EXPECT_FLOAT_EQ(Y(piece), held);
    // Scripted moves of a kinematic body carry it (and its queries) along.
    piece->transform()->position({5, 5, 0});
    h.Step(1);
    EXPECT_EQ(Physics2D::OverlapPoint({5, 5}), piece->GetComponent<Collider2D>());
    rb->bodyType(RigidbodyType2D::Static);
    rb->velocity({3, 0});  // a static body does not move
    h.RunFor(0.5f);
    EXPECT_NEAR(piece->transform()->position().x, 5.0f, 1e-4f);
}

TEST(Rigidbody2DTest, ForcesAndImpulsesChangeVelocityByTheirMass) {
    engine::testing::Harness h;
    Time::fixedDeltaTime(0.02f);
    // Without gravity, the velocities below come from the forces alone.
    Physics2D::gravity({0, 0});
    GameObject* a = Crate("a", {0, 0, 0});
    auto* rb = a->GetComponent<Rigidbody2D>();
    rb->mass(2);
    rb->AddForce({4, 0}, ForceMode2D::Impulse);
    // An impulse acts at once, with no step in between: 4 / 2 = 2.
    EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-4f);
    rb->velocity({0, 0});
    rb->AddForce({100, 0});  // over one step of 0.02 s: dv = F / m * dt
    // A plain force waits for the step: 100 / 2 * 0.02 = 1.
    Physics2D::Simulate(0.02f);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f);
    Physics2D::Simulate(0.02f);  // the force does not linger
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f);
    // Two steps at speed 1 cover 2 * 0.02 = 0.04.
    EXPECT_NEAR(a->transform()->position().x, 0.04f, 1e-4f);
    // The mass is the body's setting, not the shape's area.
    GameObject* big = Box("big", {10, 0, 0}, {4, 4});
    auto* rbBig = big->AddComponent<Rigidbody2D>();
    rbBig->AddForce({1, 0}, ForceMode2D::Impulse);
    // The box has an area of 16, yet an impulse of 1 gives a speed of 1, so the default mass is 1.
    EXPECT_NEAR(rbBig->velocity().x, 1.0f, 1e-4f);
}

TEST(Rigidbody2DTest, NotSimulatedBodiesStopAndLeaveTheWorld) {
    engine::testing::Harness h;
    GameObject* piece = Crate("piece", {0, 10, 0});
    auto* rb = piece->GetComponent<Rigidbody2D>();
    h.RunFor(0.3f);
    rb->simulated(false);
    float y = Y(piece);
    h.RunFor(0.5f);
    EXPECT_FLOAT_EQ(Y(piece), y);
    EXPECT_EQ(Physics2D::OverlapPoint({0, y}), nullptr);
    // Back on, it carries on falling with the velocity it had.
    rb->simulated(true);
    EXPECT_EQ(Physics2D::OverlapPoint({0, y}), piece->GetComponent<Collider2D>());
    // The 0.3 s of falling gave about -2.9, and no step has run since the body came back, so this
    // is the kept velocity.
    EXPECT_LT(rb->velocity().y, -2.0f);
    // Without its body, the collider is static and stays where it is.
    Object::DestroyImmediate(rb);
    y = Y(piece);
    h.RunFor(0.5f);
    EXPECT_FLOAT_EQ(Y(piece), y);
    EXPECT_EQ(Physics2D::OverlapPoint({0, y}), piece->GetComponent<Collider2D>());
}

TEST(Rigidbody2DTest, ChildCollidersMoveWithTheBodyAndShapeItsFall) {
    engine::testing::Harness h;
    Box("floor", {0, 0, 0}, {20, 1});
    GameObject* cart = GameObject::Create("cart");
    cart->transform()->position({0, 3, 0});
    cart->AddComponent<Rigidbody2D>();
    GameObject* wheelL = Circle("wheelL", {-1, 3, 0}, 0.25f);
    GameObject* wheelR = Circle("wheelR", {1, 3, 0}, 0.25f);
    // Parenting keeps the world position, so the wheels stay a metre either side of the cart and
    // level with it.
    wheelL->transform()->SetParent(cart->transform());
    wheelR->transform()->SetParent(cart->transform());
    h.RunFor(2.0f);
    // Two wheels a metre either side: the cart lands level on them.
    EXPECT_NEAR(Y(cart), 0.75f, 0.03f);
    EXPECT_NEAR(cart->transform()->eulerAngles().z, 0.0f, 0.5f);
    EXPECT_NEAR(Y(wheelR), 0.75f, 0.03f);
    // The wheels have no body of their own; their colliders belong to the nearest one above, on
    // the cart.
    EXPECT_EQ(wheelL->GetComponent<Collider2D>()->attachedRigidbody(), cart->GetComponent<Rigidbody2D>());
    EXPECT_EQ(Physics2D::OverlapPoint({1, 0.75f}), wheelR->GetComponent<Collider2D>());
}

TEST(Rigidbody2DTest, ScriptedMovesTeleportDynamicBodies) {
    engine::testing::Harness h;
    GameObject* piece = Crate("piece", {0, 10, 0});
    h.RunFor(0.5f);
    piece->transform()->position({4, 20, 0});
    piece->transform()->localEulerAngles({0, 0, 30});
    h.Step(1);
    EXPECT_NEAR(piece->transform()->position().x, 4.0f, 1e-3f);
    // One frame of gravity may already have acted on the new position, so the test allows a small
    // drop below 20.
    EXPECT_GT(Y(piece), 19.5f);
    EXPECT_NEAR(piece->transform()->eulerAngles().z, 30.0f, 0.5f);
    EXPECT_NEAR(piece->transform()->position().z, 0.0f, 1e-6f);
}
