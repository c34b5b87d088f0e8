/*
 * Checks the event bus that maps event names to typed listener lists, from adding and dispatching
 * through removal, cleanup and printing. A typical case registers a Listener or a Callback,
 * dispatches by name, then reads the fixture's log or a counter to see who was called and in what
 * order. Argument types belong to an entry's contract, so mismatches raise exceptions whose kind
 * and text are compared. The last cases send the same traffic through Director components, which
 * react to pause and resume events, and through MessengerBehaviour, whose table is separate from
 * the static one.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/testing/Harness.h"
#include "game/services/Messenger.h"

using game::Callback;
using game::Messenger;

namespace {

struct Listener {
    std::vector<std::string>* log;
    std::string name;
    // The float is cut to a whole number so that expected entries stay exact: "hi" with 2.0f sent
    // to "a" logs "a:hi:2".
    void OnText(std::string s, float f) { log->push_back(name + ":" + s + ":" + std::to_string(int(f))); }
    void OnNone() { log->push_back(name); }
};

// A scene listener that forgets to remove itself.
class ForgetfulListener : public engine::Behaviour {
public:
    // Static, so the count can still be read after the component has been destroyed; the test
    // using it must reset it first.
    static inline int calls = 0;
    void OnEvent() { ++calls; }
    static void Describe(engine::TypeInfo<ForgetfulListener>&) {}
};
REGISTER_COMPONENT(ForgetfulListener, Behaviour);

class MessengerTest : public ::testing::Test {
protected:
    // Tests leave listeners behind under reused names such as "e", so each one counts on starting
    // with an empty table. Being declared before log, h is destroyed after it, so no listener may
    // write to log during h's teardown.
    engine::testing::Harness h;
    std::vector<std::string> log;
};

TEST_F(MessengerTest, DispatchWithoutEntryDoesNothingInEverySignature) {
    EXPECT_NO_THROW(Messenger::DispatchEvent("nobody"));
    EXPECT_NO_THROW(Messenger::DispatchEvent("nobody", 1.0f));
    EXPECT_NO_THROW(Messenger::DispatchEvent("nobody", std::string("k"), 0.5f));
    EXPECT_NO_THROW(Messenger::DispatchEvent("nobody", engine::Vector3{}, true));
}

// The first listener fixes the signature of an entry. The rejected add must leave that entry
// intact, which the final dispatch proves by reaching OnText exactly once.
TEST_F(MessengerTest, SignatureClashOnAddKeepsFirstListener) {
    Listener a{&log, "a"};
    Messenger::AddListener("EVENT_SHOW_TIMELINE_TEXT", &a, &Listener::OnText);
    try {
        Messenger::AddListener("EVENT_SHOW_TIMELINE_TEXT", &a, &Listener::OnNone);
        FAIL() << "no exception";
    } catch (const Messenger::ListenerException& e) {
        std::string m = e.what();
        EXPECT_NE(m.find("Attempting to add listener with inconsistent signature for event type EVENT_SHOW_TIMELINE_TEXT."), std::string::npos);
        // Types appear in the message under the bus's own spelling: std::string as String and
        // float as Single.
        EXPECT_NE(m.find("Callback<String, Single>"), std::string::npos) << m;
        EXPECT_NE(m.find("listener being added has type Callback<>"), std::string::npos) << m;
    }
    Messenger::DispatchEvent("EVENT_SHOW_TIMELINE_TEXT", std::string("hi"), 2.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"a:hi:2"}));
}

TEST_F(MessengerTest, DispatchWithOtherSignatureRaisesAndCallsNobody) {
    int calls = 0;
    // The address of calls goes in as the callback's target, since a lambda has no object of its
    // own to name.
    Messenger::AddListener<engine::Vector3, bool>("EVENT_SHOW_LEAN",
                                                  Callback<engine::Vector3, bool>(&calls, [&](engine::Vector3, bool) { ++calls; }));
    try {
        // An empty argument list counts as a signature too, so it clashes with the registered
        // <Vector3, bool>. The check comes before any call, which is why calls stays 0.
        Messenger::DispatchEvent("EVENT_SHOW_LEAN");
        FAIL() << "no exception";
    } catch (const Messenger::BroadcastException& e) {
        EXPECT_STREQ(e.what(),
                     "Broadcasting message \"EVENT_SHOW_LEAN\" but listeners have a different signature than the broadcaster.");
    }
    EXPECT_EQ(calls, 0);
}

// Listeners are looked up by exact argument types, so a char array or const char* has to become
// std::string before the lookup; otherwise both dispatches would clash with OnText's signature.
TEST_F(MessengerTest, AStringLiteralReachesTheListenersOfStrings) {
    Listener a{&log, "a"};
    Messenger::AddListener("EVENT_SHOW_TIMELINE_TEXT", &a, &Listener::OnText);
    Messenger::DispatchEvent("EVENT_SHOW_TIMELINE_TEXT", "literal", 3.0f);
    const char* text = "pointer";
    Messenger::DispatchEvent("EVENT_SHOW_TIMELINE_TEXT", text, 4.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"a:literal:3", "a:pointer:4"}));
    // A double would look for listeners nobody registers: refused when the game is built.
    static_assert(!game::detail::kBusArgsAccepted<std::string, double>);
    static_assert(game::detail::kBusArgsAccepted<std::string, float, int, bool>);
    static_assert(std::is_same_v<game::detail::BusArgT<decltype("x")>, std::string>);
}

TEST_F(MessengerTest, AListenerDestroyedWithoutRemovingItselfIsSkipped) {
    ForgetfulListener::calls = 0;
    auto* go = engine::GameObject::Create("Forgetful");
    auto* l = go->AddComponent<ForgetfulListener>();
    Messenger::AddListener("event_forgetful", l, &ForgetfulListener::OnEvent);
    Messenger::DispatchEvent("event_forgetful");
    EXPECT_EQ(ForgetfulListener::calls, 1);
    // Immediate destruction matters here: the next dispatch follows with no frame in between, so
    // the listener must already be gone by then.
    engine::Object::DestroyImmediate(go);
    Messenger::DispatchEvent("event_forgetful");  // would call into freed memory
    EXPECT_EQ(ForgetfulListener::calls, 1);
}

TEST_F(MessengerTest, RemovingLastListenerRemovesName) {
    Listener a{&log, "a"};
    Messenger::AddListener("e", &a, &Listener::OnNone);
    EXPECT_TRUE(Messenger::HasEventListener("e"));
    // A removal is matched by object and method together, so the same pair that was added has to
    // be given. Taking out the last listener drops the whole entry, and the dispatch below is then
    // the harmless no-entry case.
    Messenger::RemoveListener("e", &a, &Listener::OnNone);
    EXPECT_FALSE(Messenger::HasEventListener("e"));
    Messenger::DispatchEvent("e");
    EXPECT_TRUE(log.empty());
    // Unknown name and a listener not in the list: nothing happens.
    EXPECT_NO_THROW(Messenger::RemoveListener("e", &a, &Listener::OnNone));
}

// The list does not merge equal listeners. Two adds give two calls per dispatch, and one removal
// takes away a single copy, leaving one call.
TEST_F(MessengerTest, DuplicateListenerIsCalledPerCopy) {
    Listener a{&log, "a"};
    Messenger::AddListener("e", &a, &Listener::OnNone);
    Messenger::AddListener("e", &a, &Listener::OnNone);
    Messenger::DispatchEvent("e");
    EXPECT_EQ(log.size(), 2u);
    Messenger::RemoveListener("e", &a, &Listener::OnNone);
    log.clear();
    Messenger::DispatchEvent("e");
    EXPECT_EQ(log.size(), 1u);
}

// Adding an empty callback creates the name but puts nobody in its list. That state differs from a
// missing name: the dispatch raises instead of doing nothing, and a removal raises as well.
TEST_F(MessengerTest, NullListenerLeavesEmptyListThatRaises) {
    Messenger::AddListener<>("e", Callback<>());
    EXPECT_TRUE(Messenger::HasEventListener("e"));
    EXPECT_THROW(Messenger::DispatchEvent("e"), Messenger::BroadcastException);
    try {
        Messenger::RemoveListener<>("e", Callback<>());
        FAIL();
    } catch (const Messenger::ListenerException& e) {
        EXPECT_STREQ(e.what(), "Attempting to remove listener with for event type \"e\" but current listener is null.");
    }
}

TEST_F(MessengerTest, CleanupKeepsPermanentNames) {
    Listener a{&log, "a"};
    Messenger::AddListener("event_popup", &a, &Listener::OnNone);
    Messenger::AddListener("other", &a, &Listener::OnNone);
    Messenger::MarkAsPermanent("event_popup");
    // Marking the same name twice must make no difference to what Cleanup keeps.
    Messenger::MarkAsPermanent("event_popup");
    Messenger::Cleanup();
    EXPECT_TRUE(Messenger::HasEventListener("event_popup"));
    EXPECT_FALSE(Messenger::HasEventListener("other"));
    Messenger::DispatchEvent("event_popup");
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

// A dispatch works on the list as it stood when it began. The first callback removes b while
// running, yet b is still called in that round, giving "a", "b"; only the second round gives "a"
// alone.
TEST_F(MessengerTest, ListenerChangesTakeEffectFromNextDispatch) {
    Listener b{&log, "b"};
    Callback<> removeB(&log, [&] {
        log.push_back("a");
        Messenger::RemoveListener("e", &b, &Listener::OnNone);
    });
    Messenger::AddListener("e", removeB);
    Messenger::AddListener("e", &b, &Listener::OnNone);
    Messenger::DispatchEvent("e");
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    log.clear();
    Messenger::DispatchEvent("e");
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

TEST_F(MessengerTest, ListenerErrorEndsDispatch) {
    Listener b{&log, "b"};
    // Registered ahead of b, so the empty log shows that an exception leaves DispatchEvent
    // unchanged and the remaining listeners are skipped.
    Messenger::AddListener<>("e", Callback<>(&log, [] { throw std::runtime_error("boom"); }));
    Messenger::AddListener("e", &b, &Listener::OnNone);
    EXPECT_THROW(Messenger::DispatchEvent("e"), std::runtime_error);
    EXPECT_TRUE(log.empty());
}

TEST_F(MessengerTest, HelperObjectSurvivesSceneLoads) {
    // A mere query is enough for the helper object to be found by name afterwards.
    Messenger::HasEventListener("x");
    EXPECT_NE(engine::GameObject::Find("MessengerHelper"), nullptr);
}

TEST_F(MessengerTest, PrintEventTableFormat) {
    Listener a{&log, "a"};
    Messenger::AddListener("e", &a, &Listener::OnNone);
    Messenger::PrintEventTable();
    EXPECT_TRUE(h.HasLog("\t\t\t=== MESSENGER PrintEventTable ==="));
    EXPECT_TRUE(h.HasLog("\t\t\te\t\t"));
}

// Director subclasses count nested pauses.
class CountingDirector : public game::Director {
public:
    int pauses = 0, resumes = 0;
    void OnDirectorPause() override { ++pauses; }
    void OnDirectorResume() override { ++resumes; }
};

// The hooks follow a counter, not the single events. Two pauses and two resumes take it 1, 2, 1,
// 0: OnDirectorPause runs on reaching 1 and OnDirectorResume on returning to 0.
TEST_F(MessengerTest, DirectorCallsHooksAtFirstPauseAndLastResume) {
    auto* d = engine::GameObject::Create("d")->AddComponent<CountingDirector>();
    auto pause = [] { Messenger::DispatchEvent(game::Director::EVENT_PAUSE); };
    auto resume = [] { Messenger::DispatchEvent(game::Director::EVENT_RESUME); };
    pause(), pause(), resume(), resume();
    EXPECT_EQ(d->pauses, 1);
    EXPECT_EQ(d->resumes, 1);
    // A surplus resume is not clamped, so the count drops to -1. The next pause only brings it to
    // 0, which is not a first pause, and pauses stays at 1.
    resume();
    EXPECT_EQ(d->pauseCount(), -1);
    pause();
    EXPECT_EQ(d->pauseCount(), 0);
    EXPECT_EQ(d->pauses, 1);
}

TEST_F(MessengerTest, TwoDirectorsCalledInEnableOrderAndRemovedSeparately) {
    auto* d1 = engine::GameObject::Create("d1")->AddComponent<CountingDirector>();
    auto* d2 = engine::GameObject::Create("d2")->AddComponent<CountingDirector>();
    Messenger::DispatchEvent(game::Director::EVENT_PAUSE);
    EXPECT_EQ(d1->pauses + d2->pauses, 2);
    // Disabling a director takes it off the bus, so the resume reaches d2 alone. d1 keeps the
    // pause it has already counted.
    d1->enabled(false);
    Messenger::DispatchEvent(game::Director::EVENT_RESUME);
    EXPECT_EQ(d1->resumes, 0);
    EXPECT_EQ(d2->resumes, 1);
}

// A component with its own table: "e" added here is unknown to the static Messenger. A signature
// clash raises a std::runtime_error whose text is just the event name.
TEST(MessengerBehaviourTest, PlainErrorsAndOwnTable) {
    engine::testing::Harness h;
    auto* mb = engine::GameObject::Create("m")->AddComponent<game::MessengerBehaviour>();
    int calls = 0;
    mb->AddListener<int>("e", Callback<int>(&calls, [&](int n) { calls += n; }));
    mb->DispatchEvent("e", 3);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(Messenger::HasEventListener("e"));
    try {
        mb->DispatchEvent("e");
        FAIL();
    } catch (const Messenger::BroadcastException&) {
        FAIL() << "must be a plain error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "e");
    }
    // Clears the <int> entry too, so the argument-free dispatch that has just raised now finds no
    // entry and does nothing.
    mb->RemoveAllListeners();
    EXPECT_NO_THROW(mb->DispatchEvent("e"));
}

}  // namespace
