/*
 * Checks how an event keeps two kinds of listener: those added in code, which are removed by
 * identity, and persistent ones read from a scene file, which RemoveAllListeners leaves in place.
 * The scene tests load "Start" from the fixture folder, fire the event of a button under the
 * canvas and read the effect from Probe fields or the shared Probe log. That log outlives a
 * harness, so Take() empties it just before the calls under test.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/io/Scene.h"
#include "engine/testing/Harness.h"

using engine::Event;
using engine::GameObject;
using probe::Probe;
using probe::Take;
using V = std::vector<std::string>;

namespace engine::test {
// A component with a scene-bound event, as buttons have.
class Clicker : public engine::Behaviour {
public:
    Event<std::string> onClick;
    // Names the field for reflection; the persistent listeners tested below arrive through the
    // scene file, not through code.
    static void Describe(engine::TypeInfo<Clicker>& t) { t.Field("onClick", &Clicker::onClick); }
};
REGISTER_COMPONENT(engine::test::Clicker, Behaviour);
}  // namespace engine::test

namespace {

engine::testing::HarnessOptions FixtureOptions() {
    engine::testing::HarnessOptions o;
    o.contentRoot = engine::testing::Harness::FixturePath("content");
    return o;
}

struct Listener {
    std::vector<int> got;
    void On(int v) { got.push_back(v); }
};

TEST(EventTest, CodeListenersAreRemovedByIdentity) {
    engine::testing::Harness h;
    Event<int> e;
    Listener a, b;
    e.AddListener(&a, &Listener::On);
    e.AddListener(&b, &Listener::On);
    std::vector<int> lambdaGot;
    // A lambda can't be named again for removal, so the returned handle is what removes it.
    auto handle = e.AddListener([&](int v) { lambdaGot.push_back(v); });
    e.Invoke(1);
    // Both listeners use the same method, so the object has to match too: a stops at 1 while b
    // goes on to 2.
    e.RemoveListener(&a, &Listener::On);
    e.RemoveListener(handle);
    e.Invoke(2);
    EXPECT_EQ(a.got, (std::vector<int>{1}));
    EXPECT_EQ(b.got, (std::vector<int>{1, 2}));
    EXPECT_EQ(lambdaGot, (std::vector<int>{1}));
}

TEST(EventTest, ListenerMayRemoveListenersWhileInvoking) {
    engine::testing::Harness h;
    Event<> e;
    int calls = 0;
    uint64_t second = 0;
    // The lambda captures second by reference: it is still 0 here and gets its real handle on the
    // next line, before the first Invoke.
    e.AddListener([&] { ++calls; e.RemoveListener(second); });
    second = e.AddListener([&] { ++calls; });
    e.Invoke();  // the snapshot still calls the second one
    e.Invoke();
    // The first Invoke makes two calls and the second makes one, 2 + 1 = 3. The second Invoke also
    // removes a handle that is already gone, which must do no harm.
    EXPECT_EQ(calls, 3);
}

TEST(EventTest, PersistentListenersFromSceneFileCallByNameWithStaticOrEventArgs) {
    engine::testing::Harness h(FixtureOptions());
    ASSERT_NE(h.LoadScene("Start"), nullptr);
    Take();
    // The button is inactive and GameObject::Find sees only active objects, so it is reached
    // through the transform of its active parent.
    auto* button = GameObject::Find("/Canvas")->transform()->Find("Button")->gameObject();
    auto* clicker = button->GetComponent<engine::test::Clicker>();
    ASSERT_NE(clicker, nullptr);
    EXPECT_EQ(clicker->onClick.GetPersistentEventCount(), 4);
    ASSERT_FALSE(button->activeSelf());
    // Invoke runs whatever the owner's state (the button is inactive).
    clicker->onClick.Invoke("evt");
    // Add gets the 5 stored with its listener, while Named gets the argument of Invoke.
    EXPECT_EQ(Take(), (V{"canvas.Add(5)", "canvas.Ping", "canvas.Named(evt)", "keeper.OnDisable"}));
    EXPECT_FALSE(GameObject::Find("/Canvas")->GetComponent<Probe>()->value != 5);
    // RemoveAllListeners keeps the persistent ones.
    clicker->onClick.RemoveAllListeners();
    EXPECT_EQ(clicker->onClick.GetPersistentEventCount(), 4);
}

TEST(EventTest, InstantiateCopiesPersistentListenersRemapped) {
    engine::testing::Harness h(FixtureOptions());
    h.LoadScene("Start");
    GameObject* canvas = GameObject::Find("/Canvas");
    GameObject* copy = engine::Instantiate(canvas);
    Take();
    auto* clicker = copy->transform()->Find("Button")->gameObject()->GetComponent<engine::test::Clicker>();
    // Add(5) raises the copy's value from 0 to 5; a listener still bound to the original would
    // change the canvas instead.
    clicker->onClick.Invoke("x");
    // The copy's listeners point at the copy's probe, not the original's.
    EXPECT_EQ(copy->GetComponent<Probe>()->value, 5);
    EXPECT_EQ(canvas->GetComponent<Probe>()->value, 0);
}

}  // namespace
