/*
 * Drops small capsules into an open box and checks that the physics simulation lets them settle.
 * One scene scatters sixty above the floor, the other starts three on a single point. Both create
 * the harness first, then the box and the pieces, and run simulated seconds before reading
 * positions and speeds.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestKit.h"
#include "engine/testing/Harness.h"

using namespace engine;
using namespace physics_kit;

namespace {

GameObject* Capsule(const std::string& name, Vector3 pos, float angle) {
    GameObject* go = GameObject::Create(name);
    go->transform()->position(pos);
    go->transform()->localEulerAngles({0, 0, angle});
    go->AddComponent<CapsuleCollider2D>()->size({0.12f, 0.36f});
    go->AddComponent<Rigidbody2D>();
    return go;
}

// An open box: floor from x -1.5 to 1.5 at y 0, walls 3 high.
void OpenBox() {
    Box("floor", {0, -0.1f, 0}, {3.4f, 0.2f});
    Box("wallL", {-1.6f, 1.5f, 0}, {0.2f, 3.4f});
    Box("wallR", {1.6f, 1.5f, 0}, {0.2f, 3.4f});
}

}  // namespace

TEST(CapsulePileTest, SixtySmallCapsulesComeToRestInsideTheBox) {
    engine::testing::Harness h;
    OpenBox();
    std::vector<GameObject*> pieces;
    // Columns 0.4 apart and rows 0.45 apart keep capsules 0.36 long from touching at the start,
    // whatever their angle. Piece 59 lands in column 3, row 8: x 0, y 5.6.
    for (int i = 0; i < 60; ++i) {
        float x = -1.2f + 0.4f * static_cast<float>(i % 7);
        float y = 2.0f + 0.45f * static_cast<float>(i / 7);
        pieces.push_back(Capsule("c" + std::to_string(i), {x, y, 0}, 37.0f * static_cast<float>(i)));
    }
    h.RunFor(3.0f);
    std::vector<Vector3> at3;
    for (GameObject* p : pieces) at3.push_back(p->transform()->position());
    // The extra half second exposes slow creep: 0.03 per second passes the speed bound below, but
    // covers 0.015 and so counts as moving.
    h.RunFor(0.5f);
    int moving = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        Vector3 p = pieces[i]->transform()->position();
        SCOPED_TRACE(pieces[i]->name());
        // Inside the box: nothing tunnelled through the floor or a wall.
        EXPECT_GT(p.y, 0.0f);
        EXPECT_GT(p.x, -1.5f);
        EXPECT_LT(p.x, 1.5f);
        // At rest: no drift and no jitter after three seconds.
        if ((p - at3[i]).magnitude() > 0.01f) ++moving;
        EXPECT_LT(pieces[i]->GetComponent<Rigidbody2D>()->velocity().magnitude(), 0.05f);
    }
    EXPECT_EQ(moving, 0);
}

TEST(CapsulePileTest, CapsulesSpawnedOnOnePointSeparate) {
    engine::testing::Harness h;
    OpenBox();
    GameObject* c[3];
    // Equal centres and angles leave no offset to say which way to push the pieces apart.
    for (int i = 0; i < 3; ++i) c[i] = Capsule("c" + std::to_string(i), {0, 1, 0}, 90);
    h.RunFor(2.0f);
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j) {
            SCOPED_TRACE(std::to_string(i) + " and " + std::to_string(j));
            Vector3 d = c[i]->transform()->position() - c[j]->transform()->position();
            // Capsules 0.12 thick no longer overlap.
            EXPECT_GT(d.magnitude(), 0.1f);
        }
    for (int i = 0; i < 3; ++i) EXPECT_LT(c[i]->GetComponent<Rigidbody2D>()->velocity().magnitude(), 0.05f);
}
