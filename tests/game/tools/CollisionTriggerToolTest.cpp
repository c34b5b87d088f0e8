/*
 * Checks a tool that watches a list of target colliders while its object is dragged and raises
 * hover, hover-out, stay and end events. CanvasDrag on the same object supplies the pick-ups,
 * moves and releases, and the targets' colliders are enabled only between pick-up and release. The
 * fixture has two overlapping targets and one collider that is no target, and counts each event.
 * Tests compare these counts before and after a move, because the way to a target raises events as
 * well. Removing targets counts down to a callback at the last one.
 */
#include "game/tools/CollisionTriggerTool.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Image.h"
#include "game/tools/CanvasDrag.h"
#include "tests/game/tools/ToolTestScene.h"

using engine::Collider2D;
using engine::GameObject;
using engine::Vector2;
using game::CanvasDrag;
using game::CollisionTriggerTool;

namespace {

class CollisionTriggerToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        go = stage.UI("Knife", {0, -3});
        drag = go->AddComponent<CanvasDrag>();
        drag->isDragOriginPoint = true;
        tool = go->AddComponent<CollisionTriggerTool>();
        a = stage.Box("FruitA", {2, 0, 0}, {1, 1});
        b = stage.Box("FruitB", {2, 0.2f, 1}, {1, 1});  // overlaps A, further from the camera
        other = stage.Box("Table", {-2, 0, 0}, {1, 1});
        // The targets are listed before the first frame; after it the tool has counted them and
        // switched their colliders off.
        tool->colliders = {a->GetComponent<Collider2D>(), b->GetComponent<Collider2D>()};
        tool->m_onHoverCollisions.AddListener([this] { ++hovers; });
        tool->m_onHoverOutCollisions.AddListener([this] { ++outs; });
        tool->m_onStayInCollisions.AddListener([this] { ++stays; });
        tool->m_OnToolEnd.AddListener([this] { ++ends; });
        h.Step();
    }
    Vector2 S(float x, float y) const { return h.WorldToScreen({x, y, 0}); }
    // The query runs at each pointer move, where the tool is at that moment:
    // move, let the tool arrive, then nudge the finger so it asks there.
    void MoveTo(float x, float y, int frames = 80) {
        h.TouchMove(S(x, y));
        h.Step(frames);
        h.TouchMove(S(x, y + 0.01f));
        h.Step();
    }
    Collider2D* A() const { return a->GetComponent<Collider2D>(); }

    engine::testing::Harness h;
    tooltest::Stage stage;
    GameObject *go = nullptr, *a = nullptr, *b = nullptr, *other = nullptr;
    CanvasDrag* drag = nullptr;
    CollisionTriggerTool* tool = nullptr;
    int hovers = 0, outs = 0, stays = 0, ends = 0;
};

TEST_F(CollisionTriggerToolTest, TargetsTakePartInQueriesOnlyWhileHeld) {
    EXPECT_FALSE(A()->enabled());
    EXPECT_EQ(tool->GetCollidersCount(), 2);
    EXPECT_EQ(tool->totalColliderCount, 2);
    h.TouchDown(S(0, -3));
    h.Step();
    EXPECT_TRUE(A()->enabled());
    h.TouchUp(S(0, -3));
    h.Step();
    EXPECT_FALSE(A()->enabled());
    EXPECT_EQ(ends, 2);  // a release raises the end twice
}

TEST_F(CollisionTriggerToolTest, HoversArePointerMovesAndStayIsEveryFrame) {
    h.TouchDown(S(0, -3));
    h.Step();
    MoveTo(2, 0);
    // Moves on the way may already have hovered, so this count is the baseline for what follows.
    const int afterArrival = hovers;
    const int outsBefore = outs;  // the moves out of the bar asked over empty space
    EXPECT_GE(afterArrival, 1);
    EXPECT_EQ(tool->currentCollider(), A());  // the nearer of the two comes first
    const int staysBefore = stays;
    h.Step(10);  // held still
    EXPECT_EQ(hovers, afterArrival);
    // Stay needs no pointer move: ten frames held still give exactly ten more.
    EXPECT_EQ(stays, staysBefore + 10);
    MoveTo(-2, 0);  // straight onto a collider that is no target: nothing changes
    EXPECT_EQ(hovers, afterArrival + 1);  // (the move that leaves still asks where the tool was)
    EXPECT_EQ(outs, outsBefore);
    // The table does not count as a target, but it does not count as leaving either, so the tool
    // still believes it is over one. Only the empty space below clears the flag and stops the stay
    // events.
    EXPECT_TRUE(tool->m_isStayInTarget);
    MoveTo(-2, 3);  // empty space
    EXPECT_GT(outs, outsBefore);
    EXPECT_FALSE(tool->m_isStayInTarget);
    const int s = stays;
    h.Step(5);
    EXPECT_EQ(stays, s);
}

// Each round asks twice over the targets but may add one hover. The second round must add one
// again, so the limit is lifted by a new pick-up.
TEST_F(CollisionTriggerToolTest, OneHoverPerPickUpWhenAskedSo) {
    tool->sendHoverEvtOnce = true;
    for (int round = 1; round <= 2; ++round) {
        h.TouchDown(S(0, -3));
        h.Step();
        MoveTo(2, 0, 10);
        MoveTo(2.1f, 0, 10);
        h.TouchUp(S(2.1f, 0));
        h.Step();
        EXPECT_EQ(hovers, round);
        // The next round touches (0, -3) again, so the tool has to be back there.
        drag->BackPosition(CanvasDrag::DragBackEffect::Immediately, 0);
    }
}

TEST_F(CollisionTriggerToolTest, RemovingTargetsCountsDownAndCallsBackAtTheLast) {
    int done = 0;
    // With no current target the call does nothing at all: the count stays at 2 and the callback
    // is not run.
    tool->RemoveCurrentCollider([&] { ++done; });  // no current target: nothing
    EXPECT_EQ(tool->targetColliderCount, 2);
    auto* arrow = GameObject::Create("Arrow");
    // As a child of FruitA the arrow is the hint that belongs to this target, and it must leave
    // the list together with it.
    arrow->transform()->SetParent(a->transform());
    tool->_draggingTips.emplace_back(arrow->transform());
    h.TouchDown(S(0, -3));
    h.Step();
    MoveTo(2, 0);
    // With true the target's object goes as well: one frame later FruitA can no longer be found.
    // The callback waits, because FruitB is still left.
    tool->RemoveCurrentCollider([&] { ++done; }, true);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(tool->currentCollider(), nullptr);
    EXPECT_EQ(tool->GetCollidersCount(), 1);
    EXPECT_TRUE(tool->_draggingTips.empty());  // its "Arrow" left the hints
    h.Step();
    EXPECT_EQ(GameObject::Find("FruitA"), nullptr);
    // FruitA is gone, so the collider that lay behind it is now the first one found.
    MoveTo(2.1f, 0.3f);
    EXPECT_EQ(tool->currentCollider(), b->GetComponent<Collider2D>());
    tool->RemoveCurrentCollider([&] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_EQ(tool->targetColliderCount, 0);
    // The total keeps the starting number, while the target count has gone from 2 to 0.
    EXPECT_EQ(tool->totalColliderCount, 2);
}

// The count follows the list and not the number of calls: a stranger and null leave it at 2,
// removing A twice brings it to 1, and B brings it to 0. The callback runs just on that last step.
TEST_F(CollisionTriggerToolTest, RemovingAColliderThatIsNoTargetLeavesTheCountAlone) {
    int done = 0;
    tool->RemoveTargetCollider(other->GetComponent<Collider2D>(), [&] { ++done; });
    tool->RemoveTargetCollider(other->GetComponent<Collider2D>(), [&] { ++done; });
    tool->RemoveTargetCollider(nullptr, [&] { ++done; });
    EXPECT_EQ(tool->targetColliderCount, 2);
    EXPECT_EQ(done, 0);
    // The same target twice counts once.
    tool->RemoveTargetCollider(a->GetComponent<Collider2D>(), [&] { ++done; });
    tool->RemoveTargetCollider(a->GetComponent<Collider2D>(), [&] { ++done; });
    EXPECT_EQ(tool->targetColliderCount, 1);
    EXPECT_EQ(done, 0);
    tool->RemoveTargetCollider(b->GetComponent<Collider2D>(), [&] { ++done; });
    EXPECT_EQ(done, 1);
}

TEST_F(CollisionTriggerToolTest, AddedIndicatorShowsWithTheDrag) {
    auto* extra = stage.Box("Extra", {0, 3, 0});
    auto* indicator = GameObject::Create("Hand");
    tool->AddCollider(extra->GetComponent<Collider2D>(), indicator);
    // Two targets from the fixture and the added one make three.
    EXPECT_EQ(tool->targetColliderCount, 3);
    EXPECT_TRUE(extra->GetComponent<Collider2D>()->enabled());  // left as it was until the next pick-up
    h.TouchDown(S(0, -3));
    h.Step();
    // The indicator follows the hold: shown from the pick-up, hidden by the release, which also
    // switches off the added collider.
    EXPECT_TRUE(indicator->activeSelf());
    h.TouchUp(S(0, -3));
    h.Step();
    EXPECT_FALSE(indicator->activeSelf());
    EXPECT_FALSE(extra->GetComponent<Collider2D>()->enabled());
}

TEST_F(CollisionTriggerToolTest, ContainerCollectsItsActiveColliders) {
    auto* box = GameObject::Create("Canes");
    auto* c1 = stage.Box("Cane1", {1, 1, 0});
    auto* c2 = stage.Box("Cane2", {1, 2, 0});
    c1->transform()->SetParent(box->transform());
    c2->transform()->SetParent(box->transform());
    // An inactive child is left out, so one of the two canes is counted, and just that one has its
    // collider switched off.
    c2->SetActive(false);
    auto* tool2 = stage.UI("Machete", {2, -3})->AddComponent<CollisionTriggerTool>();
    // The container is set before the frame in which its colliders are collected.
    tool2->collidersContainer = box->transform();
    h.Step();
    EXPECT_EQ(tool2->GetCollidersCount(), 1);
    EXPECT_FALSE(c1->GetComponent<Collider2D>()->enabled());
}

}  // namespace
