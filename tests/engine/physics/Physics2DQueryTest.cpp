/*
 * Checks the 2D physics queries against small scenes with positions worked out by hand. Point,
 * circle, box and ray queries are tested for the order of their results, for layer and depth
 * filters, and for the exact outline of each collider shape. Later tests change, disable, destroy,
 * copy and load colliders and query again to see that the answers follow. Names turns a result
 * list into object names, so most expectations compare both the members and their order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestKit.h"
#include "engine/render/Camera.h"
#include "engine/io/SceneFile.h"
#include "engine/testing/Harness.h"
#include "tests/TestCamera.h"

using namespace engine;
using namespace physics_kit;
using Names_t = std::vector<std::string>;

namespace {

// Five squares over the origin at mixed depths and layers, created in name order.
struct Stack {
    GameObject *a, *b, *c, *d, *e;
    Stack() {
        // A, C and E share depth 0, so only their order of creation can rank them; B and D sit in
        // front and behind.
        a = Box("A", {0, 0, 0});
        b = Box("B", {0, 0, -1});
        c = Box("C", {0, 0, 0}, {1, 1}, 5);
        d = Box("D", {0, 0, 2});
        e = Box("E", {0, 0, 0}, {1, 1}, 2);  // Ignore Raycast
    }
};

}  // namespace

TEST(Physics2DQueryTest, ResultsComeNearestTheCameraFirstThenByCreation) {
    engine::testing::Harness h;
    Stack s;
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0.1f, 0.1f}, Physics2D::AllLayers)),
              (Names_t{"B", "A", "C", "E", "D"}));
    EXPECT_EQ(Physics2D::OverlapPoint({0.1f, 0.1f}, Physics2D::AllLayers)->gameObject()->name(), "B");
    // The circle's left edge is at x 0.4, inside the squares' edge at 0.5, so it touches the same
    // five.
    EXPECT_EQ(Names(Physics2D::OverlapCircleAll({0.9f, 0}, 0.5f, Physics2D::AllLayers)),
              (Names_t{"B", "A", "C", "E", "D"}));
    // Moving B behind the others changes the order at the next query.
    s.b->transform()->position({0, 0, 1});
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0, 0}, Physics2D::AllLayers)), (Names_t{"A", "C", "E", "B", "D"}));
}

TEST(Physics2DQueryTest, LayerMasksAndDepthRangesFilterEveryQuery) {
    engine::testing::Harness h;
    Stack s;
    // One table serves four kinds of query, so a filter that works for points but not for rays or
    // boxes shows up. The mask has one bit per layer: 1 is layer 0, which holds A, B and D.
    struct Case {
        int mask;
        float minZ, maxZ;
        Names_t want;
    } cases[] = {
        {Physics2D::DefaultRaycastLayers, -Physics2D::Infinity, Physics2D::Infinity, {"B", "A", "C", "D"}},
        {Physics2D::AllLayers, -0.5f, 0.5f, {"A", "C", "E"}},
        {1, -100, 100, {"B", "A", "D"}},
        {1 << 5, -100, 100, {"C"}},
        {1 << 2, -100, 100, {"E"}},
        {0, -100, 100, {}},                              // no layers: nothing at all
        {Physics2D::AllLayers, -1, -1, {"B"}},            // the range is inclusive
        {Physics2D::AllLayers, 3, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mask " + std::to_string(c.mask) + " z " + std::to_string(c.minZ) + ".." + std::to_string(c.maxZ));
        EXPECT_EQ(Names(Physics2D::OverlapPointAll({0, 0}, c.mask, c.minZ, c.maxZ)), c.want);
        // The shapes sit beside the squares and reach in over the edge at 0.5: the circle to x
        // 0.4, the turned box to about -0.41 + 0.3, well past -0.5.
        EXPECT_EQ(Names(Physics2D::OverlapCircleAll({0.7f, 0}, 0.3f, c.mask, c.minZ, c.maxZ)), c.want);
        EXPECT_EQ(Names(Physics2D::OverlapBoxAll({-0.7f, 0}, {0.6f, 0.6f}, 30, c.mask, c.minZ, c.maxZ)), c.want);
        // With length 0 the ray is a point, and must obey the same mask and depth range.
        EXPECT_EQ(Names(Physics2D::RaycastAll({0, 0}, {0, 0}, 0, c.mask, c.minZ, c.maxZ)), c.want);
    }
}

TEST(Physics2DQueryTest, ShapesContainExactlyTheirArea) {
    engine::testing::Harness h;
    GameObject* box = Box("box", {10, 0, 0}, {2, 1});
    box->transform()->localScale({2, 1, 1});        // 4 x 1
    // The offset is in local units and gets scaled too: 0.5 * 2 moves the centre by 1, so the box
    // spans x 9 to 13.
    box->GetComponent<BoxCollider2D>()->offset({0.5f, 0});  // centre at x 11
    GameObject* turned = Box("turned", {20, 0, 0}, {4, 1});
    turned->transform()->localEulerAngles({0, 0, 90});  // 1 wide, 4 high
    GameObject* rounded = Box("rounded", {30, 0, 0}, {1, 1});
    // The radius grows the square outwards to 0.75 from its centre and rounds the corners. The
    // probe at (0.72, 0.72) is 0.31 from the corner (0.5, 0.5), beyond 0.25, so it misses.
    rounded->GetComponent<BoxCollider2D>()->edgeRadius(0.25f);
    GameObject* circle = Circle("circle", {40, 0, 0}, 0.5f);
    circle->transform()->localScale({1, 3, 1});  // radius follows the larger scale: 1.5
    GameObject* capV = GameObject::Create("capV");
    capV->transform()->position({50, 0, 0});
    // The end caps have radius 0.5 around y 1 and -1. At x 0.45 the shape still holds y 0.9 but
    // not 1.45, where a plain box would.
    capV->AddComponent<CapsuleCollider2D>()->size({1, 3});
    GameObject* capH = GameObject::Create("capH");
    capH->transform()->position({60, 0, 0});
    auto* ch = capH->AddComponent<CapsuleCollider2D>();
    ch->size({1, 3});
    ch->direction(CapsuleDirection2D::Horizontal);  // 3 high but laid flat: a circle of radius 0.5
    GameObject* ell = GameObject::Create("ell");
    ell->transform()->position({70, 0, 0});
    // The outline is concave: the probe at (71.5, 1.5) lies in the notch, which a convex hull
    // would partly fill.
    ell->AddComponent<PolygonCollider2D>()->points({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    GameObject* mirrored = GameObject::Create("mirrored");
    mirrored->transform()->position({80, 0, 0});
    // A negative scale flips the triangle to the left of x 80 and reverses the winding of its
    // points; it must still have an inside.
    mirrored->transform()->localScale({-1, 1, 1});
    mirrored->AddComponent<PolygonCollider2D>()->points({{0, 0}, {2, 0}, {0, 2}});

    struct Probe {
        Vector2 p;
        const char* want;  // "" = nothing
    } probes[] = {
        {{12.9f, 0.4f}, "box"},     {{13.1f, 0}, ""},          {{9.1f, 0}, "box"},     {{8.9f, 0}, ""},
        {{20, 1.9f}, "turned"},     {{20.6f, 0}, ""},          {{20.4f, 0}, "turned"},
        {{30.7f, 0}, "rounded"},    {{30.72f, 0.72f}, ""},     {{30.6f, 0.6f}, "rounded"},
        {{40, 1.45f}, "circle"},    {{41.1f, 1.1f}, ""},
        {{50, 1.45f}, "capV"},      {{50.45f, 1.45f}, ""},     {{50.45f, 0.9f}, "capV"},
        {{60, 0.45f}, "capH"},      {{60, 0.6f}, ""},          {{61, 0}, ""},
        {{70.5f, 1.5f}, "ell"},     {{71.5f, 1.5f}, ""},       {{71.5f, 0.5f}, "ell"},
        {{79.5f, 0.5f}, "mirrored"}, {{80.5f, 0.5f}, ""},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(std::to_string(p.p.x) + ", " + std::to_string(p.p.y));
        Collider2D* c = Physics2D::OverlapPoint(p.p);
        // No collider is turned into an empty name, so hits and misses share one comparison.
        EXPECT_EQ(c ? c->gameObject()->name() : "", p.want);
    }
    // Bounds are the shape's world box.
    Bounds b = turned->GetComponent<BoxCollider2D>()->bounds();
    // The quarter turn swaps the extents: half of 1 along x gives 19.5, half of 4 along y gives 2.
    EXPECT_NEAR(b.min().x, 19.5f, 1e-4f);
    EXPECT_NEAR(b.max().y, 2.0f, 1e-4f);
    EXPECT_NEAR(box->GetComponent<BoxCollider2D>()->bounds().center.x, 11.0f, 1e-4f);
}

TEST(Physics2DQueryTest, RotatedBoxAndCircleOverlap) {
    engine::testing::Harness h;
    // The target's nearest corner is (1.1, 1.1), 1.556 from the origin. The queries below fall on
    // either side of that distance.
    Box("target", {1.2f, 1.2f, 0}, {0.2f, 0.2f});
    // A 2.4 x 2.4 box at the origin reaches (1.2, 1.2) straight; turned 45 degrees its
    // corner points up the axis instead and the diagonal target is missed.
    EXPECT_EQ(Names(Physics2D::OverlapBoxAll({0, 0}, {2.4f, 2.4f}, 0)), (Names_t{"target"}));
    EXPECT_TRUE(Physics2D::OverlapBoxAll({0, 0}, {2.4f, 2.4f}, 45).empty());
    // Turning by -45 points the long axis at the target, and its half length of 1.8 is more than
    // 1.556.
    EXPECT_EQ(Names(Physics2D::OverlapBoxAll({0, 0}, {0.2f, 3.6f}, -45)), (Names_t{"target"}));
    // A radius of 1.4 passes 1.1 on both axes yet stops short of the corner, so a test of the
    // circle's bounding box alone would wrongly report a hit.
    EXPECT_TRUE(Physics2D::OverlapCircleAll({0, 0}, 1.4f).empty());
    EXPECT_EQ(Names(Physics2D::OverlapCircleAll({0, 0}, 1.6f)), (Names_t{"target"}));
}

TEST(Physics2DQueryTest, RaysFindHitsByDistanceAndZeroLengthRaysFindContainers) {
    engine::testing::Harness h;
    // The depths run against the distances: far is nearer the camera than near, so sorting the
    // ray's hits by depth would swap them.
    Box("near", {3, 0, 5}, {1, 1});
    Box("far", {6, 0, -5}, {1, 1});
    Box("around", {0, 0, 1}, {1, 1});
    Box("around2", {0, 0, -1}, {1, 1});
    // At y 2 the ray passes above the squares, whose tops are at 0.5; a missed hit converts to
    // false.
    RaycastHit2D hit = Physics2D::Raycast({0.0f, 2.0f}, {1, 0});
    EXPECT_FALSE(hit);
    auto all = Physics2D::RaycastAll({0, 0}, {1, 0}, 20);
    // Colliders holding the start come first (distance 0, by depth), then by distance.
    EXPECT_EQ(Names(all), (Names_t{"around2", "around", "near", "far"}));
    ASSERT_EQ(all.size(), 4u);
    EXPECT_NEAR(all[2].distance, 2.5f, 1e-3f);
    EXPECT_NEAR(all[2].point.x, 2.5f, 1e-3f);
    EXPECT_NEAR(all[2].normal.x, -1.0f, 1e-3f);
    EXPECT_NEAR(all[3].fraction, 5.5f / 20.0f, 1e-3f);
    // Too short to reach.
    EXPECT_EQ(Names(Physics2D::RaycastAll({0.6f, 0}, {1, 0}, 1.8f)), (Names_t{}));
    EXPECT_EQ(Physics2D::Raycast({0.6f, 0}, {1, 0}).collider->gameObject()->name(), "near");
    // A zero-length ray lists every collider holding the point, nearest the camera first.
    EXPECT_EQ(Names(Physics2D::RaycastAll({0.2f, 0.2f}, Vector2::zero(), Physics2D::Infinity, Physics2D::AllLayers)),
              (Names_t{"around2", "around"}));
    // A length of 0 makes the ray a point even when its direction is not zero.
    EXPECT_EQ(Names(Physics2D::RaycastAll({0.2f, 0.2f}, {1, 0}, 0)), (Names_t{"around2", "around"}));
}

TEST(Physics2DQueryTest, CameraRaysMeetEachColliderOnItsOwnPlane) {
    engine::testing::Harness h;
    Camera* cam = testkit::MainCamera();
    Box("back", {1, 1, 0}, {1, 1});
    Box("front", {1, 1, -2}, {1, 1});
    Box("hidden", {1, 1, -1}, {1, 1}, 3);
    Box("behindCamera", {1, 1, -20}, {1, 1});
    // Projecting a world point to the screen and back gives a ray through it without relying on
    // the screen size.
    Ray ray = cam->ScreenPointToRay(cam->WorldToScreenPoint({1.2f, 0.9f, 0}));
    auto hits = Physics2D::GetRayIntersectionAll(ray, Physics2D::Infinity, ~(1 << 3));
    ASSERT_EQ(Names(hits), (Names_t{"front", "back"}));
    EXPECT_NEAR(hits[0].point.x, 1.2f, 1e-3f);
    // The front square is 8 from the camera, but the ray starts on the near plane, so that
    // distance comes off.
    EXPECT_NEAR(hits[0].distance, 8.0f - cam->nearClipPlane, 1e-3f);
    EXPECT_EQ(Physics2D::GetRayIntersection(ray).collider->gameObject()->name(), "front");
    // A length of 9 lies between the front square at 8 and the back one at 10, both less the near
    // plane distance.
    EXPECT_EQ(Names(Physics2D::GetRayIntersectionAll(ray, 9.0f, ~(1 << 3))), (Names_t{"front"}));
    // A slanted ray meets each plane at a different point: it passes beside the
    // front square and into the back one.
    Ray slant({-0.4f, 1, -10}, {0.1f, 0, 1});
    EXPECT_EQ(Names(Physics2D::GetRayIntersectionAll(slant, Physics2D::Infinity, 1)), (Names_t{"back"}));
}

TEST(Physics2DQueryTest, CollidersComeAndGoAtRunTime) {
    engine::testing::Harness h;
    GameObject* a = Box("a", {0, 0, 0});
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->position({5, 0, 0});
    GameObject* b = Box("b", {5, 0, 0});
    // Parenting keeps the world position, so b stays at (5, 0) and then moves with its parent.
    b->transform()->SetParent(parent->transform());
    auto* col = a->GetComponent<BoxCollider2D>();
    EXPECT_TRUE(col->OverlapPoint({0, 0}));
    col->enabled(false);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    EXPECT_FALSE(col->OverlapPoint({0, 0}));
    col->enabled(true);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), col);
    col->isTrigger(true);
    Physics2D::queriesHitTriggers(false);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    // This switch is static and the collider stays a trigger, so the checks on it below need it
    // back on.
    Physics2D::queriesHitTriggers(true);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), col);
    a->SetActive(false);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    a->SetActive(true);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), col);
    // Scripted moves of static colliders, also through a parent, are seen at once.
    parent->transform()->position({5, 3, 0});
    EXPECT_EQ(Physics2D::OverlapPoint({5, 0}), nullptr);
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({5, 3})), (Names_t{"b"}));
    // The parent's scale makes b 4 x 4 around (5, 3), so its top edge is at y 5.
    parent->transform()->localScale({4, 4, 1});
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({5, 4.9f})), (Names_t{"b"}));
    // After scaling, b is only 0.4 wide, but still holds (5, 3), which the check after its
    // destruction relies on.
    b->GetComponent<BoxCollider2D>()->size({0.1f, 0.1f});
    EXPECT_EQ(Physics2D::OverlapPoint({5, 4.9f}), nullptr);
    Object::DestroyImmediate(col);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    Object::Destroy(b);
    // Destroy is deferred, unlike DestroyImmediate above, so a frame has to pass before b is gone.
    h.Step(1);
    EXPECT_EQ(Physics2D::OverlapPoint({5, 3}), nullptr);
    // A copy is a collider of its own.
    GameObject* c2 = Instantiate(Box("c", {0, 20, 0}));
    c2->transform()->position({0, 25, 0});
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0, 25})), (Names_t{"c(Clone)"}));
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0, 20})), (Names_t{"c"}));
}

TEST(Physics2DQueryTest, SceneDataAndCopiesKeepShapesAndBodySettings) {
    engine::testing::Harness h;
    Json file = Json::parse(R"({"objects": [
        {"name": "shelf", "pos": [0, 0, 0], "components": [
            {"type": "BoxCollider2D", "size": [3, 1], "offset": [1, 0], "isTrigger": true}]},
        {"name": "pill", "pos": [10, 0, 0], "components": [
            {"type": "CapsuleCollider2D", "size": [2, 1], "direction": "Horizontal"},
            {"type": "Rigidbody2D", "bodyType": "Kinematic", "gravityScale": 4}]},
        {"name": "wedge", "pos": [20, 0, 0], "components": [
            {"type": "PolygonCollider2D", "points": [[0, 0], [1, 0], [0, 1]]}]},
        {"name": "off", "pos": [30, 0, 0], "components": [
            {"type": "CircleCollider2D", "enabled": false, "radius": 2}]}
    ]})");
    SceneFileReport report;
    BuildObjects(file, h.engine().activeScene(), nullptr, "inline", &report);
    EXPECT_TRUE(report.problems.empty());
    // The shelf spans x -0.5 to 2.5, so this point is inside only if both size and offset were
    // read.
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({2.4f, 0.4f})), (Names_t{"shelf"}));
    // Lying flat, the pill reaches from x 9 to 11 and only 0.5 up, which the next check at y 0.6
    // confirms.
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({10.9f, 0})), (Names_t{"pill"}));
    EXPECT_TRUE(Physics2D::OverlapPointAll({10, 0.6f}).empty());
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({20.2f, 0.2f})), (Names_t{"wedge"}));
    // The point is the centre of a circle of radius 2, so only its disabled state can explain the
    // miss.
    EXPECT_TRUE(Physics2D::OverlapPointAll({30, 0}).empty());
    // A copy is a collider (and body) of its own with the same settings.
    GameObject* copy = Instantiate(GameObject::Find("pill"));
    copy->transform()->position({10, 10, 0});
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({10.9f, 10})), (Names_t{"pill(Clone)"}));
    auto* rb = copy->GetComponent<Rigidbody2D>();
    EXPECT_EQ(rb->bodyType(), RigidbodyType2D::Kinematic);
    EXPECT_FLOAT_EQ(rb->gravityScale(), 4.0f);
    // Gravity does not move a kinematic body, whatever its gravity scale, so the copy must still
    // be at y 10.
    h.RunFor(0.5f);
    EXPECT_FLOAT_EQ(copy->transform()->position().y, 10.0f);
}
