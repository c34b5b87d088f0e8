/*
 * Tests three tools built on a dragged sprite: one that reports targets under it, one that reports
 * or confines its movement, and a gesture that draws it onto a target. Each test builds its own
 * scene, lets a frame pass, then moves a simulated finger. The tools' events add to counters in
 * the fixture, which are compared after the drag.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/Harness.h"
#include "game/tools/SlideTriggerGesture.h"
#include "game/tools/SpriteCollisionTriggerTool.h"
#include "game/tools/SpriteDrag.h"
#include "game/tools/SpriteDragHoverListener.h"
#include "tests/game/tools/ToolTestScene.h"

using engine::Collider2D;
using engine::GameObject;
using engine::Vector3;
using game::SpriteDrag;

namespace {

class SpriteToolsTest : public ::testing::Test {
protected:
    GameObject* Sprite(const char* name, Vector3 pos) {
        auto* go = tooltest::Stage::Box(name, pos);
        go->AddComponent<engine::SpriteRenderer>();
        return go;
    }
    engine::Vector2 S(float x, float y) const { return h.WorldToScreen({x, y, 0}); }
    // Press, a still frame, then move in steps of `step` world units along x.
    void Slide(float fromX, float y, float step, int frames) {
        // The finger stays down when this returns, so a caller that wants to press again has to
        // lift it first.
        h.TouchDown(S(fromX, y));
        h.Step(2);
        for (int i = 1; i <= frames; ++i) {
            h.TouchMove(S(fromX + step * i, y));
            h.Step();
        }
    }
    // Declared before the harness: teardown may still raise the tools' end events.
    int hovers = 0, begins = 0, ends = 0, moves = 0, finished = 0;
    engine::testing::Harness h;
    tooltest::Stage stage;
};

TEST_F(SpriteToolsTest, SpriteCollisionTriggerToolReportsTargetsFirstUnderTheTrigger) {
    GameObject* sponge = Sprite("Sponge", {-3, 0, 0});
    auto* drag = sponge->AddComponent<SpriteDrag>();
    drag->isDragOriginPoint = true;
    drag->dropIgnoreBottom = true;
    auto* tool = sponge->AddComponent<game::SpriteCollisionTriggerTool>();
    GameObject* dish = tooltest::Stage::Box("Dish", {2, 0, -1});  // nearer the camera: first found
    auto* shadow = GameObject::Create("Shadow");
    tool->cols = {dish->GetComponent<Collider2D>()};
    tool->shadow = shadow;
    tool->sendHoverOnce = true;
    tool->m_onHover.AddListener([&] { ++hovers; });
    tool->m_onBeginDrag.AddListener([&] { ++begins; });
    tool->m_onEndDrag.AddListener([&] { ++ends; });
    h.Step();
    // The target's collider is on only while the drag lasts: off after the first frame, on from
    // the begin, off again at the release.
    EXPECT_FALSE(dish->GetComponent<Collider2D>()->enabled());
    h.TouchDown(S(-3, 0));
    h.Step(2);
    EXPECT_EQ(begins, 1);
    EXPECT_TRUE(dish->GetComponent<Collider2D>()->enabled());
    EXPECT_FALSE(shadow->activeSelf());
    h.TouchMove(S(2, 0));
    h.Step(80);  // hovering every frame, reported once
    EXPECT_EQ(hovers, 1);
    EXPECT_EQ(tool->hoverCollider2D(), dish->GetComponent<Collider2D>());
    h.TouchUp(S(2, 0));
    h.Step();
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(dish->GetComponent<Collider2D>()->enabled());
    EXPECT_EQ(tool->hoverCollider2D(), nullptr);
    // The release left the sponge where it was, so the way home is started by hand. Its 0.2 s fit
    // into the 0.3 s run next.
    drag->BackPosition(SpriteDrag::DragBackEffect::TweenPosition, 0.2f);
    h.RunFor(0.3f);
    EXPECT_TRUE(shadow->activeSelf());  // home: the shadow is back and hovers count again
    EXPECT_FALSE(tool->m_isSendedHover);
}

TEST_F(SpriteToolsTest, SpriteDragToolReportsStepsLongerThanItsDistance) {
    GameObject* brush = Sprite("Brush", {0, 0, 0});
    brush->AddComponent<SpriteDrag>();
    auto* tool = brush->AddComponent<game::SpriteDragTool>();
    tool->m_onDragMove.AddListener([&] { ++moves; });
    h.Step();
    // The two step lengths lie on either side of the tool's reporting distance: 0.01 per frame
    // stays silent, 0.03 is reported.
    struct Case {
        float step;
        bool everyFrame;
    } cases[] = {{0.01f, false}, {0.03f, true}};
    for (const Case& c : cases) {
        moves = 0;
        // Read again for each case, as the first slide leaves the brush about 150 * 0.01 = 1.5
        // units further right and the press has to hit it there.
        const float x0 = brush->transform()->position().x;
        Slide(x0, 0, c.step, 150);
        if (c.everyFrame) {
            // Well under the 150 frames, because early steps are shorter while the sprite is still
            // catching up with the finger.
            EXPECT_GE(moves, 70);  // once the follow has caught up, every frame
        }
        else EXPECT_EQ(moves, 0);
        h.TouchUp(S(x0 + c.step * 150, 0));
        h.Step();
    }
}

TEST_F(SpriteToolsTest, SpriteDragToolStaysInsideItsZone) {
    GameObject* brush = Sprite("Brush", {0, 0, 0});
    brush->AddComponent<SpriteDrag>();
    auto* tool = brush->AddComponent<game::SpriteDragTool>();
    // At z = 5 the zone lies behind the brush, so the press still picks the brush. Its width of 2
    // spans x from -1 to 1.
    GameObject* zone = tooltest::Stage::Box("Zone", {0, 0, 5}, {2, 2});
    zone->GetComponent<Collider2D>()->isTrigger(true);
    tool->dragZone = zone->GetComponent<Collider2D>();
    h.Step();
    Slide(0, 0, 0.1f, 40);
    h.Step(30);
    // The finger goes to 40 * 0.1 = 4, but the centre stops at the zone's edge. The limit applies
    // to the centre, so half of the one-unit brush sticks out.
    EXPECT_NEAR(brush->transform()->position().x, 1.0f, 1e-3f);
}

TEST_F(SpriteToolsTest, SlideGesturePullsTheSpriteOntoItsTargetAndFades) {
    GameObject* lid = Sprite("Lid", {-2, 0, 0});
    auto* drag = lid->AddComponent<SpriteDrag>();
    drag->sendHoverEvent = true;
    drag->isDragOriginPoint = true;
    auto* listener = lid->AddComponent<game::SpriteDragHoverListener>();
    GameObject* cup = Sprite("Cup", {2, 0, 0});
    auto* gesture = GameObject::Create("Gesture")->AddComponent<game::SlideTriggerGesture>();
    gesture->dragFrom = listener;
    gesture->dragTo = cup->GetComponent<Collider2D>();
    gesture->OnFinished.AddListener([&](game::SlideTriggerGesture*) { ++finished; });
    h.Step();
    h.TouchDown(S(-2, 0));
    h.Step(2);
    // Stops 0.1 short of the cup's centre, so an end position of 2 shows that the gesture moved
    // the lid the rest of the way. The finger is not lifted: finishing needs no release.
    h.TouchMove(S(1.9f, 0));
    h.RunFor(1.5f);
    EXPECT_EQ(finished, 1);
    EXPECT_NEAR(lid->transform()->position().x, 2, 1e-3f);
    EXPECT_NEAR(cup->GetComponent<engine::SpriteRenderer>()->color().a, 0, 1e-3f);
    EXPECT_NEAR(lid->GetComponent<engine::SpriteRenderer>()->color().a, 0, 1e-3f);
    EXPECT_FALSE(drag->enabled());  // paused for good
}

}  // namespace
