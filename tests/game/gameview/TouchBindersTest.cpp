// Tap, touch-down and slide binders: one touch runs the step once, with its
// hint hidden first; later touches do nothing.
#include <gtest/gtest.h>

#include "engine/particles/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/tools/CollisionTriggerTool.h"
#include "tests/game/gameview/RecipeStage.h"

using engine::GameObject;
using engine::Transform;
using engine::Vector3;
using gametest::RecipeStage;

namespace {

// Runs three ways of arming a sprite through the same checks. Each case builds its own stage, so
// hints, colliders and counters cannot carry over from one form to the next.
TEST(TouchBindersTest, ArmedSpriteRunsItsStepOnceForTapAndTouchDownForms) {
    struct Case {
        const char* name;
        int form;  // 0 touch-down without hint, 1 tap with hand, 2 touch-down with arc
        const char* tip;
    } cases[] = {{"SpriteDownMethod", 0, nullptr}, {"tap", 1, "HandClickTip"}, {"down", 2, "ArcClickTip"}};
    for (auto& c : cases) {
        RecipeStage s;
        GameObject* cup = s.Touchable("Cup", {1, 1, 0});
        int runs = 0;
        bool hintHiddenFirst = false;
        auto step = [&] {
            ++runs;
            // Evaluated inside the step, so it tells whether the hint was gone before the step ran
            // and not merely afterwards. The form without a hint counts as satisfied.
            hintHiddenFirst = !c.tip || !s.Shown(c.tip);
        };
        if (c.form == 0) s.view->SpriteDownMethod(cup->transform(), step);
        if (c.form == 1) s.view->SpriteClickMethod(cup->transform(), step, false);
        // With true and false the sprite reacts on touch-down and shows the arc hint; the call
        // above, with a single false, waits for a tap and shows the hand.
        if (c.form == 2) s.view->SpriteClickMethod(cup->transform(), step, true, false);
        if (c.tip) {
            EXPECT_TRUE(s.Shown(c.tip)) << c.name;
        }
        s.h.Tap(cup);
        // The second tap must change nothing, because the first one left the collider disabled.
        s.h.Tap(cup);
        EXPECT_EQ(runs, 1) << c.name;
        EXPECT_TRUE(hintHiddenFirst) << c.name;
        EXPECT_FALSE(cup->GetComponent<engine::Collider2D>()->enabled()) << c.name;
    }
}

TEST(TouchBindersTest, TapFormWaitsForAQuickReleaseWhileDownFormReactsOnPress) {
    RecipeStage s;
    GameObject* tapCup = s.Touchable("TapCup", {-2, 0, 0});
    GameObject* downCup = s.Touchable("DownCup", {2, 0, 0});
    int taps = 0, downs = 0;
    s.view->SpriteClickMethod(tapCup->transform(), [&] { ++taps; }, false);
    s.view->SpriteClickMethod(downCup->transform(), [&] { ++downs; }, false, false);
    // A slow press neither runs the step nor uses up the binding: the quick tap at the end of this
    // test still counts.
    s.h.Hold(tapCup, 0.8f);  // too slow for a tap
    EXPECT_EQ(taps, 0);
    s.h.TouchDown(s.h.ScreenPointOf(downCup));
    // One frame with the finger still down is enough for the touch-down form; the release comes
    // only after the count is checked.
    s.h.Step(1);
    EXPECT_EQ(downs, 1);
    s.h.TouchUp(s.h.ScreenPointOf(downCup));
    s.h.Step(1);
    s.h.Tap(tapCup);
    EXPECT_EQ(taps, 1);
}

TEST(TouchBindersTest, ClickParticlePlaysAfterTheStepAtTheObjectsNewPlace) {
    RecipeStage s;
    GameObject* particles = GameObject::Create("Particles");
    GameObject* click = GameObject::Create("Click_P");
    click->transform()->SetParent(particles->transform(), false);
    auto* ps = click->AddComponent<engine::ParticleSystem>();
    // Switched off and stopped beforehand, so a playing system later can only have been started by
    // the binder.
    ps->main().playOnAwake = false;
    ps->Stop();
    GameObject* cup = s.Touchable("Cup", {0, 0, 0});
    // The step itself moves the cup from the origin to (3, 2, 0). An effect placed before the step
    // ran would stay at the origin and fail the position check.
    s.view->SpriteClickMethod(cup->transform(), [&] { cup->transform()->position({3, 2, 0}); }, true);
    s.h.Tap(cup);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(click->transform()->position(), Vector3(3, 2, 0));
}

// The slide reads the target's position when the touch arrives, not when the binder is called. The
// target moves from (2, 2) to (1, 3) in between, and the bowl has to end at (1, 3) with its scale
// at 0.5.
TEST(TouchBindersTest, SlideFliesToWhereTheTargetIsAtTheTouch) {
    RecipeStage s;
    GameObject* bowl = s.Touchable("Bowl", {-2, -2, 0});
    GameObject* target = GameObject::Create("Target");
    target->transform()->position({2, 2, 0});
    bool done = false;
    s.view->SlideMethod(bowl->transform(), target->transform(), [&] { done = true; }, true, 0.5f, false, false,
                        "common/slide");
    EXPECT_TRUE(s.Shown("HandUITip"));
    target->transform()->position({1, 3, 0});  // moves before the touch
    s.h.Tap(bowl);
    EXPECT_FALSE(s.Shown("HandUITip"));
    // Long enough for the whole flight, so position, scale and the finishing action can be checked
    // together.
    s.h.RunFor(0.7f);
    EXPECT_TRUE(done);
    EXPECT_NEAR(bowl->transform()->position().x, 1, 1e-3f);
    EXPECT_NEAR(bowl->transform()->position().y, 3, 1e-3f);
    EXPECT_NEAR(bowl->transform()->localScale().x, 0.5f, 1e-3f);
}

// Covers two forms that take a vector: SlideMethod reads it as a local destination, SlideToolAway
// as a distance to travel.
TEST(TouchBindersTest, SlideToPointMovesLocallyAndSlideAwayMovesByTheOffset) {
    RecipeStage s;
    GameObject* parent = GameObject::Create("Shelf");
    parent->transform()->position({5, 0, 0});
    GameObject* jar = s.Touchable("Jar", {5, 1, 0}, parent->transform());
    // Sets the start in world space. With the shelf at x = 5 this is local (0, 1, 0), so the slide
    // to local (1, 1, 0) is a move of one unit to world x = 6.
    jar->transform()->position({5, 1, 0});
    bool slid = false;
    s.view->SlideMethod(jar->transform(), Vector3(1, 1, 0), [&] { slid = true; }, false, 1, false, false, "x");
    s.h.Tap(jar);
    s.h.RunFor(0.7f);
    EXPECT_TRUE(slid);
    EXPECT_NEAR(jar->transform()->localPosition().x, 1, 1e-3f);  // local, not world
    EXPECT_NEAR(jar->transform()->position().x, 6, 1e-3f);

    GameObject* lid = s.Touchable("Lid", {0, 0, 0});
    bool away = false;
    s.view->SlideToolAway(lid->transform(), {4, 0, 0}, [&] { away = true; });
    s.h.Tap(lid);
    s.h.RunFor(0.7f);
    EXPECT_TRUE(away);
    EXPECT_NEAR(lid->transform()->position().x, 4, 1e-3f);
}

// Follows the pour through its stages by time: the basket jumps in and shows the hand, a tap
// shrinks the pieces into the pot with a sound, then the basket disappears, the step runs and the
// praise is heard.
TEST(TouchBindersTest, PourTipsThePiecesIntoTheTargetAndPraises) {
    RecipeStage s;
    // Both clips are registered with a short known length before the binder needs them, since the
    // checks below look for them by name.
    s.h.AddClip("vocal/cool", 0.3f);
    s.h.AddClip("common/drop_fruit", 0.3f);
    GameObject* basket = s.Touchable("Basket", {-2, 0, 0});
    // The pieces are children with number names; the check after the pour looks up "1" again by
    // that name.
    for (const char* n : {"1", "2", "3"}) {
        GameObject* piece = GameObject::Create(n);
        piece->transform()->SetParent(basket->transform(), false);
    }
    GameObject* pot = GameObject::Create("Pot");
    pot->transform()->position({2, -1, 0});
    bool done = false;
    s.view->SomethingAddToTarget(basket->transform(), pot->transform(), [&] { done = true; }, false);
    s.h.RunFor(1.1f);  // jumped in
    // After the jump the basket is back at the x it was given, so the entrance does not shift its
    // resting place.
    EXPECT_NEAR(basket->transform()->position().x, -2, 1e-3f);
    EXPECT_TRUE(s.Shown("HandUITip"));
    s.h.Tap(basket);
    // At 1.3 s after the tap the pieces are already at scale zero. The step, the hiding and the
    // praise are checked 1.2 s later, 2.5 s after the tap in all.
    s.h.RunFor(1.3f);
    EXPECT_TRUE(s.h.Heard("common/drop_fruit"));
    Transform* piece = basket->transform()->Find("1");
    EXPECT_NEAR(piece->localScale().x, 0, 1e-3f);
    s.h.RunFor(1.2f);
    EXPECT_TRUE(done);
    EXPECT_FALSE(basket->activeSelf());
    EXPECT_TRUE(s.h.Heard("vocal/cool"));
}

TEST(TouchBindersTest, LoopHandVisitsEachObjectOnceAndStopsWhenHidden) {
    RecipeStage s;
    GameObject* a = GameObject::Create("A");
    a->transform()->position({-1, 0, 0});
    GameObject* b = GameObject::Create("B");
    b->transform()->position({1, 0, 0});
    auto* hand = s.Tip("HandClickTip");
    s.view->StartCoroutine(s.view->LoopHandTip({a->transform(), b->transform()}, true));
    EXPECT_TRUE(s.view->ShowOrHideLoopHand);
    // No frame has run since StartCoroutine, so the routine places the hand at the first object
    // before its first wait.
    EXPECT_NEAR(hand->transform()->position().x, -1, 1e-3f);
    s.h.RunFor(1.25f);
    // After 1.25 s the hand is on the second object, and after another 1.25 s it is hidden, so
    // each object gets at most that long.
    EXPECT_TRUE(hand->activeSelf());
    EXPECT_NEAR(hand->transform()->position().x, 1, 1e-3f);
    s.h.RunFor(1.25f);
    EXPECT_FALSE(hand->activeSelf());  // one pass only

    s.view->StartCoroutine(s.view->LoopHandTip({a->transform(), b->transform()}, false));
    s.h.RunFor(1.25f);
    EXPECT_FALSE(hand->activeSelf());  // stopped after the first object
    // Nothing is expected after this call; the check is that an empty list does not fail or index
    // a first object.
    s.view->StartCoroutine(s.view->LoopHandTip({}, true));  // empty: ends at once
}

// This overload is a coroutine that has to be started, unlike the one taking an arrow animation.
// The step runs between 0.5 s and 0.7 s, and the praise has been heard by 1.0 s.
TEST(TouchBindersTest, RoutineReskinsNumberedChildrenThenPraisesAndRuns) {
    RecipeStage s;
    s.h.AddClip("vocal/cool", 0.3f);
    GameObject* tray = GameObject::Create("Tray");
    for (const char* n : {"1", "2"}) {
        GameObject* c = GameObject::Create(n);
        c->transform()->SetParent(tray->transform(), false);
        c->AddComponent<engine::SpriteRenderer>();
    }
    bool done = false;
    s.view->StartCoroutine(s.view->DisplaySpriteDifferent(2, tray->transform(), "missing/pic", [&] { done = true; }));
    s.h.RunFor(0.5f);
    EXPECT_FALSE(done);
    s.h.RunFor(0.2f);
    EXPECT_TRUE(done);
    s.h.RunFor(0.3f);
    EXPECT_TRUE(s.h.Heard("vocal/cool"));
    // Only a range is checked for the child's new x, from -1 to 0.3, so the exact place within it
    // is left open.
    float x = tray->transform()->Find("1")->localPosition().x;
    EXPECT_GE(x, -1.0f);
    EXPECT_LE(x, 0.3f);
}

TEST(TouchBindersTest, StartAndEndListenersAreAddedAndNeverRemoved) {
    RecipeStage s;
    GameObject* pad = RecipeStage::Ui("Pad", s.canvas->transform());
    auto* ts = pad->AddComponent<game::UITouchScale>();
    int starts = 0, ends = 0;
    s.view->CanvasTouchAddListenerStartAndEnd(pad->transform(), [&] { ++starts; }, [&] { ++ends; });
    // The same call again adds a second pair instead of replacing the first, so a single down and
    // up give 2 and 2. The binders that set a tool's action replace theirs.
    s.view->CanvasTouchAddListenerStartAndEnd(pad->transform(), [&] { ++starts; }, [&] { ++ends; });
    ts->onTouchDown.Invoke();
    ts->onTouchUp.Invoke();
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(ends, 2);
    // Without the component nothing happens.
    GameObject* plain = RecipeStage::Ui("Plain", s.canvas->transform());
    // Both the touch and the tool form must simply return for an object that has no touch
    // component; the count of 2 from above has to stay.
    s.view->CanvasTouchAddListenerStartAndEnd(plain->transform(), [&] { ++starts; }, [&] { ++ends; });
    s.view->CanvasToolAddListenerStartAndEnd(plain->transform(), [&] { ++starts; }, [&] { ++ends; });
    EXPECT_EQ(starts, 2);
}

}  // namespace

#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonData.h"
#include "engine/io/Resources.h"
#include "engine/physics/Collider2D.h"
#include "game/services/AudioManager.h"
#include "game/services/DisplaySpriteFrames.h"

namespace {

// The peel: arrows loop "2work" and a sideways hint shows; the touch-down plays the
// looping peel sound, hides the arrows, shows the requested frame and, after the
// shake, stops the sound and runs the step.
TEST(TouchBindersTest, PeelShowsTheFrameOnTouchAndEndsAfterTheShake) {
    RecipeStage s;
    s.h.AddClip("common/peel", 1);
    GameObject* fruit = s.Touchable("Fruit", {0, 0, 0});
    auto* frames = fruit->AddComponent<game::DisplaySpriteFrames>();
    // Disabled on purpose: the tap below only reaches the fruit if the binder enables the
    // collider.
    fruit->GetComponent<engine::Collider2D>()->enabled(false);
    GameObject* arrowsGo = GameObject::Create("Arrows");
    arrowsGo->SetActive(false);
    auto* arrows = arrowsGo->AddComponent<engine::SkeletonAnimation>();
    arrows->skeletonDataAsset = engine::Resources::Load<engine::SkeletonData>("Finale/Conveyor");
    s.h.Step();
    int steps = 0;
    s.view->DisplaySpriteDifferent(2, fruit->transform(), arrows, [&steps] { ++steps; });
    s.h.Step();
    EXPECT_TRUE(arrowsGo->activeSelf());
    // A fatal check, because the next line reads through this pointer.
    ASSERT_NE(arrows->state().GetCurrent(0), nullptr);
    EXPECT_EQ(arrows->state().GetCurrent(0)->animationName(), "2work");
    EXPECT_TRUE(s.Shown("HandUITip"));
    s.h.Tap(fruit);
    s.h.Step();
    EXPECT_FALSE(s.Shown("HandUITip"));
    EXPECT_FALSE(arrowsGo->activeSelf());
    EXPECT_EQ(frames->displayIndex, 2);
    // The looping sound is still registered while the fruit shakes. The same lookup gives null
    // after the shake, which shows that the loop was ended and not left playing.
    EXPECT_NE(game::AudioManager::Instance()->GetMusicByPath("common/peel"), nullptr);
    // The frame changes at once on the touch, but the step has to wait for the shake to end.
    EXPECT_EQ(steps, 0);
    s.h.RunFor(1.0f);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(game::AudioManager::Instance()->GetMusicByPath("common/peel"), nullptr);
    s.h.Tap(fruit);  // one-shot
    s.h.RunFor(1.0f);
    EXPECT_EQ(steps, 1);
}

}  // namespace
