/*
 * Plays finger input against a draggable UI element and reads back its position, its parent and
 * the order of its callbacks. The fixture puts the element in a bar and lets listeners append to
 * one shared log, which the tests compare as a whole sequence. Touch calls feed input and the
 * following Step lets the element react, so each check comes after a step. The element trails the
 * finger, which is why many tests run 70 to 90 frames before they look at its position. Tests that
 * pick it up repeatedly from the same spot send it home with BackPosition in between.
 */
#include "game/tools/CanvasDrag.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "tests/game/tools/ToolTestScene.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using game::CanvasDrag;

namespace {

// The harness is declared before the stage, so it exists when the stage is built and is destroyed
// after it.
class CanvasDragTest : public ::testing::Test {
protected:
    void SetUp() override {
        bar = stage.UI("Bar", {-2, -3}, {300, 100});
        tool = stage.UI("Knife", {-2, -3}, {100, 100}, bar->transform());
        // A second child gives the sibling index a meaning: the tool starts at index 0, and one
        // merely appended on its return would end up at 1.
        stage.UI("Other", {3, -3}, {100, 100}, bar->transform());
        drag = tool->AddComponent<CanvasDrag>();
        Record(drag);
        h.Step();
    }
    // Writes down whether a callback came with pointer data. "end" is a finger release, while
    // "end(null)" is a drag ended by a return, by code or by loss of focus.
    void Record(CanvasDrag* d) {
        d->OnBeginDragAction.AddListener([this](CanvasDrag*, engine::PointerEventData* e) {
            log.push_back(e ? "begin" : "begin(null)");
        });
        d->OnEndDragAction.AddListener([this](CanvasDrag*, engine::PointerEventData* e) {
            log.push_back(e ? "end" : "end(null)");
        });
        d->OnTweenStartAction.AddListener([this](CanvasDrag*) { log.push_back("tweenStart"); });
        d->OnTweenOverAction.AddListener([this](CanvasDrag*) { log.push_back("tweenOver"); });
    }
    // Tests name places in world units, but touches are fed in screen coordinates.
    Vector2 S(float x, float y) const { return h.WorldToScreen({x, y, 0}); }
    Vector3 Pos() const { return tool->transform()->position(); }

    engine::testing::Harness h;
    tooltest::Stage stage;
    GameObject* bar = nullptr;
    GameObject* tool = nullptr;
    CanvasDrag* drag = nullptr;
    std::vector<std::string> log;
};

TEST_F(CanvasDragTest, TouchPicksUpAtOnceAndTrailsWithAGrowingFactor) {
    drag->isDragOriginPoint = true;  // the pivot goes under the finger
    h.TouchDown(S(-1.6f, -3));
    h.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
    EXPECT_TRUE(drag->isDragging());
    EXPECT_EQ(tool->transform()->parent(), stage.canvas->transform());  // lifted under "Canvas"
    // The first frame covers 0.31 of the gap. The finger is 0.4 to the right of the element, so it
    // moves from -2 to -2 + 0.124 = -1.876.
    EXPECT_NEAR(Pos().x, -2 + 0.4f * 0.31f, 1e-4f);
    h.Step(70);  // frame 71: on the follow point
    EXPECT_FLOAT_EQ(Pos().x, -1.6f);
    EXPECT_FLOAT_EQ(Pos().y, -3.0f);
}

TEST_F(CanvasDragTest, GrabOffsetKeepsTheElementUnderTheSameSpotOfTheFinger) {
    // The finger lands 0.2 to the right of the centre at -2, and that offset is kept. Ten moves of
    // 0.2 bring the finger to 0.2, so the centre must settle at 0.
    h.TouchDown(S(-1.8f, -3));
    h.Step();
    for (int i = 1; i <= 10; ++i) {
        h.TouchMove(S(-1.8f + 0.2f * i, -3));
        h.Step();
    }
    // The finger has stopped; these frames let the trailing element close the remaining gap.
    h.Step(80);
    EXPECT_NEAR(Pos().x, 0.0f, 1e-4f);  // element centre stays 0.2 left of the finger
}

TEST_F(CanvasDragTest, ReleaseLeavesTheElementWhereDroppedUnderItsOldParentAndIndex) {
    drag->dragOffsetZ = -5;
    const float z0 = Pos().z;
    h.TouchDown(S(-2, -3));
    h.Step();
    // The depth offset is there in full after one frame, unlike x and y, which trail. It is taken
    // off again on release, so z must end at z0.
    EXPECT_NEAR(Pos().z, z0 - 5, 1e-4f);
    h.TouchMove(S(1, 1));
    h.Step(90);
    h.TouchUp(S(1, 1));
    h.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "end"}));
    EXPECT_FALSE(drag->isDragging());
    EXPECT_EQ(tool->transform()->parent(), bar->transform());
    // The element was moved out to the canvas during the drag, so both its parent and its place
    // among the children have to be restored.
    EXPECT_EQ(tool->transform()->GetSiblingIndex(), 0);
    EXPECT_NEAR(Pos().x, 1, 1e-3f);
    EXPECT_NEAR(Pos().y, 1, 1e-3f);
    EXPECT_NEAR(Pos().z, z0, 1e-3f);
}

TEST_F(CanvasDragTest, WithoutDragOnPointerDownATouchWaitsForTheCanvasDrag) {
    drag->dragOnPointerDown = false;
    h.TouchDown(S(-2, -3));
    // A resting touch begins nothing here, however many frames pass; the move of one unit below
    // does.
    h.Step(3);
    EXPECT_TRUE(log.empty());
    h.TouchMove(S(-1, -3));  // beyond the drag threshold
    h.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
    h.TouchUp(S(-1, -3));
    h.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "end"}));
}

TEST_F(CanvasDragTest, AutoBackTweensHomeAndIgnoresTouchesOnTheWay) {
    drag->releaseAutoBack = true;
    drag->backEffect = CanvasDrag::DragBackEffect::TweenPosition;
    drag->backDuring = 0.5f;
    // Home is kept in local coordinates, because the element is back under the bar while it
    // travels.
    const Vector3 home = tool->transform()->localPosition();
    h.DragScreen(S(-2, -3), S(2, 2), 0.5f);
    // The return starts before the drag is reported as ended, and that end carries no pointer data
    // even though a finger release caused it.
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "tweenStart", "end(null)"}));
    EXPECT_EQ(tool->transform()->parent(), bar->transform());
    h.Step(5);
    // The tap is aimed at where the element is now, so it would hit if touches were accepted. The
    // unchanged log size proves that it was ignored.
    h.TapScreen(h.WorldToScreen(Pos()));  // on its way home: ignored
    EXPECT_EQ(log.size(), 3u);
    h.RunFor(0.6f);
    EXPECT_EQ(log.back(), "tweenOver");
    EXPECT_NEAR(tool->transform()->localPosition().x, home.x, 1e-3f);
    EXPECT_NEAR(tool->transform()->localPosition().y, home.y, 1e-3f);
    h.TapScreen(S(-2, -3));  // home again: takes touches
    // Entry 3 is "tweenOver", so entry 4 is the first one caused by this tap. The last entry won't
    // do, as the release starts another return and adds more.
    EXPECT_EQ(log[4], "begin");
}

// Runs each return effect on a fresh element. Whatever the effect, even the instant and the
// destroying ones, the end of the return must be raised exactly once. An element that is not
// destroyed must be back at (0, 2), also with None.
TEST_F(CanvasDragTest, BackEffects) {
    using E = CanvasDrag::DragBackEffect;
    struct Case {
        E effect;
        bool destroyed;
        float scaleMidway;  // local scale x halfway through a 0.4 s return (-1: not checked)
    } cases[] = {
        {E::Immediately, false, 1.0f}, {E::None, false, 1.0f},        {E::TweenScale, false, 0.5f},
        {E::ScaleDestroy, true, 0.5f}, {E::FadeOutDestroy, true, -1}, {E::Destroy, true, -1},
    };
    for (const Case& c : cases) {
        GameObject* el = stage.UI("El", {0, 2});
        auto* d = el->AddComponent<CanvasDrag>();
        // With a linear ease half the time means half the change, so 0.2 s into a 0.4 s return the
        // scale is 0.5.
        d->tweenEase = engine::Ease::Linear;
        int over = 0, once = 0;
        d->OnTweenOverAction.AddListener([&](CanvasDrag*) { ++over; });
        d->OnTweenOverActionOnce.AddListener([&](CanvasDrag*) { ++once; });
        h.Step();
        // Some effects destroy the element, so el may be used only while this reference still
        // holds.
        engine::Ref<GameObject> ref(el);
        h.DragScreen(S(0, 2), S(2, 0), 0.2f);
        d->BackPosition(c.effect, 0.4f);
        h.RunFor(0.2f);
        if (ref && c.scaleMidway >= 0) {
            EXPECT_NEAR(el->transform()->localScale().x, c.scaleMidway, 0.05f) << int(c.effect);
        }
        h.RunFor(0.4f);
        EXPECT_EQ(!ref, c.destroyed) << int(c.effect);
        EXPECT_EQ(over, 1) << int(c.effect);
        EXPECT_EQ(once, 1) << int(c.effect);
        if (ref) {
            EXPECT_NEAR(el->transform()->position().x, 0, 1e-3f) << int(c.effect);
            EXPECT_NEAR(el->transform()->position().y, 2, 1e-3f) << int(c.effect);
            // A second return counts for the permanent listener, which goes to 2, but not for the
            // one-time listener, which stays at 1.
            d->BackPosition(c.effect, 0.1f);  // the one-time list was emptied
            h.RunFor(0.3f);
            EXPECT_EQ(once, 1);
            EXPECT_EQ(over, 2);
            GameObject::Destroy(el);
            // The frame lets the old element go before the next case puts one at the same place.
            // Its listeners also refer to counters that end with this round.
            h.Step();
        }
    }
}

TEST_F(CanvasDragTest, CodeReturnOfAnElementAtRestRaisesStartThenEnd) {
    h.DragScreen(S(-2, -3), S(0, 0), 0.3f);
    // The drag itself has already logged its begin and end, so only the entries of the return are
    // left to compare.
    log.clear();
    drag->BackPosition();
    // No frame is stepped after BackPosition: with the fixture's settings the whole return,
    // callbacks included, happens inside the call.
    EXPECT_EQ(log, (std::vector<std::string>{"tweenStart", "end(null)", "tweenOver"}));
    EXPECT_NEAR(Pos().x, -2, 1e-3f);
}

// The answers are not combined. True then false refuses the drag, so one yes is not enough; true,
// false, true allows it, so one no does not block it.
TEST_F(CanvasDragTest, ValidityChecksTheLastSubscriberDecides) {
    drag->DragValidCheckEvent.Add([](engine::PointerEventData*) { return true; });
    const uint64_t refuse = drag->DragValidCheckEvent.Add([](engine::PointerEventData*) { return false; });
    h.DragScreen(S(-2, -3), S(0, 0), 0.2f);
    // A refused drag does not even raise the begin callback.
    EXPECT_TRUE(log.empty());
    EXPECT_NEAR(Pos().x, -2, 1e-4f);
    drag->DragValidCheckEvent.Remove(refuse);
    drag->DragValidCheckEvent.Add([](engine::PointerEventData*) { return false; });
    drag->DragValidCheckEvent.Add([](engine::PointerEventData*) { return true; });
    h.TapScreen(S(-2, -3));
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "end"}));
}

TEST_F(CanvasDragTest, RefusedMovesHoldTheElementStill) {
    bool allow = true;
    drag->MoveValidCheckEvent.Add([&](engine::PointerEventData*) { return allow; });
    int moves = 0;
    drag->OnDragAction.AddListener([&](CanvasDrag*, engine::PointerEventData*) { ++moves; });
    h.TouchDown(S(-2, -3));
    h.Step();
    allow = false;
    // The pick-up may already have raised a drag callback, so only calls after the refusal count.
    const int before = moves;
    h.TouchMove(S(2, 2));
    h.Step(80);
    // Refusal stops the trailing as well: in 80 frames the element would otherwise have reached
    // the finger at (2, 2).
    EXPECT_EQ(moves, before);
    EXPECT_NEAR(Pos().x, -2, 1e-3f);
}

TEST_F(CanvasDragTest, CanDragOffMidDragSwallowsTheRelease) {
    h.TouchDown(S(-2, -3));
    h.Step();
    drag->canDrag(false);
    // Switching off takes effect in the call itself, without a frame. The later release then
    // raises no end callback and does not put the element back.
    EXPECT_FALSE(drag->isDragging());
    h.TouchUp(S(-2, -3));
    h.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
    EXPECT_EQ(tool->transform()->parent(), stage.canvas->transform());  // stays lifted until code returns it
    drag->canDrag(true);
    drag->BackPosition();
    EXPECT_EQ(tool->transform()->parent(), bar->transform());
}

TEST_F(CanvasDragTest, LossOfFocusReleasesWithoutPointerData) {
    h.TouchDown(S(-2, -3));
    h.Step();
    h.TouchMove(S(0, 0));
    h.Step();
    // No TouchUp is fed. Losing focus alone must end the drag, and there is no pointer event to
    // pass on.
    engine::Input::FeedFocus(false);
    h.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "end(null)"}));
}

// Messages go both ways: the dragged element gets the list of colliders found, written as a count
// such as "OnHover[1]", and each of those gets the dragged object, written as "OnHover(Knife)".
TEST_F(CanvasDragTest, HoverAndDropMessagesGoToTheCollidersUnderTheTriggerPoint) {
    auto* own = tool->AddComponent<tooltest::MessageProbe>();
    GameObject* plate = stage.Box("Plate", {2, 0, 0}, {2, 2});
    auto* target = plate->AddComponent<tooltest::MessageProbe>();
    drag->sendHoverEvent = true;
    drag->isDragOriginPoint = true;
    h.TouchDown(S(-2, -3));
    h.Step();
    EXPECT_EQ(own->got, (std::vector<std::string>{"OnHoverOut"}));  // nothing under it
    h.TouchMove(S(2, 0));
    h.Step(80);
    // The query runs on pointer moves, at the place where the element is then. It has only now
    // arrived over the plate, so one more small move is needed to ask there.
    h.TouchMove(S(2, 0.1f));
    h.Step();
    EXPECT_EQ(own->got.back(), "OnHover[1]");
    EXPECT_EQ(target->got.back(), "OnHover(Knife)");
    h.Step(5);  // held still: no further messages
    const size_t held = own->got.size();
    h.Step(5);
    EXPECT_EQ(own->got.size(), held);
    h.TouchUp(S(2, 0.1f));
    h.Step();
    EXPECT_EQ(own->got.back(), "OnDrop[1]");
    EXPECT_EQ(target->got.back(), "OnDrop(Knife)");

    // With a collider of its own, that one is always found: a one-element
    // array to itself, and nothing to anyone else.
    drag->BackPosition(CanvasDrag::DragBackEffect::Immediately, 0);
    tool->AddComponent<engine::BoxCollider2D>()->size({1, 1});
    own->got.clear();
    target->got.clear();
    h.Step();
    h.TouchDown(S(-2, -3));
    h.Step();
    h.TouchMove(S(-4, 3));
    h.Step();
    // One message comes from the pick-up and one from the move. The finger goes to (-4, 3), away
    // from the plate, so the single collider found is the element's own.
    EXPECT_EQ(own->got, (std::vector<std::string>{"OnHover[1]", "OnHover[1]"}));
    EXPECT_TRUE(target->got.empty());
}

TEST_F(CanvasDragTest, TriggerShapes) {
    using T = CanvasDrag::TriggerType;
    GameObject* plate = stage.Box("Plate", {1.2f, 0, 0}, {1, 1});  // edge at x = 0.7
    auto* own = tool->AddComponent<tooltest::MessageProbe>();
    (void)plate;
    struct Case {
        T type;
        float radius;
        Vector2 range;
        float angle;
        bool found;
    } cases[] = {
        {T::Point, 0, {0, 0}, 0, false},       {T::Circle, 0.5f, {0, 0}, 0, false},
        {T::Circle, 0.8f, {0, 0}, 0, true},    {T::Range, 0, {0.6f, 0.1f}, 0, false},
        {T::Range, 0, {0.8f, 0.1f}, 0, true},  {T::Range, 0, {0.8f, 0.1f}, 90, false},
        {T::Range, 0, {0.1f, 0.8f}, 90, true}, {static_cast<T>(7), 5, {5, 5}, 0, false},
    };
    drag->sendHoverEvent = true;
    drag->isDragOriginPoint = true;
    drag->triggerRange = {1, 1};
    for (const Case& c : cases) {
        drag->triggerType = c.type;
        drag->triggerRadius = c.radius;
        drag->triggerRange = c.range;
        // The trigger shape turns with the element, so the angle is set on the transform.
        tool->transform()->localEulerAngles({0, 0, c.angle});
        own->got.clear();
        h.TouchDown(S(-2, -3));
        h.Step();
        h.TouchMove(S(0, 0));
        h.Step(80);
        h.TouchMove(S(0, 0.001f));
        h.Step();
        ASSERT_FALSE(own->got.empty());
        // When nothing is found the last message is a different one, so comparing the newest entry
        // covers both outcomes.
        EXPECT_EQ(own->got.back() == "OnHover[1]", c.found) << int(c.type) << " " << c.angle;
        h.TouchUp(S(0, 0));
        h.Step();
        // The next case touches the starting place again and would miss an element left at the
        // origin.
        drag->BackPosition(CanvasDrag::DragBackEffect::Immediately, 0);
        h.Step();
    }
}

}  // namespace
