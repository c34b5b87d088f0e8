/*
 * Plays injected touches against the sprite and UI touch components and compares the events they
 * raise, in order, with an expected list. Sprite tests aim at box colliders by turning world
 * points into screen points; UI tests tap the middle of an overlay canvas and also count click
 * sounds by clip name. In both fixtures the listeners write words to a log, so one comparison
 * checks both what was raised and in what order. Both SetUp methods end with one frame, which lets
 * the new components start before a test presses anything. After a separate press or release the
 * tests run frames before they read results.
 */
#include <gtest/gtest.h>

#include "tests/TestCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/tools/InputUtil.h"
#include "game/tools/TouchComponents.h"

using engine::GameObject;
using engine::Vector3;

namespace {

class SpriteTouchTest : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::MainCamera();
        target = MakeBox("target", {0, 0, 0});
        touch = target->AddComponent<game::SpriteTouch>();
        // Bit 0 of the mask. A mask of 0 makes the component ignore presses, so it has to be set
        // before the tests tap.
        touch->layerMask = 1;  // Default
        touch->m_onDown.AddListener([this] { log.push_back("down"); });
        touch->m_onUp.AddListener([this] { log.push_back("up"); });
        touch->m_onClick.AddListener([this] { log.push_back("click"); });
        h.Step();
    }
    GameObject* MakeBox(const std::string& name, Vector3 pos) {
        auto* go = GameObject::Create(name);
        go->transform()->position(pos);
        // A 2 by 2 box reaches 1 unit each way from its position. The target covers -1 to 1 on
        // both axes, so a release at (4, 4) is well outside it.
        go->AddComponent<engine::BoxCollider2D>()->size({2, 2});
        return go;
    }
    engine::testing::Harness h;
    // Neither pointer is deleted by the fixture; both refer to objects created in the scene.
    GameObject* target = nullptr;
    game::SpriteTouch* touch = nullptr;
    std::vector<std::string> log;
};

// A click needs both a short hold and a release over the sprite; 0.2 s passes and 0.6 s does not.
// Down and up come in each case, and a click, when there is one, comes before the up.
TEST_F(SpriteTouchTest, ReleaseRules) {
    struct Case {
        const char* name;
        float hold;
        Vector3 releaseAt;
        std::vector<std::string> expected;
    } cases[] = {
        {"quick tap over the sprite", 0.2f, {0, 0, 0}, {"down", "click", "up"}},
        {"quick release away", 0.2f, {4, 4, 0}, {"down", "up"}},
        {"long hold", 0.6f, {0, 0, 0}, {"down", "up"}},
    };
    for (const Case& c : cases) {
        // The cases share one component and one log, so words left from the case before would
        // spoil the comparison.
        log.clear();
        h.TouchDown(h.WorldToScreen({0, 0, 0}));
        h.RunFor(c.hold);
        // The finger travels first and a frame runs before it lifts, so the release away from the
        // sprite is seen as a drag and then a lift, not as a single jump.
        h.TouchMove(h.WorldToScreen(c.releaseAt));
        h.Step();
        h.TouchUp(h.WorldToScreen(c.releaseAt));
        h.Step(2);
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

// At a time scale of 0.1 a hold of 0.6 s is only 0.06 s of scaled time. A window measured in
// scaled time would take that for a quick tap and log a click; the expected list has none.
TEST_F(SpriteTouchTest, TapWindowIsRealTime) {
    engine::Time::timeScale(0.1f);
    h.TouchDown(h.WorldToScreen({0, 0, 0}));
    h.RunFor(0.6f);
    h.TouchUp(h.WorldToScreen({0, 0, 0}));
    h.Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up"}));
}

TEST_F(SpriteTouchTest, CoveredSpriteIgnoresPresses) {
    // The cover has the same size and the same x and y as the target, so no part of the target is
    // left open to a tap.
    MakeBox("cover", {0, 0, -1});  // nearer the camera
    h.Step();
    h.TapScreen(h.WorldToScreen({0, 0, 0}));
    EXPECT_TRUE(log.empty());
}

// Each condition is tried with the other one at its working value, so neither can hide a failure
// of the other. The last tap, with both at working values, shows that the earlier silence came
// from them and not from a missed aim.
TEST_F(SpriteTouchTest, EmptyMaskAndLoadingFlagIgnorePresses) {
    touch->layerMask = 0;
    h.TapScreen(h.WorldToScreen({0, 0, 0}));
    EXPECT_TRUE(log.empty());
    touch->layerMask = 1;
    // The call returns a reference to a flag that is not tied to this fixture's objects, so the
    // test puts it back to false before the last tap.
    game::InputUtil::isOnUI() = true;
    h.TapScreen(h.WorldToScreen({0, 0, 0}));
    EXPECT_TRUE(log.empty());
    game::InputUtil::isOnUI() = false;
    h.TapScreen(h.WorldToScreen({0, 0, 0}));
    EXPECT_EQ(log, (std::vector<std::string>{"down", "click", "up"}));
}

TEST_F(SpriteTouchTest, DisabledColliderSwitchesTapOff) {
    touch->touchEnable(false);
    EXPECT_FALSE(touch->touchEnable());
    h.TapScreen(h.WorldToScreen({0, 0, 0}));
    EXPECT_TRUE(log.empty());
}

// The lock's box covers x from 2 to 4 and the target's from -1 to 1, so the tap at x = 3 can reach
// only the lock.
TEST_F(SpriteTouchTest, SpriteTouchLockFindsItsColliderOnItsFirstFrame) {
    auto* other = MakeBox("lock", {3, 0, 0});
    auto* lock = other->AddComponent<game::SpriteTouchLock>();
    lock->layerMask = 1;
    // Adding the component does not fill m_col; it is set by the end of the next frame. Code that
    // reads it straight after AddComponent finds it null, while listeners can already be added.
    EXPECT_FALSE(lock->m_col);
    int clicks = 0;
    lock->m_onClick.AddListener([&] { ++clicks; });
    h.Step();
    EXPECT_TRUE(lock->m_col);
    h.TapScreen(h.WorldToScreen({3, 0, 0}));
    EXPECT_EQ(clicks, 1);
}

// The scale has reached 1.1 after 0.3 s of holding and is back at 1.0 within 0.3 s of the release.
// The release has to find the collider that was pressed, not the one under the finger, or the
// sprite would stay enlarged.
TEST_F(SpriteTouchTest, SpriteTouchScalePulsesWhilePressed) {
    auto* s = target->AddComponent<game::SpriteTouchScale>();
    (void)s;
    h.TouchDown(h.WorldToScreen({0, 0, 0}));
    h.RunFor(0.3f);
    EXPECT_NEAR(target->transform()->localScale().x, 1.1f, 1e-4f);
    h.TouchUp(h.WorldToScreen({4, 4, 0}));  // released elsewhere: still the pressed collider's
    h.RunFor(0.3f);
    EXPECT_NEAR(target->transform()->localScale().x, 1.0f, 1e-4f);
}

// UI touch feedback, on a small overlay canvas.
class UITouchScaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registered under the same name that Clicks() looks for.
        h.AddClip("UI/button_common", 0.2f);
        GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        canvas = GameObject::CreateWithTransform("Canvas", "RectTransform");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::GraphicRaycaster>();
        button = GameObject::CreateWithTransform("Button", "RectTransform");
        // With false the button keeps its local values under the new parent, so it sits in the
        // middle of the canvas, where Centre() points.
        button->transform()->SetParent(canvas->transform(), false);
        static_cast<engine::RectTransform*>(button->transform())->sizeDelta({200, 200});
        button->AddComponent<engine::Image>();
        btn = button->AddComponent<engine::Button>();
        ts = button->AddComponent<game::UITouchScale>();
        ts->onTouchDown.AddListener([this] { log.push_back("down"); });
        ts->onTouchUp.AddListener([this] { log.push_back("up"); });
        ts->onTouchClick.AddListener([this] { log.push_back("click"); });
        h.Step();
    }
    engine::Vector2 Centre() const { return {engine::Screen::width() / 2.0f, engine::Screen::height() / 2.0f}; }
    // Each comparison adds 1 for a matching name and 0 for another, so other sounds do not disturb
    // the count.
    int Clicks() const {
        int n = 0;
        for (auto& s : h.sounds()) n += s.name == "UI/button_common";
        return n;
    }
    engine::testing::Harness h;
    GameObject* canvas = nullptr;
    GameObject* button = nullptr;
    engine::Button* btn = nullptr;
    game::UITouchScale* ts = nullptr;
    std::vector<std::string> log;
};

// Here the click comes after the up, the reverse of the order the sprite component uses.
TEST_F(UITouchScaleTest, EventsAndClickSound) {
    h.TapScreen(Centre());
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up", "click"}));
    EXPECT_EQ(Clicks(), 1);
}

// The Button's own state gates the other component too: neither its three events nor the sound get
// through.
TEST_F(UITouchScaleTest, NonInteractableButtonIsSilent) {
    btn->interactable(false);
    h.TapScreen(Centre());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(Clicks(), 0);
}

// Counting between press and release pins the moment: 1 after the press shows the sound is already
// out, and still 1 after the release shows it is not played a second time. The click event itself
// stays at the release.
TEST_F(UITouchScaleTest, DownPlaySoundMovesTheSoundToThePress) {
    ts->downPlaySound = true;
    h.TouchDown(Centre());
    h.Step();
    EXPECT_EQ(Clicks(), 1);
    h.TouchUp(Centre());
    h.Step();
    EXPECT_EQ(Clicks(), 1);
    EXPECT_EQ(log.back(), "click");
}

// A quarter of the way through, x has grown by 0.14 and y has shrunk by 0.14: 0.8 becomes 0.94 and
// 0.66, with z left alone. For a mirrored button x goes from -0.8 to -0.94, so the size grows and
// the sign stays. The 0.02 tolerance leaves room for the frame on which the reading falls.
TEST_F(UITouchScaleTest, SquashShapes) {
    struct Case {
        bool onlyScale;
        Vector3 base;
        Vector3 afterQuarter;  // the scale at the end of the first step
    } cases[] = {
        {false, {0.8f, 0.8f, 0.8f}, {0.94f, 0.66f, 0.8f}},
        {false, {-0.8f, 0.8f, 0.8f}, {-0.94f, 0.66f, 0.8f}},
    };
    for (const Case& c : cases) {
        ts->onlyScale = c.onlyScale;
        ts->baseScale = c.base;
        ts->during = 0.4f;
        ts->Anim();
        h.RunFor(0.1f);  // d × 0.25
        Vector3 s = button->transform()->localScale();
        EXPECT_NEAR(s.x, c.afterQuarter.x, 0.02f);
        EXPECT_NEAR(s.y, c.afterQuarter.y, 0.02f);
        // 0.6 s have now passed against a duration of 0.4 s, so the animation is over and the
        // scale must be exactly the base again.
        h.RunFor(0.5f);
        EXPECT_NEAR(button->transform()->localScale().x, c.base.x, 1e-4f);
    }
    // The duration of 0.4 s set in the loop still holds, so 0.2 s is the halfway point, where x
    // reads 1 + 0.14.
    ts->onlyScale = true;
    ts->baseScale = {1, 1, 1};
    ts->Anim();
    h.RunFor(0.2f);  // d × 0.5
    EXPECT_NEAR(button->transform()->localScale().x, 1.14f, 0.02f);
}

// By the end of its first frame the tool has turned off both the touch component beside it and the
// image's raycast target. SetTouchEnable(true) is enough to bring the presses back.
TEST_F(UITouchScaleTest, TouchToolIsDeadUntilSwitchedOn) {
    auto* tool = button->AddComponent<game::TouchTool>();
    int downs = 0;
    tool->OnTouchDown.AddListener([&] { ++downs; });
    h.Step();
    EXPECT_FALSE(ts->enabled());
    EXPECT_FALSE(button->GetComponent<engine::Image>()->raycastTarget());
    h.TapScreen(Centre());
    EXPECT_EQ(downs, 0);
    tool->SetTouchEnable(true);
    h.TapScreen(Centre());
    EXPECT_EQ(downs, 1);
}

}  // namespace

namespace {

// Moved by (200, 300), the 200 by 200 button begins 100 to the right of the centre and 200 above
// it, so the first tap misses. Tap(button) works out the point from the object and hits.
TEST_F(UITouchScaleTest, HarnessTapsAUIElementAtItsCentre) {
    static_cast<engine::RectTransform*>(button->transform())->anchoredPosition({200, 300});
    h.TapScreen(Centre());
    EXPECT_TRUE(log.empty());
    h.Tap(button);
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up", "click"}));
}

}  // namespace
