/*
 * Checks calls made by method name: SendMessage, which goes to the behaviours of an object at
 * once, and Invoke, which calls one component's method after a delay in game time. The fixture
 * gives each test a fresh engine and one object with two Probes, "a" and "b". A test sends or
 * schedules a call, runs the engine if needed, then compares the log from Take() or the harness's
 * own log of errors.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/core/GameObject.h"
#include "engine/testing/Harness.h"
#include "engine/time/Time.h"

using engine::GameObject;
using engine::SendMessageOptions;
using probe::Probe;
using probe::Take;
using V = std::vector<std::string>;

namespace {

struct MessageFixture : ::testing::Test {
    // As a member it is built before SetUp runs, so there is an engine when the target is created.
    engine::testing::Harness h;
    GameObject* go = nullptr;
    void SetUp() override {
        go = GameObject::Create("target");
        for (const char* l : {"a", "b"}) {
            auto* p = go->AddComponent<Probe>();
            p->label = l;
            // Keeps Start and Update out of the log, so that only the messages remain after
            // RunFor.
            p->logFrames = false;
        }
        Take();
    }
};

TEST_F(MessageFixture, ReachesEveryBehaviourThatHasTheMethod) {
    go->SendMessage("Ping");
    EXPECT_EQ(Take(), (V{"a.Ping", "b.Ping"}));
    go->SendMessage("Add", 3);
    EXPECT_EQ(Take(), (V{"a.Add(3)", "b.Add(3)"}));
    // The string literal has to reach a parameter of type std::string.
    go->SendMessage("Named", "x");
    EXPECT_EQ(Take(), (V{"a.Named(x)", "b.Named(x)"}));
    EXPECT_EQ(h.ErrorCount(), 0);
}

TEST_F(MessageFixture, OverloadIsChosenByArgumentType) {
    GameObject* other = GameObject::Create("other");
    go->SendMessage("Hover", other);
    EXPECT_EQ(Take(), (V{"a.Hover(other)", "b.Hover(other)"}));
    // The two overloads write different lines, Hover and HoverT, so the log shows which one was
    // chosen.
    go->SendMessage("Hover", other->transform());
    EXPECT_EQ(Take(), (V{"a.HoverT(other)", "b.HoverT(other)"}));
}

TEST_F(MessageFixture, MissingReceiverIsAnErrorOnlyWhenRequired) {
    // The option in second place is not taken as an argument for the method.
    go->SendMessage("Nope", SendMessageOptions::DontRequireReceiver);
    EXPECT_EQ(h.ErrorCount(), 0);
    go->SendMessage("Nope");
    EXPECT_TRUE(h.HasLog("SendMessage Nope has no receiver!"));
    // A wrong argument type finds no receiver either.
    h.ClearLogs();
    go->SendMessage("Named", 3.5f);
    EXPECT_EQ(Take(), V{});
    EXPECT_TRUE(h.HasLog("SendMessage Named has no receiver!"));
}

TEST_F(MessageFixture, InactiveObjectsReceiveNothing) {
    go->SetActive(false);
    // Drops the OnDisable lines caused by switching the object off.
    Take();
    go->SendMessage("Ping", SendMessageOptions::DontRequireReceiver);
    EXPECT_EQ(Take(), V{});
}

TEST_F(MessageFixture, InvokeCountsGameTimeAndCanBeCancelled) {
    auto* p = go->GetComponent<Probe>();
    // Unlike SendMessage, this goes to one component: GetComponent returns the first Probe, so
    // only "a" logs a Ping.
    p->Invoke("Ping", 0.5f);
    EXPECT_TRUE(p->IsInvoking("Ping"));
    h.RunFor(0.45f);
    EXPECT_EQ(Take(), V{});
    h.RunFor(0.1f);
    EXPECT_EQ(Take(), (V{"a.Ping"}));
    EXPECT_FALSE(p->IsInvoking("Ping"));

    p->Invoke("Ping", 0.2f);
    p->CancelInvoke("Ping");
    h.RunFor(0.5f);
    EXPECT_EQ(Take(), V{});

    // With a time scale of 0, game time stands still, so a whole second of running doesn't use up
    // the delay of 0.1. Once the scale is back at 1, running for 0.15 is enough.
    engine::Time::timeScale(0);
    p->Invoke("Ping", 0.1f);
    h.RunFor(1.0f);
    EXPECT_EQ(Take(), V{});
    engine::Time::timeScale(1);
    h.RunFor(0.15f);
    EXPECT_EQ(Take(), (V{"a.Ping"}));
}

TEST_F(MessageFixture, InvokeRepeatingFiresAtItsRate) {
    auto* p = go->GetComponent<Probe>();
    p->InvokeRepeating("Ping", 0.1f, 0.25f);
    h.RunFor(1.0f);
    // The next call would come at 1.1, after the run has ended.
    EXPECT_EQ(Take().size(), 4u);  // 0.1, 0.35, 0.6, 0.85
    // Without a name it cancels every pending call of this component.
    p->CancelInvoke();
    h.RunFor(1.0f);
    EXPECT_TRUE(Take().empty());
}

TEST_F(MessageFixture, InvokeOfUnknownMethodIsLogged) {
    go->GetComponent<Probe>()->Invoke("Missing", 0);
    h.Step(2);
    EXPECT_TRUE(h.HasLog("couldn't be called"));
}

}  // namespace
