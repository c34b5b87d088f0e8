/*
 * Drives the yes/no confirmation dialog in simulated time and checks its look, its timing, its
 * sounds and the messages it sends. The fixture listens to three messages and appends a word for
 * each to one shared log, so their order can be compared as a list. A test makes a dialog with
 * CreateAlert, usually calls Show on it, lets time run through the harness, and then reads the
 * mask, the panel and the answer callback. The dialog's objects come from the template text in
 * DialogContent.h, so paths such as "panel/yes" must match the tree built there.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/flow/ConfirmPopUpController.h"
#include "game/services/AudioManager.h"
#include "game/services/Messenger.h"
#include "tests/game/flow/DialogContent.h"

using engine::GameObject;
using game::ConfirmPopUpController;

namespace {

class ConfirmPopUpControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::Messenger::AddListener<>("event_popup", game::Callback<>(&log, [this] { log.push_back("popup"); }));
        game::Messenger::AddListener<>(game::Director::EVENT_PAUSE, game::Callback<>(&log, [this] { log.push_back("pause"); }));
        game::Messenger::AddListener<>(game::Director::EVENT_RESUME, game::Callback<>(&log, [this] { log.push_back("resume"); }));
    }
    GameObject* Child(ConfirmPopUpController* d, const std::string& path) {
        return d->transform()->Find(path)->gameObject();
    }
    gametest::DialogHarness h;
    std::vector<std::string> log;
};

TEST_F(ConfirmPopUpControllerTest, CreatedHiddenUnderTheCanvasAndForgottenWhenDestroyed) {
    auto* d = ConfirmPopUpController::CreateAlert();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->transform()->parent(), GameObject::Find("/Canvas")->transform());
    EXPECT_EQ(d->transform()->localScale(), (engine::Vector3{1, 1, 1}));
    EXPECT_EQ(ConfirmPopUpController::instance(), d);
    // Transparent, colour kept; the panel at scale 0.
    EXPECT_EQ(d->mask->color(), (engine::Color{0.1f, 0.2f, 0.3f, 0}));
    // Show has not been called yet, so the panel is hidden by its scale and not by being inactive.
    EXPECT_EQ(d->container->localScale().x, 0.0f);
    // A dialog never shown stays hidden and keeps its place.
    h.RunFor(2);
    // Two seconds is longer than the 1.2 s an opening takes, so an opening started by creation
    // alone would have been seen here.
    EXPECT_EQ(d->container->localScale().x, 0.0f);
    EXPECT_EQ(ConfirmPopUpController::instance(), d);
    engine::Object::Destroy(d->gameObject());
    // The destruction takes effect during this step; instance() is read after it.
    h.Step();
    EXPECT_EQ(ConfirmPopUpController::instance(), nullptr);
    // The restart template is absent from this content: no dialog, no crash.
    EXPECT_EQ(ConfirmPopUpController::CreateRestart(), nullptr);
}

TEST_F(ConfirmPopUpControllerTest, InfoTextChoosesTheGraphicAndText) {
    // Empty info keeps the template's own text and the home graphic. Non-empty info replaces the
    // text and swaps home for quit, which the template creates inactive.
    struct Case {
        std::string info;
        bool quitShown;
        std::string text;
    } cases[] = {{"", false, "Template text"}, {"Reset all progress?", true, "Reset all progress?"}};
    for (const auto& c : cases) {
        auto* d = ConfirmPopUpController::CreateAlert();
        d->Show(c.info, nullptr);
        EXPECT_EQ(Child(d, "panel/quit")->activeSelf(), c.quitShown) << c.info;
        EXPECT_EQ(Child(d, "panel/home")->activeSelf(), !c.quitShown) << c.info;
        EXPECT_EQ(d->txtInfo->text(), c.text);
        engine::Object::Destroy(d->gameObject());
        h.Step();
    }
}

TEST_F(ConfirmPopUpControllerTest, OpensThenAnswersAfterTheFullClose) {
    for (bool yes : {true, false}) {
        log.clear();
        auto* d = ConfirmPopUpController::CreateAlert();
        // The reference is taken while the dialog lives, because it is tested for having turned
        // false once the dialog has removed itself.
        engine::Ref<GameObject> go = d->gameObject();
        std::vector<bool> answers;
        float opened = engine::Time::time();
        d->Show("Question?", [&](bool a) { answers.push_back(a); });
        // Both messages have been sent by the time Show returns, so no step is needed before this
        // check.
        EXPECT_EQ(log, (std::vector<std::string>{"popup", "pause"}));
        h.RunFor(0.25f);
        EXPECT_NEAR(d->mask->color().a, 0.5f, 1e-3f);
        EXPECT_EQ(d->container->localScale().x, 0.0f);  // the panel waits 0.5 s
        h.RunUntil([&] { return d->container->localScale().x >= 1.0f; }, 3);
        // The panel reaches full size 1.2 s after Show: the 0.5 s wait and then 0.7 s of growth.
        EXPECT_NEAR(engine::Time::time() - opened, 1.2f, 0.05f);

        float tapped = engine::Time::time();
        h.Tap(Child(d, yes ? "panel/yes" : "panel/no"));
        EXPECT_FALSE(d->enabled());
        for (auto* b : go->GetComponentsInChildren<engine::Button>(true)) EXPECT_FALSE(b->enabled());
        h.Tap(Child(d, "panel/no"));  // a second answer is ignored
        // This goes straight to the controller and past the disabled buttons, so the controller
        // itself has to ignore a second answer.
        d->OnClickNO();
        h.RunFor(1.2f);
        // At 1.2 s the panel has already shrunk to nothing but the callback is still due; it comes
        // at 1.3 s.
        EXPECT_TRUE(answers.empty());
        EXPECT_NEAR(d->container->localScale().x, 0.0f, 1e-3f);
        h.RunUntil([&] { return !answers.empty(); }, 1);
        EXPECT_NEAR(engine::Time::time() - tapped, 1.3f, 0.05f);
        EXPECT_EQ(answers, std::vector<bool>{yes});
        EXPECT_EQ(log, (std::vector<std::string>{"popup", "pause", "resume"}));
        h.Step();
        EXPECT_FALSE(go);
        EXPECT_EQ(ConfirmPopUpController::instance(), nullptr);
    }
    // The harness keeps its sound list across both rounds, so the expected counts are for two
    // dialogs.
    int opens = 0, closes = 0, clicks = 0;
    for (auto& s : h.sounds()) {
        opens += s.name == "UI/pop_up_open" && s.delay == 0.5f;
        closes += s.name == "UI/pop_up_close" && s.delay == 0.5f;
        clicks += s.name == "UI/button_common";
    }
    EXPECT_EQ(opens, 2);
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(clicks, 2);  // one per answer, none for the ignored taps
}

TEST_F(ConfirmPopUpControllerTest, YesSilencesEffectsAndLongSoundsButNotTheMusic) {
    // Ten-second clips cannot run out during this test, which lasts under two seconds, so a sound
    // that is gone at the end was stopped.
    h.AddClip("music", 10);
    h.AddClip("loop", 10);
    h.AddClip("fx", 10);
    auto* audio = game::AudioManager::Instance();
    audio->PlayBgMusic("music");
    std::string loop = audio->PlayMusic("loop", 1, true);
    auto* fx = audio->PlaySoundEffect("fx");
    engine::Ref<engine::AudioSource> fxRef = fx;
    h.Step();
    auto* d = ConfirmPopUpController::CreateAlert();
    d->Show("", nullptr);
    h.RunFor(1.3f);
    d->OnClickYES();
    h.Step();
    EXPECT_TRUE(audio->musicSource()->isPlaying());
    EXPECT_EQ(audio->GetMusicByGUID(loop), nullptr);
    // The effect may end in either of two ways: its source is destroyed, or it still exists and is
    // silent.
    EXPECT_TRUE(!fxRef || !fxRef->isPlaying());
}

}  // namespace
