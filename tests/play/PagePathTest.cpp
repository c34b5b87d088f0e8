// The real game along the paths a person takes between its pages: the launch,
// the home page and its buttons and popups, Play, the map, each level and back,
// the back key on each page. Every scene change releases the unused assets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/platform/Application.h"
#include "engine/render/RenderSystem.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/flow/ConfirmPopUpController.h"
#include "game/flow/RateUsPopUp.h"
#include "game/services/UnlockManager.h"
#include "tests/play/PlayHelpers.h"

using engine::GameObject;
using engine::KeyCode;
using engine::testing::Harness;
using game::ConfirmPopUpController;

namespace {

bool HostCalled(const Harness& h, const std::string& method) {
    return std::any_of(h.hostCalls().begin(), h.hostCalls().end(),
                       [&](const engine::testing::CallRecord& c) { return c.method == method; });
}

// The dialog's button by name ("btnYes", "btnNo"), once the dialog has opened.
std::string AnswerDialog(Harness& h, const std::string& dialog, const std::string& button) {
    std::string path = dialog + "(Clone)/container/" + button;
    if (!play::WaitUntilTappable(h, path, 3)) return play::WhyNotTappable(h, path);
    std::string why = play::TapDrawn(h, path);
    h.RunFor(1.5f);  // the dialog closes, then hands over its answer
    return why;
}

class PagePathTest : public ::testing::Test {
protected:
    explicit PagePathTest(const std::string& platform = "android") : h(play::GameOptions(platform)) {}
    void ToHome() { ASSERT_TRUE(play::LaunchToHome(h)) << Where(); }
    void ToMap() {
        ToHome();
        ASSERT_TRUE(play::HomeToMap(h)) << Where();
    }
    std::string Where() {
        return "scene " + play::ActiveScene() + "; Play: " + play::WhyNotTappable(h, "Canvas/btnPlay") + "\n" +
               play::Errors(h);
    }
    Harness h;
};

TEST_F(PagePathTest, LaunchGoesThroughTheLoadingPageToTheHomePage) {
    play::Launch(h);
    EXPECT_EQ(play::ActiveScene(), "Launch");
    ASSERT_TRUE(h.RunUntil([] { return play::ActiveScene() == "LoadingPage"; }, 5));
    ASSERT_TRUE(play::WaitForPage(h, "HomePage", 20)) << Where();
    EXPECT_EQ(play::UnusedAssetReleases(h), 1);
    // Play, the corner buttons and Reset take taps where they are drawn once the intro is over.
    for (const char* b : {"Canvas/btnPlay", "Canvas/btnPrivacy", "Canvas/btnRateUs", "Canvas/btnMore", "Canvas/btnReset"})
        EXPECT_TRUE(play::WaitUntilTappable(h, b, 8)) << play::WhyNotTappable(h, b);
    EXPECT_EQ(play::Errors(h), "");
}

// The bare desktop has no host to end the game: Yes on the quit question ends it.
class DesktopPagePathTest : public PagePathTest {
protected:
    DesktopPagePathTest() : PagePathTest("desktop") {}
};

TEST_F(DesktopPagePathTest, YesOnTheQuitQuestionQuitsTheGame) {
    ToHome();
    h.KeyPress(KeyCode::Escape);
    ASSERT_NE(ConfirmPopUpController::instance(), nullptr);
    EXPECT_EQ(AnswerDialog(h, "ConfirmPopUp", "btnNo"), "");
    EXPECT_FALSE(h.engine().quitRequested());
    h.KeyPress(KeyCode::Escape);
    EXPECT_EQ(AnswerDialog(h, "ConfirmPopUp", "btnYes"), "");
    EXPECT_TRUE(h.engine().quitRequested());
    EXPECT_FALSE(HostCalled(h, "quitGame"));
    EXPECT_EQ(play::Errors(h), "");
}

// Play with the simulated phone (whose cross-promotion advert a child closes by its
// button) and with the bare desktop.
class PlayPathTest : public PagePathTest, public ::testing::WithParamInterface<const char*> {
protected:
    PlayPathTest() : PagePathTest(GetParam()) {}
};

TEST_P(PlayPathTest, PlayOpensTheMapWithItsButtonsDrawn) {
    ToHome();
    ASSERT_EQ(play::TapDrawn(h, "Canvas/btnPlay"), "");
    if (std::string(GetParam()) == "android") {
        ASSERT_TRUE(play::CloseAdvertIfShown(h, 3)) << "the cross-promotion advert did not show, or did not close";
    }
    ASSERT_TRUE(play::WaitForPage(h, "MapPage", 20)) << Where();
    EXPECT_EQ(play::UnusedAssetReleases(h), 2);
    // Both buttons are drawn above the map, in their own colours.
    struct Button {
        const char* path;
        engine::Color colour;
    } buttons[] = {{"Canvas/MapUI/btnHome", {1.0f, 0.702f, 0.278f, 1}}, {"Canvas/MapUI/btnSound", {0.494f, 0.784f, 0.890f, 1}}};
    for (auto& b : buttons) {
        ASSERT_TRUE(play::WaitUntilTappable(h, b.path, 8)) << play::WhyNotTappable(h, b.path);
        // Above the label, inside the round button.
        engine::Color c = play::ScreenPixel(h, h.ScreenPointOf(play::Shown(b.path)) + engine::Vector2{0, 40});
        EXPECT_NEAR(c.r, b.colour.r, 0.03f) << b.path;
        EXPECT_NEAR(c.g, b.colour.g, 0.03f) << b.path;
        EXPECT_NEAR(c.b, b.colour.b, 0.03f) << b.path;
    }
    EXPECT_EQ(play::Errors(h), "");
}

INSTANTIATE_TEST_SUITE_P(Platforms, PlayPathTest, ::testing::Values("android", "desktop"));

// Each level icon opens its scene; its Home button leads to the home page, whose
// Play leads to the map again.
class LevelPathTest : public PagePathTest, public ::testing::WithParamInterface<int> {};

TEST_P(LevelPathTest, LevelIconOpensItsSceneAndItsHomeButtonLeadsHome) {
    const int level = GetParam();
    ToMap();
    ASSERT_TRUE(play::MapToLevel(h, level)) << Where();
    EXPECT_EQ(play::UnusedAssetReleases(h), 3);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentLv", 0), level);
    // The back key leaves a level where it is.
    h.KeyPress(KeyCode::Escape);
    h.RunFor(1);
    EXPECT_EQ(play::ActiveScene(), "Level" + std::to_string(level));
    ASSERT_TRUE(play::WaitUntilTappable(h, "Canvas/HomeBtn", 3)) << play::WhyNotTappable(h, "Canvas/HomeBtn");
    ASSERT_EQ(play::TapDrawn(h, "Canvas/HomeBtn"), "");
    ASSERT_TRUE(play::WaitForPage(h, "HomePage", 20)) << Where();
    EXPECT_EQ(play::UnusedAssetReleases(h), 4);
    ASSERT_TRUE(play::WaitUntilTappable(h, "Canvas/btnPlay", 15)) << Where();
    ASSERT_TRUE(play::HomeToMap(h)) << Where();
    EXPECT_EQ(play::UnusedAssetReleases(h), 5);
    EXPECT_EQ(play::Errors(h), "");
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelPathTest, ::testing::Range(1, 7));

// The loading overlay covers the whole screen while it stands: nothing of the page
// it leaves (the Home button, the host's buttons) is drawn over it. Every point
// outside the middle, where its artwork stands, shows the overlay's ground (the
// bottom row is left to the host's banner, which stands above every page).
TEST_P(LevelPathTest, TheLoadingOverlayHidesThePageItLeaves) {
    ToMap();
    ASSERT_TRUE(play::MapToLevel(h, GetParam())) << Where();
    ASSERT_TRUE(play::WaitUntilTappable(h, "Canvas/HomeBtn", 3)) << play::WhyNotTappable(h, "Canvas/HomeBtn");
    ASSERT_EQ(play::TapDrawn(h, "Canvas/HomeBtn"), "");
    const auto uncovered = [&] {
        const int w = engine::RenderSystem::framebufferWidth(), ht = engine::RenderSystem::framebufferHeight();
        std::string seen;
        for (int gy = 1; gy <= 10; ++gy)
            for (int gx = 0; gx <= 10; ++gx) {
                const float x = (w - 1) * gx / 10.0f, y = (ht - 1) * gy / 10.0f;
                if (std::abs(x - w / 2.0f) < 220 && std::abs(y - ht / 2.0f) < 220) continue;
                const engine::Color c = play::ScreenPixel(h, {x, y});
                // the overlay's ground, "UI/loading_bg": #FFE3EE
                if (std::abs(c.r - 1.0f) > 0.02f || std::abs(c.g - 0xE3 / 255.0f) > 0.02f ||
                    std::abs(c.b - 0xEE / 255.0f) > 0.02f)
                    seen += " (" + std::to_string(int(x)) + "," + std::to_string(int(y)) + ")";
            }
        return seen;
    };
    // In the cover animation, while the level still stands behind the overlay.
    h.RunFor(1.5f);
    ASSERT_EQ(play::ActiveScene(), "Level" + std::to_string(GetParam()));
    EXPECT_EQ(uncovered(), "") << "points of the level drawn over the overlay";
    play::Screenshot(h, "screenshots/LoadingOverlay_Level" + std::to_string(GetParam()) + ".png");
    // On the loading page itself.
    ASSERT_TRUE(h.RunUntil([] { return play::ActiveScene() == "LoadingPage"; }, 10));
    h.RunFor(0.5f);
    EXPECT_EQ(uncovered(), "") << "points of the loading page drawn over the overlay";
}

TEST_F(PagePathTest, MapHomeButtonLeadsHomeAndTheBackKeyLeavesTheMapAlone) {
    ToMap();
    h.KeyPress(KeyCode::Escape);
    h.RunFor(1);
    EXPECT_EQ(play::ActiveScene(), "MapPage");
    EXPECT_EQ(ConfirmPopUpController::instance(), nullptr);
    ASSERT_TRUE(play::WaitUntilTappable(h, "Canvas/MapUI/btnHome", 5));
    ASSERT_EQ(play::TapDrawn(h, "Canvas/MapUI/btnHome"), "");
    ASSERT_TRUE(play::WaitForPage(h, "HomePage", 20)) << Where();
    EXPECT_EQ(play::UnusedAssetReleases(h), 3);
    EXPECT_TRUE(play::WaitUntilTappable(h, "Canvas/btnPlay", 15)) << Where();
    EXPECT_EQ(play::Errors(h), "");
}

TEST_F(PagePathTest, MapSoundSwitchMutesAndIsRemembered) {
    ToMap();
    ASSERT_TRUE(play::WaitUntilTappable(h, "Canvas/MapUI/btnSound", 5));
    ASSERT_EQ(play::TapDrawn(h, "Canvas/MapUI/btnSound"), "");
    EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("audio", 1), 0);
    ASSERT_EQ(play::TapDrawn(h, "Canvas/MapUI/btnSound"), "");
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("audio", 0), 1);
    EXPECT_EQ(play::Errors(h), "");
}

TEST_F(PagePathTest, BackKeyOnTheHomePageAsksToQuitAndYesQuits) {
    play::Launch(h);
    // Ignored while the overlay is up.
    ASSERT_TRUE(h.RunUntil([] { return play::ActiveScene() == "LoadingPage"; }, 5));
    h.KeyPress(KeyCode::Escape);
    ASSERT_TRUE(play::WaitForPage(h, "HomePage", 20)) << Where();
    EXPECT_EQ(ConfirmPopUpController::instance(), nullptr);
    h.KeyPress(KeyCode::Escape);
    ASSERT_NE(ConfirmPopUpController::instance(), nullptr);
    EXPECT_EQ(ConfirmPopUpController::instance()->txtInfo->text(), "Are you sure you want to quit this game?");
    EXPECT_EQ(AnswerDialog(h, "ConfirmPopUp", "btnNo"), "");
    EXPECT_EQ(ConfirmPopUpController::instance(), nullptr);
    EXPECT_FALSE(h.engine().quitRequested());
    h.KeyPress(KeyCode::Escape);
    EXPECT_EQ(AnswerDialog(h, "ConfirmPopUp", "btnYes"), "");
    EXPECT_TRUE(HostCalled(h, "quitGame"));
    EXPECT_TRUE(h.engine().quitRequested());
    EXPECT_EQ(play::Errors(h), "");
}

TEST_F(PagePathTest, ResetAsksFirstAndYesForgetsTheProgress) {
    ToHome();
    game::UnlockManager::instance()->SetUnlockRoleIndex(4);
    ASSERT_TRUE(play::WaitUntilTappable(h, "Canvas/btnReset", 5));
    ASSERT_EQ(play::TapDrawn(h, "Canvas/btnReset"), "");
    ASSERT_NE(ConfirmPopUpController::instance(), nullptr);
    EXPECT_EQ(ConfirmPopUpController::instance()->txtInfo->text(), "Reset all progress?");
    EXPECT_EQ(AnswerDialog(h, "ConfirmPopUp", "btnNo"), "");
    EXPECT_EQ(game::UnlockManager::instance()->GetUnlockRoleIndex(), 4);
    ASSERT_EQ(play::TapDrawn(h, "Canvas/btnReset"), "");
    EXPECT_EQ(AnswerDialog(h, "ConfirmPopUp", "btnYes"), "");
    EXPECT_EQ(game::UnlockManager::instance()->GetUnlockRoleIndex(), 1);  // back to the first level
    EXPECT_EQ(play::ActiveScene(), "HomePage");
    EXPECT_EQ(play::Errors(h), "");
}

// Rate opens the store and leaves the popup open; "not now" closes it and asks a
// second question, whose yes rates too.
TEST_F(PagePathTest, RatePopupRatesStaysOpenAndNotNowAsksASecondQuestion) {
    ToHome();
    ASSERT_TRUE(play::WaitUntilTappable(h, "Canvas/btnRateUs", 5));
    ASSERT_EQ(play::TapDrawn(h, "Canvas/btnRateUs"), "");
    const std::string rate = "RateUsPopUp(Clone)/container/btnRateus";
    ASSERT_TRUE(play::WaitUntilTappable(h, rate, 3)) << play::WhyNotTappable(h, rate);
    ASSERT_EQ(play::TapDrawn(h, rate), "");
    EXPECT_TRUE(HostCalled(h, "rateUs"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("rate_us", 0), 1);
    h.RunFor(1);
    EXPECT_NE(play::Shown("RateUsPopUp(Clone)"), nullptr);
    engine::PlayerPrefs::DeleteKey("rate_us");
    ASSERT_EQ(play::TapDrawn(h, "RateUsPopUp(Clone)/container/btnNotNow"), "");
    ASSERT_TRUE(h.RunUntil([] { return play::Shown("ReteUsSecondPopUp(Clone)") != nullptr; }, 3));
    EXPECT_EQ(play::Shown("RateUsPopUp(Clone)"), nullptr);
    EXPECT_EQ(GameObject::Find("ReteUsSecondPopUp(Clone)")->GetComponent<ConfirmPopUpController>()->txtInfo->text(),
              "Your suggestion and comments will be taken into consideration for our next app.");
    EXPECT_EQ(AnswerDialog(h, "ReteUsSecondPopUp", "btnYes"), "");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("rate_us", 0), 1);
    EXPECT_EQ(play::Shown("ReteUsSecondPopUp(Clone)"), nullptr);
    // The close button closes the first popup without a second question.
    ASSERT_EQ(play::TapDrawn(h, "Canvas/btnRateUs"), "");
    ASSERT_TRUE(play::WaitUntilTappable(h, "RateUsPopUp(Clone)/container/btnClose", 3));
    ASSERT_EQ(play::TapDrawn(h, "RateUsPopUp(Clone)/container/btnClose"), "");
    h.RunFor(3);
    EXPECT_EQ(play::Shown("RateUsPopUp(Clone)"), nullptr);
    EXPECT_EQ(play::Shown("ReteUsSecondPopUp(Clone)"), nullptr);
    EXPECT_EQ(play::Errors(h), "");
}

// Privacy and More open their pages in the system's browser (a log line where
// none can be started), and the game stays where it is.
TEST_F(PagePathTest, PrivacyAndMoreOpenTheirPages) {
    ToHome();
    for (const char* b : {"Canvas/btnPrivacy", "Canvas/btnMore"}) {
        ASSERT_TRUE(play::WaitUntilTappable(h, b, 5)) << play::WhyNotTappable(h, b);
        ASSERT_EQ(play::TapDrawn(h, b), "");
    }
    ASSERT_EQ(engine::Application::openedUrls().size(), 2u);
    EXPECT_NE(engine::Application::openedUrls()[0].find("privacy"), std::string::npos);
    EXPECT_NE(engine::Application::openedUrls()[1].find("more-games"), std::string::npos);
    EXPECT_EQ(h.CountLogs("Application.OpenURL: https://"), 2);
    EXPECT_EQ(play::ActiveScene(), "HomePage");
    EXPECT_EQ(play::Errors(h), "");
}

}  // namespace
