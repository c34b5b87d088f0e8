// The farm cup played by the hint driver: from the map's level icon 4 through the
// whole recipe in "Level4", the truck and the eat scene, back to the map, with the
// Next button and the tray icons tapped where they are drawn. A picture of the
// screen after each action goes to the build folder (screenshots/Level4/).
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/testing/Harness.h"
#include "engine/tween/Tween.h"
#include "game/levels/level2/farmcup/GameViewController1.h"
#include "game/services/DisplaySpriteFrames.h"
#include "tests/play/HintDriver.h"
#include "tests/play/PlayHelpers.h"
#include "tests/play/RecipeTells.h"

namespace {
// Told steps by kind, printed with the total.
std::map<std::string, int> g_told;

}  // namespace

TEST(Level4HintTest, FromTheMapTheDriverPlaysTheFarmCupBackToTheMap) {
    engine::testing::Harness h(play::GameOptions());
    const play::LevelOpening start = play::LaunchToLevel(h, 4);
    ASSERT_EQ(start.failed, "") << play::Errors(h);
    playtest::HintDriver driver(h);
    playtest::CueFollower cues;
    playtest::TellFarmCup(driver, &g_told, &cues);
    driver.drawnTaps = true;
    const std::string dir = "screenshots/Level4";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    int shot = 0;
    driver.onAction = [&](const std::string& a) {
        char name[160];
        std::snprintf(name, sizeof name, "/%03d-%.60s.png", ++shot, a.c_str());
        for (char* c = name + 1; *c; ++c)
            if (*c == '/' || *c == ' ' || *c == '>') *c = '_';
        engine::RenderSystem::SaveScreenshot(dir + name);
    };
    const bool reached = cues.PlayUntil(driver, [] { return play::ActiveScene() == "MapPage"; }, 600);
    if (!reached)
        for (auto& a : driver.actions()) std::cerr << a << "\n";
    ASSERT_TRUE(reached) << play::Errors(h);
    ASSERT_TRUE(play::WaitForPage(h, "MapPage"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("myplaytime", 0), start.plays + 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("lv_complete_count", 0), start.completed + 1);
    EXPECT_EQ(h.ErrorCount(), 0) << play::Errors(h);
    for (const std::string& why : driver.unreached()) ADD_FAILURE() << why;
    std::cout << "told steps: " << driver.toldSteps() << ", cues followed: " << cues.count() << "\n";
    for (auto& [k, v] : g_told) std::cout << k << " " << v << "\n";
}
