/*
 * Checks the object tree: finding objects by name, path, tag and component, and the transform
 * arithmetic between local and world space. Each test starts a harness, builds a small tree,
 * mostly through Child, and compares what the look-ups and transforms return with the objects it
 * made or with numbers worked out by hand. Sibling order matters throughout, because the searches
 * return matches in hierarchy order.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/testing/Harness.h"

using engine::GameObject;
using engine::Transform;
using engine::Vector3;
using probe::Probe;

namespace {

// Passing false to SetParent keeps the local values, so the child moves with its new parent
// instead of holding its world placement. Children line up in the order of the calls, which the
// order checks below rely on.
GameObject* Child(GameObject* parent, const char* name) {
    GameObject* g = GameObject::Create(name);
    g->transform()->SetParent(parent->transform(), false);
    return g;
}

TEST(FindTest, GlobalFindSeesActiveObjectsByNameAndPath) {
    engine::testing::Harness h;
    GameObject* canvas = GameObject::Create("Canvas");
    GameObject* bg = Child(canvas, "BG");
    GameObject* text = Child(bg, "TextBG");
    GameObject* hidden = Child(canvas, "Hidden");
    hidden->SetActive(false);
    GameObject* other = GameObject::Create("Other");
    // A second "BG" makes the bare name ambiguous, so the checks can tell first in order from
    // selected by path.
    GameObject* nestedBG = Child(other, "BG");

    EXPECT_EQ(GameObject::Find("Canvas"), canvas);
    EXPECT_EQ(GameObject::Find("/Canvas"), canvas);
    EXPECT_EQ(GameObject::Find("BG"), bg);  // first in hierarchy order
    // A path without a leading slash may begin at any depth: this BG is itself a child of Canvas.
    EXPECT_EQ(GameObject::Find("BG/TextBG"), text);
    EXPECT_EQ(GameObject::Find("Other/BG"), nestedBG);
    EXPECT_EQ(GameObject::Find("/BG"), nullptr);  // a rooted path starts at a root
    EXPECT_EQ(GameObject::Find("Hidden"), nullptr);
    EXPECT_EQ(GameObject::Find("Missing"), nullptr);
}

TEST(FindTest, ChildPathFindsInactiveChildren) {
    engine::testing::Harness h;
    GameObject* root = GameObject::Create("root");
    GameObject* mask = Child(root, "Mask");
    GameObject* content = Child(mask, "Content");
    // This makes Content inactive in the hierarchy as well. The search from a transform still
    // walks through both, unlike the global Find.
    mask->SetActive(false);
    EXPECT_EQ(root->transform()->Find("Mask/Content"), content->transform());
    EXPECT_EQ(root->transform()->Find("Mask/Nope"), nullptr);
    EXPECT_EQ(root->transform()->Find("Content"), nullptr);  // direct children only
}

TEST(FindTest, TagsAndComponentsInChildrenFollowHierarchyOrder) {
    engine::testing::Harness h;
    GameObject* root = GameObject::Create("root");
    GameObject* a = Child(root, "a");
    GameObject* a1 = Child(a, "a1");
    GameObject* b = Child(root, "b");
    for (GameObject* g : {root, a, a1, b}) g->AddComponent<Probe>()->label = g->name();
    // Switching off a also takes a1 out of the active list, although a1's own flag is untouched.
    a->SetActive(false);
    b->tag("Canvas");
    EXPECT_EQ(GameObject::FindWithTag("Canvas"), b);
    std::vector<std::string> all, active;
    for (Probe* p : root->GetComponentsInChildren<Probe>(true)) all.push_back(p->label);
    for (Probe* p : root->GetComponentsInChildren<Probe>(false)) active.push_back(p->label);
    EXPECT_EQ(all, (std::vector<std::string>{"root", "a", "a1", "b"}));
    EXPECT_EQ(active, (std::vector<std::string>{"root", "b"}));
    // The search upwards begins at the object itself, so a1's own Probe wins over those of a and
    // root, even while a1 is inactive through its parent.
    EXPECT_EQ(a1->GetComponentInParent<Probe>()->label, "a1");
}

TEST(TransformTest, SiblingOrderAndReparentingKeepWorldPlacement) {
    engine::testing::Harness h;
    GameObject* p = GameObject::Create("p");
    p->transform()->position({10, 0, 0});
    p->transform()->localScale({2, 2, 1});
    GameObject* x = Child(p, "x");
    GameObject* y = Child(p, "y");
    GameObject* z = Child(p, "z");
    // The order goes from x, y, z to y, z, x; moving z to index 0 below then gives z, y, x.
    x->transform()->SetAsLastSibling();
    EXPECT_EQ(p->transform()->GetChild(0), y->transform());
    EXPECT_EQ(x->transform()->GetSiblingIndex(), 2);
    z->transform()->SetSiblingIndex(0);
    EXPECT_EQ(p->transform()->GetChild(0), z->transform());

    GameObject* free = GameObject::Create("free");
    free->transform()->position({12, 4, 0});
    // Without the second argument the world placement is kept and the local values are worked out
    // anew: x = (12 - 10) / 2 = 1 and y = (4 - 0) / 2 = 2. The local scale becomes 0.5, so the
    // world scale stays 0.5 * 2 = 1.
    free->transform()->SetParent(p->transform());
    EXPECT_NEAR(free->transform()->position().x, 12, 1e-4);
    EXPECT_NEAR(free->transform()->localPosition().x, 1, 1e-4);
    EXPECT_NEAR(free->transform()->localPosition().y, 2, 1e-4);
    EXPECT_NEAR(free->transform()->lossyScale().x, 1, 1e-4);
}

TEST(TransformTest, EulerAnglesReadBackNormalised) {
    engine::testing::Harness h;
    GameObject* g = GameObject::Create("g");
    struct Case { float set; float expect; };
    // Angles read back in the range from 0 up to 360: -270 + 360 = 90, -720 + 2 * 360 = 0 and 405
    // - 360 = 45. A result just under 360 would fail the -720 case, since the comparison is a
    // plain difference.
    for (Case c : {Case{-270, 90}, Case{330, 330}, Case{-720, 0}, Case{405, 45}}) {
        g->transform()->localEulerAngles({0, 0, c.set});
        EXPECT_NEAR(g->transform()->localEulerAngles().z, c.expect, 1e-3) << c.set;
    }
    // The same range holds when the rotation is set as a quaternion: -30 reads back as 330.
    g->transform()->localRotation(engine::Quaternion::Euler(0, 0, -30));
    EXPECT_NEAR(g->transform()->localEulerAngles().z, 330, 1e-3);
    g->transform()->localRotation(engine::Quaternion::Euler(0, 60, 0));
    EXPECT_NEAR(g->transform()->localEulerAngles().y, 60, 1e-3);
}

TEST(TransformTest, PointConversionsRoundTrip) {
    engine::testing::Harness h;
    GameObject* p = GameObject::Create("p");
    p->transform()->position({1, 2, 0});
    p->transform()->localEulerAngles({0, 0, 90});
    p->transform()->localScale({2, 2, 2});
    // Scale applies first, then rotation, then position: (1, 0, 0) becomes (2, 0, 0), turns by 90
    // degrees to (0, 2, 0) and moves to (1, 4, 0). Another order would give a different point.
    Vector3 w = p->transform()->TransformPoint({1, 0, 0});
    EXPECT_NEAR(w.x, 1, 1e-4);
    EXPECT_NEAR(w.y, 4, 1e-4);
    Vector3 back = p->transform()->InverseTransformPoint(w);
    EXPECT_NEAR(back.x, 1, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);
}

}  // namespace
