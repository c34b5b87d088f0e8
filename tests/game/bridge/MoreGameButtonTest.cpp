// The more-games button: the tap pulse with its sound, the page it opens, its
// delayed show, and the bridge layer's button that removes itself.
#include <gtest/gtest.h>

#include "tests/TestCamera.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Selectable.h"
#include "game/bridge/MoreGameButton.h"
#include "game/services/UIEffect.h"
#include "game/tools/InputUtil.h"

using engine::GameObject;
using engine::testing::Harness;
using game::MoreGameAnim;

namespace {

// Builds a tappable button at the origin. Its resting scale is 0.8 rather than 1, so a pulse that
// ended at 1 instead of the button's own size would be noticed.
class MoreGameAnimTest : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::MainCamera();
        button = GameObject::Create("moregame");
        button->transform()->localScale({0.8f, 0.8f, 1});
        // Two units wide at scale 0.8 makes 1.6, so the button reaches 0.8 from its centre. Taps
        // at (4, 4) and (3, 3) are well outside it.
        button->AddComponent<engine::BoxCollider2D>()->size({2, 2});
        anim = button->AddComponent<MoreGameAnim>();
        h.AddClip("UI/button_common", 0.2f);
        h.Step();
    }
    // Counts by clip name, so another sound played during the test would not pass for a click.
    int Clicks() const {
        return static_cast<int>(std::count_if(h.sounds().begin(), h.sounds().end(),
                                              [](auto& s) { return s.name == "UI/button_common"; }));
    }
    float Scale() const { return button->transform()->localScale().x; }
    Harness h;
    GameObject* button = nullptr;
    MoreGameAnim* anim = nullptr;
};

TEST_F(MoreGameAnimTest, ATapPulsesTheButtonAndClicks) {
    h.TapScreen(h.WorldToScreen({0, 0, 0}));
    EXPECT_EQ(Clicks(), 1);
    EXPECT_FLOAT_EQ(anim->_baseScale, 0.8f);
    float peak = 0;
    // The peak has to be sampled while the pulse runs, because afterwards the scale is back at its
    // start value.
    for (int i = 0; i < 30; ++i) {
        h.Step();
        peak = std::max(peak, Scale());
    }
    // The peak is 0.8 * 1.07 = 0.856. The tolerance allows for frames that fall just before or
    // after the top of the curve.
    EXPECT_NEAR(peak, 0.8f * 1.07f, 0.005f);
    EXPECT_FLOAT_EQ(Scale(), 0.8f);
    EXPECT_FLOAT_EQ(button->transform()->localScale().z, 1.0f);
}

// The taps come six steps apart. If a tap took the current, already enlarged size as its base, the
// peak could climb from 0.856 towards 0.856 * 1.07 = 0.916, and the button would not return to
// 0.8.
TEST_F(MoreGameAnimTest, QuickTapsNeverGrowItPastThePeak) {
    float peak = 0;
    for (int tap = 0; tap < 4; ++tap) {
        h.TapScreen(h.WorldToScreen({0, 0, 0}));
        for (int i = 0; i < 6; ++i) {
            h.Step();
            peak = std::max(peak, Scale());
        }
    }
    h.RunFor(0.5f);
    EXPECT_EQ(Clicks(), 4);
    EXPECT_LE(peak, 0.8f * 1.07f + 1e-4f);
    EXPECT_FLOAT_EQ(Scale(), 0.8f);
}

TEST_F(MoreGameAnimTest, TapsElsewhereOverTheUIOrWithASecondFingerDoNothing) {
    h.TapScreen(h.WorldToScreen({4, 4, 0}));
    // The flag is returned by reference and shared, so it must be set back before the next part;
    // otherwise the two-finger tap would be refused for the wrong reason.
    game::InputUtil::isOnUI() = true;  // as while the loading overlay is up
    h.TapScreen(h.WorldToScreen({0, 0, 0}));
    game::InputUtil::isOnUI() = false;
    // Finger 1 rests beside the button while finger 0 taps right on it, so the second touch is the
    // only thing that can stop this tap.
    h.TouchDown(h.WorldToScreen({3, 3, 0}), 1);
    h.Step();
    h.TapScreen(h.WorldToScreen({0, 0, 0}), 0);
    h.TouchUp(h.WorldToScreen({3, 3, 0}), 1);
    h.RunFor(0.5f);
    EXPECT_EQ(Clicks(), 0);
    EXPECT_FLOAT_EQ(Scale(), 0.8f);
}

// A show effect that counts its shows.
class CountingEffect : public game::UIEffect {
public:
    int shows = 0;
    void show() override { ++shows; }
};

TEST(MoreGameButtonTest, AutoShowShowsTheButtonAfterItsDelay) {
    Harness h;
    auto* go = GameObject::Create("more");
    // The object stays inactive while its parts are added and set up, so the delay and both flags
    // are in place when it is switched on.
    go->SetActive(false);
    go->AddComponent<engine::Button>();
    auto* effect = go->AddComponent<CountingEffect>();
    // Turns off the effect's own automatic show, so that a counted show can come only from the
    // button component.
    effect->autoShow = false;
    auto* more = go->AddComponent<game::MoreGameButton>();
    more->autoShow = true;
    more->showDelay = 1.0f;
    go->SetActive(true);
    h.RunFor(0.9f);
    EXPECT_EQ(effect->shows, 0);
    h.RunFor(0.2f);
    EXPECT_EQ(effect->shows, 1);
}

TEST(MoreGameButtonTest, AClickOpensThePageUnlessTheAddressIsEmpty) {
    // The second pass expects no opened page at all, so it also relies on the new Harness starting
    // with an empty list of addresses.
    for (std::string url : {std::string("https://games.test/more"), std::string()}) {
        Harness h;
        auto* go = GameObject::Create("more");
        go->SetActive(false);
        auto* button = go->AddComponent<engine::Button>();
        go->AddComponent<game::MoreGameButton>()->androidUrl = url;
        go->SetActive(true);
        h.Step();
        button->Press();
        auto& opened = engine::Application::openedUrls();
        EXPECT_EQ(opened.size(), url.empty() ? 0u : 1u);
        if (!url.empty()) {
            EXPECT_EQ(opened[0], url);
        }
    }
}

TEST(MoreGameButtonTest, TheBridgeLayersButtonRemovesItself) {
    Harness h;
    // The reference turns false once the object is destroyed, so it can be tested safely after the
    // steps below; a raw pointer could not.
    engine::Ref<GameObject> go = GameObject::Create("host more games");
    go->AddComponent<game::bridge::MoreGameButton>();
    h.Step(2);
    EXPECT_FALSE(go);
    // The type is registered with a "bridge." prefix, which keeps it apart from
    // game::MoreGameButton, the class of the same name used above.
    EXPECT_NE(engine::TypeRegistry::Get().Find("bridge.MoreGameButton"), nullptr);
}

}  // namespace
