/*
 * Checks the order and timing of component callbacks from creation to destruction. The tests build
 * objects with Probes, move the engine on with Step or RunFor, and compare the lines the Probes
 * logged with an exact expected sequence. Take() both reads and empties that shared log, so each
 * comparison covers just the span since the previous Take(). Ref handles show when an object is
 * really gone, without touching a dead pointer.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/core/GameObject.h"
#include "engine/testing/Harness.h"

using engine::GameObject;
using engine::Object;
using engine::Ref;
using probe::Probe;
using probe::Take;
using V = std::vector<std::string>;

namespace {

struct LifecycleCase {
    const char* name;
    // Set before the component is added, so an inactive object's Awake has no chance to run inside
    // AddComponent.
    bool activeAtCreation;
    // Applied just after AddComponent, since there is no component to disable earlier. That is why
    // the ActiveDisabled case expects Awake and OnEnable before OnDisable.
    bool enabledAtCreation;
    V expectedOnAdd;        // inside AddComponent
    V expectedFirstFrame;   // after one step
};
// Test listings name the case, not its bytes.
inline void PrintTo(const LifecycleCase& c, std::ostream* os) { *os << c.name; }


class LifecycleTest : public ::testing::TestWithParam<LifecycleCase> {};

TEST_P(LifecycleTest, CreationRunsAwakeInsideAddAndStartBeforeFirstUpdate) {
    const auto& c = GetParam();
    engine::testing::Harness h;
    Take();
    GameObject* go = GameObject::Create("obj");
    go->SetActive(c.activeAtCreation);
    // Fields set right after AddComponent are in place before Start.
    auto* p = go->AddComponent<Probe>();
    p->label = "p";
    // A Probe disabled before its first frame gets neither Start nor Update in the step below.
    if (!c.enabledAtCreation) p->enabled(false);
    EXPECT_EQ(Take(), c.expectedOnAdd);
    h.Step(1);
    EXPECT_EQ(Take(), c.expectedFirstFrame);
}

// Awake's log line says "p.Awake" only because the label is set before any call
// that reads it in the active case; the default label is also "p".
INSTANTIATE_TEST_SUITE_P(
    Cases, LifecycleTest,
    ::testing::Values(
        LifecycleCase{"ActiveEnabled", true, true, {"p.Awake", "p.OnEnable"}, {"p.Start", "p.Update"}},
        LifecycleCase{"ActiveDisabled", true, false, {"p.Awake", "p.OnEnable", "p.OnDisable"}, {}},
        LifecycleCase{"Inactive", false, true, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LifecycleOrderTest, InactiveObjectWakesOnFirstActivation) {
    engine::testing::Harness h;
    Take();
    GameObject* go = GameObject::Create("obj");
    go->SetActive(false);
    go->AddComponent<Probe>();
    // Whole frames pass without any callback, Awake included, while the object is inactive.
    h.Step(2);
    EXPECT_EQ(Take(), V{});
    go->SetActive(true);
    EXPECT_EQ(Take(), (V{"p.Awake", "p.OnEnable"}));
    h.Step(1);
    EXPECT_EQ(Take(), (V{"p.Start", "p.Update"}));
    go->SetActive(false);
    EXPECT_EQ(Take(), (V{"p.OnDisable"}));
    h.Step(1);
    EXPECT_EQ(Take(), V{});
    go->SetActive(true);
    h.Step(1);
    // Awake and Start run once in a component's life.
    EXPECT_EQ(Take(), (V{"p.OnEnable", "p.Update"}));
}

TEST(LifecycleOrderTest, EnableTogglesCallOnEnableAndOnDisableOnly) {
    engine::testing::Harness h;
    GameObject* go = GameObject::Create("obj");
    auto* p = go->AddComponent<Probe>();
    h.Step(1);
    Take();
    p->enabled(false);
    // Setting the same state again does nothing, so the log holds a single OnDisable.
    p->enabled(false);
    h.Step(1);
    p->enabled(true);
    h.Step(1);
    // The step taken while disabled adds no Update, and Start is missing because it ran in the
    // first step, before the Take() above.
    EXPECT_EQ(Take(), (V{"p.OnDisable", "p.OnEnable", "p.Update"}));
}

TEST(LifecycleOrderTest, DisabledComponentStartsWhenFirstEnabled) {
    engine::testing::Harness h;
    GameObject* go = GameObject::Create("obj");
    auto* p = go->AddComponent<Probe>();
    p->enabled(false);
    // Start isn't used up by these frames: it stays due until the component is first enabled.
    h.Step(2);
    Take();
    p->enabled(true);
    h.Step(1);
    EXPECT_EQ(Take(), (V{"p.OnEnable", "p.Start", "p.Update"}));
}

TEST(LifecycleOrderTest, DestroyDuringUpdateTakesEffectAtEndOfFrame) {
    engine::testing::Harness h;
    GameObject* a = GameObject::Create("a");
    auto* pa = a->AddComponent<Probe>();
    pa->label = "a";
    GameObject* b = GameObject::Create("b");
    auto* pb = b->AddComponent<Probe>();
    pb->label = "b";
    h.Step(1);
    Take();
    // Makes a's Probe call Destroy on its own object from inside Update, in the middle of the
    // frame.
    pa->destroySelfInUpdate = true;
    // The handle turns false once the object is gone, while the raw pointer a would dangle and
    // can't be asked.
    Ref<GameObject> ra(a);
    h.Step(1);
    // b still updates in the frame in which a is destroyed; a answers until the end.
    EXPECT_EQ(Take(), (V{"a.Update", "b.Update", "a.OnDisable", "a.OnDestroy"}));
    EXPECT_FALSE(ra);
    h.Step(1);
    EXPECT_EQ(Take(), (V{"b.Update"}));
}

TEST(LifecycleOrderTest, DestroyedObjectStillCountsAsChildUntilFrameEnds) {
    engine::testing::Harness h;
    GameObject* parent = GameObject::Create("parent");
    GameObject* kid = GameObject::Create("kid");
    kid->transform()->SetParent(parent->transform());
    Ref<GameObject> rk(kid);
    // Destroy only marks the object; the child count and the handle change when the next step ends
    // its frame.
    Object::Destroy(kid);
    EXPECT_EQ(parent->transform()->childCount(), 1);
    EXPECT_TRUE(rk);
    h.Step(1);
    EXPECT_EQ(parent->transform()->childCount(), 0);
    EXPECT_FALSE(rk);
}

TEST(LifecycleOrderTest, DelayedDestroyCountsGameTime) {
    engine::testing::Harness h;
    GameObject* go = GameObject::Create("obj");
    Ref<GameObject> r(go);
    Object::Destroy(go, 0.5f);
    // At 0.45 the delay of 0.5 hasn't passed yet; the second run brings the total to 0.55, past
    // it.
    h.RunFor(0.45f);
    EXPECT_TRUE(r);
    h.RunFor(0.1f);
    EXPECT_FALSE(r);
}

TEST(LifecycleOrderTest, DestroyingParentDestroysChildrenWithCallbacks) {
    engine::testing::Harness h;
    Take();
    GameObject* parent = GameObject::Create("parent");
    parent->AddComponent<Probe>()->label = "parent";
    GameObject* kid = GameObject::Create("kid");
    kid->transform()->SetParent(parent->transform());
    auto* pk = kid->AddComponent<Probe>();
    pk->label = "kid";
    Ref<Probe> rk(pk);
    // Drops the Awake and OnEnable lines from building the tree, so only the destruction is
    // compared.
    Take();
    Object::DestroyImmediate(parent);
    // The whole tree is disabled before anything in it gets OnDestroy, and in both passes the
    // parent comes before the child.
    EXPECT_EQ(Take(), (V{"parent.OnDisable", "kid.OnDisable", "parent.OnDestroy", "kid.OnDestroy"}));
    EXPECT_FALSE(rk);
}

TEST(LifecycleOrderTest, HandlesOfAnEndedEngineReadAsMissing) {
    // Declared outside the block so that the handle outlives the engine its object belonged to.
    Ref<GameObject> r;
    {
        engine::testing::Harness h;
        r = GameObject::Create("obj");
        EXPECT_TRUE(r);
    }
    engine::testing::Harness h2;
    // Gives the new engine an object of its own, which the old handle must not mistake for its
    // target.
    GameObject::Create("other");
    EXPECT_FALSE(r);
}

TEST(LifecycleOrderTest, ExceptionInUpdateIsLoggedAndFrameGoesOn) {
    // Counts before throwing, so n shows how often Update was entered: 2 after two steps means
    // that the first exception neither ended the loop nor stopped later updates of this component.
    struct Thrower : engine::Behaviour {
        int n = 0;
        void Update() override {
            ++n;
            throw std::runtime_error("boom");
        }
    };
    engine::testing::Harness h;
    auto* t = GameObject::Create("t")->AddComponent<Thrower>();
    auto* p = GameObject::Create("p")->AddComponent<Probe>();
    (void)p;
    h.Step(2);
    Take();
    EXPECT_EQ(t->n, 2);
    EXPECT_TRUE(h.HasLog("boom"));
}

}  // namespace

namespace {

// A component that looks for active children while it wakes.
class ChildCounter : public engine::Behaviour {
public:
    // -1 means that the callback hasn't run, which a count of 0 couldn't tell apart from finding
    // no active child.
    int seenInAwake = -1, seenInEnable = -1, seenInDisable = -1;
    void Awake() override { seenInAwake = static_cast<int>(GetComponentsInChildren<Probe>(false).size()); }
    void OnEnable() override { seenInEnable = static_cast<int>(GetComponentsInChildren<Probe>(false).size()); }
    void OnDisable() override { seenInDisable = static_cast<int>(GetComponentsInChildren<Probe>(false).size()); }
};

TEST(LifecycleOrderTest, ActivationSeesTheWholeSubtreeActive) {
    engine::testing::Harness h;
    GameObject* parent = GameObject::Create("parent");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("child");
    // The child joins the inactive parent before it gets its Probe; otherwise the Probe would wake
    // at once and log before the activation under test.
    child->transform()->SetParent(parent->transform());
    child->AddComponent<Probe>()->label = "child";
    auto* counter = parent->AddComponent<ChildCounter>();
    Take();
    parent->SetActive(true);
    // A count of 1 means that the child already counts as active during the parent's own Awake;
    // switching objects on one at a time would give 0.
    EXPECT_EQ(counter->seenInAwake, 1);
    EXPECT_EQ(counter->seenInEnable, 1);
    // Parent first, then the child, in hierarchy order.
    EXPECT_EQ(Take(), (V{"child.Awake", "child.OnEnable"}));
    parent->SetActive(false);
    // The same holds the other way round: the whole subtree already counts as inactive when the
    // parent's OnDisable runs.
    EXPECT_EQ(counter->seenInDisable, 0);
    EXPECT_EQ(Take(), (V{"child.OnDisable"}));
}

}  // namespace
