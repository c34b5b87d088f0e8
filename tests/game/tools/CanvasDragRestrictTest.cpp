#include "game/tools/CanvasDragRestrict.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/testing/Harness.h"
#include "game/tools/CanvasDrag.h"
#include "game/tools/CollisionTriggerTool.h"
#include "tests/game/tools/ToolTestScene.h"

using game::CanvasDrag;

namespace {

// A knife on the tool bar, below the limit line, with its collision trigger tool.
class CanvasDragRestrictTest : public ::testing::Test {
protected:
    void SetUp() override {
        go = stage.UI("Knife", {0, -3});
        drag = go->AddComponent<CanvasDrag>();
        drag->isDragOriginPoint = true;
        tool = go->AddComponent<game::CollisionTriggerTool>();
        r = go->AddComponent<game::CanvasDragRestrict>();
        r->minPosY = -2;
        h.Step();
    }
    engine::Vector2 S(float x, float y) const { return h.WorldToScreen({x, y, 0}); }

    engine::testing::Harness h;
    tooltest::Stage stage;
    engine::GameObject* go = nullptr;
    CanvasDrag* drag = nullptr;
    game::CollisionTriggerTool* tool = nullptr;
    game::CanvasDragRestrict* r = nullptr;
};

TEST_F(CanvasDragRestrictTest, RefusesMovesAtOrBelowTheLimitAndSendsTheToolHome) {
    EXPECT_EQ(drag->MoveValidCheckEvent.Count(), 1);  // subscribed at creation
    drag->backEffect = CanvasDrag::DragBackEffect::TweenPosition;
    drag->backDuring = 0.3f;
    h.TouchDown(S(0, -3));  // already below: the first move is refused
    h.Step();
    EXPECT_FALSE(drag->canDrag());
    EXPECT_FALSE(drag->isDragging());
    h.TouchUp(S(0, -3));
    h.Step();
    h.RunFor(0.4f);
    EXPECT_TRUE(drag->canDrag());  // switched on again once home

    // Exactly at the limit is refused too; above it moves pass.
    go->transform()->position({0, -2, go->transform()->position().z});
    engine::PointerEventData e;
    EXPECT_FALSE(r->DragerOnMoveValidCheckEvent(&e));
    drag->BackPosition(CanvasDrag::DragBackEffect::Immediately, 0);
    go->transform()->position({0, -1.9f, go->transform()->position().z});
    EXPECT_TRUE(r->DragerOnMoveValidCheckEvent(&e));
    r->isLimit = false;
    go->transform()->position({0, -5, go->transform()->position().z});
    EXPECT_TRUE(r->DragerOnMoveValidCheckEvent(&e));
}

TEST_F(CanvasDragRestrictTest, ImmediateReturnSwitchesDraggingBackOn) {
    drag->backEffect = CanvasDrag::DragBackEffect::Immediately;
    h.TouchDown(S(0, -3));
    h.Step();
    EXPECT_TRUE(drag->canDrag());
}

TEST_F(CanvasDragRestrictTest, WithoutAutoBackARefusedMoveLeavesTheToolDraggable) {
    r->autoBack = false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        h.TouchDown(S(0, -3));
        h.Step();
        EXPECT_TRUE(drag->canDrag()) << "attempt " << attempt;
        EXPECT_FALSE(drag->isDragging()) << "attempt " << attempt;  // the move itself is refused
        h.TouchUp(S(0, -3));
        h.Step();
    }
    // Raised above the line, the same tool drags again.
    go->transform()->position({0, -1, go->transform()->position().z});
    engine::PointerEventData e;
    EXPECT_TRUE(r->DragerOnMoveValidCheckEvent(&e));
}

}  // namespace
