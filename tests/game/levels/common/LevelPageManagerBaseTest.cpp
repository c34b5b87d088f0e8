// The level pages share their start: each reports its own level, is the running
// page of its own type only, and without a recipe view logs and leaves input free.
#include "game/levels/common/LevelPageManagerBase.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/testing/Harness.h"
#include "game/flow/BlockLayer.h"
#include "game/levels/level1/LevelPageManager.h"
#include "game/levels/level2/LevelPageManager.h"
#include "game/levels/level3/LevelPageManager.h"

namespace {

template <class Page>
class LevelPageManagerBaseTest : public ::testing::Test {};

struct Level1Page {
    using Page = Level1::LevelPageManager;
    static constexpr int level = 1;
};
struct Level2Page {
    using Page = game::Level2::LevelPageManager;
    static constexpr int level = 2;
};
struct Level3Page {
    using Page = game::Level3::LevelPageManager;
    static constexpr int level = 3;
};
using Pages = ::testing::Types<Level1Page, Level2Page, Level3Page>;
TYPED_TEST_SUITE(LevelPageManagerBaseTest, Pages);

TYPED_TEST(LevelPageManagerBaseTest, ReportsItsLevelAndWithoutARecipeViewLogsAndBlocksNothing) {
    using Page = typename TypeParam::Page;
    const std::string name = "Level" + std::to_string(TypeParam::level);
    engine::testing::Harness h;
    auto* page = engine::GameObject::Create("Page")->AddComponent<Page>();
    EXPECT_EQ(page->currentLevelIndex, TypeParam::level);
    EXPECT_TRUE(h.HasLog("currentLevelName: " + name));
    EXPECT_EQ(Page::Instance(), page);
    // The pages of the other levels do not answer for this one.
    EXPECT_EQ(Level1::LevelPageManager::Instance() != nullptr, TypeParam::level == 1);
    EXPECT_EQ(game::Level2::LevelPageManager::Instance() != nullptr, TypeParam::level == 2);
    h.Step(3);
    EXPECT_TRUE(h.HasLog(name + ".LevelPageManager: no recipe view on \"GameView\""));
    EXPECT_TRUE(game::BlockLayer::blocks().empty());
}

}  // namespace
