/*
 * Checks the indicators and the count-down clock by running them in a simulated engine, frame by
 * frame. Most tests share one set of small templates written to temporary content, so the
 * durations they wait for are fixed here, while the last test loads the game's own content
 * instead. Indicator tests create the component, step one frame, send requests over the Messenger
 * bus and then inspect the objects that the component made. Clock tests need an object tagged
 * "Canvas" before the clock is shown, and they follow its animation by advancing time in measured
 * pieces.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Armature.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Image.h"
#include "game/gameview/CountDownClock.h"
#include "game/gameview/GameIndicatior.h"
#include "game/services/AudioManager.h"
#include "game/services/Messenger.h"
#include "tests/game/TempContent.h"

using engine::GameObject;
using engine::Vector3;
using game::GameIndicatior;
using game::Messenger;

namespace {

// The content is built on the first call and the pointer is kept for the rest of the process, so
// the tests that use it share the same files. Nothing deletes it, so the files must not depend on
// a particular test having run.
gametest::TempContent& Content() {
    static gametest::TempContent* c = [] {
        auto* t = new gametest::TempContent();
        // The clock template below names its layer "UI" and the tests tag their canvas "Canvas",
        // so both names have to be declared in this project file.
        t->Write("project.json", R"({"layers": {"5": "UI"}, "tags": ["Canvas"], "scenes": ["Empty"]})");
        t->Write("Resources/TapIndicator.template.json",
                 R"({"objects": [{"name": "TapIndicator", "components": [{"type": "TapIndicator"}]}]})");
        t->Write("Resources/LeanIndicator.template.json", R"({"objects": [{"name": "LeanIndicator"}]})");
        // The burst emits five particles at time 0 and doesn't loop. With a duration of 1 s and a
        // lifetime of 0.5 s it's over after 1.5 s at the latest, which is why the burst test can
        // wait 2 s and expect it to have stopped.
        t->Write("Resources/EatParticle.template.json", R"({"objects": [{"name": "EatParticle", "components": [
            {"type": "ParticleSystem", "main": {"duration": 1.0, "loop": false, "playOnAwake": true,
             "startLifetime": 0.5}, "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 5}]}}]}]})");
        // "2work" runs once for 2 s. The clock test's waiting times are built on that length, so
        // changing it here means changing them too.
        t->Write("Resources/Anim/Clock.arm.json", R"({"bones": [{"name": "root"}],
            "slots": [{"name": "face", "bone": "root", "displays": [{"name": "f", "width": 1, "height": 1}]}],
            "animations": [{"name": "1standby", "duration": 1.0, "playTimes": 0},
                           {"name": "2work", "duration": 2.0, "playTimes": 1}]})");
        t->Write("Resources/CountDownClock.template.json", R"({"objects": [{"name": "CountDownClock", "layer": "UI",
            "rect": {"sizeDelta": [768, 1136]}, "components": [{"type": "CountDownClock"}],
            "children": [
              {"name": "Mask", "layer": "UI", "rect": {"sizeDelta": [768, 1136]},
               "components": [{"type": "Image", "color": [1, 1, 1, 1]}]},
              {"name": "Clock", "components": [{"type": "Armature", "armatureData": {"asset": "Anim/Clock"}}]}
            ]}]})");
        return t;
    }();
    return *c;
}

// The harness is a member with its own initializer, so it's running before the constructor body
// creates the first object. The single step gives the new component a frame before a test sends it
// events.
struct IndicatorStage {
    engine::testing::Harness h{Content().Options()};
    GameIndicatior* gi = nullptr;
    IndicatorStage() {
        gi = GameObject::Create("Indicators")->AddComponent<GameIndicatior>();
        h.Step(1);
    }
};

TEST(GameIndicatiorTest, TapIndicatorIsMadeOnceThenShownAndMoved) {
    IndicatorStage s;
    s.gi->HideTap();  // before the first show: nothing to hide
    Messenger::DispatchEvent<Vector3>(GameIndicatior::EVENT_SHOW_TAP, Vector3(1, 2, 0));
    ASSERT_TRUE(s.gi->tapIndicator);
    // Keeping the raw pointer lets the test prove that the second show reuses the same object
    // rather than making another.
    GameObject* tap = s.gi->tapIndicator.get();
    EXPECT_EQ(tap->transform()->parent(), s.gi->transform());
    EXPECT_EQ(tap->transform()->position(), Vector3(1, 2, 0));
    Messenger::DispatchEvent<>(GameIndicatior::EVENT_HIDE_TAP);
    EXPECT_FALSE(tap->activeSelf());
    Messenger::DispatchEvent<Vector3>(GameIndicatior::EVENT_SHOW_TAP, Vector3(-3, 0, 0));
    EXPECT_EQ(s.gi->tapIndicator.get(), tap);
    EXPECT_TRUE(tap->activeSelf());
    EXPECT_EQ(tap->transform()->position(), Vector3(-3, 0, 0));
}

TEST(GameIndicatiorTest, LeanSwingsAroundItsSideAndRightIsMirrored) {
    struct Case {
        bool right;
        float low, high, scaleX;
    } cases[] = {{true, -10, 10, -1}, {false, 10, 30, 1}};
    for (auto c : cases) {
        IndicatorStage s;
        Messenger::DispatchEvent<Vector3, bool>(GameIndicatior::EVENT_SHOW_LEAN, Vector3(0, 1, 0), c.right);
        ASSERT_TRUE(s.gi->leanIndicator);
        auto* t = s.gi->leanIndicator->transform();
        EXPECT_FLOAT_EQ(t->localScale().x, c.scaleX);
        // Brings angles above 180 into the negative range so that minimum and maximum make sense
        // across zero: 350 becomes -10, while 30 stays 30.
        auto z = [t] {
            float a = t->localEulerAngles().z;
            return a > 180 ? a - 360 : a;
        };
        // The start values lie far outside the range of angles, so the first sample replaces both.
        float lo = 1e9f, hi = -1e9f;
        for (int i = 0; i < 90; ++i) {  // 1.5 s: three half-swings
            s.h.Step(1);
            lo = std::min(lo, z());
            hi = std::max(hi, z());
        }
        // Angles are sampled once per frame and may miss the exact turning point, hence the
        // tolerance of half a degree.
        EXPECT_NEAR(lo, c.low, 0.5f) << c.right;
        EXPECT_NEAR(hi, c.high, 0.5f) << c.right;
        Messenger::DispatchEvent<>(GameIndicatior::EVENT_HIDE_LEAN);
        EXPECT_FALSE(s.gi->leanIndicator->activeSelf());
        float stopped = z();
        s.h.Step(10);
        EXPECT_FLOAT_EQ(z(), stopped);  // the swing was stopped, not completed
    }
}

TEST(GameIndicatiorTest, EatBurstIgnoresCallsWhilePlaying) {
    IndicatorStage s;
    Messenger::DispatchEvent<Vector3>(GameIndicatior::EVENT_SHOW_EAT_PARTICLE, Vector3(1, 0, 0));
    ASSERT_TRUE(s.gi->eatParticle);
    s.h.Step(1);
    EXPECT_TRUE(s.gi->eatParticle->isPlaying());
    // The first burst is still playing, so this request must not move it: the position stays at x
    // = 1. The same request succeeds further down, once the burst has ended.
    Messenger::DispatchEvent<Vector3>(GameIndicatior::EVENT_SHOW_EAT_PARTICLE, Vector3(4, 0, 0));
    EXPECT_EQ(s.gi->eatParticle->transform()->position(), Vector3(1, 0, 0));
    s.h.RunFor(2);
    ASSERT_FALSE(s.gi->eatParticle->isPlaying());
    Messenger::DispatchEvent<Vector3>(GameIndicatior::EVENT_SHOW_EAT_PARTICLE, Vector3(4, 0, 0));
    EXPECT_TRUE(s.gi->eatParticle->isPlaying());
    EXPECT_EQ(s.gi->eatParticle->transform()->position(), Vector3(4, 0, 0));
}

TEST(GameIndicatiorTest, StarPlaysItsSoundAndMissingTemplateIsLogged) {
    IndicatorStage s;
    s.h.AddClip("Sounds/Magic zing", 0.3f);
    Messenger::DispatchEvent<Vector3>(GameIndicatior::EVENT_SHOW_STAR, Vector3(0, 0, 0));
    EXPECT_TRUE(s.h.Heard("Sounds/Magic zing"));
    EXPECT_FALSE(s.gi->starParticle);  // this content has no star template
    EXPECT_TRUE(s.h.HasLog("StarParticle"));
}

TEST(GameIndicatiorTest, DisabledIndicatorLeavesTheBus) {
    IndicatorStage s;
    s.gi->enabled(false);
    // This listener check covers the show-tap event; enabling the component again must restore the
    // subscription, which the dispatch below proves by creating the indicator.
    EXPECT_FALSE(Messenger::HasEventListener(GameIndicatior::EVENT_SHOW_TAP));
    s.gi->enabled(true);
    Messenger::DispatchEvent<Vector3>(GameIndicatior::EVENT_SHOW_TAP, Vector3(0, 0, 0));
    EXPECT_TRUE(s.gi->tapIndicator);
}

// Elapsed time after StartAnimation at the checks: 0.55 s dimmed, 1.1 s grown and playing, 3.1 s
// music back but not yet reported, 3.7 s reported, 4.3 s undimmed. The waits add up, so
// lengthening one shifts the checks that follow it.
TEST(CountDownClockTest, DimsGrowsPlaysShrinksThenReportsWithMusicSilencedMeanwhile) {
    engine::testing::Harness h{Content().Options()};
    h.AddClip("clock", 1.0f);
    auto* canvas = GameObject::CreateWithTransform("Canvas", "RectTransform");
    canvas->tag("Canvas");
    auto* clock = game::CountDownClock::Show();
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->transform()->parent(), canvas->transform());
    ASSERT_TRUE(clock->clockArmature);
    ASSERT_TRUE(clock->bgMask);
    EXPECT_FLOAT_EQ(clock->clockArmature->transform()->localScale().x, 0);
    EXPECT_EQ(clock->clockArmature->lastAnimationName(), "1standby");
    EXPECT_FLOAT_EQ(clock->bgMask->color().a, 0);

    int done = 0;
    // No alpha is negative, so -1 would show that the listener hadn't run.
    float maskAtDone = -1;
    clock->OnCountDownDone.AddListener([&](game::CountDownClock* c) {
        EXPECT_EQ(c, clock);
        maskAtDone = c->bgMask->color().a;
        ++done;
    });
    // Starting at 0.4 means that the 0 and the 1 read later must both have been set while the
    // clock ran.
    game::AudioManager::Instance()->bgMusicVolume(0.4f);
    clock->StartAnimation();
    h.RunFor(0.55f);
    EXPECT_NEAR(clock->bgMask->color().a, 0.6f, 1e-3f);
    h.RunFor(0.55f);  // grown
    EXPECT_NEAR(clock->clockArmature->transform()->localScale().x, 100, 1e-2f);
    EXPECT_EQ(clock->clockArmature->lastAnimationName(), "2work");
    EXPECT_FLOAT_EQ(game::AudioManager::Instance()->bgMusicVolume(), 0);
    EXPECT_TRUE(h.Heard("clock"));
    h.RunFor(2.0f);  // "2work" ends, the clock shrinks
    EXPECT_FLOAT_EQ(game::AudioManager::Instance()->bgMusicVolume(), 1);
    EXPECT_EQ(done, 0);
    h.RunFor(0.6f);
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(maskAtDone, 0.6f, 1e-3f);  // the undimming only begins with the report
    h.RunFor(0.6f);
    EXPECT_NEAR(clock->bgMask->color().a, 0, 1e-3f);
    // Checked again after the undimming to make sure the report isn't sent twice.
    EXPECT_EQ(done, 1);
}

TEST(CountDownClockTest, WithoutCanvasShowLogsAndReturnsNull) {
    engine::testing::Harness h{Content().Options()};
    EXPECT_EQ(game::CountDownClock::Show(), nullptr);
    EXPECT_TRUE(h.HasLog("CountDownClock"));
}

}  // namespace

namespace {

TEST(GameIndicatiorTest, ShippedTemplatesMakeEveryIndicatorAndTheClock) {
    engine::testing::Harness h;  // the game's own content
    auto* canvas = GameObject::CreateWithTransform("Canvas", "RectTransform");
    canvas->tag("Canvas");
    auto* gi = GameObject::Create("Indicators")->AddComponent<GameIndicatior>();
    h.Step(1);
    // These two go through the methods directly and the next two through the bus, so both ways in
    // are exercised with the real templates.
    gi->ShowTap({0, 0, 0});
    gi->ShowLean({0, 0, 0}, true);
    Messenger::DispatchEvent<Vector3>(GameIndicatior::EVENT_SHOW_STAR, Vector3(0, 0, 0));
    Messenger::DispatchEvent<Vector3>(GameIndicatior::EVENT_SHOW_EAT_PARTICLE, Vector3(0, 0, 0));
    EXPECT_TRUE(gi->tapIndicator && gi->leanIndicator && gi->starParticle && gi->eatParticle);
    auto* clock = game::CountDownClock::Show();
    ASSERT_NE(clock, nullptr);
    EXPECT_TRUE(clock->clockArmature && clock->bgMask);
    bool done = false;
    clock->OnCountDownDone.AddListener([&](game::CountDownClock*) { done = true; });
    clock->StartAnimation();
    // Gives the real clock more time than the 3.7 s used with the small template, as its animation
    // lengths come from the game's content.
    h.RunFor(5);
    EXPECT_TRUE(done);
    EXPECT_TRUE(h.Heard("clock"));
}

}  // namespace
