/*
 * Moves a fruit's box into and out of a bowl's trigger box and checks which callbacks the listener
 * on the bowl raises. The listener reacts to a list of watched colliders, which SetUp fills with
 * the fruit's box and one test changes while running. Both callback sets write to one log, so
 * filtering and order are checked together. Positions are set directly, and the contacts come from
 * the frames run afterwards.
 */
#include "game/tools/TriggerListener.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/testing/Harness.h"
#include "engine/tween/Tween.h"
#include <algorithm>
#include <cmath>
#include "game/tools/UIToolCompleteCheck.h"
#include "game/tools/CanvasDrag.h"
#include "game/tools/TouchComponents.h"
#include "tests/game/tools/ToolTestScene.h"

using engine::Collider2D;
using engine::GameObject;
using engine::Vector3;
using game::TriggerListener;

namespace {

class TriggerListenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        bowl = GameObject::Create("Bowl");
        bowl->AddComponent<engine::BoxCollider2D>()->isTrigger(true);
        // Contacts are reported only when one of the two objects has a body; a kinematic one is
        // not pulled down by gravity, so the bowl stays at the origin.
        bowl->AddComponent<engine::Rigidbody2D>()->bodyType(engine::RigidbodyType2D::Kinematic);
        fruit = GameObject::Create("Fruit");
        fruit->transform()->position({5, 0, 0});
        fruit->AddComponent<engine::BoxCollider2D>();
        listener = bowl->AddComponent<TriggerListener>();
        listener->targetListenColliders = {fruit->GetComponent<Collider2D>()};
        listener->callBack.onTriggerEnter2D.AddListener([this] { log.push_back("enter"); });
        listener->callBack.onTriggerExit2D.AddListener([this] { log.push_back("exit"); });
        // This form passes the object that came in first and the listener's own object second,
        // which gives "Fruit>Bowl".
        listener->callBack2O.onTriggerEnter2D.AddListener(
            [this](GameObject* other, GameObject* own) { log.push_back(other->name() + ">" + own->name()); });
        h.Step();
    }
    // Expects the fruit to start outside the bowl, and leaves it there, so visits can be repeated.
    // The frames after each move let the contact begin or end before the next one.
    void Visit() {
        fruit->transform()->position({0, 0, 0});
        h.Step(3);
        fruit->transform()->position({5, 0, 0});
        h.Step(3);
    }
    engine::testing::Harness h;
    GameObject *bowl = nullptr, *fruit = nullptr;
    TriggerListener* listener = nullptr;
    std::vector<std::string> log;
};

// The plain enter callback runs before the one with two objects. The second set has no exit
// listener here, so each visit logs three words.
TEST_F(TriggerListenerTest, EnterAndExitEachVisit) {
    Visit();
    Visit();
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "Fruit>Bowl", "exit", "enter", "Fruit>Bowl", "exit"}));
}

// The enter count is exact over two visits, while the exit count is a lower bound, since the
// second collider may add exits of its own.
TEST_F(TriggerListenerTest, TriggerOnceRaisesTheEnterOnceButEveryExit) {
    listener->triggerOnce = true;
    fruit->AddComponent<engine::CircleCollider2D>();  // a second collider on the same object
    Visit();
    Visit();
    EXPECT_EQ(std::count(log.begin(), log.end(), "enter"), 1);
    EXPECT_GE(std::count(log.begin(), log.end(), "exit"), 2);
}

// The stranger leaves before it is added to the list, so its later arrival is a new contact. The
// swap is checked both ways: the fruit is now silent and the stranger is heard. It stays inside,
// so no exit follows.
TEST_F(TriggerListenerTest, UnwatchedCollidersAreIgnoredAndWatchingCanChange) {
    auto* stranger = GameObject::Create("Stranger");
    stranger->transform()->position({5, 5, 0});
    auto* col = stranger->AddComponent<engine::BoxCollider2D>();
    stranger->transform()->position({0, 0, 0});
    h.Step(3);
    EXPECT_TRUE(log.empty());
    stranger->transform()->position({5, 5, 0});
    h.Step(3);
    listener->addCollider(col);
    listener->removeListenCollider(fruit->GetComponent<Collider2D>());
    Visit();
    EXPECT_TRUE(log.empty());
    stranger->transform()->position({0, 0, 0});
    h.Step(3);
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "Stranger>Bowl"}));
}

// The callback receives the fruit's collider, not the bowl's own, and this component is given no
// list of colliders to watch.
TEST_F(TriggerListenerTest, TriggerTargetReportsTheEnteringCollider) {
    auto* target = bowl->AddComponent<game::TriggerTarget>();
    Collider2D* got = nullptr;
    target->OnContactEnter.AddListener([&](Collider2D* c) { got = c; });
    Visit();
    EXPECT_EQ(got, fruit->GetComponent<Collider2D>());
}

}  // namespace
