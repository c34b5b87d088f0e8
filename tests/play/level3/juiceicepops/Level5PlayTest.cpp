// The juice ice pops from the map and back: the map's icon 5 opens "Level5", the
// hint driver plays the recipe as a child who does what the game shows, and the
// last Next returns to the map with the play counted.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "engine/core/GameObject.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/render/RenderSystem.h"
#include "engine/testing/Harness.h"
#include "game/tools/SpriteDrag.h"
#include "tests/play/HintDriver.h"
#include "tests/play/PlayHelpers.h"
#include "tests/play/RecipeTells.h"

namespace {

TEST(Level5PlayTest, FromTheMapTheDriverPlaysTheJuiceIcePopsBackToTheMap) {
    engine::testing::Harness h(play::GameOptions());
    const play::LevelOpening start = play::LaunchToLevel(h, 5);
    ASSERT_EQ(start.failed, "") << play::Errors(h);

    playtest::HintDriver driver(h);
    const std::string dir = "screens/Level5Play";
    driver.ShootEachNext(dir);
    const bool back = driver.PlayUntil([&] { return play::ActiveScene() == "MapPage" && play::WaitForPage(h, "MapPage", 0); }, 900);
    if (!back) {
        for (auto& a : driver.actions()) std::cerr << a << "\n";
        engine::RenderSystem::SaveScreenshot(dir + "/stuck.png");
    }
    EXPECT_TRUE(back) << play::ActiveScene();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("myplaytime", 0), start.plays + 1);
    EXPECT_EQ(play::Errors(h), "");
    EXPECT_EQ(h.CountLogs("no cached picture"), 0);
    // The finale reads level 3's entries: the truck's voice and the customers' lines.
    EXPECT_TRUE(h.Heard("vocal/90"));
    EXPECT_TRUE(h.Heard("vocal/30"));
    std::cout << "told steps: " << driver.toldSteps() << "\n";
    EXPECT_EQ(driver.toldSteps(), 0);  // every step shows its hint, the truck boxes' included
}

}  // namespace
