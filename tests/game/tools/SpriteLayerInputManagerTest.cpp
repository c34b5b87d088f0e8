/*
 * Checks which messages the layer input manager sends for presses, moves, releases and clicks, to
 * which object and in what order. Probes on two boxes, and in one test on a separate receiver,
 * write "message@object" into one shared log. That log therefore shows the order across objects as
 * well as within one.
 */
#include "game/tools/SpriteLayerInputManager.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/testing/Harness.h"
#include "game/tools/ControlPad.h"
#include "game/tools/InputUtil.h"
#include "game/tools/TouchComponents.h"
#include "tests/game/tools/ToolTestScene.h"

using engine::GameObject;
using game::SpriteLayerInputManager;

namespace {

// Records the manager's messages ("OnDown", ...) with the object it sits on.
class SpriteLayerInputProbe : public engine::Behaviour {
public:
    std::vector<std::string>* out = nullptr;
    void Note(const char* m, SpriteLayerInputManager::TouchEvent* e) {
        if (out) out->push_back(std::string(m) + "@" + gameObject()->name());
        // Copies the event, so it can still be read after the handler has returned.
        lastEvent = *e;
    }
    void OnDown(SpriteLayerInputManager::TouchEvent* e) { Note("OnDown", e); }
    void OnMove(SpriteLayerInputManager::TouchEvent* e) { Note("OnMove", e); }
    void OnUp(SpriteLayerInputManager::TouchEvent* e) { Note("OnUp", e); }
    void OnClick(SpriteLayerInputManager::TouchEvent* e) { Note("OnClick", e); }
    void OnClickNone(SpriteLayerInputManager::TouchEvent* e) { Note("OnClickNone", e); }
    SpriteLayerInputManager::TouchEvent lastEvent;
    static void Describe(engine::TypeInfo<SpriteLayerInputProbe>& t) {
        // Ties each message name to its handler. The strings must match the names the manager
        // sends.
        t.Message("OnDown", &SpriteLayerInputProbe::OnDown).Message("OnMove", &SpriteLayerInputProbe::OnMove);
        t.Message("OnUp", &SpriteLayerInputProbe::OnUp).Message("OnClick", &SpriteLayerInputProbe::OnClick);
        t.Message("OnClickNone", &SpriteLayerInputProbe::OnClickNone);
    }
};

class SpriteLayerInputManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each box is one unit wide, so the point (0, 3) used below lies on neither.
        for (auto [name, x] : {std::pair{"A", -2.0f}, std::pair{"B", 2.0f}}) {
            auto* go = tooltest::Stage::Box(name, {x, 0, 0});
            go->AddComponent<SpriteLayerInputProbe>()->out = &log;
        }
        manager = GameObject::Create("Input")->AddComponent<SpriteLayerInputManager>();
        h.Step();
    }
    engine::Vector2 S(float x, float y) const { return h.WorldToScreen({x, y, 0}); }
    // Collapses runs of the same entry ("OnMove@A" x n -> one).
    std::vector<std::string> Runs() const {
        std::vector<std::string> r;
        for (auto& s : log)
            if (r.empty() || r.back() != s) r.push_back(s);
        // Only neighbours are merged: move A, move A, move B, move A becomes A, B, A, so a return
        // to an earlier object stays visible.
        return r;
    }
    engine::testing::Harness h;
    tooltest::Stage stage;
    SpriteLayerInputManager* manager = nullptr;
    std::vector<std::string> log;
};

TEST_F(SpriteLayerInputManagerTest, QuickPressAndReleaseOnOneSpriteIsAClick) {
    h.TouchDown(S(-2, 0));
    h.Step(5);
    h.TouchUp(S(-2, 0));
    h.Step();
    // The click comes before the up message.
    EXPECT_EQ(Runs(), (std::vector<std::string>{"OnDown@A", "OnMove@A", "OnClick@A", "OnUp@A"}));
    EXPECT_EQ(std::count(log.begin(), log.end(), "OnMove@A"), 5);  // once per held frame, the first with no movement
}

TEST_F(SpriteLayerInputManagerTest, ReleaseOnAnotherSpriteTellsBothAndIsNoClick) {
    h.TouchDown(S(-2, 0));
    h.Step();
    h.TouchMove(S(2, 0));
    h.Step();
    h.TouchUp(S(2, 0));
    h.Step();
    // In the move frame the object now under the finger is told first, then the one that was
    // pressed. The release keeps that order.
    EXPECT_EQ(Runs(), (std::vector<std::string>{"OnDown@A", "OnMove@A", "OnMove@B", "OnMove@A", "OnUp@B", "OnUp@A"}));
}

TEST_F(SpriteLayerInputManagerTest, ClickOnNothingReachesOnlyAReceiver) {
    h.TapScreen(S(0, 3));
    EXPECT_TRUE(log.empty());
    auto* rx = GameObject::Create("Receiver");
    // This object has no collider, so messages can reach it only through messageReceiver, not
    // through a hit.
    rx->AddComponent<SpriteLayerInputProbe>()->out = &log;
    manager->messageReceiver = rx;
    h.TapScreen(S(0, 3));
    EXPECT_EQ(Runs(), (std::vector<std::string>{"OnMove@Receiver", "OnClickNone@Receiver", "OnUp@Receiver"}));
}

TEST_F(SpriteLayerInputManagerTest, SlowReleaseIsNoClickAndUIPressesAreIgnored) {
    h.TouchDown(S(-2, 0));
    h.RunFor(0.6f);
    h.TouchUp(S(-2, 0));
    h.Step();
    // Counts clicks alone, because the down, move and up messages are still logged for a slow
    // press.
    EXPECT_EQ(std::count(log.begin(), log.end(), "OnClick@A"), 0);
    log.clear();
    // This returns a reference to state that outlives the test, so it is set back below or later
    // presses would be ignored too.
    game::InputUtil::isOnUI() = true;
    h.TapScreen(S(-2, 0));
    EXPECT_TRUE(log.empty());
    game::InputUtil::isOnUI() = false;
}

TEST_F(SpriteLayerInputManagerTest, TwoFingersStopEverything) {
    h.TouchDown(S(-2, 0));
    // Both fingers go down before the first step, so the manager does not get a frame with a
    // single touch.
    h.TouchDown(S(2, 0), 1);
    h.Step(3);
    EXPECT_TRUE(log.empty());
}

}  // namespace

REGISTER_COMPONENT(SpriteLayerInputProbe, Behaviour);
