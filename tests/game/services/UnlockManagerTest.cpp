/*
 * Checks that unlock progress, the rating flag, the completion count and the current level go
 * through UnlockManager into PlayerPrefs. The level also lives in a static value in memory, so
 * several tests look at both places. Some values are written straight to PlayerPrefs to set up
 * states that the manager's own setters would refuse or never produce.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/io/PlayerPrefs.h"
#include "engine/testing/Harness.h"
#include "game/services/UnlockManager.h"

using engine::PlayerPrefs;
using game::UnlockManager;

namespace {

TEST(UnlockManagerTest, FreshInstallDefaults) {
    engine::testing::Harness h;
    auto* u = UnlockManager::instance();
    // A value other than the default, so that Init has something to overwrite.
    UnlockManager::currentLv() = 4;
    u->Init();
    EXPECT_EQ(UnlockManager::currentLv(), 1);
    EXPECT_EQ(u->GetUnlockRoleIndex(), 0);
    EXPECT_FALSE(u->GetRateused());
    EXPECT_EQ(u->GetLvCompleteCount(), 0);
    EXPECT_EQ(UnlockManager::downloadLink(), "");
}

TEST(UnlockManagerTest, StoryIndexOnlyGrowsAndResetSetsOne) {
    engine::testing::Harness h;
    auto* u = UnlockManager::instance();
    PlayerPrefs::SetInt("UnlockRoleIndex", 5);
    // One lower and one equal value; neither may change the stored 5.
    for (int v : {3, 5}) {
        u->SetUnlockRoleIndex(v);
        EXPECT_EQ(PlayerPrefs::GetInt("UnlockRoleIndex", 0), 5);
    }
    u->SetUnlockRoleIndex(6);
    EXPECT_EQ(PlayerPrefs::GetInt("UnlockRoleIndex", 0), 6);
    UnlockManager::currentLv() = 3;
    u->ResetUnlockRoleIndex();
    // The reset goes below the stored 6, which the setter would refuse. It ends at 1, not at the 0
    // that a fresh install reports.
    EXPECT_EQ(PlayerPrefs::GetInt("UnlockRoleIndex", 0), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentLv", 0), 1);
    EXPECT_EQ(UnlockManager::currentLv(), 1);
}

TEST(UnlockManagerTest, RateFlagIsTrueOnlyForOne) {
    engine::testing::Harness h;
    auto* u = UnlockManager::instance();
    // Other non-zero numbers must not count as rated, so the check is for exactly 1 and not for
    // truth.
    for (int stored : {0, 2, -1}) {
        PlayerPrefs::SetInt("rate_us", stored);
        EXPECT_FALSE(u->GetRateused()) << stored;
    }
    u->SaveRateused();
    EXPECT_TRUE(u->GetRateused());
}

TEST(UnlockManagerTest, CompletionCountAndLevelArePersisted) {
    {
        engine::testing::Harness h;
        auto* u = UnlockManager::instance();
        u->SaveLvCompleteCount();
        u->SaveLvCompleteCount();
        EXPECT_EQ(u->GetLvCompleteCount(), 2);
        UnlockManager::currentLv() = 5;
        u->SaveCurrentlv();
        // Each write saves the store at once.
        std::ifstream f(PlayerPrefs::FilePath());
        // The extra parentheses stop the line from being read as a function declaration. Reading
        // the file itself proves the values reached the disk, which PlayerPrefs::GetInt alone
        // would not show.
        std::string text((std::istreambuf_iterator<char>(f)), {});
        EXPECT_NE(text.find("\"CurrentLv\": 5"), std::string::npos) << text;
        EXPECT_NE(text.find("\"lv_complete_count\": 2"), std::string::npos) << text;
        u->ResetLvCompleteCount();
        EXPECT_EQ(u->GetLvCompleteCount(), 0);
    }
}

}  // namespace
