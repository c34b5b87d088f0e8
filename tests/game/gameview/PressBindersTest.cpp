// Press-and-hold steps and timed machines: the held time adds up across
// releases, the bar fills under the key of the machine's parent, and the step
// completes once, while the finger is still down.
#include <gtest/gtest.h>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/io/Resources.h"
#include "engine/particles/ParticleSystem.h"
#include "tests/game/gameview/RecipeStage.h"

using engine::GameObject;
using engine::Vector3;
using gametest::RecipeStage;

namespace {

// The machine content is made once and shared by the tests of this file, which each build their
// own stage from its options.
gametest::TempContent& Content() {
    static gametest::TempContent& c = gametest::MachineContent({"Blender"});
    return c;
}

// A pressable machine in two levels: the root's name is the key of the progress bar, and the body
// below it carries the collider and the skeleton.
struct Machine {
    GameObject* root;
    GameObject* body;
    engine::SkeletonAnimation* skel;
    Machine(RecipeStage& s, const std::string& parent) {
        root = GameObject::Create(parent);
        body = s.Touchable("Blender", {0, 0, 0}, root->transform());
        skel = body->AddComponent<engine::SkeletonAnimation>();
        skel->skeletonDataAsset = engine::Resources::Load<engine::SkeletonData>("Anim/Blender");
        // The skeleton is initialized after its data asset is set, because the animation state is
        // built from that data.
        skel->Initialize();
    }
    std::string Playing() const {
        // Track 0 may be empty, in which case there is no entry to ask for a name and the result
        // is an empty string.
        auto* e = skel->state().GetCurrent(0);
        return e ? e->animationName() : std::string();
    }
};

TEST(PressBindersTest, HoldAddsUpAcrossReleasesAndCompletesOnceWhileHeld) {
    RecipeStage s(Content().Options());
    s.h.AddClip("common/blender", 5);
    Machine m(s, "Juicer");
    int updates = 0, after = 0;
    s.view->AnimationPressMethod(m.body->transform(), m.skel, "2work", "1standby", 1.0f, [&] { ++updates; },
                                 [&] { ++after; }, "common/blender");
    EXPECT_TRUE(s.Shown("HandClickTip"));
    EXPECT_TRUE(s.Tip("HandClickTip")->transform()->Find("Quan")->gameObject()->activeSelf());
    EXPECT_EQ(s.view->indicator.get(), s.bar);

    // The screen point is worked out once and reused, so both presses and both releases hit the
    // same spot.
    const auto at = s.h.ScreenPointOf(m.body);
    s.h.TouchDown(at);
    s.h.Step(1);
    EXPECT_TRUE(s.view->updateActionBool);
    EXPECT_FALSE(s.Shown("HandClickTip"));
    EXPECT_EQ(m.Playing(), "2work");
    // The key is "Juicer", the name of the parent, and not "Blender", the name of the touched
    // body.
    EXPECT_EQ(s.bar->progressDic.count("Juicer"), 1u);
    s.h.RunFor(0.5f);
    s.h.TouchUp(at);
    s.h.Step(2);
    EXPECT_TRUE(s.h.HasLog("OnUp"));
    EXPECT_FALSE(s.view->updateActionBool);
    EXPECT_EQ(m.Playing(), "1standby");
    EXPECT_TRUE(s.Shown("HandClickTip"));  // the hand comes back
    // About half a second was held. The bounds of 0.4 and 0.6 leave room for the extra frames
    // around the press and release.
    const float held = s.view->pressTimer;
    EXPECT_GT(held, 0.4f);
    EXPECT_LT(held, 0.6f);
    EXPECT_TRUE(s.bar->background->gameObject()->activeSelf());  // the bar stays
    s.h.RunFor(0.5f);
    EXPECT_FLOAT_EQ(s.view->pressTimer, held);  // nothing counts while released

    s.h.TouchDown(at);
    // The earlier 0.5 s and these 0.7 s pass the one-second goal, though neither press would reach
    // it alone. Completion then sets the timer to zero and disables the collider, so the machine
    // cannot be pressed again.
    s.h.RunFor(0.7f);  // the rest of the second is held
    EXPECT_EQ(after, 1);
    // The update callback runs again and again during the hold, not once per press.
    EXPECT_GT(updates, 40);
    EXPECT_FLOAT_EQ(s.view->pressTimer, 0);
    EXPECT_FALSE(m.body->GetComponent<engine::Collider2D>()->enabled());
    EXPECT_FALSE(s.Tip("HandClickTip")->transform()->Find("Quan")->gameObject()->activeSelf());
    EXPECT_EQ(s.bar->progressDic.count("Juicer"), 0u);  // the first form empties the bar at once
    EXPECT_EQ(m.Playing(), "2work");                   // no stop animation at completion
    // The late release must not run the completion action a second time.
    s.h.TouchUp(at);
    s.h.RunFor(0.5f);
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(s.bar->background->gameObject()->activeSelf());
}

TEST(PressBindersTest, SecondFormAndSpritePressEmptyTheBarAfterItHasGone) {
    // Form 0 is the overload with an extra particle path, form 1 the press for a plain sprite.
    // Each round builds its own stage, so no bar key or count carries over.
    for (int form = 0; form < 2; ++form) {
        RecipeStage s(Content().Options());
        Machine m(s, "Pot");
        int after = 0;
        if (form == 0) {
            s.view->AnimationPressMethod(m.body->transform(), m.skel, "2work", "1standby", 0.5f, [] {},
                                         [&] { ++after; }, "Particles/Steam", "common/stir");
        } else {
            auto* ps = GameObject::Create("Drops");
            ps->transform()->SetParent(m.body->transform(), false);
            // The particle system hangs below the pressed body and must not start by itself before
            // the press.
            ps->AddComponent<engine::ParticleSystem>()->main().playOnAwake = false;
            s.view->SpritePressMethod(m.body->transform(), 0.5f, "common/stir", [] {}, [&] { ++after; });
        }
        s.h.TouchDown(s.h.ScreenPointOf(m.body));
        s.h.RunFor(0.6f);
        EXPECT_EQ(after, 1) << form;
        EXPECT_EQ(s.bar->progressDic.count("Pot"), 1u) << form;  // still known while the bar shrinks
        s.h.RunFor(1.0f);
        EXPECT_EQ(s.bar->progressDic.count("Pot"), 0u) << form;
        EXPECT_EQ(s.bar->text->text(), "0%") << form;
        // The finger is never lifted in this test, so a log from the release handler would mean
        // that completion went through it.
        EXPECT_FALSE(s.h.HasLog("OnUp")) << form;
    }
}

// A window's frames are not all alike: a hold counts every frame's time, so
// holding a little longer than the step's time always finishes it.
TEST(PressBindersTest, HoldWithUnevenFramesCountsAllTheTimeHeld) {
    RecipeStage s(Content().Options());
    Machine m(s, "Churn");
    int after = 0;
    s.view->AnimationPressMethod(m.body->transform(), m.skel, "2work", "1standby", 1.0f, [] {}, [&] { ++after; },
                                 "common/blender");
    s.h.TouchDown(s.h.ScreenPointOf(m.body));
    float held = 0;
    // Long frames of 1/45 s and short ones of 1/80 s alternate, about 0.035 s a pair. The loop
    // ends after 64 frames with 1.11 s held, a little over the goal of 1 s.
    for (int i = 0; held < 1.1f; ++i) {
        const float dt = i % 2 ? 1.0f / 80 : 1.0f / 45;
        s.h.engine().Frame(dt);
        held += dt;
    }
    EXPECT_EQ(after, 1) << "bar at " << s.view->pressTimer;
}

TEST(PressBindersTest, TimedMachineRunsForItsTimeAndTheClickFormWaitsForTheButton) {
    RecipeStage s(Content().Options());
    s.h.AddClip("common/mixer", 5);
    Machine m(s, "Mixer");
    std::vector<std::string> order;
    s.view->CommonAnimationPlay(m.skel, "2work", "1standby", "common/mixer", 1.0f, [&] { order.push_back("effect"); },
                                [&] { order.push_back("done"); }, false);
    // The effect runs inside the call itself, before a single frame passes; the done action waits
    // for the full second.
    EXPECT_EQ(order, (std::vector<std::string>{"effect"}));
    EXPECT_EQ(m.Playing(), "2work");
    s.h.RunFor(1.1f);
    EXPECT_EQ(order, (std::vector<std::string>{"effect", "done"}));
    EXPECT_EQ(m.Playing(), "1standby");

    GameObject* on = s.Touchable("On", {3, 0, 0}, m.body->transform());
    on->transform()->position({3, 0, 0});
    int done = 0;
    // This form gets an empty stop animation and no effect action, and must still finish.
    s.view->CommonAnimationPlayClick(m.skel, "2work", "", "common/mixer", 0.5f, nullptr, [&] { ++done; }, false);
    EXPECT_TRUE(s.Shown("HandClickTip"));
    // Twice the machine's run time passes without a tap and nothing completes, so the 0.5 s are
    // counted from the tap and not from the call.
    s.h.RunFor(1.0f);
    EXPECT_EQ(done, 0);
    s.h.Tap(on);
    s.h.RunFor(0.6f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(on->GetComponent<engine::Collider2D>()->enabled());
}

}  // namespace
