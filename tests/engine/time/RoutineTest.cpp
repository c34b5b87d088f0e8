/*
 * Runs coroutines on a component through simulated frames and checks in which frame they go on and
 * what ends them. The routines write to one global log; the fixture clears it, creates the owner
 * and steps the harness to frame 1, and a test then starts routines, advances frames or time and
 * compares the log. Starting a routine runs it up to its first wait inside the call, so log
 * entries can appear before a step is made. The closing part checks at compile time which lambda
 * captures are accepted in a co_await.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/testing/Harness.h"
#include "engine/time/Routine.h"
#include "engine/time/Time.h"

using engine::GameObject;
using engine::Routine;

namespace {

// Shared by all routines and tests here, so the order of entries shows how concurrent routines
// interleave. It outlives a test, which is why SetUp clears it.
std::vector<std::string> g_log;

class Runner : public engine::Behaviour {
public:
    // The string is taken by value because the coroutine keeps its own copy; a reference to the
    // caller's temporary would dangle after the first wait. An unknown kind matches no branch, so
    // both entries would be logged without waiting.
    Routine Waits(std::string kind, float t) {
        g_log.push_back("start");
        if (kind == "frame") co_await engine::NextFrame();
        else if (kind == "seconds") co_await engine::Seconds(t);
        else if (kind == "real") co_await engine::RealSeconds(t);
        else if (kind == "fixed") co_await engine::FixedStep();
        else if (kind == "eof") co_await engine::EndOfFrame();
        // The frame count is read after the wait, so the entry records the frame of resumption and
        // not that of the start.
        g_log.push_back("after f" + std::to_string(engine::Time::frameCount()));
    }
    Routine Inner(int n) {
        g_log.push_back("inner" + std::to_string(n));
        co_await engine::NextFrame();
        g_log.push_back("inner" + std::to_string(n) + " done");
    }
    Routine Outer() {
        g_log.push_back("outer");
        // Inner starts inside this await, and Outer goes on in the same frame in which Inner ends.
        // One step therefore logs both "inner1 done" and "inner2".
        co_await Inner(1);
        co_await Inner(2);
        g_log.push_back("outer done");
    }
    Routine Throws() {
        co_await engine::NextFrame();
        throw std::runtime_error("routine failed");
    }
    // Waits before it logs, so n steps give n ticks and the start itself adds none. It never
    // returns, so it has to be ended from outside.
    Routine Forever() {
        for (;;) {
            co_await engine::NextFrame();
            g_log.push_back("tick");
        }
    }
    Routine ByName() {
        g_log.push_back("byname");
        co_await engine::Seconds(1);
        g_log.push_back("byname done");
    }
    // Holds the resume handed out by the await until a test calls it. It lives in the component,
    // so it must be copied out before the component is destroyed.
    engine::Resume pending;
    Routine AwaitsCallback(bool atOnce) {
        g_log.push_back("start");
        co_await engine::OnCallback([this, atOnce](engine::Resume resume) {
            if (atOnce) resume();
            else pending = resume;
        });
        g_log.push_back("called back f" + std::to_string(engine::Time::frameCount()));
        co_await engine::NextFrame();
        g_log.push_back("next f" + std::to_string(engine::Time::frameCount()));
    }
    // Puts ByName into the type's reflection data under a string, the same string the by-name test
    // starts and stops it with.
    static void Describe(engine::TypeInfo<Runner>& t) { t.Message("ByName", &Runner::ByName); }
};
REGISTER_COMPONENT(Runner, Behaviour);

struct RoutineFixture : ::testing::Test {
    engine::testing::Harness h;
    // Not owned: the component belongs to its game object, and the pointer dangles once a test has
    // destroyed that object.
    Runner* r = nullptr;
    void SetUp() override {
        g_log.clear();
        r = GameObject::Create("runner")->AddComponent<Runner>();
        // Expected frame numbers count from here: a routine started in a test begins in frame 1,
        // and one step takes it to frame 2.
        h.Step(1);  // frame 1
    }
};

struct WaitCase {
    const char* kind;
    float t;
    const char* after;  // the frame in which the routine goes on, started in frame 1's gap
};
// Test listings name the case, not its bytes.
inline void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.kind << " " << c.t; }


class RoutineWaitTest : public RoutineFixture, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineWaitTest, ResumesInTheExpectedFrame) {
    auto c = GetParam();
    r->StartCoroutine(r->Waits(c.kind, c.t));
    EXPECT_EQ(g_log, std::vector<std::string>{"start"});  // ran synchronously to its first wait
    // Must exceed the longest wait in the table, which is 30 frames.
    h.Step(40);
    // Fatal on failure, since the next line would otherwise index past the end of the log.
    ASSERT_EQ(g_log.size(), 2u);
    EXPECT_EQ(g_log[1], c.after);
}

// At 60 frames a second, 0.5 s is 30 frames, so a start in frame 1 goes on in frame 31; 0.25 s is
// 15 frames and gives frame 16. A wait of zero seconds still costs one frame. The name generator
// scales t by 100 because test names can't hold a decimal point: 0.5 becomes "seconds50".
INSTANTIATE_TEST_SUITE_P(
    Waits, RoutineWaitTest,
    ::testing::Values(WaitCase{"frame", 0, "after f2"}, WaitCase{"seconds", 0, "after f2"},
                      WaitCase{"seconds", 0.5f, "after f31"}, WaitCase{"real", 0.25f, "after f16"},
                      WaitCase{"eof", 0, "after f2"}, WaitCase{"fixed", 0, "after f2"}),
    [](const auto& info) { return std::string(info.param.kind) + std::to_string(static_cast<int>(info.param.t * 100)); });

TEST_F(RoutineFixture, SecondsStandStillAtTimeScaleZeroButRealSecondsGoOn) {
    engine::Time::timeScale(0);
    r->StartCoroutine(r->Waits("seconds", 0.1f));
    r->StartCoroutine(r->Waits("real", 0.1f));
    h.RunFor(1.0f);
    // Two starts plus the real-time wait; the scaled one has seen no time pass, and adds the
    // fourth entry once the scale is back at 1.
    EXPECT_EQ(g_log.size(), 3u);
    engine::Time::timeScale(1);
    h.RunFor(0.2f);
    EXPECT_EQ(g_log.size(), 4u);
}

TEST_F(RoutineFixture, NestedRoutinesRunInOrder) {
    r->StartCoroutine(r->Outer());
    EXPECT_EQ(g_log, (std::vector<std::string>{"outer", "inner1"}));
    h.Step(1);
    EXPECT_EQ(g_log.back(), "inner2");
    h.Step(1);
    EXPECT_EQ(g_log.back(), "outer done");
}

// The log size counts ticks: 2, then 4 while disabled, then still 4 through deactivation and
// reactivation. The new routine ticks once, making 5, before it is stopped through its handle.
TEST_F(RoutineFixture, DeactivationAndStopEndRoutinesButDisablingDoesNot) {
    r->StartCoroutine(r->Forever());
    h.Step(2);
    EXPECT_EQ(g_log.size(), 2u);
    r->enabled(false);
    h.Step(2);
    EXPECT_EQ(g_log.size(), 4u);
    r->enabled(true);
    r->gameObject()->SetActive(false);
    h.Step(2);
    EXPECT_EQ(g_log.size(), 4u);
    r->gameObject()->SetActive(true);
    h.Step(2);
    EXPECT_EQ(g_log.size(), 4u);  // not resumed by reactivation
    auto c = r->StartCoroutine(r->Forever());
    h.Step(1);
    r->StopCoroutine(c);
    h.Step(2);
    EXPECT_EQ(g_log.size(), 5u);
    EXPECT_EQ(h.engine().routineCount(), 0u);
}

TEST_F(RoutineFixture, StartingOnInactiveObjectFailsWithError) {
    r->gameObject()->SetActive(false);
    auto c = r->StartCoroutine(r->Forever());
    // A refused start still returns a handle that can be queried; it reports not running.
    EXPECT_FALSE(c.running());
    EXPECT_TRUE(h.HasLog("is inactive"));
}

TEST_F(RoutineFixture, ExceptionEndsOnlyThatRoutine) {
    r->StartCoroutine(r->Throws());
    r->StartCoroutine(r->Forever());
    h.Step(3);
    EXPECT_TRUE(h.HasLog("routine failed"));
    // One tick for each of the three steps: the exception in the first step doesn't disturb the
    // other routine, which is the one still counted below.
    EXPECT_EQ(g_log.size(), 3u);
    EXPECT_EQ(h.engine().routineCount(), 1u);
}

TEST_F(RoutineFixture, StartByNameAndStopByName) {
    r->StartCoroutine("ByName");
    EXPECT_EQ(g_log, std::vector<std::string>{"byname"});
    r->StopCoroutine("ByName");
    // Runs past the one-second wait, so a routine that had survived the stop would have logged its
    // second entry by now.
    h.RunFor(1.5f);
    EXPECT_EQ(g_log.size(), 1u);
    r->StartCoroutine("ByName");
    h.RunFor(1.1f);
    EXPECT_EQ(g_log.back(), "byname done");
}

TEST_F(RoutineFixture, DestroyingOwnerEndsRoutines) {
    r->StartCoroutine(r->Forever());
    engine::Object::Destroy(r->gameObject());
    h.Step(3);
    // Destroy takes effect late: the routine still ticks once in the next step, then ends with its
    // owner.
    EXPECT_EQ(g_log.size(), 1u);
    EXPECT_EQ(h.engine().routineCount(), 0u);
}

TEST_F(RoutineFixture, ACallbackWaitGoesOnInsideTheCallOnceAndOnlyOnce) {
    r->StartCoroutine(r->AwaitsCallback(false));
    h.Step(5);  // frame 6: no resume yet, however long
    EXPECT_EQ(g_log, std::vector<std::string>{"start"});
    engine::Resume resume = r->pending;
    resume();  // goes on here, inside the call, in the caller's frame
    EXPECT_EQ(g_log, (std::vector<std::string>{"start", "called back f6"}));
    resume();  // a second call, now that the routine waits for a frame, is ignored
    h.Step(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"start", "called back f6", "next f7"}));

    g_log.clear();
    r->StartCoroutine(r->AwaitsCallback(true));  // called back at once: no wait at all
    EXPECT_EQ(g_log, (std::vector<std::string>{"start", "called back f7"}));
}

TEST_F(RoutineFixture, AStepAndABoundCallbackStopWhenTheirOwnerIsDestroyedMidStep) {
    r->StartCoroutine(r->AwaitsCallback(false));
    int bound = 0;
    std::function<void()> click = engine::Bound(r, [&bound] { ++bound; });
    click();
    EXPECT_EQ(bound, 1);
    // Copied out first because the stored resume goes away with the component destroyed on the
    // next line.
    engine::Resume resume = r->pending;
    engine::Object::DestroyImmediate(r->gameObject());
    resume();  // the step's owner is gone: its routine does not go on
    click();   // nor does the bound callback run
    h.Step(2);
    EXPECT_EQ(g_log, std::vector<std::string>{"start"});
    EXPECT_EQ(bound, 1);
    EXPECT_EQ(h.engine().routineCount(), 0u);
}

}  // namespace

// What a co_await's lambda may capture (g++ 12 destroys such a lambda twice):
// handles and pointers, never an owning value.
namespace {
struct Owner : engine::Behaviour {};
// Never called; compiling it is the test, as both checks are static assertions.
[[maybe_unused]] void CoAwaitCaptures(Owner* o, engine::Ref<Owner> r, std::string s) {
    // The string is captured by reference, so the lambda owns nothing and passes. The next lambda
    // copies the string, owns its buffer and is rejected.
    auto handles = [o, r, &s](engine::Resume) { (void)o; (void)r; (void)s; };
    auto owning = [s](engine::Resume) { (void)s; };
    static_assert(engine::kSafeInCoAwait<decltype(handles)>);
    static_assert(!engine::kSafeInCoAwait<decltype(owning)>);
}
}  // namespace
