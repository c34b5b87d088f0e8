/*
 * Exercises the settings store against real files: saving, reading back, cleaning up after cut-off
 * saves, and setting damaged files aside. The store reads its file on first use, so tests that
 * plant files do so after creating the engine but before the first Get. Changes stay in memory
 * until Save or engine shutdown writes them.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/io/PlayerPrefs.h"
#include "engine/io/Resources.h"
#include "engine/testing/Harness.h"

using engine::PlayerPrefs;
namespace fs = std::filesystem;

namespace {

// The read result is dropped, so a failed read shows up only as content that does not match.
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
    // The key exists as an int, so asking for a float gives the default -1 and not 3.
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
    // mkdtemp rewrites the XXXXXX in place, so it needs a writable buffer that ends in a zero
    // byte.
    std::vector<char> buf(dir.begin(), dir.end());
    buf.push_back(0);
    dir = ::mkdtemp(buf.data());
    engine::EngineConfig cfg;
    cfg.dataDir = dir;
    cfg.quietLog = true;
    {
        // The inner scope ends this engine before the next one opens the same folder, so the value
        // can only arrive through the file.
        engine::Engine e(cfg);
        PlayerPrefs::SetInt("CurrentLv", 4);  // no Save: written at shutdown
    }
    {
        engine::Engine e(cfg);
        EXPECT_EQ(PlayerPrefs::GetInt("CurrentLv", 0), 4);
    }
    std::filesystem::remove_all(dir);
}

// The pid of a process that has ended.
pid_t EndedPid() {
    pid_t child = ::fork();
    // _exit skips exit handlers and stream flushing, which the child would otherwise run on its
    // copy of the test process.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    // The child has been waited for by now, so its pid does not linger as a zombie that still
    // counts as existing.
    return child;
}

// A temporary file is named after the settings file plus ".tmp-" and a pid. Those of ended
// processes and of our own pid are removed; one whose process is running stays.
TEST(PlayerPrefsTest, SavesCutOffByAKillLeaveNoTemporaryFilesAtTheNextStart) {
    engine::testing::Harness h;
    const std::string path = PlayerPrefs::FilePath();
    const std::string dead = path + ".tmp-" + std::to_string(EndedPid());
    const std::string ownPid = path + ".tmp-" + std::to_string(::getpid());  // an earlier process with our pid
    const std::string running = path + ".tmp-" + std::to_string(::getppid());  // another instance saving now
    // Near misses that must survive: a letter after the pid, a zero before it, no pid, another
    // suffix, another file's temporary and an unrelated file.
    const std::vector<std::string> others = {
        path + ".tmp-" + std::to_string(EndedPid()) + "x", path + ".tmp-0" + std::to_string(EndedPid()),
        path + ".tmp-", path + ".corrupt", h.dataDir() + "/photo.png.tmp-" + std::to_string(EndedPid()),
        h.dataDir() + "/notes.txt"};
    std::ofstream(path) << "{\"int\": {\"audio\": 0}}";
    for (const std::string& f : std::vector<std::string>{dead, ownPid, running}) std::ofstream(f) << "{\"int\": {";
    for (const std::string& f : others) std::ofstream(f) << "keep";
    // The name fits a leftover exactly, but it is a folder and must be kept.
    const std::string deadFolder = path + ".tmp-" + std::to_string(EndedPid());
    fs::create_directories(deadFolder);

    // This first read loads the store and does the cleaning, so the planted files must exist
    // before it.
    EXPECT_EQ(PlayerPrefs::GetInt("audio", 1), 0);  // the last whole save
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_FALSE(fs::exists(ownPid));
    EXPECT_TRUE(h.HasLog("Settings: removed " + dead + " left by an unfinished save"));
    EXPECT_TRUE(fs::exists(running));
    for (const std::string& f : others) EXPECT_EQ(Slurp(f), "keep") << f;
    EXPECT_TRUE(fs::is_directory(deadFolder));
}

TEST(PlayerPrefsTest, CorruptFileIsSetAsideAndStoreStartsEmpty) {
    engine::testing::Harness h;
    std::string path = PlayerPrefs::FilePath();
    {
        // The scope closes the stream, so the bytes are on disk before the store reads them.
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
    // The new value holds in memory although the folder keeps it from being written.
    EXPECT_EQ(PlayerPrefs::GetInt("audio", 1), 0);
    EXPECT_TRUE(std::filesystem::is_directory(PlayerPrefs::FilePath()));
    EXPECT_EQ(Slurp(PlayerPrefs::FilePath() + "/keep.txt"), "mine");
    std::string none;
    EXPECT_FALSE(engine::ReadFileBytes(PlayerPrefs::FilePath(), none));
}

}  // namespace
