// Sliding a sprite in from a screen edge and out again.
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"
#include "game/flow/AppearInOutScreen.h"
#include "game/services/Native2dScreenUtil.h"
#include "tests/game/TempContent.h"
#include "tests/TestCamera.h"

using engine::GameObject;
using game::AppearInOutScreen;

namespace {

class AppearInOutScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Camera* cam = testkit::MainCamera(5.68f);
        // Put the screen's right edge at x = 3.
        const float edge = game::Native2dScreenUtil::GetScreenBottomRight().x;
        // Shifting the camera moves the edge by the same amount: an edge found at 3.2 gives a
        // camera x of -0.2 and lands on 3. This keeps the expected numbers independent of the
        // screen's aspect ratio.
        cam->transform()->position({3 - edge, 0, -10});
        h.AddClip("Test/in", 0.2f);
        h.AddClip("Test/out", 0.2f);
    }
    // A 2-unit-wide sprite with the component, not yet started.
    AppearInOutScreen* Make(AppearInOutScreen::AppearType type) {
        // Callers set further fields between Make and the first Step, because the rest and hide
        // positions are checked right after that step.
        auto* tex = new engine::Texture2D(200, 100);
        GameObject* go = GameObject::Create("Sign");
        // 200 pixels at 100 per unit give the 2 units, and the centred pivot leaves 1 unit on
        // either side of the object's x.
        go->AddComponent<engine::SpriteRenderer>()->sprite(
            engine::Sprite::Create(tex, engine::Rect(0, 0, 200, 100), {0.5f, 0.5f}, 100.0f, 0,
                                   engine::SpriteMeshType::FullRect));
        auto* a = go->AddComponent<AppearInOutScreen>();
        a->appearType = type;
        a->showSound = engine::Resources::Load<engine::AudioClip>("Test/in");
        a->disappearSound = engine::Resources::Load<engine::AudioClip>("Test/out");
        a->eventCallBack.OnShowBegin.AddListener([this] { log.push_back("showBegin"); });
        a->eventCallBack.OnShowEnd.AddListener([this] { log.push_back("showEnd"); });
        a->eventCallBack.OnHideBegin.AddListener([this] { log.push_back("hideBegin"); });
        a->eventCallBack.OnHideEnd.AddListener([this] { log.push_back("hideEnd"); });
        return a;
    }
    float X(AppearInOutScreen* a) { return a->transform()->position().x; }

    engine::testing::Harness h;
    std::vector<std::string> log;
};

TEST_F(AppearInOutScreenTest, FromTheRightItRestsOnTheEdgeAndHidesBeyondIt) {
    AppearInOutScreen* a = Make(AppearInOutScreen::AppearType::Right);
    h.Step();
    EXPECT_FLOAT_EQ(a->spriteWidth, 2.0f);
    // At rest the right side touches the edge: 3 minus half the width is 2. Hidden, the centre
    // lies the width over 1.5 past the edge, at about 4.33, so the left side at 3.33 is out of
    // view.
    EXPECT_NEAR(a->desinationX, 2.0f, 1e-4f);
    EXPECT_NEAR(a->hideX, 3 + 2 / 1.5f, 1e-4f);

    a->show();
    EXPECT_TRUE(a->isShowing());
    EXPECT_FALSE(a->isShowEnd());
    EXPECT_EQ(log, std::vector<std::string>{"showBegin"});
    EXPECT_TRUE(h.Heard("Test/in"));
    a->show();  // already showing: nothing
    EXPECT_EQ(log.size(), 1u);
    h.RunFor(0.55f);
    EXPECT_NEAR(X(a), 2.0f, 1e-4f);
    EXPECT_TRUE(a->isShowEnd());
    EXPECT_EQ(log.back(), "showEnd");

    a->hide();
    EXPECT_EQ(log.back(), "hideBegin");
    EXPECT_TRUE(h.Heard("Test/out"));
    // A show during the slide out is ignored: the sprite still counts as showing.
    a->show();
    EXPECT_EQ(log.back(), "hideBegin");
    h.RunFor(0.55f);
    EXPECT_NEAR(X(a), 3 + 2 / 1.5f, 1e-4f);
    // isShowing falls at the end of the slide out, not at the hide call, which is why the show in
    // between had no effect.
    EXPECT_FALSE(a->isShowing());
    EXPECT_EQ(log.back(), "hideEnd");
    EXPECT_TRUE(a->gameObject()->activeSelf());  // disappearActive by default
    a->hide();  // not showing: nothing
    EXPECT_EQ(log.back(), "hideEnd");
}

TEST_F(AppearInOutScreenTest, FromTheLeftWithAnOffsetAndHiddenInactive) {
    AppearInOutScreen* a = Make(AppearInOutScreen::AppearType::Left);
    a->appearOffsetX = 0.5f;
    h.Step();
    const float edge = game::Native2dScreenUtil::GetScreenBottomLeft().x;
    // The offset shifts the resting place alone: it is edge + 1 + 0.5, while the hidden place
    // stays 2 / 1.5 beyond the left edge.
    EXPECT_NEAR(a->desinationX, 0.5f + edge + 1.0f, 1e-4f);
    EXPECT_NEAR(a->hideX, edge - 2 / 1.5f, 1e-4f);
    a->show();
    h.RunFor(0.55f);
    EXPECT_NEAR(X(a), a->desinationX, 1e-4f);
    // The argument asks for the object to be inactive once it is out, whereas a plain hide with
    // default settings leaves it active.
    a->hide(false);
    h.RunFor(0.55f);
    EXPECT_FALSE(a->gameObject()->activeSelf());
}

TEST_F(AppearInOutScreenTest, AutoShowWaitsItsDelayAndTheIndicatorPulsesAfterArrival) {
    AppearInOutScreen* a = Make(AppearInOutScreen::AppearType::Right);
    a->autoShow = true;
    a->autoShowDelay = 0.3f;
    a->appearIndicate = true;
    h.Step();
    // 0.25 s is short of the 0.3 s delay; the next 0.1 s brings the total to 0.35 s and past it.
    h.RunFor(0.25f);
    EXPECT_FALSE(a->isShowing());
    h.RunFor(0.1f);
    EXPECT_TRUE(a->isShowing());
    // Arrival is the zero point for the pulse timings below, so the run stops as soon as the show
    // has ended.
    ASSERT_TRUE(h.RunUntil([&] { return a->isShowEnd(); }, 1.0f));
    // +0.1 in 0.5 s, back and forth for ever.
    h.RunFor(0.5f);
    EXPECT_NEAR(a->transform()->localScale().x, 1.1f, 0.01f);
    h.RunFor(0.5f);
    EXPECT_NEAR(a->transform()->localScale().x, 1.0f, 0.01f);
    h.RunFor(0.5f);
    EXPECT_NEAR(a->transform()->localScale().x, 1.1f, 0.01f);
}

TEST(AppearInOutScreenSceneTest, ScenesSetTheEdgeTheEaseAndTheReactions) {
    gametest::TempContent content;
    content.Write("Resources/Sign/board.pic.json", R"({"size": [200, 100]})");
    // The scene's text sets what the other tests set in code: enum values by name, and an
    // end-of-show reaction that activates the child Flag by its path.
    content.Write("scenes/Sign.scene.json", R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "pos": [0, 0, -10],
       "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 5.68}]},
      {"name": "Sign", "components": [
        {"type": "SpriteRenderer", "sprite": {"asset": "Sign/board"}},
        {"type": "AppearInOutScreen", "appearType": "Right", "appearEase": "Linear", "showTime": 1.0,
         "autoShow": true, "disappearActive": false,
         "eventCallBack": {"OnShowEnd": [{"target": {"ref": "/Sign/Flag"}, "method": "SetActive", "arg": true}]}}],
       "children": [{"name": "Flag", "active": false}]}]})");
    engine::testing::Harness h(content.Options());
    h.LoadSceneFile((content.root() / "scenes/Sign.scene.json").string());
    GameObject* sign = GameObject::Find("Sign");
    auto* a = sign->GetComponent<AppearInOutScreen>();
    h.Step();
    const float from = sign->transform()->position().x;
    h.RunFor(0.5f);
    // Linear: half way after half the time.
    EXPECT_NEAR(sign->transform()->position().x, (from + a->desinationX) / 2, 0.05f);
    EXPECT_FALSE(sign->transform()->Find("Flag")->gameObject()->activeSelf());
    // Brings the run to 1.05 s, past the showTime of 1.0, so the end reaction has switched Flag
    // on.
    h.RunFor(0.55f);
    EXPECT_TRUE(sign->transform()->Find("Flag")->gameObject()->activeSelf());
    a->hide();
    // showTime does not stretch the slide out: 0.55 s is still enough, and the scene's
    // disappearActive false then leaves the object inactive.
    h.RunFor(0.55f);
    EXPECT_FALSE(sign->activeSelf());
    EXPECT_EQ(h.ErrorCount(), 0);
}

}  // namespace
