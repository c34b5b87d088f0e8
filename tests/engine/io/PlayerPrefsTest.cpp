#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/io/PlayerPrefs.h"
#include "engine/io/Resources.h"
#include "engine/testing/Harness.h"

using engine::PlayerPrefs;

namespace {

std::string Slurp(const std::string& p) {
    std::string s;
    engine::ReadFileBytes(p, s);
    return s;
}

TEST(PlayerPrefsTest, ValuesPersistOnlyAfterSaveAndKeepTheirType) {
    engine::testing::Harness h;
    EXPECT_EQ(PlayerPrefs::GetInt("audio", 1), 1);
    PlayerPrefs::SetInt("myplaytime", 3);
    PlayerPrefs::SetFloat("volume", 0.5f);
    PlayerPrefs::SetString("name", "pop");
    EXPECT_FALSE(std::filesystem::exists(PlayerPrefs::FilePath()));
    PlayerPrefs::Save();
    std::string saved = Slurp(PlayerPrefs::FilePath());
    EXPECT_NE(saved.find("myplaytime"), std::string::npos);
    EXPECT_EQ(PlayerPrefs::GetFloat("myplaytime", -1), -1);  // an int key is not a float
    EXPECT_TRUE(PlayerPrefs::HasKey("name"));
    PlayerPrefs::DeleteKey("name");
    EXPECT_FALSE(PlayerPrefs::HasKey("name"));
    // No temporary file is left behind.
    for (auto& e : std::filesystem::directory_iterator(h.dataDir()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos);
}

TEST(PlayerPrefsTest, StoreReadsBackInANewEngineAndQuitSaves) {
    std::string dir = (std::filesystem::temp_directory_path() / "icepop-prefs-XXXXXX").string();
    std::vector<char> buf(dir.begin(), dir.end());
    buf.push_back(0);
    dir = ::mkdtemp(buf.data());
    engine::EngineConfig cfg;
    cfg.dataDir = dir;
    cfg.quietLog = true;
    {
        engine::Engine e(cfg);
        PlayerPrefs::SetInt("CurrentLv", 4);  // no Save: written at shutdown
    }
    {
        engine::Engine e(cfg);
        EXPECT_EQ(PlayerPrefs::GetInt("CurrentLv", 0), 4);
    }
    std::filesystem::remove_all(dir);
}

TEST(PlayerPrefsTest, CorruptFileIsSetAsideAndStoreStartsEmpty) {
    engine::testing::Harness h;
    std::string path = PlayerPrefs::FilePath();
    {
        std::ofstream f(path);
        f << "{\"int\": {\"audio\": 0";  // cut off mid-write
    }
    EXPECT_EQ(PlayerPrefs::GetInt("audio", 1), 1);
    EXPECT_TRUE(h.HasLog("is corrupt"));
    EXPECT_TRUE(std::filesystem::exists(path + ".corrupt"));
    EXPECT_EQ(Slurp(path + ".corrupt"), "{\"int\": {\"audio\": 0");
    PlayerPrefs::SetInt("audio", 0);
    PlayerPrefs::Save();
    EXPECT_EQ(Slurp(path + ".corrupt"), "{\"int\": {\"audio\": 0");  // the old file is not overwritten
}

}  // namespace

namespace {

// A folder where the settings file belongs: the store starts empty, says so,
// and leaves the folder and what is in it alone, also when asked to save.
TEST(PlayerPrefsTest, SettingsPathThatIsAFolderIsLeftAloneAndTheStoreStartsEmpty) {
    engine::testing::Harness h;
    std::filesystem::create_directories(PlayerPrefs::FilePath());
    std::ofstream(PlayerPrefs::FilePath() + "/keep.txt") << "mine";
    EXPECT_EQ(PlayerPrefs::GetInt("audio", 1), 1);
    EXPECT_TRUE(h.HasLog("is not a file; starting with empty settings"));
    PlayerPrefs::SetInt("audio", 0);
    PlayerPrefs::Save();
    EXPECT_EQ(PlayerPrefs::GetInt("audio", 1), 0);
    EXPECT_TRUE(std::filesystem::is_directory(PlayerPrefs::FilePath()));
    EXPECT_EQ(Slurp(PlayerPrefs::FilePath() + "/keep.txt"), "mine");
    std::string none;
    EXPECT_FALSE(engine::ReadFileBytes(PlayerPrefs::FilePath(), none));
}

}  // namespace
