/*
 * Drives a draggable sprite with simulated touches and checks which events it raises, in what
 * order, and where it and its sorting order end up. Time passes when a test steps the harness,
 * because the pick, the begin of the drag and the follow fall in successive frames. The base
 * fixture logs four drag events of one sticker. The second fixture builds on it, adds two drop
 * targets and a hover listener, and keeps the hover events in a separate list so that the two
 * sequences can be checked apart.
 */
#include "game/tools/SpriteDrag.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/Harness.h"
#include "game/tools/SpriteDragHoverListener.h"
#include "tests/game/tools/ToolTestScene.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using game::SpriteDrag;
using game::SpriteDragHoverListener;

namespace {

class SpriteDragTest : public ::testing::Test {
protected:
    void SetUp() override {
        sticker = tooltest::Stage::Box("Sticker", {0, 0, 0}, {1, 1});
        renderer = sticker->AddComponent<engine::SpriteRenderer>();
        // A non-zero base tells a restored order from one reset to zero: 3 + 10 = 13 while
        // dragged, then 3 again.
        renderer->sortingOrder(3);
        drag = sticker->AddComponent<SpriteDrag>();
        drag->dragChangeOrder = 10;
        drag->OnBeginDragAction.AddListener([this](SpriteDrag*) { log.push_back("begin"); });
        drag->OnEndDragAction.AddListener([this](SpriteDrag*) { log.push_back("end"); });
        drag->OnTweenStartAction.AddListener([this](SpriteDrag*) { log.push_back("tweenStart"); });
        drag->OnTweenBackAction.AddListener([this](SpriteDrag*) { log.push_back("back"); });
        h.Step();
    }
    Vector2 S(float x, float y) const { return h.WorldToScreen({x, y, 0}); }
    Vector3 Pos() const { return sticker->transform()->position(); }
    // Press, one still frame (the drag begins there and measures the grab), then move.
    void DragTo(float x, float y) {
        // The press is 0.2 right of the centre, inside the box's half width of 0.5. The target
        // gets the same 0.2, so DragTo(2, 1) moves the finger to (2.2, 1) and the centre to (2,
        // 1). This works while the sticker is still at the origin, as the press point is fixed.
        h.TouchDown(S(0.2f, 0));
        h.Step(2);
        h.TouchMove(S(x + 0.2f, y));
        // The sprite trails the finger, so it needs many frames to settle within the 1e-3 that the
        // tests allow.
        h.Step(80);
    }
    // Picks the piece at (-3, 0), carries it to (-1, 2) for half a second and lets go there.
    void ThrowFromLeft() {
        // Grabbing the exact centre leaves no offset, and x = -3 is clear of the fixture's
        // sticker, which spans -0.5 to 0.5.
        h.TouchDown(S(-3, 0));
        h.Step(2);
        h.TouchMove(S(-1, 2));
        h.Step(30);
        h.TouchUp(S(-1, 2));
        // The release is handled in this frame, so time the caller runs afterwards counts towards
        // the back effect.
        h.Step();
    }

    // Must stay above stage: members are built in declaration order, and the Stage constructor
    // already creates a camera, a canvas and an event system.
    engine::testing::Harness h;
    tooltest::Stage stage;
    GameObject* sticker = nullptr;
    engine::SpriteRenderer* renderer = nullptr;
    SpriteDrag* drag = nullptr;
    std::vector<std::string> log;
};

TEST_F(SpriteDragTest, PressFrameOnlyPicksAndAQuickReleaseRaisesNothing) {
    h.TouchDown(S(0.2f, 0));
    // One frame sets m_isDown, but the drag would begin in the next frame at the earliest.
    h.Step();
    EXPECT_TRUE(drag->m_isDown);
    EXPECT_FALSE(drag->isDragging());
    // The finger lifts before a begin was raised, so no end may follow either: the two events come
    // as a pair.
    h.TouchUp(S(0.2f, 0));
    h.Step();
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(drag->m_isDown);
}

TEST_F(SpriteDragTest, FollowsWithTheGrabOffsetAndLiftsTheSorting) {
    DragTo(2, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
    EXPECT_NEAR(Pos().x, 2, 1e-3f);
    EXPECT_NEAR(Pos().y, 1, 1e-3f);
    EXPECT_EQ(renderer->sortingOrder(), 13);
    // Same point at which DragTo left the finger, so the release adds no movement.
    h.TouchUp(S(2.2f, 1));
    h.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "end"}));
    EXPECT_EQ(renderer->sortingOrder(), 3);
    EXPECT_NEAR(Pos().x, 2, 1e-3f);  // stays where released
    // A later return home does not take the order off a second time.
    drag->BackPosition(SpriteDrag::DragBackEffect::Immediately, 0);
    // The release already took the 10 off. Taking it off again would give 3 - 10 = -7.
    EXPECT_EQ(renderer->sortingOrder(), 3);
    // Home is where the sprite stood before the drag, and the Immediately effect puts it there
    // without another frame.
    EXPECT_NEAR(Pos().x, 0, 1e-4f);
}

TEST_F(SpriteDragTest, CoveredSpriteIsPickedOnlyWithoutIgnoreTop) {
    // At z = -1 the cover is nearer the camera, and its 3 x 3 size hides the press point at x =
    // 0.2.
    tooltest::Stage::Box("Cover", {0, 0, -1}, {3, 3});
    h.Step();
    DragTo(2, 0);
    EXPECT_TRUE(log.empty());
    // The finger must be lifted before the second DragTo can press again. The sticker has not
    // moved, so the same press point still fits.
    h.TouchUp(S(2.2f, 0));
    h.Step();
    drag->dragIgnoreTop = false;
    DragTo(2, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
}

TEST_F(SpriteDragTest, RefusedBeginRetriesWhileHeld) {
    bool allow = false;
    // Captured by reference, so changing the local between frames changes the next answer.
    drag->DragValidCheckEvent.Add([&] { return allow; });
    h.TouchDown(S(0.2f, 0));
    h.Step(3);
    EXPECT_FALSE(drag->canDrag());
    EXPECT_TRUE(log.empty());
    allow = true;
    // The finger is still down from the first press, and one frame after the check turns true is
    // enough to begin.
    h.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
}

TEST_F(SpriteDragTest, BackEffectsAndTheirEvents) {
    using E = SpriteDrag::DragBackEffect;
    // One row per effect: the events expected in order, and whether the object is gone afterwards.
    // Immediately and Destroy have no tween, so they raise no "back". ScaleDestroy raises it
    // although the object is then destroyed.
    struct Case {
        E effect;
        std::vector<std::string> events;
        bool destroyed;
    } cases[] = {
        {E::Immediately, {"tweenStart"}, false},   {E::TweenPosition, {"tweenStart", "back"}, false},
        {E::TweenScale, {"tweenStart", "back"}, false}, {E::ScaleDestroy, {"tweenStart", "back"}, true},
        {E::Destroy, {"tweenStart"}, true},
    };
    for (const Case& c : cases) {
        GameObject* go = tooltest::Stage::Box("Piece", {-3, 0, 0});
        go->AddComponent<engine::SpriteRenderer>();
        auto* d = go->AddComponent<SpriteDrag>();
        d->releaseAutoBack = true;
        d->backEffect = c.effect;
        // Shorter than the 0.5 s run after the throw, so a tween has finished by the time the
        // results are read.
        d->backDuring = 0.3f;
        std::vector<std::string> got;
        d->OnTweenStartAction.AddListener([&](SpriteDrag*) { got.push_back("tweenStart"); });
        d->OnTweenBackAction.AddListener([&](SpriteDrag*) { got.push_back("back"); });
        h.Step();
        // The Ref turns false once the object is destroyed, while the raw pointers go and d would
        // dangle. They are therefore used after the throw only inside the check on ref.
        engine::Ref<GameObject> ref(go);
        ThrowFromLeft();
        h.RunFor(0.5f);
        EXPECT_EQ(got, c.events) << int(c.effect);
        EXPECT_EQ(!ref, c.destroyed) << int(c.effect);
        if (ref) {
            EXPECT_NEAR(go->transform()->position().x, -3, 1e-3f) << int(c.effect);
            EXPECT_NEAR(go->transform()->localScale().x, 1, 1e-3f) << int(c.effect);
            EXPECT_TRUE(d->enabled());
            // The next row puts its piece at the same place, so a survivor has to go first or it
            // would overlap the new one under the finger.
            GameObject::Destroy(go);
            h.Step();
        }
    }
}

TEST_F(SpriteDragTest, FadeOutDestroyFadesTheSpritesThenDestroys) {
    GameObject* go = tooltest::Stage::Box("Peel", {-3, 0, 0});
    auto* sr = go->AddComponent<engine::SpriteRenderer>();
    auto* child = GameObject::Create("Shine");
    child->transform()->SetParent(go->transform(), false);
    auto* childSr = child->AddComponent<engine::SpriteRenderer>();
    // A starting alpha other than 1 shows that the fade scales what each renderer had: half way
    // the child is at 0.5 * 0.5 = 0.25. One alpha shared by both would read 0.5 here.
    childSr->color({1, 1, 1, 0.5f});
    auto* d = go->AddComponent<SpriteDrag>();
    d->releaseAutoBack = true;
    d->backEffect = SpriteDrag::DragBackEffect::FadeOutDestroy;
    d->backDuring = 0.4f;
    std::vector<std::string> got;
    d->OnTweenBackAction.AddListener([&](SpriteDrag*) { got.push_back("back"); });
    h.Step();
    engine::Ref<GameObject> ref(go);
    ThrowFromLeft();
    h.RunFor(0.2f);  // half way: both renderers at about half their own alpha
    // Stops the test here if the object is already gone, since the next lines read its renderers
    // through raw pointers.
    ASSERT_TRUE(ref);
    EXPECT_NEAR(sr->color().a, 0.5f, 0.1f);
    EXPECT_NEAR(childSr->color().a, 0.25f, 0.05f);
    EXPECT_TRUE(got.empty());
    // 0.2 + 0.3 = 0.5 s in total, past the 0.4 s fade.
    h.RunFor(0.3f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(got, std::vector<std::string>{"back"});
}

TEST_F(SpriteDragTest, EndDragAndBackPositionSendsTheSpriteToTheGivenPlace) {
    drag->releaseAutoBack = true;
    drag->backEffect = SpriteDrag::DragBackEffect::Immediately;
    DragTo(2, 2);
    drag->PauseDragState();
    EXPECT_FALSE(drag->enabled());
    // The finger is still down and the component paused, so this call alone has to enable it, end
    // the drag and move the sprite. The given point replaces the home at the origin.
    drag->EndDragAndBackPosition({-2, 1, 0});
    EXPECT_TRUE(drag->enabled());
    EXPECT_NEAR(Pos().x, -2, 1e-4f);
    EXPECT_NEAR(Pos().y, 1, 1e-4f);
    // The return starts before the end of the drag is reported. With Immediately there is no tween
    // and so no "back".
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "tweenStart", "end"}));
}

// The hover listener on the dragged sprite turns the messages into events.
class SpriteDragHoverListenerTest : public SpriteDragTest {
protected:
    void SetUp() override {
        SpriteDragTest::SetUp();
        // The listener depends on the hover messages the drag sends, so this has to be on for its
        // events to appear.
        drag->sendHoverEvent = true;
        // The two unit boxes meet at y = 0.5, so a piece can pass from A to B without a gap
        // between them.
        a = tooltest::Stage::Box("TargetA", {3, 0, 0});
        b = tooltest::Stage::Box("TargetB", {3, 1, 0});
        indicator = GameObject::Create("Arrow");
        indicator->SetActive(false);
        listener = sticker->AddComponent<SpriteDragHoverListener>();
        // Builds a listener that logs its label and the target's name, as in "enter:TargetA".
        // Drop-out passes no target and needs its own lambda below.
        auto rec = [this](const char* what) {
            return [this, what](GameObject*, GameObject* t) { events.push_back(std::string(what) + ":" + t->name()); };
        };
        listener->callBack.OnHoverEnterEvent.AddListener(rec("enter"));
        listener->callBack.OnHoverExitEvent.AddListener(rec("exit"));
        listener->callBack.OnDropInEvent.AddListener(rec("dropIn"));
        listener->callBack.OnDropOutEvent.AddListener([this](GameObject*) { events.push_back("dropOut"); });
        listener->AddSpecifiedTarget(a->GetComponent<engine::Collider2D>(), indicator->transform());
        listener->AddSpecifiedTarget(b->GetComponent<engine::Collider2D>());
        h.Step();
    }
    GameObject *a = nullptr, *b = nullptr, *indicator = nullptr;
    SpriteDragHoverListener* listener = nullptr;
    std::vector<std::string> events;
};

TEST_F(SpriteDragHoverListenerTest, TargetToTargetEntersWithoutAnExit) {
    // The sprite goes to the finger itself, so the still frame that measures the grab can be left
    // out.
    drag->isDragOriginPoint = true;
    h.TouchDown(S(0.2f, 0));
    h.Step();
    h.TouchMove(S(3, 0));  // (isDragOriginPoint: no grab offset to measure)
    h.Step(80);
    EXPECT_TRUE(indicator->activeSelf());  // shown at the pick-up
    h.TouchMove(S(3, 1));
    h.Step(80);
    h.TouchUp(S(3, 1));
    h.Step();
    EXPECT_EQ(events, (std::vector<std::string>{"enter:TargetA", "enter:TargetB", "dropIn:TargetB"}));
    // The arrow belongs to TargetA, yet a drop on TargetB hides it too: it lasts as long as the
    // drag.
    EXPECT_FALSE(indicator->activeSelf());
}

TEST_F(SpriteDragHoverListenerTest, DropsOverNothingAndOverItsOwnCollider) {
    DragTo(-3, -3);  // its own collider travels with it: neither drop-in nor drop-out
    h.TouchUp(S(-2.8f, -3));
    h.Step();
    EXPECT_TRUE(events.empty());
    // With its own collider off there is nothing under the finger at the release, which makes it a
    // drop-out. It also means that a ray can no longer pick the sprite.
    sticker->GetComponent<engine::Collider2D>()->enabled(false);
    drag->dragIgnoreTop = false;
    drag->dragRayCastMask = 0;  // nothing to pick with: start the drag by code
    drag->m_isDown = true;
    h.TouchDown(S(-2.8f, -3));
    h.Step();
    h.TouchUp(S(-2.8f, -3));
    h.Step();
    EXPECT_EQ(events, (std::vector<std::string>{"dropOut"}));
}

TEST_F(SpriteDragHoverListenerTest, RemovingTargetsCountsAndDestroys) {
    listener->RemoveSpecifiedTarget(a, true);
    // The cast selects the collider overload, as a bare nullptr would fit pointers of both kinds.
    // Removing null must leave the counts alone: two targets added, one removed, one left.
    listener->RemoveSpecifiedTarget(static_cast<engine::Collider2D*>(nullptr), true);
    EXPECT_EQ(listener->targetCount(), 1);
    EXPECT_EQ(listener->RemovedSpecifiedTargetCount(), 1);
    // Gives the destruction of TargetA a frame to take effect before the lookup by name.
    h.Step();
    EXPECT_EQ(GameObject::Find("TargetA"), nullptr);
    EXPECT_TRUE(listener->IsSpecifiedTarget(b->GetComponent<engine::Collider2D>()));
}

}  // namespace
