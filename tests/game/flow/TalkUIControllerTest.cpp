/*
 * Drives the talk panel on a simulated clock and checks its bubbles, text strips, icons, sounds
 * and next button. The fixture writes two small pictures once for the process, then builds a
 * canvas, a controller and its parts afresh for each test. A test calls a Show or Hide method,
 * reads the state before any time has passed to see where a slide begins, then advances the clock
 * with RunFor to see where it ends. The controller must be wired before its object is switched on,
 * because its set-up reads the parts.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/TalkUIController.h"
#include "game/services/AudioManager.h"
#include "tests/game/TempContent.h"

using engine::GameObject;
using engine::RectTransform;
using engine::Vector3;
using game::TalkUIController;
using Person = game::TalkUIController::Person;

namespace {

// Makes a one-colour picture in memory. The size is what a test can recognise later: 40 by 20
// comes back as the sizeDelta of the bubble's picture.
std::string Png(int w, int h) {
    engine::Texture2D t(w, h);
    t.SetPixels(std::vector<engine::Color>(size_t(w * h), engine::Color{0, 1, 0, 1}));
    t.Apply();
    return t.EncodeToPNG();
}

// Counts exact name matches in the harness's whole sound record, so results add up over a test: a
// second bubble makes the count of open sounds 2.
int Count(const engine::testing::Harness& h, const std::string& name) {
    int n = 0;
    for (auto& s : h.sounds()) n += s.name == name;
    return n;
}

class TalkUIControllerTest : public ::testing::Test {
protected:
    // Content() runs while h is being built, so both pictures are written before the harness
    // exists.
    TalkUIControllerTest() : h(Content().Options()) {}
    static gametest::TempContent& Content() {
        // Made on first use and shared by the tests that follow in this process, so a test must
        // not alter these files.
        static gametest::TempContent* c = [] {
            auto* t = new gametest::TempContent();
            t->Write("StreamingAssets/talk/one.png", Png(40, 20));
            t->Write("StreamingAssets/talk/two.png", Png(30, 30));
            return t;
        }();
        return *c;
    }
    void SetUp() override {
        h.AddClip("UI/pop_up_open", 0.3f);
        h.AddClip("UI/pop_up_close", 0.3f);
        // At 2 s the voice outlasts the 1 s run of the left-turn test, which still has to find it
        // before calling StopSound.
        h.AddClip("Vo/turn", 2.0f);
        auto* canvas = Ui("Canvas", nullptr);
        canvas->AddComponent<engine::Canvas>();
        auto* root = Ui("Talk", canvas);
        // Kept inactive while the fields are filled in, so that the controller's set-up runs at
        // SetActive(true) below, when btnNext and its scale are already there.
        root->SetActive(false);
        talk = root->AddComponent<TalkUIController>();
        talk->leftBg = Part("LeftBg", root, true);
        talk->rightTxt = Part("RightTxt", root);
        talk->leftIcon = Part("LeftIcon", root);
        talk->rightBg = Part("RightBg", root, true);
        talk->leftTxt = Part("LeftTxt", root);
        talk->rightIcon = Part("RightIcon", root);
        talk->btnNext = Part("Next", root);
        // A scale other than 1 shows whether the scene's own value is kept: the button has to
        // settle at 0.8, not at 1.
        talk->btnNext->localScale({0.8f, 0.8f, 1});
        root->SetActive(true);
    }
    static GameObject* Ui(const std::string& name, GameObject* parent) {
        auto* go = GameObject::CreateWithTransform(name, "RectTransform");
        if (parent) go->transform()->SetParent(parent->transform(), false);
        return go;
    }
    // A part, with its y at 40 so that the slides can be seen to keep it; a
    // bubble has its picture in its first child.
    static RectTransform* Part(const std::string& name, GameObject* root, bool bubble = false) {
        auto* go = Ui(name, root);
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->anchoredPosition({0, 40});
        if (bubble) Ui("Picture", go)->AddComponent<engine::Image>();
        return rt;
    }
    // Works for parts made with bubble = true; the other parts have no first child to look into.
    engine::Image* Picture(RectTransform* bg) { return bg->GetChild(0)->GetComponent<engine::Image>(); }
    static bool Active(RectTransform* rt) { return rt->gameObject()->activeSelf(); }
    static float X(RectTransform* rt) { return rt->anchoredPosition().x; }

    engine::testing::Harness h;
    TalkUIController* talk = nullptr;
};

TEST_F(TalkUIControllerTest, CreationTakesTheButtonScaleAndHidesEverything) {
    EXPECT_FLOAT_EQ(talk->m_btnNextSc, 0.8f);
    EXPECT_FALSE(Active(talk->leftBg.get()));
    EXPECT_FALSE(Active(talk->btnNext.get()));
    EXPECT_EQ(talk->m_currPersion, Person::None);
    EXPECT_TRUE(talk->enabled());
}

// A left turn uses leftBg, leftIcon and rightTxt, so the strip belongs to the opposite side. It
// comes in from 600 to 307 while the icon goes from -480 to -238, and y stays at 40 throughout.
TEST_F(TalkUIControllerTest, LeftTurnOpensBubbleSlidesStripAndIconAndPlaysVoice) {
    talk->ShowLeft("talk/one.png", "Vo/turn", true);
    EXPECT_EQ(talk->m_currPersion, Person::Left);
    EXPECT_TRUE(Active(talk->leftBg.get()));
    EXPECT_EQ(talk->leftBg->localScale(), Vector3::zero());
    EXPECT_FLOAT_EQ(X(talk->rightTxt.get()), 600);
    EXPECT_FLOAT_EQ(talk->rightTxt->anchoredPosition().y, 40);
    EXPECT_FLOAT_EQ(X(talk->leftIcon.get()), -480);
    EXPECT_EQ(Count(h, "UI/pop_up_open"), 1);
    h.RunFor(1.0f);
    EXPECT_NEAR(talk->leftBg->localScale().x, 1, 1e-4f);
    EXPECT_NEAR(X(talk->rightTxt.get()), 307, 1e-3f);
    EXPECT_NEAR(X(talk->leftIcon.get()), -238, 1e-3f);
    EXPECT_FLOAT_EQ(talk->rightTxt->anchoredPosition().y, 40);
    ASSERT_NE(Picture(talk->leftBg.get())->sprite(), nullptr);
    EXPECT_EQ(Picture(talk->leftBg.get())->sprite()->texture()->name(), "talk/one.png");
    // The picture takes its size from the texture's pixels, here 40 by 20.
    EXPECT_EQ(static_cast<RectTransform*>(talk->leftBg->GetChild(0))->sizeDelta(), (engine::Vector2{40, 20}));
    EXPECT_TRUE(h.Heard("Vo/turn"));
    EXPECT_NE(game::AudioManager::Instance()->GetMusicByPath("Vo/turn"), nullptr);
    // Stopping must also remove the voice from the audio manager, so the same lookup now gives
    // null.
    talk->StopSound();
    EXPECT_EQ(game::AudioManager::Instance()->GetMusicByPath("Vo/turn"), nullptr);
}

TEST_F(TalkUIControllerTest, SameSpeakerTwiceSwapsThePictureQuietly) {
    talk->ShowLeft("talk/one.png", "", false);
    h.RunFor(1.0f);
    // The Ref is taken before the second call because it turns false once its texture is
    // destroyed, which is how the last check sees the release.
    engine::Ref<engine::Texture2D> first = Picture(talk->leftBg.get())->sprite()->texture();
    EXPECT_FALSE(Active(talk->leftIcon.get()));
    talk->ShowLeft("talk/two.png", "", false);
    EXPECT_NEAR(talk->leftBg->localScale().x, 1, 1e-4f);  // kept, not reset
    EXPECT_NEAR(X(talk->rightTxt.get()), 307, 1e-3f);
    h.RunFor(1.0f);
    // Still 1, since the bubble was already open and only its picture changed.
    EXPECT_EQ(Count(h, "UI/pop_up_open"), 1);
    EXPECT_EQ(Picture(talk->leftBg.get())->sprite()->texture()->name(), "talk/two.png");
    EXPECT_FALSE(first);  // the first picture was freed
}

TEST_F(TalkUIControllerTest, ChangeOfSideResetsAndOpensTheMirroredBubble) {
    talk->ShowLeft("talk/one.png", "", true);
    h.RunFor(1.0f);
    talk->ShowRight("talk/two.png", "", true);
    // No time has passed since ShowRight, so the left parts must go at once instead of sliding
    // out.
    EXPECT_FALSE(Active(talk->leftBg.get()));
    EXPECT_FALSE(Active(talk->rightTxt.get()));
    EXPECT_FALSE(Active(talk->leftIcon.get()));
    EXPECT_FLOAT_EQ(X(talk->leftTxt.get()), -600);
    EXPECT_FLOAT_EQ(X(talk->rightIcon.get()), 480);
    EXPECT_EQ(Count(h, "UI/pop_up_open"), 2);
    h.RunFor(1.0f);
    // The right bubble is mirrored by a negative x scale, so it grows from 0 to -1 in x but to +1
    // in y.
    EXPECT_NEAR(talk->rightBg->localScale().x, -1, 1e-4f);
    EXPECT_NEAR(talk->rightBg->localScale().y, 1, 1e-4f);
    EXPECT_NEAR(X(talk->leftTxt.get()), -307, 1e-3f);
    EXPECT_NEAR(X(talk->rightIcon.get()), 238, 1e-3f);
    EXPECT_EQ(talk->m_currPersion, Person::Right);
}

// A picture that can't be loaded leaves the sprite null, yet the bubble still has to reach its
// full scale.
TEST_F(TalkUIControllerTest, MissingPictureStillOpensTheBubble) {
    talk->ShowRight("talk/none.png", "", false);
    h.RunFor(1.0f);
    EXPECT_NEAR(talk->rightBg->localScale().x, -1, 1e-4f);
    EXPECT_EQ(Picture(talk->rightBg.get())->sprite(), nullptr);
}

TEST_F(TalkUIControllerTest, HideTakesPartsOutWithOneCloseSoundPerBubble) {
    talk->ShowLeft("talk/one.png", "", true);
    h.RunFor(1.0f);
    talk->Hide();
    // The controller is disabled at once, but the parts still have to finish their way out in the
    // time run below.
    EXPECT_FALSE(talk->enabled());
    EXPECT_EQ(talk->m_currPersion, Person::None);
    EXPECT_EQ(Count(h, "UI/pop_up_close"), 1);
    // At 0.32 s the strip and icon are out while the bubble is still shrinking; at 0.52 s in all
    // the bubble has reached 0.
    h.RunFor(0.32f);
    EXPECT_FALSE(Active(talk->rightTxt.get()));
    EXPECT_FALSE(Active(talk->leftIcon.get()));
    EXPECT_FLOAT_EQ(X(talk->rightTxt.get()), 600);
    // The icon leaves to -580, farther out than the -480 it starts from when it is shown.
    EXPECT_FLOAT_EQ(X(talk->leftIcon.get()), -580);
    EXPECT_GT(talk->leftBg->localScale().x, 0.0f);
    h.RunFor(0.2f);
    EXPECT_NEAR(talk->leftBg->localScale().x, 0, 1e-4f);
    EXPECT_TRUE(Active(talk->leftBg.get()));  // bubbles stay active
}

TEST_F(TalkUIControllerTest, NextButtonPopsPulsesAndWorksOncePerEnabling) {
    int runs = 0;
    talk->ShowNextBtn();
    EXPECT_TRUE(Active(talk->btnNext.get()));
    EXPECT_EQ(talk->btnNext->localScale(), Vector3::zero());
    h.RunFor(0.5f);
    EXPECT_NEAR(talk->btnNext->localScale().x, 0.8f, 0.005f);
    // The pulse peaks at 1.2 times the stored scale, 0.8 * 1.2 = 0.96, 1.5 s after the button was
    // shown, and is back at 0.8 one second later.
    h.RunFor(1.0f);
    EXPECT_NEAR(talk->btnNext->localScale().x, 0.96f, 0.01f);  // top of the pulse
    h.RunFor(1.0f);
    EXPECT_NEAR(talk->btnNext->localScale().x, 0.8f, 0.01f);   // and back

    talk->onNext = [&] { ++runs; };
    // One click runs the callback, hides the button, disables the controller and empties onNext,
    // so a second click has nothing left to run.
    talk->OnClickNext();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(Active(talk->btnNext.get()));
    EXPECT_FALSE(talk->enabled());
    EXPECT_FALSE(talk->onNext);
    talk->onNext = [&] { ++runs; };
    talk->OnClickNext();  // disabled: nothing
    EXPECT_EQ(runs, 1);
    // Reset enables the controller again and keeps onNext, so the callback set while it was
    // disabled now runs and the count goes from 1 to 2.
    talk->Reset();
    talk->OnClickNext();
    EXPECT_EQ(runs, 2);
}

TEST_F(TalkUIControllerTest, ClickAfterHideDoesNothing) {
    int runs = 0;
    talk->onNext = [&] { ++runs; };
    talk->ShowNextBtn();
    talk->Hide();
    talk->OnClickNext();
    EXPECT_EQ(runs, 0);
    // Hide leaves the button active, so a click can still arrive; the disabled controller has to
    // ignore it.
    EXPECT_TRUE(Active(talk->btnNext.get()));
}

}  // namespace
