// The level-3 cup ice cream played by the hint driver: from the map's icon 6, the
// child does only what the screen shows, and the recipe test tells it the few
// steps the game gives no hint for (counted and printed). Back on the map, the
// play is counted.
#include <gtest/gtest.h>

#include <iostream>

#include "engine/core/GameObject.h"
#include "tests/play/HintDriver.h"
#include "tests/play/level3/cupicecream/Level6FromTheMap.h"
#include "tests/play/RecipeTells.h"

namespace {

using level6::CupPlayer;

using Level6PlayTest = level6::FromTheMap;

TEST_F(Level6PlayTest, TheHintDriverPlaysTheCupFromTheMapBackToTheMap) {
    playtest::HintDriver driver(h);
    playtest::CueFollower cues;
    playtest::TellCup(driver, child, &cues);
    playtest::TellFinale(driver);
    // Each scoop bar's hint runs from the scoop tool to the bar, so the driver
    // carries the tool there itself.
    bool done = cues.PlayUntil(driver, [] { return play::ActiveScene() == "MapPage"; }, 1800);
    std::cout << "told steps: " << driver.toldSteps() << ", cues followed: " << cues.count()
              << ", actions: " << driver.actions().size() << "\n";
    for (auto& [what, n] : cues.followed()) std::cout << "  " << n << "x followed " << what << "\n";
    for (auto& [why, n] : driver.toldByKind()) std::cout << "  " << n << "x " << why << "\n";
    if (!done)
        for (size_t i = driver.actions().size() > 15 ? driver.actions().size() - 15 : 0; i < driver.actions().size(); ++i)
            std::cout << "  " << driver.actions()[i] << "\n";
    ASSERT_TRUE(done) << play::Errors(h);
    ExpectBackOnTheMap();
}

}  // namespace
