/*
 * Checks how the harness turns world points and objects into screen positions, and that simulated
 * touches, drags and holds arrive there in Input. The camera is placed off the origin so that a
 * mapping that ignores it would fail. An object's position comes from what it draws, then from a
 * registered resolver, and finally from its transform.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "RenderTestUtil.h"
#include "engine/testing/Harness.h"

using engine::Input;
using engine::Vector2;

namespace {
::testing::AssertionResult Near(Vector2 a, Vector2 b) {
    if (std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a.x << "," << a.y << " vs " << b.x << "," << b.y;
}
Vector2 Flat(engine::Vector3 v) { return {v.x, v.y}; }
}  // namespace

TEST(HarnessInputTest, WorldPointsAndObjectsGoThroughTheMainCamera) {
    engine::testing::Harness h;  // 768 x 1136
    rtest::MakeCamera(100.0f, {2, 1});
    EXPECT_TRUE(Near(h.WorldToScreen({2, 1, 0}), Vector2(384, 568)));
    // At 100 pixels per unit, one unit right and half a unit down of the centre (384, 568) is
    // (484, 518).
    EXPECT_TRUE(Near(h.WorldToScreen({3, 0.5f, 0}), Vector2(484, 518)));
    auto* sr = rtest::SpriteAt(rtest::Solid(40, 20, engine::Color32(255, 255, 255, 255)), {1, 1, 0});
    // The pivot moves to the lower left corner, at screen (284, 568). Half of the 40 x 20 picture
    // further on is (304, 578).
    sr->sprite(engine::Sprite::Create(sr->sprite()->texture(), engine::Rect(0, 0, 40, 20), {0, 0}));
    // The centre of what it draws, not its pivot.
    EXPECT_TRUE(Near(h.ScreenPointOf(sr->gameObject()), Vector2(304, 578)));

    h.TouchDown(h.ScreenPointOf(sr->gameObject()));
    h.Step(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_TRUE(Near(Input::GetTouch(0).position, Vector2(304, 578)));
    h.TouchUp(h.ScreenPointOf(sr->gameObject()));
    h.Step(2);

    h.Drag(sr->gameObject(), {2, 1, 0}, 0.1f);
    EXPECT_TRUE(Near(Flat(Input::mousePosition()), Vector2(384, 568)));
    h.Hold(engine::Vector3(3, 1, 0), 0.1f);
    EXPECT_TRUE(Near(Flat(Input::mousePosition()), Vector2(484, 568)));

    // Objects with nothing drawn fall back to resolvers, then to their position.
    auto* empty = engine::GameObject::Create("empty");
    empty->transform()->position({2.5f, 1, 0});
    EXPECT_TRUE(Near(h.ScreenPointOf(empty), Vector2(434, 568)));
    // Resolvers are process-wide: this one answers only for its own object.
    engine::testing::Harness::AddScreenPointResolver(0, [](const engine::GameObject* go, Vector2& s) {
        // Returning false passes the object on, so the empty object still gets its transform
        // position below.
        if (go->name() != "harness-resolver-probe") return false;
        s = {7, 9};
        return true;
    });
    EXPECT_TRUE(Near(h.ScreenPointOf(engine::GameObject::Create("harness-resolver-probe")), Vector2(7, 9)));
    EXPECT_TRUE(Near(h.ScreenPointOf(empty), Vector2(434, 568)));
}
