/*
 * Exercises the sprinkle shaker, its falling pieces and a few small gadgets on object trees built
 * by hand. A tap copies pieces under a parent and records them, the number recorded drives the
 * alpha of the coverage sprite, and a speed component slows each piece to rest or removes it. The
 * shaker scripts find their parts by child position, so the order in which the trees are built
 * matters. Trigger handlers are called directly with a collider, so no physics contact is needed.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/Harness.h"
#include "game/tools/SmallGadgets.h"
#include "game/tools/Sprinkles.h"
#include "tests/game/tools/GadgetTestKit.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// Children are appended, so the order of calls fixes their index. Passing false keeps the local
// position, which puts the child right on its parent.
GameObject* Child(GameObject* parent, const std::string& name) {
    auto* go = GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    return go;
}

class SprinkleDrapTest : public ::testing::Test {
protected:
    // The child order is part of the setup: the first is the template and the third takes the
    // stage-one pieces, so a child inserted before them breaks the tests. Seeding Random makes
    // piece counts, speeds and positions repeat from run to run. The final Step comes after the
    // fields are set, so the component's first frame already sees them.
    void SetUp() override {
        h.AddClip("UI/shiny", 0.1f);
        engine::Random::InitState(7);
        auto* shaker = GameObject::Create("Shaker");
        Child(shaker, "Piece")->AddComponent<engine::SpriteRenderer>();  // template: first child
        Child(shaker, "Second");
        decor = Child(shaker, "Falling");  // third child: stage-one pieces
        atDec = Child(shaker, "AtDecParent");
        atDec->SetActive(false);
        sParent = GameObject::Create("Sparent");
        auto* cover = GameObject::Create("Coverage");
        coverage = cover->AddComponent<engine::SpriteRenderer>();
        coverChild = Child(cover, "Top")->AddComponent<engine::SpriteRenderer>();
        cover->SetActive(false);
        hand = GameObject::Create("Hand");
        drap = shaker->AddComponent<game::SprinkleDrap>();
        drap->sParent = sParent->transform();
        drap->sprinkleImage = coverage;
        drap->hidehand = hand;
        drap->pos = Vector3{0, 3, 0};
        h.Step();
    }
    engine::testing::Harness h;
    game::SprinkleDrap* drap = nullptr;
    GameObject* decor = nullptr;
    GameObject* atDec = nullptr;
    GameObject* sParent = nullptr;
    GameObject* hand = nullptr;
    engine::SpriteRenderer* coverage = nullptr;
    engine::SpriteRenderer* coverChild = nullptr;
};

// The initial count may be as low as 3, but a tap drops at least 5. Pieces start around pos,
// within 1 unit sideways and about 0.2 in height. startSpeeds gains one entry per piece, and the
// coverage depends on that list.
TEST_F(SprinkleDrapTest, TapSpawnsFiveToSevenFallingPiecesUnderTheParent) {
    EXPECT_GE(drap->count, 3);
    EXPECT_LE(drap->count, 7);
    drap->OnTap();
    EXPECT_TRUE(h.Heard("UI/shiny"));
    EXPECT_FALSE(hand->activeSelf());
    int n = sParent->transform()->childCount();
    EXPECT_GE(n, 5);
    EXPECT_LE(n, 7);
    EXPECT_EQ(static_cast<int>(drap->startSpeeds.size()), n);
    for (int i = 0; i < n; ++i) {
        engine::Transform* piece = sParent->transform()->GetChild(i);
        auto* s = piece->gameObject()->GetComponent<game::speed>();
        ASSERT_NE(s, nullptr);
        EXPECT_GE(s->sudu, 1.5f);
        EXPECT_LE(s->sudu, 2.5f);
        EXPECT_GE(piece->position().x, -1.0f);
        EXPECT_LE(piece->position().x, 1.0f);
        EXPECT_NEAR(piece->position().y, 3.0f, 0.21f);
    }
}

// Twenty taps of at least 5 pieces would give 100 or more. The two bounds together demand exactly
// 50, so a tap that would pass the limit has to stop partway.
TEST_F(SprinkleDrapTest, SpawningStopsAtFiftyPieces) {
    for (int i = 0; i < 20; ++i) drap->OnTap();
    EXPECT_GE(sParent->transform()->childCount(), 50);
    EXPECT_LE(sParent->transform()->childCount(), 50);
}

// Alpha is the number of pieces divided by 50: 11 / 50 = 0.22 and 46 / 50 = 0.92. The sprite shows
// from 11 pieces on, and Done needs 46, as 45 is not yet enough.
TEST_F(SprinkleDrapTest, CoverageFadesInWithThePieceCount) {
    struct Case {
        int pieces;
        bool shown;
        float alpha;
        bool done;
    };
    const Case cases[] = {{10, false, 0.0f, false}, {11, true, 0.22f, false}, {45, true, 0.9f, false}, {46, true, 0.92f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pieces);
        // Null references will do, because it is the size of the list that counts here.
        drap->startSpeeds.assign(c.pieces, engine::Ref<engine::Transform>());
        h.Step();
        EXPECT_EQ(coverage->gameObject()->activeSelf(), c.shown);
        if (c.shown) {
            EXPECT_NEAR(coverage->color().a, c.alpha, 1e-5f);
            EXPECT_NEAR(coverChild->color().a, c.alpha, 1e-5f);
        }
        EXPECT_EQ(drap->Done, c.done);
    }
}

// IsInDec hides the old parent, shows the decoration and sends later pieces to the third child,
// with minspeed and maxspeed set to 0.92 and 0.95. These pieces are not entered in startSpeeds, so
// they add nothing to the coverage.
TEST_F(SprinkleDrapTest, StageOnePiecesFallOntoTheDecoration) {
    drap->IsInDec();
    EXPECT_EQ(drap->stage, 1);
    EXPECT_FALSE(sParent->activeSelf());
    EXPECT_TRUE(atDec->activeSelf());
    drap->OnTap();
    EXPECT_EQ(sParent->transform()->childCount(), 0);
    ASSERT_GE(decor->transform()->childCount(), 5);
    auto* s = decor->transform()->GetChild(0)->gameObject()->GetComponent<game::speed>();
    EXPECT_FLOAT_EQ(s->minspeed, 0.92f);
    EXPECT_FLOAT_EQ(s->maxspeed, 0.95f);
    EXPECT_TRUE(drap->startSpeeds.empty());
}

// Lifting the finger starts a wait that is counted in frames: 50 steps leave the hand hidden, and
// the next one shows it and clears readytoshowfinger.
TEST_F(SprinkleDrapTest, HandHintReturnsOnTheFiftyFirstFrame) {
    hand->SetActive(false);
    coverChild->color({1, 1, 1, 0.5f});  // coverage still thin: the hint comes back
    drap->OnFingerUpShowHand();
    h.Step(50);
    EXPECT_FALSE(hand->activeSelf());
    h.Step();
    EXPECT_TRUE(hand->activeSelf());
    EXPECT_FALSE(drap->readytoshowfinger);
}

// ---------------------------------------------------------------- speed

TEST(speedTest, FallsSlowingDownThenRests) {
    engine::testing::Harness h;
    auto* go = GameObject::Create("Piece");
    auto* s = go->AddComponent<game::speed>();
    s->sudu = 1.5f;
    h.Step();
    float y0 = go->transform()->position().y;
    h.RunFor(2.0f);
    EXPECT_FLOAT_EQ(s->sudu, 0.0f);
    // At a constant 1.5 the piece would fall 3 units in 2 seconds; slowing to zero leaves about
    // 1.12.
    EXPECT_NEAR(y0 - go->transform()->position().y, 1.12f, 0.05f);
    EXPECT_FLOAT_EQ(go->transform()->position().z, -0.2f);
}

TEST(speedTest, GoneBelowTheScreenOrThroughTheFadingTriggers) {
    engine::testing::Harness h;
    auto* low = GameObject::Create("Low");
    low->transform()->position({0, -5.98f, 0});
    low->AddComponent<game::speed>()->sudu = 2.0f;
    engine::Ref<GameObject> lowRef = low;

    auto* sparent = GameObject::Create("Sparent");
    auto* enterCol = sparent->AddComponent<engine::BoxCollider2D>();
    auto* atDec = GameObject::Create("AtDecParent");
    auto* exitCol = atDec->AddComponent<engine::BoxCollider2D>();
    auto* a = GameObject::Create("A");
    a->AddComponent<engine::SpriteRenderer>();
    auto* sa = a->AddComponent<game::speed>();
    auto* b = GameObject::Create("B");
    b->AddComponent<engine::SpriteRenderer>();
    auto* sb = b->AddComponent<game::speed>();
    engine::Ref<GameObject> aRef = a, bRef = b;
    h.Step();
    sa->OnTriggerEnter2D(enterCol);
    sb->OnTriggerExit2D(exitCol);
    sb->OnTriggerEnter2D(exitCol);  // entering the decoration does nothing
    EXPECT_FLOAT_EQ(sa->sudu, 1.0f);
    EXPECT_FLOAT_EQ(sb->sudu, 0.5f);
    EXPECT_TRUE(h.HasLog("desrtoy"));
    h.RunFor(0.3f);
    EXPECT_FALSE(lowRef);
    EXPECT_TRUE(aRef);
    h.RunFor(0.4f);
    EXPECT_FALSE(aRef);
    EXPECT_FALSE(bRef);
}

// ---------------------------------------------------------------- SprinkleClick

TEST(SprinkleClickTest, IgnoresTapsAfterTheHundredFirstUntilReset) {
    engine::testing::Harness h;
    h.AddClip("UI/shiny", 0.1f);
    auto* shaker = GameObject::Create("Shaker");
    Child(shaker, "Piece")->AddComponent<engine::SpriteRenderer>();
    // New pieces go under this second child; the first one is the template.
    GameObject* holder = Child(shaker, "Holder");
    auto* click = shaker->AddComponent<game::SprinkleClick2>();
    h.Step();
    ASSERT_TRUE(click->sprinkleTemplate);
    click->SprinkleClickTouch();
    int afterOne = holder->transform()->childCount();
    EXPECT_GE(afterOne, 5);
    EXPECT_LE(afterOne, 7);
    // Jumps close to the limit. A tap is accepted while touchCount is at most 100, so this one
    // raises it to 101 and the next is ignored.
    click->touchCount = 100;
    click->SprinkleClickTouch();  // the 101st still counts
    EXPECT_EQ(click->touchCount, 101);
    int before = holder->transform()->childCount();
    click->SprinkleClickTouch();
    EXPECT_EQ(holder->transform()->childCount(), before);

    // Reset removes every physics piece in the holder and allows taps again.
    auto* body = Child(holder, "Body");
    body->AddComponent<engine::Rigidbody2D>();
    engine::Ref<GameObject> bodyRef = body;
    click->ResetSprinkleClick();
    h.Step();
    EXPECT_FALSE(bodyRef);
    EXPECT_EQ(click->touchCount, 0);
    click->SprinkleClickTouch();
    EXPECT_EQ(click->touchCount, 1);
}

// ---------------------------------------------------------------- small gadgets

TEST(BlowTest, TakesTheSortingOrderOfTheFirstNamedContactOnly) {
    engine::testing::Harness h;
    auto* me = GameObject::Create("Blow");
    auto* mine = me->AddComponent<engine::SpriteRenderer>();
    auto* blow = me->AddComponent<game::Blow>();
    blow->TargetName = "Cup";
    auto makeOther = [](const char* name, int order) {
        auto* go = GameObject::Create(name);
        go->AddComponent<engine::SpriteRenderer>()->sortingOrder(order);
        return go->AddComponent<engine::BoxCollider2D>();
    };
    auto* plate = makeOther("Plate", 3);
    auto* cup = makeOther("Cup", 7);
    auto* cup2 = makeOther("Cup", 9);
    h.Step();
    blow->OnTriggerEnter2D(plate);
    EXPECT_EQ(mine->sortingOrder(), 0);
    blow->OnTriggerEnter2D(cup);
    EXPECT_EQ(mine->sortingOrder(), 7);
    // A match empties TargetName, which is why the second Cup, with order 9, changes nothing.
    EXPECT_TRUE(blow->TargetName.empty());
    blow->OnTriggerEnter2D(cup2);
    EXPECT_EQ(mine->sortingOrder(), 7);
}

TEST(EyeFollowMouseTest, LooksTowardTheFingerInsideItsBoxAndReturns) {
    engine::testing::Harness h;
    gadgettest::MakeCamera();
    auto* eye = GameObject::Create("Eye");
    eye->transform()->position({0, 0, 0});
    auto* follow = eye->AddComponent<game::EyeFollowMouse>();
    // The finger at x 4 lies far outside the box, so the eye stops at radiusX. It glides there and
    // back over many frames, hence the waits before each check.
    follow->radiusX = 0.5f;
    follow->radiusY = 0.5f;
    h.Step();
    h.TouchDown(h.WorldToScreen(Vector3{4, 0, 0}));
    h.RunFor(3.0f);
    Vector3 p = eye->transform()->localPosition();
    EXPECT_NEAR(p.x, 0.5f, 0.02f);  // clamped to the box
    EXPECT_NEAR(p.y, 0.0f, 0.02f);
    h.TouchUp(h.WorldToScreen(Vector3{4, 0, 0}));
    h.RunFor(1.0f);
    EXPECT_NEAR(eye->transform()->localPosition().x, 0.0f, 0.01f);
}

TEST(ZoomToolTest, MovesUnderANewParentAndKeepsTheTextOnIt) {
    engine::testing::Harness h;
    gadgettest::MakeCamera();
    auto* root = GameObject::Create("Root");
    auto* go = GameObject::Create("Zoom");
    go->transform()->SetParent(root->transform(), false);
    go->transform()->position({2, 1, 0});
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    auto* text = GameObject::Create("Text");
    auto* zoom = go->AddComponent<game::ZoomTool>();
    zoom->textmanager = text->transform();
    h.Step();
    ASSERT_TRUE(zoom->parentObject);
    EXPECT_EQ(zoom->parentObject->name(), "ParentObject");
    EXPECT_EQ(zoom->parentObject->transform()->parent(), root->transform());
    EXPECT_EQ(go->transform()->parent(), zoom->parentObject->transform());
    // The new parent takes the mirrored x, -2, while the tool keeps its world position, so the
    // tool's local x becomes 2 - (-2) = 4.
    EXPECT_NEAR(zoom->parentObject->transform()->position().x, -2.0f, 1e-4f);
    EXPECT_NEAR(go->transform()->position().x, 2.0f, 1e-4f);
    h.Step();
    EXPECT_NEAR(text->transform()->position().x, 2.0f, 1e-4f);
    // The text follows the tool while the collider is enabled. With it off, the tool moves to x 3
    // and the text stays at 2.
    box->enabled(false);
    go->transform()->position({3, 1, 0});
    h.Step();
    EXPECT_NEAR(text->transform()->position().x, 2.0f, 1e-4f);
}

}  // namespace
