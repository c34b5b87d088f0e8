// The drawn check the hint driver and the play helpers press through: a press is
// refused where a child could not see what it presses (off the screen, under
// another picture or the hint hand, at alpha 0, beside the drawn pixels), and a
// refused press of the driver fails the test with its reason and a screenshot.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UiTestScene.h"
#include "tests/play/HintDriver.h"
#include "tests/play/PlayHelpers.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// A 100 x 100 picture (one world unit at 100 pixels a unit), opaque, or with its
// left half transparent.
engine::Sprite* Picture(Color c, bool leftHalfClear = false) {
    auto* tex = new engine::Texture2D(100, 100);
    std::vector<Color> px(100 * 100, c);
    if (leftHalfClear)
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 50; ++x) px[size_t(y) * 100 + x] = Color(0, 0, 0, 0);
    tex->SetPixels(px);
    tex->Apply();
    return engine::Sprite::Create(tex, {0, 0, 100, 100}, {0.5f, 0.5f}, 100.0f);
}

// A world picture with a box collider at `at` (world units), drawn at `order`.
GameObject* Thing(const char* name, Vector3 at, Color c, int order = 0, bool leftHalfClear = false) {
    auto* go = GameObject::Create(name);
    go->transform()->position(at);
    auto* sr = go->AddComponent<engine::SpriteRenderer>();
    sr->sprite(Picture(c, leftHalfClear));
    sr->sortingOrder(order);
    go->AddComponent<engine::BoxCollider2D>();
    return go;
}

// The game's screen: 768 x 1136 pixels, a camera showing 7.68 x 11.36 units (100
// pixels a unit), a canvas drawn by that camera, an event system.
struct Screen {
    engine::testing::Harness h;
    engine::Canvas* canvas = nullptr;
    Screen() {
        engine::Screen::SetSize(768, 1136);
        engine::Camera* cam = uitest::MakeCamera(5.68f);
        canvas = uitest::MakeCanvas(engine::RenderMode::ScreenSpaceCamera, cam, 0.5f);
        canvas->sortingOrder(100);  // in front of the world, as the game's UI layer is
        uitest::MakeEventSystem();
        h.Step(1);
    }
    // The screen point of a world point.
    Vector2 At(Vector3 w) { return h.WorldToScreen(w); }
};

struct Case {
    const char* name;
    // Builds the scene; gives the target and the point pressed.
    std::function<void(Screen&, GameObject*& target, Vector2& point)> build;
    const char* reason;  // a part of the refusal; "" when the press is accepted
    bool pressed = true;  // the press at the point reaches the target
};

const Case kCases[] = {
    {"a plain visible target",
     [](Screen& s, GameObject*& t, Vector2& p) {
         t = Thing("Cup", {1, 1, 0}, Color(0.9f, 0.3f, 0.2f, 1));
         p = s.At({1, 1, 0});
     },
     ""},
    {"a target off the screen",
     [](Screen& s, GameObject*& t, Vector2& p) {
         t = Thing("Door", {5, 0, 0}, Color(0.2f, 0.3f, 0.9f, 1));
         p = s.At({5, 0, 0});
     },
     "is off the screen"},
    {"a target under another picture",
     [](Screen& s, GameObject*& t, Vector2& p) {
         t = Thing("Stick", {0, 0, 0}, Color(0.8f, 0.6f, 0.2f, 1), 0);
         Thing("Chef", {0.2f, 0.1f, 0}, Color(0.9f, 0.9f, 0.9f, 1), 5);
         p = s.At({0, 0, 0});
     },
     "is covered at (384, 568) by /Chef"},
    {"a target under the hint hand",
     [](Screen& s, GameObject*& t, Vector2& p) {
         t = Thing("Button", {0, 0, 0}, Color(0.2f, 0.8f, 0.3f, 1));
         engine::Image* hand = uitest::MakeImage("HandClickTip", s.canvas->transform(), {0, 0}, {120, 120},
                                                 Color(0.96f, 0.75f, 0.6f, 1));
         hand->raycastTarget(false);  // as the hint hand: it takes no touches, yet hides what it sits on
         p = s.At({0, 0, 0});
     },
     "is covered at (384, 568) by /Canvas/HandClickTip"},
    {"a target at alpha 0",
     [](Screen& s, GameObject*& t, Vector2& p) {
         t = Thing("Ghost", {-1, 0, 0}, Color(0.5f, 0.5f, 0.5f, 1));
         t->GetComponent<engine::SpriteRenderer>()->color(Color(1, 1, 1, 0));
         p = s.At({-1, 0, 0});
     },
     "is drawn at alpha 0"},
    {"a point inside the camera beside the drawn pixels",
     [](Screen& s, GameObject*& t, Vector2& p) {
         t = Thing("Ring", {0, -2, 0}, Color(0.9f, 0.2f, 0.6f, 1), 0, true);
         p = s.At({-0.3f, -2, 0});  // in its collider, on the clear half
     },
     "lies outside its drawn pixels"},
    {"a touch area drawn by its parent",
     [](Screen& s, GameObject*& t, Vector2& p) {
         GameObject* machine = Thing("Machine", {0, 2, 0}, Color(0.4f, 0.4f, 0.8f, 1));
         t = GameObject::Create("On");
         t->transform()->SetParent(machine->transform(), false);
         t->AddComponent<engine::BoxCollider2D>();
         p = s.At({0.2f, 2, 0});
     },
     "", false},
};

TEST(DrawnCheckTest, RefusesWhatAChildCannotSeeWithItsReason) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Screen s;
        GameObject* target = nullptr;
        Vector2 point;
        c.build(s, target, point);
        s.h.Step(1);
        const std::string why = play::WhyNotDrawnAt(s.h, target, point);
        if (c.pressed) EXPECT_EQ(play::PressedAt(s.h, point), target) << "the press reaches another object";
        if (std::string(c.reason).empty()) {
            EXPECT_EQ(why, "");
        } else {
            EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        }
    }
}

// The hint hand's body beside what it points at, or over its middle: a table of
// hands laid over a 100 x 100 button at the screen's middle.
TEST(DrawnCheckTest, AHintHandOverTheMiddleOfItsTargetIsNamed) {
    struct HandCase {
        const char* name;
        Vector2 at, size;  // the hand's place on the canvas (from the middle) and size, in pixels
        const char* reason;
    };
    const HandCase cases[] = {
        {"beside the button, its tip at the edge", {80, 80}, {96, 96}, ""},
        {"over the button's middle", {20, 20}, {96, 96}, "covers the middle (384, 568) of /Button"},
    };
    for (const HandCase& c : cases) {
        SCOPED_TRACE(c.name);
        Screen s;
        GameObject* button = Thing("Button", {0, 0, 0}, Color(0.2f, 0.8f, 0.3f, 1));
        engine::Image* hand = uitest::MakeImage("HandClickTip", s.canvas->transform(), c.at, c.size,
                                                Color(0.96f, 0.75f, 0.6f, 1));
        hand->raycastTarget(false);
        s.h.Step(1);
        const std::string why = play::WhyHandCoversTarget(s.h, hand->gameObject(), button);
        if (std::string(c.reason).empty()) EXPECT_EQ(why, "");
        else EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

// The driver refuses the told tap on a covered cup: the test fails with the
// reason and the screenshot's path; an expected refusal is recorded only.
TEST(DrawnCheckTest, TheDriverFailsARefusedPressUnlessItIsExpected) {
    Screen s;
    GameObject* cup = Thing("Cup", {0, 0, 0}, Color(0.9f, 0.3f, 0.2f, 1), 0);
    Thing("Tray", {0, 0, 0}, Color(0.5f, 0.5f, 0.5f, 1), 3);
    s.h.Step(1);
    {
        playtest::HintDriver driver(s.h);
        EXPECT_NONFATAL_FAILURE(driver.TapObject(cup), "is covered at (384, 568) by /Tray");
        EXPECT_NONFATAL_FAILURE(driver.TapObject(cup), "screenshot: /");
        EXPECT_EQ(driver.unexpectedRefusals(), 2);
    }
    playtest::HintDriver driver(s.h);
    driver.ExpectRefused("by /Tray");
    driver.TapObject(cup);
    ASSERT_EQ(driver.refused().size(), 1u);
    EXPECT_NE(driver.refused()[0].find("tap /Cup: /Cup is covered"), std::string::npos) << driver.refused()[0];
    EXPECT_EQ(driver.unexpectedRefusals(), 0);
}

}  // namespace
