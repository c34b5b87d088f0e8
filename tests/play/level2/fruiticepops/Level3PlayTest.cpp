// The fruit ice pops from the map and back: the map's icon 3 opens "Level3", the
// hint driver plays the whole recipe and the finale as a child who does what the
// game shows, and the last Next returns to the map with the play counted. The Next
// button and the tray icons are tapped where they are drawn. A picture of the
// screen after each action goes to the build folder (screenshots/Level3/).
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "engine/io/PlayerPrefs.h"
#include "engine/render/RenderSystem.h"
#include "engine/testing/Harness.h"
#include "tests/play/HintDriver.h"
#include "tests/play/PlayHelpers.h"

TEST(Level3Play, FromTheMapTheDriverPlaysTheFruitIcePopsBackToTheMap) {
    engine::testing::Harness h(play::GameOptions());
    const play::LevelOpening start = play::LaunchToLevel(h, 3);
    ASSERT_EQ(start.failed, "") << play::Errors(h);

    playtest::HintDriver driver(h);
    playtest::TellFinale(driver);
    driver.drawnTaps = true;
    const std::string dir = "screenshots/Level3";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    int shot = 0;
    // Machines still shown when the plate group opens (they should all have left).
    std::string machinesAtSelling = "not reached";
    driver.onAction = [&](const std::string& a) {
        if (a.rfind("icon plate", 0) == 0 && machinesAtSelling == "not reached") {
            machinesAtSelling.clear();
            for (const char* m : {"PatternAni", "StickerAni", "Box", "Tape"})
                if (play::Shown(std::string("GameView/Dec/") + m)) machinesAtSelling += std::string(m) + " ";
        }
        char name[160];
        std::snprintf(name, sizeof name, "/%03d-%.60s.png", ++shot, a.c_str());
        for (char* c = name + 1; *c; ++c)
            if (*c == '/' || *c == ' ' || *c == '>') *c = '_';
        engine::RenderSystem::SaveScreenshot(dir + name);
    };
    const bool back = driver.PlayUntil([] { return play::ActiveScene() == "MapPage"; }, 900);
    if (!back) {
        for (auto& a : driver.actions()) std::cerr << a << "\n";
        engine::RenderSystem::SaveScreenshot(dir + "/stuck.png");
    }
    ASSERT_TRUE(back) << play::ActiveScene() << "\n" << play::Errors(h);
    ASSERT_TRUE(play::WaitForPage(h, "MapPage"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("myplaytime", 0), start.plays + 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("lv_complete_count", 0), start.completed + 1);
    EXPECT_EQ(play::Errors(h), "");
    EXPECT_EQ(h.CountLogs("no cached picture"), 0);
    EXPECT_EQ(machinesAtSelling, "");
    for (const std::string& why : driver.unreached()) ADD_FAILURE() << why;
    // The finale reads level 2's entries: the truck's line and the customers' voice.
    EXPECT_TRUE(h.Heard("vocal/65"));
    EXPECT_TRUE(h.Heard("vocal/67"));
    std::cout << "Level3: steps the driver was told: " << driver.toldSteps() << "\n";
    EXPECT_EQ(driver.toldSteps(), 0);  // every step shows its hint, the truck boxes' included
}
