/*
 * Checks the level-3 page manager in a small scene built by hand. A shared stage sets up the
 * canvas, the UI controller and a recording recipe before it adds the page; the tests then step
 * the harness and read which controllers the page holds, when it starts the recipe and when the UI
 * moves. One test adds a page with no stage around it, to follow the path without a recipe.
 */
#include "game/levels/level3/LevelPageManager.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/BlockLayer.h"
#include "game/gameview/BaseGameViewController.h"
#include "game/levels/level3/GameUIController.h"
#include "game/levels/level3/juiceicepops/GameViewController.h"

namespace {

// A recipe on "GameView" that notes when it is started.
class Level3StartRecorder : public game::BaseGameViewController {
public:
    int starts = 0;
    // Sampled inside StartGame, because a look afterwards could not tell which came first. It is
    // also false when StartGame never ran, so check starts before trusting it.
    bool blockedAtStart = false;
    void StartGame() override {
        ++starts;
        blockedAtStart = !game::BlockLayer::blocks().empty();
    }
    static void Describe(engine::TypeInfo<Level3StartRecorder>&) {}

protected:
    void OnAllToolsDone() override {}
};
// The page cannot know this test type, so it reaches the recipe only through the base class named
// here.
REGISTER_COMPONENT(Level3StartRecorder, game::BaseGameViewController);

struct PageStage {
    engine::testing::Harness h;
    engine::GameObject* canvas = nullptr;
    Level3StartRecorder* view = nullptr;
    game::Level3::LevelPageManager* page = nullptr;

    PageStage() {
        canvas = engine::GameObject::CreateWithTransform("Canvas", "RectTransform");
        canvas->tag("Canvas");
        canvas->AddComponent<engine::Canvas>();
        for (const char* b : {"HomeBtn", "MoreBtnInGame"}) {
            auto* go = engine::GameObject::CreateWithTransform(b, "RectTransform");
            go->transform()->SetParent(canvas->transform(), false);
        }
        canvas->AddComponent<game::Level3::GameUIController>();
        view = engine::GameObject::Create("GameView")->AddComponent<Level3StartRecorder>();
        // Added last: the tests read the page's controllers straight after construction, so those
        // must already exist.
        page = engine::GameObject::Create("Page")->AddComponent<game::Level3::LevelPageManager>();
    }
    float HomeY() const {
        return dynamic_cast<engine::RectTransform*>(canvas->transform()->Find("HomeBtn"))->anchoredPosition().y;
    }
};

TEST(Level3LevelPageManagerTest, ReportsLevelThreeWhateverTheSceneAndHoldsItsControllers) {
    PageStage s;
    // No frame has been stepped yet, so these values must be in place once AddComponent returns.
    EXPECT_EQ(s.page->currentLevelIndex, 3);
    EXPECT_TRUE(s.h.HasLog("currentLevelName: Level3"));
    EXPECT_EQ(game::Level3::LevelPageManager::Instance(), s.page);
    EXPECT_EQ(game::GamePageManager::gamePageInstance(), s.page);
    EXPECT_EQ(s.page->uiController.get(), s.canvas->GetComponent<game::Level3::GameUIController>());
    // The ice-pop controller field stays empty when "GameView" holds another recipe.
    EXPECT_EQ(s.page->gameViewController.get(), nullptr);
}

TEST(Level3LevelPageManagerTest, StartsTheRecipeOnTheViewAfterItsPreloadAndDropsTheUiHalfASecondLater) {
    PageStage s;
    s.h.Step(3);
    ASSERT_EQ(s.view->starts, 1);
    EXPECT_FALSE(s.view->blockedAtStart);  // the block went before the recipe began
    EXPECT_TRUE(s.view->gameObject()->activeSelf());
    const float before = s.HomeY();
    // After 0.4 s the button must still rest; after 1 s in all it must have moved.
    s.h.RunFor(0.4f);
    EXPECT_FLOAT_EQ(s.HomeY(), before);
    s.h.RunFor(0.6f);
    EXPECT_NE(s.HomeY(), before);
    s.h.RunFor(2);
    EXPECT_EQ(s.view->starts, 1);
    EXPECT_EQ(s.h.ErrorCount(), 0);
}

TEST(Level3LevelPageManagerTest, TheHandleIsEmptyOnceThePageIsGone) {
    PageStage s;
    s.h.Step();
    engine::Object::Destroy(s.page->gameObject());
    s.h.Step(2);
    EXPECT_EQ(game::Level3::LevelPageManager::Instance(), nullptr);
}

TEST(Level3LevelPageManagerTest, WithoutARecipeViewItLogsAndBlocksNothing) {
    engine::testing::Harness h;
    engine::GameObject::Create("Page")->AddComponent<game::Level3::LevelPageManager>();
    h.Step(3);
    EXPECT_TRUE(h.HasLog("Level3.LevelPageManager: no recipe view"));
    EXPECT_TRUE(game::BlockLayer::blocks().empty());
}

}  // namespace
