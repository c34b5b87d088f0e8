// The level-1 fruit cup played from the map to the map by the hint driver, once
// per fruit: the map's icon 2 opens "Level2", the test chooses the fruit, and the
// driver does what the stage shows through the delivery truck and the eat scene,
// whose Next returns to the map. The steps the game shows no hint for are told
// (counted by kind and printed). A screenshot is written at each Next, bar icon
// and told step into screenshots/Level2/<fruit>/ in the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "engine/io/PlayerPrefs.h"
#include "engine/render/RenderSystem.h"
#include "engine/testing/Harness.h"
#include "tests/play/HintDriver.h"
#include "tests/play/level1/fruitcup/Level2Stage.h"
#include "tests/play/PlayHelpers.h"

namespace {

using cuptest::TellTheBaskets;

class Level2PlayTest : public ::testing::TestWithParam<const char*> {};

TEST_P(Level2PlayTest, FromTheMapTheDriverPlaysTheCupBackToTheMap) {
    const std::string fruit = GetParam();
    engine::testing::Harness h(play::GameOptions());
    const play::LevelOpening start = play::LaunchToLevel(h, 2);
    ASSERT_EQ(start.failed, "") << play::Errors(h);
    // The child chooses the fruit the case names (the hint points at any of the three).
    const std::string choice = "GameView/Make/SelectFruit/SelectBG/" + fruit;
    ASSERT_TRUE(play::WaitUntilTappable(h, choice, 10)) << play::WhyNotTappable(h, choice);
    ASSERT_EQ(play::TapDrawn(h, choice), "");

    playtest::HintDriver driver(h);
    driver.drawnTaps = true;
    TellTheBaskets(driver);
    playtest::TellFinale(driver);
    const std::string dir = "screenshots/Level2/" + fruit;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    int shot = 0;
    driver.onAction = [&](const std::string& a) {
        if (a != "next" && a.rfind("told", 0) != 0 && a.rfind("icon", 0) != 0) return;
        std::string what = a;
        std::replace(what.begin(), what.end(), ' ', '_');
        char name[96];
        std::snprintf(name, sizeof name, "/%02d_%s.png", ++shot, what.c_str());
        engine::RenderSystem::SaveScreenshot(dir + name);
    };
    const bool reached = driver.PlayUntil([] { return play::ActiveScene() == "MapPage"; }, 600);
    if (!reached) {
        for (auto& a : driver.actions()) std::cerr << a << "\n";
        play::Screenshot(h, dir + "/stuck.png");
    }
    ASSERT_TRUE(reached) << play::Errors(h);
    ASSERT_TRUE(play::WaitForPage(h, "MapPage"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("myplaytime", 0), start.plays + 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("lv_complete_count", 0), start.completed + 1);
    EXPECT_EQ(h.ErrorCount(), 0) << play::Errors(h);
    // Next and every bar icon were tapped where they are drawn, clear of the banner and of what lies on top.
    for (const std::string& why : driver.unreached()) ADD_FAILURE() << why;
    std::cout << fruit << ": steps the driver was told: " << driver.toldSteps() << "\n";
    for (auto& [what, n] : driver.toldByKind()) std::cout << "  " << what << ": " << n << "\n";
}

INSTANTIATE_TEST_SUITE_P(Fruits, Level2PlayTest, ::testing::Values("Orange", "Banana", "StrawBerry"));

}  // namespace
