// The real game started on a damaged install: a broken overlay template, a
// settings file that is a folder. The home page still opens, and the damage is
// reported, never spread.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/io/PlayerPrefs.h"
#include "engine/io/Resources.h"
#include "engine/testing/Harness.h"
#include "tests/play/PlayHelpers.h"

namespace fs = std::filesystem;
using engine::testing::Harness;

namespace {

// A copy of the project's content that a test may damage; removed afterwards.
class ContentCopy {
public:
    ContentCopy() {
        static int n = 0;
        root_ = fs::temp_directory_path() / ("icepop-damaged-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
        Harness probe;  // the project's content folder, as the engine finds it
        fs::copy(engine::Resources::ContentRoot(), root_, fs::copy_options::recursive);
    }
    ~ContentCopy() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    void Write(const std::string& relative, const std::string& text) const {
        std::ofstream(root_ / relative, std::ios::binary | std::ios::trunc) << text;
    }
    engine::testing::HarnessOptions Options() const {
        engine::testing::HarnessOptions o = play::GameOptions();
        o.contentRoot = root_.string();
        return o;
    }

private:
    fs::path root_;
};

TEST(DamagedInstallTest, BrokenLoadingTemplateStillOpensTheHomePage) {
    ContentCopy content;
    content.Write("Resources/Loading.template.json", R"({"objects": [{"name": "Loading"}]})");
    Harness h(content.Options());
    play::Launch(h);
    ASSERT_TRUE(play::WaitForPage(h, "HomePage", 5)) << play::ActiveScene() << "\n" << play::Errors(h);
    EXPECT_TRUE(h.HasLog("opening the home page without the loading overlay"));
    EXPECT_TRUE(play::WaitUntilTappable(h, "Canvas/btnPlay", 15)) << play::WhyNotTappable(h, "Canvas/btnPlay");
    EXPECT_EQ(play::Errors(h), "Loading: the template \"Loading\" has no Loading component\n");
}

TEST(DamagedInstallTest, SettingsFileThatIsAFolderIsLeftAloneAndTheGameStarts) {
    Harness h(play::GameOptions());
    fs::create_directories(engine::PlayerPrefs::FilePath());
    std::ofstream(engine::PlayerPrefs::FilePath() + "/notes.txt") << "keep me";
    ASSERT_TRUE(play::LaunchToHome(h)) << play::ActiveScene() << "\n" << play::Errors(h);
    EXPECT_EQ(play::UnusedAssetReleases(h), 1);
    EXPECT_TRUE(fs::is_regular_file(engine::PlayerPrefs::FilePath() + "/notes.txt"));
    std::string errors = play::Errors(h);
    EXPECT_NE(errors.find("is not a file; starting with empty settings"), std::string::npos) << errors;
}

}  // namespace
