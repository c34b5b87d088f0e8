// The ice-pop recipe in its real scene, played by the hint driver.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "engine/core/GameObject.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/render/RenderSystem.h"
#include "engine/time/Time.h"
#include "engine/testing/Harness.h"
#include "engine/tween/Tween.h"
#include "game/levels/level1/icepops/GameViewController.h"
#include "game/tools/CanvasDrag.h"
#include "game/tools/SpriteDrag.h"
#include "tests/play/HintDriver.h"
#include "tests/play/PlayHelpers.h"
#include "tests/play/RecipeTells.h"

TEST(Level1PlayTest, DriverPlaysTheRecipeByItsHints) {
    engine::testing::Harness h;
    h.LoadScene("Level1");
    playtest::HintDriver driver(h);
    const std::string dir = "screenshots/Level1";
    playtest::TellFinale(driver);
    driver.ShootEachNext(dir);
    const bool reached = driver.PlayUntil([&] { return play::ActiveScene() == "MapPage"; }, 520);
    if (!reached) {
        for (auto& a : driver.actions()) std::cerr << a << "\n";
        std::cerr << "stopped in " << play::ActiveScene() << "\n";
    }
    EXPECT_TRUE(reached);
    EXPECT_EQ(h.ErrorCount(), 0) << play::Errors(h);
    std::cout << "told steps: " << driver.toldSteps() << ", game time " << engine::Time::time() << " s\n";
}


// From the map's first level icon, the driver plays the recipe and the game goes
// back to the map, one more play and one more completed level saved.
TEST(Level1PlayTest, FromTheMapThroughTheRecipeBackToTheMap) {
    engine::testing::Harness h(play::GameOptions());
    const play::LevelOpening start = play::LaunchToLevel(h, 1);
    ASSERT_EQ(start.failed, "") << play::Errors(h);
    playtest::HintDriver driver(h);
    playtest::TellFinale(driver);
    ASSERT_TRUE(driver.PlayUntil([] { return play::ActiveScene() == "MapPage"; }, 520)) << play::Errors(h);
    ASSERT_TRUE(play::WaitForPage(h, "MapPage"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("myplaytime", 0), start.plays + 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("lv_complete_count", 0), start.completed + 1);
    EXPECT_EQ(h.ErrorCount(), 0) << play::Errors(h);
    std::cout << "Level1: steps the driver was told: " << driver.toldSteps() << "\n";
}
