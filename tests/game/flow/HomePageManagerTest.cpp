/*
 * Opens the real home page and checks its timed intro, its buttons, the back key and the object it
 * keeps between loads. SetUp loads the scene, waits for the preload and notes the time, and sound
 * times are then measured from that moment. Tests that need working buttons call FinishIntro
 * first, because Play ignores taps until the intro is over. The quit and reset questions go
 * through the confirmation dialog, which the tests answer by calling its click methods directly.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/Application.h"
#include "engine/testing/Harness.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/flow/ConfirmPopUpController.h"
#include "game/flow/HomePage.h"
#include "game/flow/Loading.h"
#include "game/flow/RateUsPopUp.h"
#include "game/gameview/FoodBoxManager.h"
#include "game/services/UIEffect.h"
#include "game/services/UnlockManager.h"
#include "game/tools/BasicToolLogicManager.h"

using engine::GameObject;
using engine::KeyCode;
using game::ConfirmPopUpController;
using game::HomePageManager;
using game::Loading;

namespace {

// The home page of the game's own content, opened directly (no overlay): its
// intro starts as soon as its preload is done.
class HomePageManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.LoadScene("HomePage");
        page = GameObject::Find("HomePageManager")->GetComponent<HomePageManager>();
        ASSERT_NE(page, nullptr);
        // Without a finished preload the intro has not begun, and the start time noted next would
        // be too early.
        ASSERT_TRUE(h.RunUntil([&] { return page->preLoaded(); }, 1));
        introStart = engine::Time::time();
    }
    GameObject* Ui(const std::string& name) { return GameObject::Find("Canvas/" + name); }
    float PlayScale() { return page->btnPlay->transform()->localScale().x; }
    bool PlayTakesTaps() { return page->btnPlay->GetComponent<engine::Button>()->enabled(); }
    // Seconds after the intro's start at which `name` was first started (-1: never).
    float HeardAt(const std::string& name) {
        // Sounds from well before the intro are skipped; the 0.1 s of slack keeps one that started
        // just ahead of the noted time. A found sound therefore gives at least -0.1, which keeps
        // -1 free to mean "never".
        for (auto& s : h.sounds())
            if (s.name == name && s.time >= introStart - 0.1f) return s.time - introStart;
        return -1;
    }
    int Dialogs() { return int(GameObject::FindObjectsOfType<ConfirmPopUpController>().size()); }
    // The last timed cue of the intro comes at 4.9 s, so six seconds leaves room for the buttons
    // to finish appearing.
    void FinishIntro() { h.RunFor(6.0f); }

    engine::testing::Harness h;
    HomePageManager* page = nullptr;
    float introStart = 0;
};

TEST_F(HomePageManagerTest, IntroPlaysItsChainThenShowsTheButtons) {
    EXPECT_EQ(PlayScale(), 0.0f);
    EXPECT_FALSE(PlayTakesTaps());
    // The resting place is read from the effect at the start, as the button itself is still to
    // slide there.
    const engine::Vector3 privacyHome = page->btnPrivacy->GetComponent<game::UIEffect>()->targetPos();
    // The particles come with their sounds.
    h.RunUntil([&] { return h.Heard("magic/magic_2"); }, 2);
    EXPECT_TRUE(page->lizi6->isPlaying() && page->lizi7->isPlaying());
    // This one belongs to a later sound, so it must still be idle here.
    EXPECT_FALSE(page->lizi1->isPlaying());
    h.RunUntil([&] { return h.Heard("magic/scene_choice"); }, 5);
    EXPECT_TRUE(page->lizi1->isPlaying() && page->lizi2->isPlaying());
    // The sound chain, in order and on time (the start-page scene takes 3 s),
    // counted from the first step's wait of 0.1 s.
    h.RunFor(3.0f);
    // Moves the origin so that the first plate sound falls at exactly 0.1 s. If it was heard at
    // 0.13 s, the origin shifts by 0.03 s and the other cues are measured without that start-up
    // delay.
    introStart += HeardAt("sound/plate") - 0.1f;
    struct Cue {
        const char* name;
        float at;
    } cues[] = {{"sound/plate", 0.1f},         {"magic/magic_2", 0.3f}, {"sound/machine", 0.5f},
                {"sound/princess", 1.5f},      {"magic/star1", 1.5f},   {"tool/place", 2.0f},
                {"magic/scene_choice", 3.7f},  {"magic/flower", 4.7f},  {"UI/button_close", 4.9f},
                {"sound/logo", 3.0f}};
    // The cues are looked up one by one, so their order in the table does not matter. A sound
    // never heard gives -1 and fails against its positive time.
    for (const auto& c : cues) EXPECT_NEAR(HeardAt(c.name), c.at, 0.04f) << c.name;
    // HeardAt sees the first start alone, so repeated sounds are counted here.
    EXPECT_EQ(std::count_if(h.sounds().begin(), h.sounds().end(), [](auto& s) { return s.name == "tool/place"; }), 4);
    EXPECT_EQ(std::count_if(h.sounds().begin(), h.sounds().end(), [](auto& s) { return s.name == "sound/plate"; }), 3);
    // "vocal/1" is asked for with the logo, 0.6 s later.
    auto vocal = std::find_if(h.sounds().begin(), h.sounds().end(), [](auto& s) { return s.name == "vocal/1"; });
    // The iterator may be used on the next line only if something was found.
    ASSERT_NE(vocal, h.sounds().end());
    EXPECT_FLOAT_EQ(vocal->delay, 0.6f);
    // After the start page the scene and the logo stand by, looping.
    for (auto* sk : {page->mainAnimation.get(), page->logo.get()}) {
        auto* track = sk->state().GetCurrent(0);
        ASSERT_NE(track, nullptr);
        EXPECT_EQ(track->animationName(), "2_standby");
        EXPECT_TRUE(track->loop);
    }
    EXPECT_EQ(page->star->state().GetCurrent(0)->animationName(), "animation");
    // The corner buttons have slid in; Play has grown and now pulses between 1.1 and 1.3.
    EXPECT_NEAR((page->btnPrivacy->transform()->position() - privacyHome).magnitude(), 0.0f, 1e-3f);
    EXPECT_TRUE(PlayTakesTaps());
    // The starting values lie outside the pulse on both sides, so the first sample replaces them.
    // The 120 steps must cover both ends of the pulse, or the extremes would fall short of 1.1 and
    // 1.3.
    float lo = 10, hi = 0;
    for (int i = 0; i < 120; ++i) {
        h.Step();
        lo = std::min(lo, PlayScale());
        hi = std::max(hi, PlayScale());
    }
    EXPECT_NEAR(lo, 1.1f, 0.01f);
    EXPECT_NEAR(hi, 1.3f, 0.01f);
}

TEST_F(HomePageManagerTest, PlayIsDeadDuringTheIntroAndLeadsToTheMapAfterIt) {
    h.RunFor(1.0f);
    h.Tap(Ui("btnPlay"));
    EXPECT_EQ(Loading::current(), nullptr);
    // The key is written by a tap that is accepted, so its absence shows that the early tap did
    // nothing at all.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("IsMapAni"));
    FinishIntro();
    h.Tap(Ui("btnPlay"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("IsMapAni", 0), 1);
    EXPECT_TRUE(h.Heard("sound/play"));
    EXPECT_TRUE(h.Heard("vocal/2"));
    EXPECT_TRUE(Ui("btnPlay/PlayParticle")->GetComponent<engine::ParticleSystem>()->isPlaying());
    // The tap creates the loading overlay at once. The overlay is examined while it is still up,
    // before its 1 s delay has passed.
    ASSERT_NE(Loading::current(), nullptr);
    EXPECT_EQ(Loading::current()->nextScene, "MapPage");
    EXPECT_FLOAT_EQ(Loading::current()->delay, 1.0f);
}

TEST_F(HomePageManagerTest, BackKeyAsksOnceAndOnlyWithoutTheOverlay) {
    Loading* overlay = Loading::Create("", 0);
    h.KeyPress(KeyCode::Escape);
    // While the overlay is up, the back key must not open the quit question.
    EXPECT_EQ(Dialogs(), 0);
    overlay->Remove();
    // Remove does not clear the current overlay immediately, so the test waits for it to go before
    // pressing the key again.
    h.RunUntil([] { return Loading::current() == nullptr; }, 3);

    h.KeyPress(KeyCode::Escape);
    ASSERT_EQ(Dialogs(), 1);
    auto* dialog = ConfirmPopUpController::instance();
    EXPECT_EQ(dialog->txtInfo->text(), HomePageManager::kQuitQuestion);
    h.KeyPress(KeyCode::Escape);
    // A second press while the question is open must not stack another dialog.
    EXPECT_EQ(Dialogs(), 1);

    // Counts afresh on every call, so it can be compared before and after an answer.
    auto quitCalls = [&] {
        return std::count_if(h.hostCalls().begin(), h.hostCalls().end(), [](auto& c) { return c.method == "quitGame"; });
    };
    dialog->OnClickNO();
    // A dialog answers 1.3 s after the click and is then removed; 1.5 s covers both.
    h.RunFor(1.5f);
    EXPECT_EQ(Dialogs(), 0);
    EXPECT_EQ(quitCalls(), 0);
    h.KeyPress(KeyCode::Escape);
    ConfirmPopUpController::instance()->OnClickYES();
    h.RunFor(1.5f);
    EXPECT_EQ(quitCalls(), 1);
}

TEST_F(HomePageManagerTest, ResetAsksFirstAndOnlyYesResets) {
    FinishIntro();
    for (bool yes : {false, true}) {
        // The value is set again in each round. "No" must leave the 4 alone and "yes" must bring
        // it back to 1, so a reset in the wrong round shows up.
        engine::PlayerPrefs::SetInt("UnlockRoleIndex", 4);
        h.Tap(Ui("btnReset"));
        auto* dialog = ConfirmPopUpController::instance();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->txtInfo->text(), HomePageManager::kResetQuestion);
        EXPECT_EQ(dialog->txtInfo->fontSize(), 34 + 5);  // the template's size, enlarged
        // Waits out the 1.2 s opening before answering.
        h.RunFor(1.3f);
        if (yes)
            dialog->OnClickYES();
        else
            dialog->OnClickNO();
        h.RunFor(1.5f);
        EXPECT_EQ(game::UnlockManager::instance()->GetUnlockRoleIndex(), yes ? 1 : 4);
    }
}

TEST_F(HomePageManagerTest, CornerButtonsOpenTheRatePopupAndThePrivacyPage) {
    FinishIntro();
    h.Tap(Ui("btnPrivacy"));
    // The count is asserted first because the next line indexes the list.
    ASSERT_EQ(engine::Application::openedUrls().size(), 1u);
    EXPECT_EQ(engine::Application::openedUrls()[0], page->androidPrivacyUrl);
    // rfind with start position 0 can match at the beginning alone, so this is a test for the
    // prefix.
    EXPECT_EQ(page->androidPrivacyUrl.rfind("https://", 0), 0u);
    h.Tap(Ui("btnRateUs"));
    EXPECT_NE(GameObject::FindObjectOfType<game::RateUsPopUp>(), nullptr);
}

TEST_F(HomePageManagerTest, TheFoodBoxIsMadeOncePerRun) {
    auto* manager = game::BasicToolLogicManager::Existing();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->foodbox);
    // The reference is taken before the reload to prove that the same object, and not an equal new
    // one, is there afterwards.
    engine::Ref<game::FoodBoxManager> first = manager->foodbox;
    EXPECT_EQ(first->gameObject()->name(), "FoodBox");
    h.LoadScene("HomePage");
    h.Step(3);
    EXPECT_EQ(manager->foodbox.get(), first.get());
    // A second box made by the reload but not handed to the manager would be caught by this count.
    EXPECT_EQ(GameObject::FindObjectsOfType<game::FoodBoxManager>().size(), 1u);
}

}  // namespace
