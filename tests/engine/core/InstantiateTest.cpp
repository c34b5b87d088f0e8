/*
 * Checks what Instantiate copies and when the copy comes to life. Each test builds a template with
 * Probe components, copies it, then compares the copy's fields, references and placement with the
 * template's. Where the timing of Awake matters, Take() first drops the lines the template itself
 * logged, so what remains comes from the copy.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/testing/Harness.h"

using engine::GameObject;
using engine::Ref;
using engine::Transform;
using probe::Probe;
using probe::Take;

namespace {

TEST(InstantiateTest, CopiesTreeFieldsAndRemapsInternalReferences) {
    engine::testing::Harness h;
    GameObject* outside = GameObject::Create("outside");
    GameObject* root = GameObject::Create("Tool");
    GameObject* tip = GameObject::Create("Tip");
    tip->transform()->SetParent(root->transform(), false);
    tip->transform()->localPosition({1, 2, 0});
    tip->tag("Cup");
    auto* p = root->AddComponent<Probe>();
    p->label = "orig";
    p->value = 7;
    p->other = tip;
    p->child = tip->transform();
    // One reference points into the tree and one out of it, so a single list covers both the
    // remapped and the unchanged case.
    p->list = {Ref<GameObject>(tip), Ref<GameObject>(outside)};
    // Drops the Awake and OnEnable lines that AddComponent caused on the template.
    Take();

    // The copy's fields must be filled before its Awake runs: the log below reads "orig.Awake",
    // whereas a Probe with its default label would write "p.Awake".
    GameObject* copy = engine::Instantiate(root);
    EXPECT_EQ(copy->name(), "Tool(Clone)");
    auto* cp = copy->GetComponent<Probe>();
    ASSERT_NE(cp, nullptr);
    EXPECT_NE(cp, p);
    EXPECT_EQ(cp->label, "orig");
    EXPECT_EQ(cp->value, 7);
    Transform* ctip = copy->transform()->Find("Tip");
    ASSERT_NE(ctip, nullptr);
    EXPECT_EQ(cp->other.get(), ctip->gameObject());          // inside the tree: the copy
    EXPECT_EQ(cp->child.get(), ctip);
    EXPECT_EQ(cp->list[0].get(), ctip->gameObject());
    EXPECT_EQ(cp->list[1].get(), outside);                    // outside: the same object
    EXPECT_EQ(ctip->gameObject()->tag(), "Cup");
    EXPECT_NEAR(ctip->localPosition().y, 2, 1e-5);
    // The copy's creation ran inside the call.
    EXPECT_EQ(Take(), (std::vector<std::string>{"orig.Awake", "orig.OnEnable"}));
}

TEST(InstantiateTest, UnderParentKeepsLocalPlacementAndWakesOnlyIfActive) {
    engine::testing::Harness h;
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->position({5, 0, 0});
    GameObject* tmpl = GameObject::Create("t");
    // Under the parent at x = 5 the same local offset of 1 gives the copy a world x of 6.
    tmpl->transform()->localPosition({1, 0, 0});
    tmpl->AddComponent<Probe>()->label = "t";
    // The copy takes over the inactive state, so its Awake waits until SetActive(true) below.
    tmpl->SetActive(false);
    Take();
    GameObject* c = engine::Instantiate(tmpl, parent->transform());
    EXPECT_FALSE(c->activeSelf());
    EXPECT_EQ(Take(), std::vector<std::string>{});
    EXPECT_NEAR(c->transform()->position().x, 6, 1e-5);
    c->SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"t.Awake", "t.OnEnable"}));
}

TEST(InstantiateTest, ComponentFormReturnsTheCopiesComponent) {
    engine::testing::Harness h;
    GameObject* g = GameObject::Create("g");
    g->AddComponent<Probe>()->label = "a";
    // With two components of one type, the copy returned must be the counterpart of the one passed
    // in; simply taking the first Probe would give label "a".
    auto* second = g->AddComponent<Probe>();
    second->label = "b";
    Probe* c = engine::Instantiate(second);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->label, "b");
    EXPECT_NE(c->gameObject(), g);
}

}  // namespace
