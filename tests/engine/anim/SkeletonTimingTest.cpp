#include <gtest/gtest.h>

#include <vector>

#include "AnimTestUtil.h"
#include "engine/anim/AnimationState.h"

using engine::TrackEntry;

namespace {

// Frame numbers (1-based, counted from the call) at which Complete fired.
struct CompleteLog {
    int startFrame = 0;
    std::vector<int> frames;
    std::vector<std::string> names;
    void Attach(engine::SkeletonComponent* sk) {
        startFrame = engine::Time::frameCount();
        sk->state().Complete.AddListener([this](TrackEntry* e) {
            frames.push_back(engine::Time::frameCount() - startFrame);
            names.push_back(e->animationName());
        });
    }
};

TEST(SkeletonTimingTest, OnceCompletesAtItsDurationAndOnlyOnce) {
    engine::testing::Harness h(animtest::Fixture());
    auto* sk = animtest::MakeSkeleton("Cow");
    CompleteLog log;
    log.Attach(sk);
    sk->state().SetAnimation(0, "1standby", false);
    h.Step(59);
    EXPECT_TRUE(log.frames.empty());
    h.Step(1);
    EXPECT_EQ(log.frames, std::vector<int>{60});
    h.Step(120);
    EXPECT_EQ(log.frames.size(), 1u);
    // A finished once-animation holds its last pose.
    EXPECT_FLOAT_EQ(sk->state().GetCurrent(0)->animationTime(), 1.0f);
}

TEST(SkeletonTimingTest, LoopCompletesAtEveryLoopEnd) {
    engine::testing::Harness h(animtest::Fixture());
    auto* sk = animtest::MakeSkeleton("Cow");
    CompleteLog log;
    log.Attach(sk);
    sk->state().SetAnimation(0, "2work", true);  // 0.5 s
    h.Step(150);
    EXPECT_EQ(log.frames, (std::vector<int>{30, 60, 90, 120, 150}));
    EXPECT_EQ(sk->state().GetCurrent(0)->completions(), 5);
}

TEST(SkeletonTimingTest, TimeScaleSpeedsUpSlowsDownAndFreezes) {
    struct Case {
        float componentScale, stateScale;
        int expectedFrame;  // 0: never within 600 frames
    } cases[] = {{2, 1, 30}, {1, 2, 30}, {0.5f, 1, 120}, {3, 1, 20}, {2, 2, 15}, {0, 1, 0}, {1, 0, 0}, {-1, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scales " << c.componentScale << " x " << c.stateScale);
        engine::testing::Harness h(animtest::Fixture());
        auto* sk = animtest::MakeSkeleton("Cow");
        sk->timeScale = c.componentScale;
        sk->state().timeScale = c.stateScale;
        CompleteLog log;
        log.Attach(sk);
        sk->state().SetAnimation(0, "1standby", false);
        h.Step(c.expectedFrame ? c.expectedFrame - 1 : 600);
        EXPECT_TRUE(log.frames.empty());
        if (c.expectedFrame) {
            h.Step(1);
            EXPECT_EQ(log.frames.size(), 1u);
        }
    }
}

TEST(SkeletonTimingTest, TimeScaleZeroHoldsThePoseAndResumesWhereItStopped) {
    engine::testing::Harness h(animtest::Fixture());
    auto* sk = animtest::MakeSkeleton("Cow");
    sk->state().SetAnimation(0, "1standby", true);
    h.Step(15);  // 0.25 s: the head is at 15 degrees
    auto* head = sk->skeleton().FindBone("head");
    EXPECT_NEAR(head->local.rotation, 15.0f, 0.01f);
    sk->timeScale = 0;
    h.Step(300);
    EXPECT_NEAR(head->local.rotation, 15.0f, 0.01f);
    EXPECT_NEAR(sk->state().GetCurrent(0)->trackTime(), 0.25f, 1e-4f);
    sk->timeScale = 1;
    h.Step(15);
    EXPECT_NEAR(head->local.rotation, 30.0f, 0.01f);
}

TEST(SkeletonTimingTest, QueuedAnimationsStartAfterTheCurrentOneAndTheirDelay) {
    engine::testing::Harness h(animtest::Fixture());
    auto* sk = animtest::MakeSkeleton("Cow");
    std::vector<std::string> starts, ends;
    sk->state().Start.AddListener([&](TrackEntry* e) { starts.push_back(e->animationName()); });
    sk->state().End.AddListener([&](TrackEntry* e) { ends.push_back(e->animationName()); });

    // After a once-animation of 0.5 s, with a delay of 0.25 s: starts at 0.75 s.
    sk->state().SetAnimation(0, "2work", false);
    TrackEntry* next = sk->state().AddAnimation(0, "1standby", true, 0.25f);
    EXPECT_EQ(next->delay(), 0.25f);
    h.Step(44);
    EXPECT_EQ(sk->state().GetCurrent(0)->animationName(), "2work");
    h.Step(1);
    EXPECT_EQ(sk->state().GetCurrent(0)->animationName(), "1standby");
    EXPECT_EQ(starts, (std::vector<std::string>{"2work", "1standby"}));
    EXPECT_EQ(ends, std::vector<std::string>{"2work"});

    // After a looping one: at the end of the loop that is running.
    h.Step(18);  // 0.3 s into "1standby"
    sk->state().AddAnimation(0, "2work", false, 0);
    h.Step(41);
    EXPECT_EQ(sk->state().GetCurrent(0)->animationName(), "1standby");
    h.Step(1);
    EXPECT_EQ(sk->state().GetCurrent(0)->animationName(), "2work");

    // A chain: each waits for the one before it.
    sk->state().ClearTracks();
    sk->state().SetAnimation(0, "2work", false);
    sk->state().AddAnimation(0, "2work", false, 0);
    sk->state().AddAnimation(0, "3eat", false, 0.5f);
    int completes = 0;
    sk->state().Complete.AddListener([&](TrackEntry*) { ++completes; });
    h.Step(60);  // two plays of 0.5 s
    EXPECT_EQ(completes, 2);
    EXPECT_EQ(sk->state().GetCurrent(0)->animationName(), "2work");
    h.Step(30);  // then the delay of 0.5 s
    EXPECT_EQ(sk->state().GetCurrent(0)->animationName(), "3eat");

    // On an empty track the delay counts from the call.
    sk->state().ClearTrack(1);
    sk->state().AddAnimation(1, "2work", false, 0.5f);
    h.Step(29);
    EXPECT_EQ(sk->state().GetCurrent(1), nullptr);
    h.Step(1);
    ASSERT_NE(sk->state().GetCurrent(1), nullptr);
    EXPECT_EQ(sk->state().GetCurrent(1)->animationName(), "2work");
}

TEST(SkeletonTimingTest, CompletionHandlerCanSetTheNextAnimation) {
    engine::testing::Harness h(animtest::Fixture());
    auto* sk = animtest::MakeSkeleton("Cow");
    CompleteLog log;
    log.Attach(sk);
    auto& state = sk->state();
    // A second track runs, and the handler adds a track far beyond the others
    // and clears the rest: all of it lands after the update.
    state.SetAnimation(1, "1standby", true);
    state.Complete.AddListener([&](TrackEntry* e) {
        if (e->animationName() != "2work") return;
        state.ClearTracks();
        state.SetAnimation(0, "3eat", false);
        state.SetAnimation(7, "1standby", true);
    });
    state.SetAnimation(0, "2work", false);
    h.Step(30);
    ASSERT_NE(state.GetCurrent(0), nullptr);
    EXPECT_EQ(state.GetCurrent(0)->animationName(), "3eat");
    EXPECT_FLOAT_EQ(state.GetCurrent(0)->trackTime(), 0.0f);  // not advanced by the update that ended "2work"
    EXPECT_EQ(state.GetCurrent(1), nullptr);
    ASSERT_NE(state.GetCurrent(7), nullptr);
    h.Step(45);  // "3eat" lasts 0.75 s
    EXPECT_EQ(log.names, (std::vector<std::string>{"2work", "3eat"}));
    EXPECT_EQ(log.frames, (std::vector<int>{30, 75}));
}

TEST(SkeletonTimingTest, OwnEntryEventsAndOnceHandlerPattern) {
    engine::testing::Harness h(animtest::Fixture());
    auto* sk = animtest::MakeSkeleton("Cow");
    // A handler that removes itself runs at the first completion after it was
    // added: here the first loop of a looping animation that replaced the once-play.
    int calls = 0;
    uint64_t handle = 0;
    handle = sk->state().Complete.AddListener([&](TrackEntry*) {
        ++calls;
        sk->state().Complete.RemoveListener(handle);
    });
    sk->state().SetAnimation(0, "1standby", false);
    h.Step(10);
    TrackEntry* loop = sk->state().SetAnimation(0, "2work", true);
    int own = 0;
    loop->Complete.AddListener([&](TrackEntry* e) {
        EXPECT_EQ(e, loop);
        ++own;
    });
    h.Step(29);
    EXPECT_EQ(calls, 0);
    h.Step(1);
    EXPECT_EQ(calls, 1);
    h.Step(60);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(own, 3);
}

TEST(SkeletonTimingTest, MissingAnimationWarnsAndCompletesAtOnce) {
    engine::testing::Harness h(animtest::Fixture());
    auto* sk = animtest::MakeSkeleton("Belt");
    CompleteLog log;
    log.Attach(sk);
    sk->timeScale = 0;  // even a frozen skeleton does not stall the chain
    sk->state().SetAnimation(0, "1stabdvy", false);
    EXPECT_TRUE(h.HasLog("Skeleton Belt: no animation named \"1stabdvy\""));
    EXPECT_EQ(h.logs().back().type, engine::LogType::Warning);
    sk->state().AddAnimation(0, "2work", false, 0);
    h.Step(1);
    EXPECT_EQ(log.names, std::vector<std::string>{"1stabdvy"});
    EXPECT_EQ(sk->state().GetCurrent(0)->animationName(), "2work");
    h.Step(5);
    EXPECT_EQ(log.names.size(), 1u);  // no repeats, and "2work" is frozen

    // Looping, it completes once, not at every frame.
    sk->timeScale = 1;
    sk->state().SetAnimation(0, "nope", true);
    h.Step(10);
    EXPECT_EQ(log.names.size(), 2u);
}

TEST(SkeletonTimingTest, HandlerMayDestroyTheSkeleton) {
    engine::testing::Harness h(animtest::Fixture());
    auto* sk = animtest::MakeSkeleton("Cow");
    engine::Ref<engine::GameObject> go(sk->gameObject());
    int later = 0;
    sk->state().Complete.AddListener([&](TrackEntry*) { engine::Object::DestroyImmediate(go.get()); });
    sk->state().Complete.AddListener([&](TrackEntry*) { ++later; });
    sk->state().SetAnimation(0, "2work", true);
    sk->state().SetAnimation(1, "2work", true);  // two completions in the same update
    h.Step(31);
    EXPECT_FALSE(go);
    // The listeners of the event under way still run; the second track's
    // completion is not delivered by the destroyed state.
    EXPECT_EQ(later, 1);
}

}  // namespace
