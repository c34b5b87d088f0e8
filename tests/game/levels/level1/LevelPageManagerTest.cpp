// The level-1 page: its level index and its page handle, which names no page once
// the page's scene is gone.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/testing/Harness.h"
#include "game/levels/level1/LevelPageManager.h"

namespace {

TEST(LevelPageManagerTest, ReportsLevelOneAndHoldsItsHandleOnlyWhileItLives) {
    engine::testing::Harness h;
    EXPECT_EQ(Level1::LevelPageManager::Instance(), nullptr);
    auto* go = engine::GameObject::Create("Page");
    auto* page = go->AddComponent<Level1::LevelPageManager>();
    EXPECT_TRUE(h.HasLog("currentLevelName: Level1"));
    EXPECT_EQ(page->currentLevelIndex, 1);
    EXPECT_EQ(Level1::LevelPageManager::Instance(), page);

    engine::Object::Destroy(go);
    h.Step();
    EXPECT_EQ(Level1::LevelPageManager::Instance(), nullptr);
    h.ClearLogs();
    EXPECT_EQ(Level1::LevelPageManager::Require("a reader"), nullptr);
    EXPECT_TRUE(h.HasLog("a reader: no level-1 page"));
}

}  // namespace
