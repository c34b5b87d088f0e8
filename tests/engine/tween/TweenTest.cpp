// The timing rules of a single tween: when it starts, when it ends, what it
// writes, which callbacks run and how often.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/testing/Harness.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"

using engine::Ease;
using engine::GameObject;
using engine::LoopType;
using engine::Transform;
using engine::Tween;
using engine::Vector3;
namespace tween = engine::tween;

namespace {

struct TweenTest : ::testing::Test {
    engine::testing::Harness h;
    float value = 0;
    std::vector<float> writes;
    std::vector<std::string> log;

    // A linear 0 -> `to` tween of `value` that records each write.
    Tween Value(float to, float d) {
        return tween::To([this] { return value; }, [this](float v) { value = v; writes.push_back(v); }, to, d)
            .SetEase(Ease::Linear);
    }
    void Record(Tween& t, const std::string& name) {
        t.OnStart([this, name] { log.push_back(name + " start"); })
            .OnStepComplete([this, name] { log.push_back(name + " step"); })
            .OnComplete([this, name] { log.push_back(name + " complete"); })
            .OnKill([this, name] { log.push_back(name + " kill"); });
    }
    int Count(const std::string& entry) const { return static_cast<int>(std::count(log.begin(), log.end(), entry)); }
};

TEST_F(TweenTest, ZeroLengthTweenCompletesAtTheNextUpdateNotInTheCallThatMadeIt) {
    Tween t = Value(5, 0);
    Record(t, "t");
    bool called = false;
    tween::DelayedCall(0, [&] { called = true; });
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(called);
    EXPECT_TRUE(t.IsActive());

    h.Step(1);
    EXPECT_EQ(value, 5);
    EXPECT_TRUE(called);
    EXPECT_EQ(log, (std::vector<std::string>{"t start", "t step", "t complete", "t kill"}));
    EXPECT_FALSE(t.IsActive());

    // One made by a callback during the tween update waits for the next one too.
    int chained = 0;
    tween::DelayedCall(0, [&] { tween::DelayedCall(0, [&] { ++chained; }); });
    h.Step(1);
    EXPECT_EQ(chained, 0);
    h.Step(1);
    EXPECT_EQ(chained, 1);
}

TEST_F(TweenTest, EndValueIsWrittenOnceThenOnCompleteRunsOnce) {
    for (Ease e : {Ease::Linear, Ease::OutBack, Ease::InOutElastic, Ease::OutBounce}) {
        SCOPED_TRACE(engine::ease::Name(e));
        value = 0;
        writes.clear();
        size_t writesAtComplete = 0;
        float valueAtComplete = -1;
        int completes = 0;
        // 0.1 s is not a whole number of 1/60 s frames in binary: the end is still exact.
        Tween t = Value(0.7f, 0.1f).SetEase(e).OnComplete([&] {
            ++completes;
            writesAtComplete = writes.size();
            valueAtComplete = value;
        });
        h.RunFor(0.5f);
        EXPECT_EQ(completes, 1);
        EXPECT_EQ(valueAtComplete, 0.7f);  // exactly, before OnComplete
        EXPECT_EQ(writes.size(), writesAtComplete);  // nothing written after it
        EXPECT_EQ(std::count(writes.begin(), writes.end(), 0.7f), 1);
        t.Complete();
        t.Kill(true);
        EXPECT_EQ(completes, 1);
    }
}

TEST_F(TweenTest, CompleteJumpsToTheEndAndFiresOnce) {
    Tween t = Value(3, 1.0f);
    Record(t, "t");
    h.RunFor(0.25f);
    t.Complete();
    EXPECT_EQ(value, 3);
    EXPECT_EQ(log, (std::vector<std::string>{"t start", "t step", "t complete", "t kill"}));
    h.RunFor(1.0f);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(log.size(), 4u);

    // Completed before it began: the start value is still read first.
    value = 10;
    Tween u = Value(2, 1.0f).SetRelative().SetDelay(5);
    u.Complete();
    EXPECT_EQ(value, 12);
}

TEST_F(TweenTest, ProgressFollowsTheEaseAndTheDefaultEaseIsUsedWhenUnset) {
    Tween lin = Value(10, 1.0f);
    h.RunFor(0.5f);
    EXPECT_NEAR(value, 5.0f, 1e-4f);
    lin.Kill();

    float a = 0, b = 0;
    tween::To([&] { return a; }, [&](float v) { a = v; }, 1.0f, 1.0f);  // Unset: OutQuad by default
    tween::SetDefaultEase(Ease::InQuad);
    tween::To([&] { return b; }, [&](float v) { b = v; }, 1.0f, 1.0f);
    h.RunFor(0.5f);
    // The default is read at each update, so both follow InQuad now.
    EXPECT_NEAR(a, 0.25f, 1e-4f);
    EXPECT_NEAR(b, 0.25f, 1e-4f);

    engine::testing::Harness fresh;  // a new engine starts from OutQuad again
    EXPECT_EQ(tween::DefaultEase(), Ease::OutQuad);
}

TEST_F(TweenTest, RelativeEndIsTakenWhenTheTweenStartsAfterItsDelay) {
    Transform* tr = GameObject::Create("box")->transform();
    tr->localPosition({1, 0, 0});
    Tween t = tween::LocalMoveX(tr, 2, 0.5f).SetRelative().SetDelay(0.5f).SetEase(Ease::Linear);
    Record(t, "t");
    h.RunFor(0.25f);
    tr->localPosition({3, 0, 0});  // moved by something else while the tween waits
    h.RunFor(0.2f);
    EXPECT_EQ(tr->localPosition().x, 3);  // not touched during the delay
    EXPECT_TRUE(log.empty());
    h.RunFor(0.3f);
    EXPECT_EQ(Count("t start"), 1);
    EXPECT_NEAR(tr->localPosition().x, 4.0f, 0.05f);  // half-way from 3 to 5
    h.RunFor(0.3f);
    EXPECT_EQ(tr->localPosition().x, 5);
    EXPECT_EQ(Count("t complete"), 1);
}

struct LoopCase {
    LoopType type;
    int loops;
    float at[3];   // value at 0.4 s into cycles 1, 2 and 3 (0.8 of a cycle)
    float end;
};

TEST_F(TweenTest, LoopsOfEachTypeOverSeveralCycles) {
    const LoopCase cases[] = {
        {LoopType::Restart, 3, {0.8f, 0.8f, 0.8f}, 1.0f},
        {LoopType::Yoyo, 3, {0.8f, 0.2f, 0.8f}, 1.0f},
        {LoopType::Incremental, 3, {0.8f, 1.8f, 2.8f}, 3.0f},
        {LoopType::Yoyo, 2, {0.8f, 0.2f, 0.0f}, 0.0f},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(std::string(engine::EnumNames<LoopType>::names()->at(int(c.type)).first) + " x" +
                     std::to_string(c.loops));
        engine::testing::Harness run;
        float v = 0;
        int steps = 0, completes = 0;
        tween::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.5f)
            .SetEase(Ease::Linear)
            .SetLoops(c.loops, c.type)
            .OnStepComplete([&] { ++steps; })
            .OnComplete([&] { ++completes; });
        for (int cycle = 0; cycle < 3; ++cycle) {
            run.Step(cycle == 0 ? 24 : 30);  // 0.4 s, then 0.9 s, then 1.4 s
            if (cycle < c.loops) {
                EXPECT_NEAR(v, c.at[cycle], 1e-4f) << "cycle " << cycle;
                EXPECT_EQ(steps, cycle);
            }
        }
        run.RunFor(0.5f);
        EXPECT_EQ(v, c.end);
        EXPECT_EQ(steps, c.loops);
        EXPECT_EQ(completes, 1);
    }
}

TEST_F(TweenTest, EndlessLoopsNeverComplete) {
    int steps = 0, completes = 0;
    Tween t = Value(1, 0.25f).SetLoops(-1, LoopType::Yoyo).OnStepComplete([&] { ++steps; }).OnComplete([&] { ++completes; });
    h.RunFor(2.51f);
    EXPECT_EQ(steps, 10);
    EXPECT_EQ(completes, 0);
    EXPECT_TRUE(t.IsPlaying());
    EXPECT_TRUE(std::isinf(t.Duration()));
    // Completing an endless tween ends its current cycle.
    t.Complete();
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, RestartLoopsRewindToTheValuesCapturedAtTheStart) {
    Transform* tr = GameObject::Create("box")->transform();
    tr->localPosition({2, 0, 0});
    tween::LocalMoveX(tr, 1, 0.5f).SetRelative().SetEase(Ease::Linear).SetLoops(3, LoopType::Restart);
    h.RunFor(0.25f);
    EXPECT_NEAR(tr->localPosition().x, 2.5f, 1e-4f);
    h.RunFor(0.5f);
    EXPECT_NEAR(tr->localPosition().x, 2.5f, 1e-4f);  // not 3.5: each cycle starts from 2 again
    h.RunFor(1.0f);
    EXPECT_EQ(tr->localPosition().x, 3.0f);
}

TEST_F(TweenTest, TimeScaleZeroFreezesGameTimeTweensButNotRealTimeOnes) {
    float game = 0, real = 0;
    bool gameCall = false, realCall = false, zeroCall = false;
    tween::To([&] { return game; }, [&](float v) { game = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);
    tween::To([&] { return real; }, [&](float v) { real = v; }, 1.0f, 1.0f).SetEase(Ease::Linear).SetRealTime();
    h.RunFor(0.25f);
    engine::Time::timeScale(0);
    tween::DelayedCall(0.1f, [&] { gameCall = true; });
    tween::DelayedCall(0.1f, [&] { realCall = true; }, true);
    tween::DelayedCall(0.0f, [&] { zeroCall = true; });
    h.RunFor(0.5f);
    EXPECT_NEAR(game, 0.25f, 1e-4f);
    EXPECT_NEAR(real, 0.75f, 1e-4f);
    EXPECT_FALSE(gameCall);
    EXPECT_FALSE(zeroCall);  // even a zero-length game-time tween waits for time to run
    EXPECT_TRUE(realCall);
    engine::Time::timeScale(2);
    h.RunFor(0.25f);
    EXPECT_NEAR(game, 0.75f, 1e-4f);
    EXPECT_EQ(real, 1.0f);
    EXPECT_TRUE(gameCall);
    EXPECT_TRUE(zeroCall);
}

TEST_F(TweenTest, SeveralTweensOnOneValueTheLastUpdatedWins) {
    float v = 0;
    tween::To([&] { return v; }, [&](float x) { v = x; }, 10.0f, 1.0f).SetEase(Ease::Linear);
    tween::To([&] { return v; }, [&](float x) { v = x; }, -10.0f, 1.0f).SetEase(Ease::Linear);
    h.RunFor(0.5f);
    // Both start in the same update, in the order they were made: the second
    // reads what the first wrote, and writes last.
    const float secondStart = 10.0f / 60.0f;
    EXPECT_NEAR(v, secondStart + (-10.0f - secondStart) * 0.5f, 1e-4f);

    // Single-axis tweens of one transform write only their own axis.
    Transform* tr = GameObject::Create("box")->transform();
    tween::MoveX(tr, 4, 0.5f);
    tween::MoveY(tr, -2, 0.5f);
    h.RunFor(0.6f);
    EXPECT_EQ(tr->position().x, 4);
    EXPECT_EQ(tr->position().y, -2);
}

TEST_F(TweenTest, PausePlayRestartAndInertHandles) {
    Tween t = Value(1, 1.0f).SetAutoKill(false);
    h.RunFor(0.25f);
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_TRUE(t.IsActive());
    h.RunFor(0.5f);
    EXPECT_NEAR(value, 0.25f, 1e-4f);
    t.Play();
    h.RunFor(1.0f);
    EXPECT_EQ(value, 1.0f);
    EXPECT_TRUE(t.IsComplete());
    EXPECT_TRUE(t.IsActive());  // auto-kill off: kept
    EXPECT_FALSE(t.IsPlaying());
    t.Restart();
    EXPECT_EQ(value, 0.0f);  // rewound at once
    h.RunFor(0.5f);
    EXPECT_NEAR(value, 0.5f, 1e-4f);

    t.Kill();
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(static_cast<bool>(t));
    // Every call on a dead handle does nothing.
    t.Play();
    t.Complete();
    t.Restart();
    t.SetDelay(1).SetLoops(3).OnComplete([] { FAIL(); });
    EXPECT_EQ(t.Duration(), 0.0f);
    h.RunFor(0.5f);
    EXPECT_NEAR(value, 0.5f, 1e-4f);
    // Its slot is reused by a new tween; the old handle stays dead.
    Tween u = Value(2, 1.0f);
    EXPECT_TRUE(u.IsActive());
    EXPECT_FALSE(t.IsActive());
    EXPECT_NE(t, u);
    Tween none;
    EXPECT_FALSE(none.IsActive());
}

TEST_F(TweenTest, HandlesOfAnotherEngineAreInert) {
    Tween t;
    {
        engine::testing::Harness other;
        float v = 0;
        t = tween::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f);
        EXPECT_TRUE(t.IsActive());
    }
    EXPECT_FALSE(t.IsActive());
    t.Kill(true);
}

class Awaiter : public engine::Behaviour {
public:
    std::vector<std::string>* log = nullptr;
    engine::Routine WaitFor(Tween t, std::string name) {
        co_await t;
        log->push_back(name + " resumed at " + std::to_string(engine::Time::frameCount()));
    }
};
REGISTER_COMPONENT(Awaiter, Behaviour);

class StepAwaiter : public engine::Behaviour {
public:
    std::vector<std::string>* log = nullptr;
    engine::Routine Step(Tween t, std::string name) {
        co_await t.Completed();
        log->push_back(name + " at " + std::to_string(engine::Time::frameCount()));
    }
};
REGISTER_COMPONENT(StepAwaiter, Behaviour);

TEST_F(TweenTest, AStepAwaitingCompletedGoesOnRightAfterOnCompleteInTheSameFrame) {
    auto* a = GameObject::Create("a")->AddComponent<StepAwaiter>();
    a->log = &log;
    Tween done = Value(1, 0.5f);
    done.OnComplete([&] { log.push_back("OnComplete at " + std::to_string(engine::Time::frameCount())); });
    Tween killed = tween::DelayedCall(10, [] {});
    a->StartCoroutine(a->Step(done, "done"));
    a->StartCoroutine(a->Step(killed, "killed"));
    a->StartCoroutine(a->Step(Tween(), "none"));  // a dead handle: goes on at once
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("none at", 0), 0u);
    h.RunFor(0.6f);
    ASSERT_EQ(log.size(), 3u);
    const std::string frame = log[1].substr(log[1].rfind(' ') + 1);
    EXPECT_EQ(log[1], "OnComplete at " + frame);
    EXPECT_EQ(log[2], "done at " + frame);
    killed.Kill();  // no completion: as an OnComplete, the step never goes on
    h.Step(3);
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(TweenTest, RoutinesAwaitATweensCompletionOrDeath) {
    auto* a = GameObject::Create("a")->AddComponent<Awaiter>();
    a->log = &log;
    Tween done = Value(1, 0.5f);
    Tween killed = tween::DelayedCall(10, [] {});
    int start = engine::Time::frameCount();
    int completedAt = -1;
    done.OnComplete([&] { completedAt = engine::Time::frameCount(); });
    a->StartCoroutine(a->WaitFor(done, "done"));
    a->StartCoroutine(a->WaitFor(killed, "killed"));
    a->StartCoroutine(a->WaitFor(Tween(), "none"));  // nothing to wait for: goes on at once
    EXPECT_EQ(log, (std::vector<std::string>{"none resumed at " + std::to_string(start)}));
    h.RunFor(0.6f);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], "done resumed at " + std::to_string(completedAt + 1));
    killed.Kill();
    h.Step(1);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[2].rfind("killed resumed", 0), 0u);
}

}  // namespace
