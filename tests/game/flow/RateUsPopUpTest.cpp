/*
 * Plays the rate and privacy dialogs on a simulated host by tapping their buttons and letting game
 * time run. The tests then compare three things: the calls and pages that reached the host, the
 * values stored in the prefs, and whether the popup object still lives. Waits matter here, since
 * popups open and close over time and a tap is sent after the popup has had time to stand open.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/platform/Application.h"
#include "engine/ui/Text.h"
#include "game/flow/ConfirmPopUpController.h"
#include "game/flow/PrivacyPolicyPopup.h"
#include "game/flow/RateUsPopUp.h"
#include "game/services/UnlockManager.h"
#include "tests/game/flow/DialogContent.h"

using engine::GameObject;
using engine::PlayerPrefs;
using game::BasePopUp;
using game::ConfirmPopUpController;
using game::RateUsPopUp;

namespace {

// Counts over the harness's whole life, so a test that repeats its steps must compare against a
// count taken beforehand.
int RateCalls(const engine::testing::Harness& h) {
    int n = 0;
    for (auto& c : h.hostCalls()) n += c.method == "rateUs";
    return n;
}

// The button must sit directly under "panel", because the result of Find is used at once.
GameObject* Button(engine::Component* popup, const std::string& name) {
    return popup->transform()->Find("panel/" + name)->gameObject();
}

class RateUsPopUpTest : public ::testing::Test {
protected:
    // Opens the rate popup as the home page does and waits until it stands open.
    RateUsPopUp* Open() {
        auto* p = BasePopUp::Show<RateUsPopUp>("RateUsPopUp", nullptr);
        EXPECT_NE(p, nullptr);
        h.RunFor(2.0f);
        return p;
    }
    gametest::DialogHarness h;
};

TEST_F(RateUsPopUpTest, RatingOpensTheStoreEachTimeAndTheRatePopupStays) {
    auto* p = Open();
    // The Ref turns false once the object is destroyed, so it can be tested at a time when the
    // plain pointer could no longer be used.
    engine::Ref<GameObject> go = p->gameObject();
    h.Tap(Button(p, "rate"));
    h.Tap(Button(p, "rate"));
    EXPECT_EQ(RateCalls(h), 2);
    EXPECT_TRUE(game::UnlockManager::instance()->GetRateused());
    h.RunFor(3.0f);
    EXPECT_TRUE(go);
    // A disabled popup takes no rating.
    p->enabled(false);
    p->OnClickRateUs();
    EXPECT_EQ(RateCalls(h), 2);
}

TEST_F(RateUsPopUpTest, NotNowAsksTheSecondQuestionOnlyAfterTheCloseAndActsOnTheAnswer) {
    for (bool yes : {true, false}) {
        PlayerPrefs::DeleteAll();
        // Starts from 3 so that a reset to 0 by the "no" answer differs from leaving the count
        // alone.
        PlayerPrefs::SetInt("lv_complete_count", 3);
        const int ratedBefore = RateCalls(h);
        auto* p = Open();
        engine::Ref<GameObject> first = p->gameObject();
        h.Tap(Button(p, "notnow"));
        h.RunUntil([&] { return ConfirmPopUpController::instance() != nullptr; }, 3);
        auto* second = ConfirmPopUpController::instance();
        ASSERT_NE(second, nullptr);
        EXPECT_FALSE(first);  // the first popup has gone
        // rfind with position 0 is a prefix test, so a suffix on the instance's name does no harm.
        EXPECT_EQ(second->gameObject()->name().rfind("ReteUsSecondPopUp", 0), 0u);
        EXPECT_EQ(second->txtInfo->text(), RateUsPopUp::kSecondQuestion);
        h.RunFor(1.3f);
        h.Tap(second->transform()->Find(yes ? "panel/yes" : "panel/no")->gameObject());
        h.RunFor(1.5f);
        EXPECT_EQ(ConfirmPopUpController::instance(), nullptr);
        EXPECT_EQ(game::UnlockManager::instance()->GetRateused(), yes);
        // Yes adds one host call and leaves the count at 3; no adds none and resets the count to
        // 0.
        EXPECT_EQ(RateCalls(h) - ratedBefore, yes ? 1 : 0);
        EXPECT_EQ(game::UnlockManager::instance()->GetLvCompleteCount(), yes ? 3 : 0);
    }
}

TEST(PrivacyPolicyPopupTest, VisitOpensThePageAndAcceptIsStored) {
    gametest::DialogHarness h;
    auto* p = BasePopUp::Show<game::PrivacyPolicyPopup>("PrivacyPolicyPopup", nullptr);
    ASSERT_NE(p, nullptr);
    engine::Ref<GameObject> go = p->gameObject();
    h.RunFor(2.0f);
    h.Tap(Button(p, "visit"));
    ASSERT_EQ(engine::Application::openedUrls().size(), 1u);
    EXPECT_EQ(engine::Application::openedUrls()[0], "https://privacy.example.com/android");
    EXPECT_TRUE(h.Heard("UI/button_common"));
    // Visiting the page leaves the popup open; accepting stores the flag at once and closes the
    // popup within the next two seconds.
    EXPECT_TRUE(go);
    h.Tap(Button(p, "accept"));
    EXPECT_EQ(PlayerPrefs::GetInt("privacy", 0), 1);
    h.RunFor(2.0f);
    EXPECT_FALSE(go);
}

}  // namespace
