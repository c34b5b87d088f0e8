// The look-ups by name, tag and type keep their answers between frames: after
// every kind of change to the hierarchy each must give what a fresh walk of the
// scenes gives.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Probe.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Scene.h"
#include "engine/testing/Harness.h"

using engine::GameObject;
using engine::Transform;
using probe::Probe;

namespace {

// An interface found through components that implement it.
class Tappable {
public:
    virtual ~Tappable() = default;
    virtual int taps() const = 0;
};

// Tappable is no engine type, so a look-up by it has to test the components themselves. This is
// the one class here that implements it, which the comparison of GetComponent results below relies
// on.
class TapTarget : public engine::Behaviour, public Tappable {
public:
    int taps() const override { return 3; }
};

// Derives from Component rather than Behaviour, so an object that carries just this one must give
// null for GetComponent<Behaviour>().
class LookupMarker : public engine::Component {};

}  // namespace

REGISTER_COMPONENT(TapTarget, Behaviour);
// The test later adds this component by the string "LookupMarker", so it has to be registered
// under that name.
REGISTER_COMPONENT(LookupMarker, Component);

namespace {

// Every scene object in hierarchy order, the active ones only unless asked.
std::vector<GameObject*> Walk(bool includeInactive) {
    std::vector<GameObject*> out;
    // A std::function, because the lambda has to call itself by name. It lists a parent before its
    // children, which is the hierarchy order expected of the look-ups.
    std::function<void(GameObject*)> visit = [&](GameObject* go) {
        // Leaves the whole branch out: nothing below an inactive object is active in the
        // hierarchy.
        if (!includeInactive && !go->activeInHierarchy()) return;
        out.push_back(go);
        for (Transform* c : go->transform()->children()) visit(c->gameObject());
    };
    engine::Engine* e = engine::Engine::Current();
    std::vector<engine::Scene*> scenes = e->loadedScenes();
    // The persistent scene comes last, so an object moved there by DontDestroyOnLoad also moves to
    // the end of the expected order.
    scenes.push_back(e->persistentScene());
    for (engine::Scene* s : scenes)
        for (GameObject* r : s->GetRootGameObjects()) visit(r);
    return out;
}

// Climbs to the root and puts each name in front, giving a rooted path such as "/b/x".
std::string PathOf(const GameObject* go) {
    std::string p;
    for (const Transform* t = go->transform(); t; t = t->parent()) p = "/" + t->gameObject()->name() + p;
    return p;
}

// Tests every component with dynamic_cast, so it works for an interface as well as for a component
// class. An object with two matching components appears twice, in component order.
template <class T>
std::vector<T*> AllOfType(bool includeInactive) {
    std::vector<T*> out;
    for (GameObject* go : Walk(includeInactive))
        for (engine::Component* c : go->components())
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
}

// Each look-up against the walk; the look-ups run twice (the second from what they kept).
void ExpectLookupsMatchAWalk(const std::string& after) {
    // Adds the name of the change to each failure message, since the same checks run after every
    // change.
    SCOPED_TRACE("after " + after);
    for (int round = 0; round < 2; ++round) {
        // Some names are missing at times, such as "renamed" before the rename and "c" after it;
        // Find must then return null rather than an answer it kept.
        for (const char* name : {"a", "b", "c", "d", "x", "renamed"}) {
            GameObject* want = nullptr;
            for (GameObject* go : Walk(false))
                if (go->name() == name) { want = go; break; }
            EXPECT_EQ(GameObject::Find(name), want) << name;
            // The object is the first of its name in the walk, so it is also the first with its
            // full path, and the rooted look-up has one right answer.
            if (want) EXPECT_EQ(GameObject::Find(PathOf(want)), want) << PathOf(want);
        }
        std::vector<GameObject*> tagged;
        for (GameObject* go : Walk(false))
            if (go->tag() == "Player") tagged.push_back(go);
        EXPECT_EQ(GameObject::FindWithTag("Player"), tagged.empty() ? nullptr : tagged.front());
        // Compares the order as well as the contents, so a kept list that holds the right objects
        // in an old order fails.
        EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player"), tagged);
        // Both settings are checked in turn, so an answer kept for active objects can't pass as
        // the one that includes inactive objects.
        for (bool inactive : {false, true}) {
            const std::vector<Probe*> probes = AllOfType<Probe>(inactive);
            EXPECT_EQ(GameObject::FindObjectsOfType<Probe>(inactive), probes);
            EXPECT_EQ(GameObject::FindObjectOfType<Probe>(inactive), probes.empty() ? nullptr : probes.front());
            const std::vector<Tappable*> tappables = AllOfType<Tappable>(inactive);
            EXPECT_EQ(GameObject::FindObjectsOfType<Tappable>(inactive), tappables);
            EXPECT_EQ(GameObject::FindObjectOfType<Tappable>(inactive), tappables.empty() ? nullptr : tappables.front());
        }
        for (GameObject* go : Walk(true)) {
            // If the object has no TapTarget, dynamic_cast turns the null into null, so both sides
            // must agree that nothing is there.
            EXPECT_EQ(go->GetComponent<Tappable>(), dynamic_cast<Tappable*>(go->GetComponent<TapTarget>()));
            // Probe and TapTarget are the only behaviours these tests add, so one of them must be
            // present exactly when a Behaviour is found.
            EXPECT_EQ(go->GetComponent<engine::Behaviour>() != nullptr,
                      go->GetComponent<Probe>() != nullptr || go->GetComponent<TapTarget>() != nullptr);
            // The world rotation, kept between reads, is the composition of the local ones.
            engine::Quaternion q = go->transform()->localRotation();
            for (Transform* p = go->transform()->parent(); p; p = p->parent()) q = (p->localRotation() * q).normalized();
            const engine::Quaternion r = go->transform()->rotation();
            // A quaternion and its negative describe the same rotation, so the absolute dot
            // product is compared with 1.
            EXPECT_NEAR(std::abs(engine::Quaternion::Dot(q, r)), 1.0f, 1e-5f) << PathOf(go);
        }
    }
}

TEST(LookupTest, AnswersFollowEveryChangeOfTheHierarchy) {
    engine::testing::Harness h;
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    GameObject* c = GameObject::Create("c");
    c->transform()->SetParent(a->transform(), false);
    GameObject::Create("d")->transform()->SetParent(a->transform(), false);
    a->AddComponent<Probe>();
    GameObject* x = GameObject::Create("x");
    x->transform()->SetParent(b->transform(), false);
    x->AddComponent<TapTarget>();
    // This first round also makes the look-ups keep answers, so that the first change below has
    // something to make stale.
    ExpectLookupsMatchAWalk("building");

    struct Change {
        const char* what;
        std::function<void()> make;
    };
    // The changes run in order and build on one another, so they can't be shuffled freely. For
    // example, x moves under c, is copied under b while it still exists, and then goes when c is
    // destroyed; b, with the copy, goes after that. No later entry may use c, x or b.
    const std::vector<Change> changes = {
        {"a rename", [&] { c->name("renamed"); }},
        {"a rename through a component", [&] { c->transform()->name("c"); }},
        {"a tag", [&] { x->tag("Player"); }},
        {"switching off", [&] { a->SetActive(false); }},
        {"switching on", [&] { a->SetActive(true); }},
        {"a new parent", [&] { x->transform()->SetParent(c->transform(), false); }},
        {"a new sibling order", [&] { c->transform()->SetSiblingIndex(1); }},
        {"a rotated parent", [&] { c->transform()->localEulerAngles({0, 0, 30}); }},
        {"a rotated root", [&] { a->transform()->Rotate({0, 0, 45}); }},
        {"an added component", [&] { b->AddComponent<Probe>(); }},
        {"an added interface", [&] { c->AddComponent<TapTarget>(); }},
        {"a removed component", [&] { engine::Object::DestroyImmediate(a->GetComponent<Probe>()); }},
        {"a component by name", [&] { a->AddComponent("LookupMarker"); }},
        {"a copy", [&] { engine::Instantiate(x, b->transform()); }},
        {"a new root", [&] { GameObject::Create("x")->tag("Player"); }},
        {"a destroyed object at the frame's end", [&] { engine::Object::Destroy(c); h.Step(); }},
        {"an object destroyed at once", [&] { engine::Object::DestroyImmediate(b); }},
        {"the scene's roots kept across loads", [&] { engine::DontDestroyOnLoad(a); }},
    };
    for (const Change& change : changes) {
        change.make();
        ExpectLookupsMatchAWalk(change.what);
    }
}

// Two engines alive at once: each sees its own objects.
TEST(LookupTest, AnswersBelongToTheCurrentEngine) {
    // Held by pointer so that this engine can be ended in the middle of the test, after the second
    // one has come and gone.
    auto first = std::make_unique<engine::testing::Harness>();
    GameObject* mine = GameObject::Create("a");
    mine->AddComponent<Probe>();
    EXPECT_EQ(GameObject::Find("a"), mine);
    EXPECT_EQ(GameObject::FindObjectOfType<Probe>(), mine->GetComponent<Probe>());
    {
        // Becomes the current engine while the first is still alive, so the look-ups must not
        // return the answers just kept for the first.
        engine::testing::Harness second;
        EXPECT_EQ(GameObject::Find("a"), nullptr);
        EXPECT_EQ(GameObject::FindObjectOfType<Probe>(), nullptr);
    }
    first.reset();
    // A new engine after the first has ended must not see answers left over from it. The pointer
    // mine is dangling by now and isn't used again.
    engine::testing::Harness third;
    EXPECT_EQ(GameObject::Find("a"), nullptr);
    EXPECT_EQ(GameObject::FindObjectOfType<Probe>(), nullptr);
}

}  // namespace
