// Sequences: placement of tweens, intervals and callbacks on a timeline, the
// order and count of their callbacks, loops of a whole sequence, and control.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/testing/Harness.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"

using engine::Ease;
using engine::GameObject;
using engine::LoopType;
using engine::Sequence;
using engine::Transform;
using engine::Tween;
namespace tween = engine::tween;

namespace {

// Plays sequences on a simulated clock and checks which callbacks ran, in what order and in which
// frame. Parts built by the fixture move a slot of a shared array from its current value to 1 and
// note their start and completion as events, so a timeline can be compared as one list. Other
// tests count callbacks or read transforms part-way through a cycle. Tweens are placed before the
// first frame runs, because a started sequence or tween refuses further placing.
struct Event {
    std::string what;
    int frame;
    bool operator==(const Event& o) const { return what == o.what && frame == o.frame; }
};
// Lets gtest print a mismatch as name@frame instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Event& e) { return os << e.what << "@" << e.frame; }

struct TweenSequenceTest : ::testing::Test {
    engine::testing::Harness h;
    std::vector<Event> events;
    // Zeroed for each test, as gtest builds a new fixture every time. Slots run from 0 to 7, and
    // parts that play together need different ones.
    float values[8] = {};

    void Note(const std::string& what) { events.push_back({what, engine::Time::frameCount()}); }
    // Builds a linear tween over one slot. The accessors hold a pointer into the fixture's array
    // and the callbacks hold the fixture itself, so neither depends on this call's locals; the
    // name is copied into them. Nothing is placed yet: unless it is added to a sequence before it
    // starts, the tween runs on its own.
    Tween Part(const std::string& name, int slot, float d) {
        float* v = &values[slot];
        return tween::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, d)
            .SetEase(Ease::Linear)
            .OnStart([this, name] { Note(name + " start"); })
            .OnComplete([this, name] { Note(name + " done"); });
    }
    std::function<void()> Callback(const std::string& name) {
        return [this, name] { Note(name); };
    }
};

TEST_F(TweenSequenceTest, AppendJoinInsertIntervalsAndCallbacksRunOnceInTimeOrder) {
    // Expected frames are counted from here, so the test does not rely on the frame counter
    // starting at 0.
    const int f0 = engine::Time::frameCount();
    // Timeline (seconds), after the 0.1 s prepended gap moved everything on:
    // A 0.1-0.6, B joined to A 0.1-0.35, D inserted at 0.35-0.6, "mid" at 0.7
    // (which makes the sequence that long), then a 0.25 s gap, "gap over" at
    // 0.95 and C 0.95-1.45.
    Sequence s = tween::NewSequence();
    // Before the prepend, A is at 0-0.5, B at 0-0.25 and D at 0.25-0.5. The callback at 0.6
    // stretches the sequence, so the interval runs to 0.85, where "gap over" and C begin, and C
    // ends at 1.35. Prepending 0.1 shifts everything, which gives 1.45.
    s.Append(Part("A", 0, 0.5f))
        .Join(Part("B", 1, 0.25f))
        .Insert(0.25f, Part("D", 2, 0.25f))
        .InsertCallback(0.6f, Callback("mid"))
        .AppendInterval(0.25f)
        .AppendCallback(Callback("gap over"))
        .Append(Part("C", 3, 0.5f))
        .PrependInterval(0.1f)
        .OnComplete(Callback("sequence done"));
    EXPECT_NEAR(s.Duration(), 1.45f, 1e-5f);
    h.RunFor(2.0f);
    // Frame n ends at n/60 s: something at time T happens in frame ceil(T * 60).
    const std::vector<Event> expected = {
        {"A start", f0 + 6},  {"B start", f0 + 6},  {"B done", f0 + 21},   {"D start", f0 + 21},
        {"A done", f0 + 36},  {"D done", f0 + 36},  {"mid", f0 + 42},      {"gap over", f0 + 57},
        {"C start", f0 + 57}, {"C done", f0 + 87},  {"sequence done", f0 + 87},
    };
    // Order within a frame counts as well: at 0.35 s (frame 21) B finishes before D starts, and at
    // 1.45 s (frame 87) C finishes before the sequence does. Running on to 2 s would expose a
    // callback that fired twice.
    EXPECT_EQ(events, expected);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(values[i], 1.0f);
}

TEST_F(TweenSequenceTest, OneUpdateThatCrossesEverythingStillRunsItInOrder) {
    engine::testing::HarnessOptions o;
    // The whole timeline is 0.1 s of tween plus 0.1 s of interval, so a single 0.3 s frame passes
    // its end. Order then has to come from positions on the timeline, and from the order of adding
    // where positions are equal.
    o.frameTime = 0.3f;  // below the longest frame the clock allows
    engine::testing::Harness slow(o);
    std::vector<std::string> order;
    float v = 0;
    tween::NewSequence()
        .AppendCallback([&] { order.push_back("first"); })
        .Append(tween::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.1f).OnComplete([&] { order.push_back("tween"); }))
        .AppendCallback([&] { order.push_back("second"); })
        .AppendInterval(0.1f)
        .AppendCallback([&] { order.push_back("third"); })
        .OnComplete([&] { order.push_back("done"); });
    slow.Step(1);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "tween", "second", "third", "done"}));
}

TEST_F(TweenSequenceTest, AnAppendedTweenIsDrivenOnlyByItsSequence) {
    Tween a = Part("A", 0, 0.5f);
    // The handle to the sequence is a temporary, and the sequence keeps running without it.
    tween::NewSequence().AppendInterval(0.5f).Append(a);
    h.RunFor(0.25f);
    EXPECT_EQ(values[0], 0.0f);  // waiting its turn, not running on its own
    h.RunFor(0.5f);
    // At 0.75 s the tween is 0.25 s past the interval, half of its own 0.5 s.
    EXPECT_NEAR(values[0], 0.5f, 1e-4f);
    // Once started, neither the sequence nor the tween takes further placing.
    Sequence late = tween::NewSequence().AppendInterval(1.0f);
    // One frame is enough to count as started, even though the sequence holds nothing but an
    // interval. The refused append leaves its length at 1.
    h.Step(1);
    late.Append(Part("B", 1, 0.1f));
    EXPECT_EQ(late.Duration(), 1.0f);
    EXPECT_TRUE(h.HasLog("a sequence that has started cannot take more tweens"));
    Tween running = Part("C", 2, 1.0f);
    h.Step(1);
    Sequence other = tween::NewSequence().Append(running);
    // The refused tween adds no length, so the new sequence stays empty.
    EXPECT_EQ(other.Duration(), 0.0f);
    EXPECT_TRUE(h.HasLog("a tween that has started or already belongs to a sequence cannot be added"));
}

TEST_F(TweenSequenceTest, RestartLoopsRewindChildrenAndFireCallbacksOncePerCycle) {
    Transform* tr = GameObject::Create("hand")->transform();
    tr->localPosition({0, 0, 0});
    int ticks = 0, steps = 0, completes = 0;
    Sequence s = tween::NewSequence();
    s.Append(tween::LocalMoveX(tr, 1, 0.25f).SetEase(Ease::Linear))
        .Append(tween::LocalMoveY(tr, 1, 0.25f).SetEase(Ease::Linear))
        .AppendCallback([&] { ++ticks; })
        .AppendInterval(0.1f)
        .SetLoops(3, LoopType::Restart)
        .OnStepComplete([&] { ++steps; })
        .OnComplete([&] { ++completes; });
    // A cycle lasts 0.25 + 0.25 + 0.1 = 0.6 s. At 0.7 s the x move is 0.1 / 0.25 = 0.4 of the way,
    // and y, which reached 1 in the first cycle, must be back at 0 although its own tween has not
    // begun again.
    h.RunFor(0.7f);  // 0.1 s into the second cycle
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(steps, 1);
    EXPECT_NEAR(tr->localPosition().x, 0.4f, 1e-3f);  // back from (1, 1) to the start
    EXPECT_EQ(tr->localPosition().y, 0.0f);
    h.RunFor(2.0f);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(completes, 1);
    // Rewinding happens between cycles, not after the last one, so the final values stay.
    EXPECT_EQ(tr->localPosition().x, 1.0f);
    EXPECT_EQ(tr->localPosition().y, 1.0f);
}

TEST_F(TweenSequenceTest, YoyoAndIncrementalLoopsOfASequence) {
    Transform* a = GameObject::Create("a")->transform();
    Transform* b = GameObject::Create("b")->transform();
    tween::NewSequence().Append(tween::LocalMoveX(a, 2, 0.5f).SetEase(Ease::Linear)).SetLoops(2, LoopType::Yoyo);
    tween::NewSequence()
        .Append(tween::LocalMoveX(b, 1, 0.25f).SetEase(Ease::Linear).SetRelative())
        .Append(tween::LocalMoveY(b, 1, 0.25f).SetEase(Ease::Linear).SetRelative())
        .SetLoops(3, LoopType::Incremental);
    h.RunFor(0.75f);
    // The first cycle ends at 2 after 0.5 s; at 0.75 s half of the way back is done.
    EXPECT_NEAR(a->localPosition().x, 1.0f, 1e-3f);  // on the way back
    // The first cycle moved x and y by 1 each. By 0.75 s the second cycle has finished its x part
    // and not begun y, hence (2, 1); three cycles end on (3, 3).
    EXPECT_NEAR(b->localPosition().x, 2.0f, 1e-3f);  // second cycle goes on from (1, 1)
    EXPECT_NEAR(b->localPosition().y, 1.0f, 1e-3f);
    h.RunFor(1.0f);
    EXPECT_EQ(a->localPosition().x, 0.0f);
    EXPECT_NEAR(b->localPosition().x, 3.0f, 1e-4f);
    EXPECT_NEAR(b->localPosition().y, 3.0f, 1e-4f);
}

TEST_F(TweenSequenceTest, KillingASequenceWithAndWithoutCompleting) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "completing" : "not completing");
        events.clear();
        // Parts start from the value they find, so a slot left at 1 by the previous pass would
        // have nothing to move.
        std::fill(std::begin(values), std::end(values), 0.0f);
        Sequence s = tween::NewSequence();
        s.Append(Part("A", 0, 0.25f)).Append(Part("B", 1, 0.25f)).AppendCallback(Callback("cb")).OnComplete(Callback("end"));
        h.RunFor(0.1f);
        // Drops "A start", noted in the first frames, so that the lists below hold only what the
        // kill and the time after it produce.
        events.clear();
        s.Kill(complete);
        h.RunFor(1.0f);
        std::vector<std::string> what;
        for (auto& e : events) what.push_back(e.what);
        if (complete) {
            // Completing plays out what was left of the timeline in order: A was under way and
            // only finishes, while B, not yet begun, still gets its start before its completion.
            EXPECT_EQ(what, (std::vector<std::string>{"A done", "B start", "B done", "cb", "end"}));
            EXPECT_EQ(values[1], 1.0f);
        } else {
            EXPECT_TRUE(what.empty());
            EXPECT_EQ(values[1], 0.0f);
            EXPECT_GT(values[0], 0.0f);
            EXPECT_LT(values[0], 1.0f);
        }
        EXPECT_FALSE(s.IsActive());
    }
}

TEST_F(TweenSequenceTest, KillByTargetTakesWholeSequencesOfThatTargetAndChildrenOfMixedOnes) {
    Transform* hand = GameObject::Create("hand")->transform();
    Transform* other = GameObject::Create("other")->transform();
    int handDone = 0, mixedDone = 0;
    Sequence handOnly = tween::NewSequence();
    handOnly.Append(tween::LocalMoveX(hand, 1, 0.5f)).Append(tween::Scale(hand, 2.0f, 0.5f)).OnComplete([&] { ++handDone; });
    Sequence mixed = tween::NewSequence();
    mixed.Append(tween::LocalMoveX(other, 1, 0.5f)).Join(tween::LocalMoveY(hand, 1, 0.5f)).OnComplete([&] { ++mixedDone; });
    h.RunFor(0.25f);
    // Taken before the kill and compared a second later, to show that the hand stopped where it
    // was while the rest of the mixed sequence went on.
    const float handY = hand->localPosition().y;
    // The sequence that moves only the hand counts once although it has two children; the second
    // is the single child taken out of the mixed one.
    EXPECT_EQ(tween::Kill(hand), 2);  // the hand's sequence, and its part of the mixed one
    EXPECT_FALSE(handOnly.IsActive());
    EXPECT_TRUE(mixed.IsActive());
    h.RunFor(1.0f);
    EXPECT_EQ(handDone, 0);
    EXPECT_EQ(mixedDone, 1);
    EXPECT_EQ(hand->localPosition().y, handY);
    EXPECT_EQ(other->localPosition().x, 1.0f);
}

TEST_F(TweenSequenceTest, ADestroyedChildTargetDropsOnlyThatChild) {
    GameObject* piece = GameObject::Create("piece");
    Transform* survivor = GameObject::Create("survivor")->transform();
    float v = 0;
    int done = 0;
    Sequence s = tween::NewSequence();
    s.Append(tween::LocalMoveX(piece->transform(), 1, 0.5f).OnComplete([] { FAIL() << "callback of a dead target"; }))
        .Join(tween::LocalMoveY(survivor, 1, 1.0f))
        .Join(tween::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f))
        .OnComplete([&] { ++done; });
    h.RunFor(0.25f);
    engine::Object::Destroy(piece);
    // The object goes at 0.25 s, before its 0.5 s move could complete. The remaining parts last 1
    // s, so the sequence still reaches its end and reports completion once.
    h.RunFor(1.0f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(v, 1.0f);
    EXPECT_EQ(survivor->localPosition().y, 1.0f);

    // When every child with a target is gone, a sequence without a target of
    // its own goes too, silently: its other parts and callbacks were about them.
    GameObject* lone = GameObject::Create("lone");
    Sequence only = tween::NewSequence();
    only.Append(tween::Scale(lone->transform(), 2.0f, 1.0f))
        .Join(tween::To([&] { return v; }, [&](float x) { v = x; }, 0.0f, 1.0f))
        .AppendCallback([] { FAIL() << "callback of an orphaned sequence"; })
        .OnComplete([] { FAIL() << "orphaned sequence completed"; });
    h.RunFor(0.25f);
    engine::Object::Destroy(lone);
    // Destroy takes effect at the end of a frame, so one frame has to pass before the handle is
    // checked.
    h.Step(1);
    EXPECT_FALSE(only.IsActive());
    // Longer than the 0.75 s the sequence had left, so a surviving callback would be reached and
    // fail the test.
    h.RunFor(1.0f);
}

TEST_F(TweenSequenceTest, NestedSequencesAndZeroLengthSequences) {
    int inner = 0, outer = 0, empty = 0;
    Sequence in = tween::NewSequence();
    in.Append(Part("A", 0, 0.25f)).AppendCallback([&] { ++inner; });
    Sequence out = tween::NewSequence();
    // Nesting places the inner sequence as one part 0.25 s long, with B after it, for 0.5 s in
    // total. The inner callback sits at that part's end and must run once, driven by the outer
    // sequence alone.
    out.Append(in).Append(Part("B", 1, 0.25f)).OnComplete([&] { ++outer; });
    Tween asTween = out;  // a sequence is a tween to whoever holds one
    EXPECT_TRUE(asTween.IsActive());
    EXPECT_EQ(asTween.Duration(), 0.5f);
    Sequence nothing = tween::NewSequence().AppendCallback([&] { ++empty; });
    // A sequence of zero length still waits for the next frame, so its creator can finish setting
    // it up. That one frame then runs the callback and ends the sequence.
    EXPECT_EQ(empty, 0);  // not inside the call that made it
    h.Step(1);
    EXPECT_EQ(empty, 1);
    EXPECT_FALSE(nothing.IsActive());
    h.RunFor(1.0f);
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(values[1], 1.0f);
    // A sequence cannot hold itself.
    Sequence self = tween::NewSequence();
    self.Append(self);
    // The append is turned away, so the length stays 0.
    EXPECT_EQ(self.Duration(), 0.0f);
}

}  // namespace
