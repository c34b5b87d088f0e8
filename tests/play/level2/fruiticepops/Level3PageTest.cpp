// The level-2 page in the scene "Level3": level number, controllers, the start of
// the recipe and the page handle once the scene has gone.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/levels/level2/GameUIController.h"
#include "game/levels/level2/LevelPageManager.h"
#include "tests/play/level2/fruiticepops/Level3Stage.h"
#include "tests/play/PlayHelpers.h"

using game::Level2::LevelPageManager;
using level3::Stage;

TEST(Level2LevelPageManager, ReportsLevelTwoAndStartsTheRecipeOnGameView) {
    Stage s(level3::Step::Step1Color);
    LevelPageManager* page = LevelPageManager::Instance();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(s.h.HasLog("currentLevelName: Level2"));
    EXPECT_EQ(page->currentLevelIndex, 2);
    EXPECT_EQ(page->gameViewController.get(), s.view);
    ASSERT_NE(page->uiController.get(), nullptr);
    // The recipe has started (its first step asked for the advert) before the top
    // buttons have dropped in; they drop 0.5 s later.
    auto* home = dynamic_cast<engine::RectTransform*>(Stage::Find("Canvas/HomeBtn")->transform());
    EXPECT_FLOAT_EQ(home->anchoredPosition().y, -90);
    s.h.RunFor(1.0f);
    EXPECT_FLOAT_EQ(home->anchoredPosition().y, -70);
    EXPECT_EQ(s.h.ErrorCount(), 0) << s.Errors();
}

TEST(Level2LevelPageManager, HandleReadsNullOnceTheSceneHasGone) {
    Stage s(level3::Step::Step1Color);
    ASSERT_NE(LevelPageManager::Instance(), nullptr);
    s.h.LoadScene("MapPage");
    s.h.Step(3);
    EXPECT_EQ(LevelPageManager::Instance(), nullptr);
}

TEST(Level2LevelPageManager, AnEntryOutsideTheStepsStartsNothing) {
    Stage s(static_cast<level3::Step>(42));
    s.h.RunFor(3);
    ASSERT_NE(s.view->tools.get(), nullptr);  // the look-ups ran
    ASSERT_NE(s.view->berryAni.get(), nullptr);
    EXPECT_FALSE(Stage::Active("GameView/Make/Color"));
    EXPECT_FALSE(s.h.Heard("common/slide"));
    EXPECT_EQ(s.h.ErrorCount(), 0) << s.Errors();
}

TEST(Level2LevelPageManager, HoldingDDoublesTheSpeedUntilReleased) {
    Stage s(level3::Step::Step1Color);
    s.h.KeyDown(engine::KeyCode::D);
    s.h.Step(2);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 2);
    s.h.KeyUp(engine::KeyCode::D);
    s.h.Step(2);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
}

// Look-ups that can fail are logged with the class name and skipped.
TEST(Level2GameViewController, BadIconNamesMissingPicturesAndSlotIndexesAreLoggedAndSkipped) {
    Stage s(static_cast<level3::Step>(42));
    EXPECT_EQ(s.view->IconNumber("plate_3"), 3);
    EXPECT_FALSE(s.view->IconNumber("plate").has_value());
    EXPECT_FALSE(s.view->IconNumber("plate_x").has_value());
    EXPECT_TRUE(s.h.HasLog("Level2.GameViewController: icon \"plate_x\" has no number"));
    EXPECT_EQ(s.view->CachedSprite("Dec2/rod/1/Atlas_rod/rod_99"), nullptr);
    EXPECT_TRUE(s.h.HasLog("no cached picture \"Dec2/rod/1/Atlas_rod/rod_99\""));
    EXPECT_FALSE(s.view->ShowSlot(s.view->pipeAni.get(), "blueberry", 7));
    EXPECT_TRUE(s.view->ShowSlot(s.view->pipeAni.get(), "blueberry", 2));
    // An icon without a number does nothing, and nothing breaks.
    engine::GameObject* icon = Stage::Find("Canvas/Bottom_Anchor/SecondIcons/pattern/pattern_1");
    icon->name("pattern_");
    s.view->OnChangepattern(icon->transform());
    s.h.RunFor(1);
    EXPECT_EQ(s.h.ErrorCount(), 0) << s.Errors();
}
