// Props entering and leaving the stage, hops, squashes and the fly-in icon, as
// the child sees them: where things end, when they show and hide, when the
// step's callback runs.
#include <gtest/gtest.h>

#include "engine/time/Routine.h"
#include "engine/tween/Tween.h"
#include "tests/game/gameview/RecipeStage.h"

// Registers the test view with the engine, then runs the controller's motions on bare props and
// checks the state they leave. A test builds a RecipeStage, places props with Prop, calls a motion
// on s.view and moves the clock with h.RunFor or h.Step, so a check made straight after the call
// sees the start pose. Callbacks report through counters and flags captured by reference from the
// test body. Where timing matters, a check on either side of the expected moment brackets it, and
// positions and scales are compared through ExpectNear with a tolerance.
REGISTER_COMPONENT(gametest::MotionView, game::BaseGameViewController);

using engine::GameObject;
using engine::Transform;
using engine::Vector3;
using gametest::RecipeStage;

namespace {

// Compares axis by axis, so a failure shows which coordinate is off; pass a larger eps when a
// motion is sampled midway rather than at rest.
void ExpectNear(Vector3 a, Vector3 b, const std::string& what, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

// Starts hidden by default, as an entering prop does before its step; leaving and hopping props
// pass true.
Transform* Prop(const std::string& name, Vector3 pos, bool active = false) {
    auto* go = GameObject::Create(name);
    go->transform()->position(pos);
    go->SetActive(active);
    return go->transform();
}

TEST(StageMotionTest, EnteringPropsComeFromTheirSideAndEndAtHome) {
    using Enter = void (*)(game::BaseGameViewController*, Transform*, std::function<void()>);
    // The lambdas capture nothing, so they convert to the plain function pointer and give the five
    // motions one signature; seconds is the time by which the motion must have ended.
    struct Case {
        const char* name;
        Enter enter;
        float seconds;
    } cases[] = {
        {"ObsDomoveInAndWait", [](auto* v, Transform* t, auto cb) { v->ObsDomoveInAndWait(t, cb); }, 1.3f},
        {"ObsDomoveInAndThen", [](auto* v, Transform* t, auto cb) { v->ObsDomoveInAndThen(t, cb); }, 1.2f},
        {"ToolJumpIn", [](auto* v, Transform* t, auto cb) { v->ToolJumpIn(t, cb); }, 1.2f},
        {"ToolTopDownIn", [](auto* v, Transform* t, auto cb) { v->ToolTopDownIn(t, cb); }, 2.3f},
        {"ToolTopDownInNoEase", [](auto* v, Transform* t, auto cb) { v->ToolTopDownInNoEase(t, cb); }, 2.3f},
    };
    // A new stage for each motion keeps one case's props and running tweens out of the next.
    for (auto& c : cases) {
        RecipeStage s;
        Transform* right = Prop("Bowl", {0, 1, 0});  // x = 0 counts as the right side
        Transform* left = Prop("Cup", {-2, -1, 0});
        int done = 0;
        c.enter(s.view, right, [&] { ++done; });
        // An empty callback must be accepted as well.
        c.enter(s.view, left, nullptr);
        EXPECT_TRUE(right->gameObject()->activeSelf()) << c.name;
        // Sideways entries start 8 units out on the prop's own side, so x = 0 starts at 8 and x =
        // -2 at -10. The two top-down entries start 8 units up instead, so y = 1 starts at 9 and y
        // = -1 at 7.
        const bool fromAbove = std::string(c.name).rfind("ToolTopDown", 0) == 0;
        ExpectNear(right->position(), fromAbove ? Vector3(0, 9, 0) : Vector3(8, 1, 0), c.name);
        ExpectNear(left->position(), fromAbove ? Vector3(-2, 7, 0) : Vector3(-10, -1, 0), c.name);
        s.h.RunFor(c.seconds);
        EXPECT_EQ(done, 1) << c.name;
        ExpectNear(right->position(), {0, 1, 0}, c.name);
        ExpectNear(left->position(), {-2, -1, 0}, c.name);
    }
}

TEST(StageMotionTest, LeavingPropsEndWhereToldAndHideAroundTheirCallback) {
    RecipeStage s;
    Transform* away = Prop("Away", {0, 2, 0}, true);
    Transform* jump = Prop("Jump", {-1, 2, 0}, true);
    Transform* up = Prop("Up", {3, -1, 0}, true);
    Transform* spin = Prop("Spin", {0, 0, 0}, true);
    std::vector<std::string> seen;  // name + ":" + shown at callback time
    // Takes t by value because the returned callback outlives this call's parameter, while seen is
    // shared by all four callbacks.
    auto note = [&](Transform* t) { return [&seen, t] {
        seen.push_back(t->gameObject()->name() + (t->gameObject()->activeSelf() ? ":shown" : ":hidden"));
    }; };
    s.view->ObMoveAway(away, 0.2f, note(away));
    s.view->ToolJumpAway(jump, note(jump));
    s.view->ToolDownTopAway(up, note(up));
    s.view->ToolRotateAway(spin, note(spin));
    s.h.RunFor(2.0f);
    // One list checks both the order of the callbacks and whether the prop was still visible in
    // each. Jump and Spin are hidden before their callback; Up is still shown in its own and
    // hidden by the end.
    EXPECT_EQ(seen, (std::vector<std::string>{"Spin:hidden", "Away:shown", "Jump:hidden", "Up:shown"}));
    EXPECT_NEAR(away->position().x, 10, 1e-3f);
    EXPECT_TRUE(away->gameObject()->activeSelf());  // left shown off-screen
    ExpectNear(jump->position(), {-8, 0, 0}, "jump");
    ExpectNear(up->position(), {3, 7, 0}, "up");
    EXPECT_FALSE(up->gameObject()->activeSelf());
    ExpectNear(spin->position(), {8, -4, 0}, "spin");
}

TEST(StageMotionTest, HopsRestHigherAndDoubleJumpWithoutActionShowsNoNext) {
    RecipeStage s;
    Transform* a = Prop("A", {1, 1, 0}, true);
    Transform* b = Prop("B", {2, 1, 0}, true);
    bool landed = false;
    s.view->Jump(a, [&] { landed = true; });
    s.view->DoubleJump(b);
    s.h.RunFor(1.2f);
    EXPECT_TRUE(landed);
    // One hop rests 0.2 above its start, two hops 0.4. The scale stays at 1.1 after the second hop
    // instead of growing to 1.21.
    ExpectNear(a->position(), {1, 1.2f, 0}, "jump");
    ExpectNear(a->localScale(), {1.1f, 1.1f, 1.1f}, "jump scale");
    ExpectNear(b->position(), {2, 1.4f, 0}, "double jump");
    ExpectNear(b->localScale(), {1.1f, 1.1f, 1.1f}, "double jump scale");
}

TEST(StageMotionTest, ShakeOfAMirroredPropSquashesLikeAnUnmirroredOne) {
    RecipeStage s;
    Transform* t = Prop("Mirrored", {0, 0, 0}, true);
    // A mirrored prop has a negative x scale, so the squash has to multiply the scale it finds: -1
    // x 1.15 gives -1.15, where setting a plain 1.15 would flip the prop.
    t->localScale({-1, 1, 1});
    bool done = false;
    s.view->Shake(t, [&] { done = true; });
    s.h.RunFor(0.25f);
    // The wider tolerance allows for a frame that does not fall exactly on the squash's peak.
    ExpectNear(t->localScale(), {-1.15f, 0.85f, 1}, "first", 0.02f);
    s.h.RunFor(0.25f);
    ExpectNear(t->localScale(), {-0.85f, 1.15f, 1}, "second", 0.02f);
    EXPECT_FALSE(done);
    s.h.RunFor(0.4f);
    EXPECT_TRUE(done);
    ExpectNear(t->localScale(), {-1, 1, 1}, "back");
}

TEST(StageMotionTest, SecondIconFlightCancelsTheFirst) {
    RecipeStage s;
    Transform* icon = Prop("IconD", {-10, 0, 0}, true);
    s.view->iconD = icon;
    Transform* first = Prop("First", {2, 2, 0});
    Transform* second = Prop("Second", {-2, 3, 0});
    int firstDone = 0, secondDone = 0;
    s.view->ReplaceIcon(first, [&] { ++firstDone; });
    ExpectNear(icon->position(), {0, -6, 0}, "start");
    // The second flight starts while the first is still in the air, so the first must neither show
    // its target nor run its callback.
    s.h.RunFor(0.3f);
    s.view->ReplaceIcon(second, [&] { ++secondDone; });
    s.h.RunFor(1.0f);
    EXPECT_EQ(firstDone, 0);
    EXPECT_FALSE(first->gameObject()->activeSelf());
    EXPECT_EQ(secondDone, 1);
    EXPECT_TRUE(second->gameObject()->activeSelf());
    ExpectNear(icon->position(), {-10, 0, 0}, "parked");
}

TEST(StageMotionTest, AnchoredIconWaitsHalfASecondAndParksFurtherOut) {
    RecipeStage s;
    Transform* icon = Prop("IconD", {-10, 0, 0}, true);
    s.view->iconD = icon;
    Transform* from = Prop("From", {1, -3, 0}, true);
    Transform* target = Prop("Target", {2, 2, 0});
    int done = 0;
    s.view->AnchoredReplaceIcon(target, [&] { ++done; }, from, 0.4f);
    ExpectNear(icon->position(), {1, -3, 0}, "start at the current icon");
    EXPECT_NEAR(icon->localScale().x, 0.055f, 1e-4f);
    s.h.RunFor(0.8f);  // arrived, waiting
    // The 0.4 s flight and the half-second wait end at about 0.9 s, between this check at 0.8 s
    // and the next at 1.3 s.
    EXPECT_EQ(done, 0);
    s.h.RunFor(0.5f);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(target->gameObject()->activeSelf());
    ExpectNear(icon->position(), {-15, 0, 0}, "parked");
}

TEST(StageMotionTest, BlackLayerNeedsItsBackdropAndPraisesOnArrival) {
    RecipeStage s;
    s.h.AddClip("vocal/cool", 0.5f);
    Transform* plain = Prop("Plain", {3, 3, 0}, true);
    // This prop has no "Black" child, so the call must leave it where it stands.
    s.view->ShowBlackLayer(plain, [] {});
    s.h.RunFor(1.0f);
    ExpectNear(plain->position(), {3, 3, 0}, "without backdrop nothing moves");

    Transform* product = Prop("Product", {3, 3, 0}, true);
    GameObject* black = GameObject::Create("Black");
    black->transform()->SetParent(product, false);
    // Hidden beforehand, so the check after the call proves that the motion itself shows the
    // backdrop.
    black->SetActive(false);
    s.view->ShowBlackLayer(product, nullptr, 1.5f);
    EXPECT_TRUE(black->activeSelf());
    s.h.RunFor(1.0f);
    EXPECT_TRUE(s.h.Heard("vocal/cool"));
    s.h.RunFor(1.0f);
    // The front point is (0, 0, -1); two hops of 0.2 add the 0.4.
    ExpectNear(product->position(), {0, 0.4f, -1}, "two hops above the front point");
    ExpectNear(product->localScale(), {1.5f, 1.5f, 1.5f}, "presented scale");
}

TEST(StageMotionTest, DipReturnsAndStandByCallsTenTimesThreeSecondsApart) {
    RecipeStage s;
    Transform* t = Prop("Spoon", {1, 1, 0}, true);
    bool back = false;
    s.view->ToolDoStinMove(t, {0, -1, 0}, [&] { back = true; });
    s.h.RunFor(0.3f);
    ExpectNear(t->position(), {0, -1, 0}, "dipped", 0.05f);
    s.h.RunFor(0.35f);
    EXPECT_TRUE(back);
    ExpectNear(t->position(), {1, 1, 0}, "back");

    int calls = 0;
    s.view->StartCoroutine(s.view->ToolStandBy({}, [&] { ++calls; }));
    s.h.RunFor(2.9f);
    EXPECT_EQ(calls, 0);
    s.h.RunFor(0.2f);
    EXPECT_EQ(calls, 1);
    // The clock has now run 43.1 s since the routine started, enough for 14 calls at 3 s each, so
    // a count of 10 shows that the routine stops by itself.
    s.h.RunFor(40);
    EXPECT_EQ(calls, 10);
}

// A step's routine and its bound callbacks belong to the view controller: once it
// is destroyed mid-step, nothing of the step runs any more (the stand-by calls, a
// bound tween callback, a double jump's next step), nothing crashes and nothing
// is logged as an error.
TEST(StageMotionTest, AStepStopsWithItsControllerDestroyedMidStep) {
    RecipeStage s;
    Transform* spoon = Prop("Spoon", {1, 1, 0}, true);
    Transform* cup = Prop("Cup", {-1, 0, 0}, true);
    int standBy = 0, bound = 0, jumped = 0;
    s.view->StartCoroutine(s.view->ToolStandBy({}, [&] { ++standBy; }));
    // The tween moves the spoon and needs no controller; Bound ties just the callback to the view,
    // so the two can end differently.
    engine::tween::MoveX(spoon, 3, 5.0f).OnComplete(engine::Bound(s.view, [&] { ++bound; }));
    s.h.RunFor(3.1f);
    ASSERT_EQ(standBy, 1) << "the stand-by routine did not run before the controller went";
    s.view->DoubleJump(cup, [&] { ++jumped; });
    s.h.Step(10);  // mid-jump, mid-tween, mid-wait
    // Remembers the log's length so that the final loop reads just the messages written from the
    // destruction on.
    const size_t logged = s.h.logs().size();
    engine::GameObject::Destroy(s.view->gameObject());
    // Clears the stage's raw pointer, which would otherwise dangle after the destruction.
    s.view = nullptr;
    // Long enough for the nine remaining stand-by calls and for the 5 s tween to finish, so zero
    // further calls means stopped, not merely late.
    s.h.RunFor(40);
    EXPECT_EQ(standBy, 1) << "the stand-by routine ran on after its controller was destroyed";
    EXPECT_EQ(bound, 0) << "a bound callback ran after its owner was destroyed";
    EXPECT_EQ(jumped, 0) << "the double jump went on to its next step";
    EXPECT_NEAR(spoon->position().x, 3, 1e-3f) << "the tween itself, not bound to the controller, ends";
    for (size_t i = logged; i < s.h.logs().size(); ++i)
        EXPECT_NE(s.h.logs()[i].type, engine::LogType::Error) << s.h.logs()[i].text;
}

}  // namespace
