// The real game started on a damaged install: a broken overlay template, a
// settings file that is a folder, a page whose scene file is cut short. The
// game still opens a page a child can use, and the damage is reported, never
// spread.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/Resources.h"
#include "engine/testing/Harness.h"
#include "engine/platform/PlatformOverlay.h"
#include "game/flow/Loading.h"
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
    // Keeps the first half of a file, as a copy stopped halfway leaves it.
    void CutToHalf(const std::string& relative) const {
        const auto size = fs::file_size(root_ / relative);
        fs::resize_file(root_ / relative, size / 2);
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

// Runs until `scene` is live again, closing the adverts the way there shows.
bool BackOnPage(Harness& h, const std::string& scene, float maxSeconds = 40) {
    return h.RunUntil(
        [&] {
            if (engine::platform::PlatformOverlay::Get().fullScreenShowing()) play::CloseAdvertIfShown(h);
            return play::ActiveScene() == scene && !game::Loading::current();
        },
        maxSeconds);
}

int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// A level whose scene file is cut to half: its icon on the map takes the child
// back to the map, with the failure logged once, and another level still opens.
class BrokenLevelTest : public ::testing::TestWithParam<int> {};

TEST_P(BrokenLevelTest, LevelThatCannotBeReadLeadsBackToTheMap) {
    const int level = GetParam();
    const std::string scene = "Level" + std::to_string(level);
    ContentCopy content;
    content.CutToHalf("scenes/" + scene + ".scene.json");
    Harness h(content.Options());
    ASSERT_TRUE(play::LaunchToHome(h)) << play::ActiveScene() << "\n" << play::Errors(h);
    ASSERT_TRUE(play::HomeToMap(h)) << play::ActiveScene() << "\n" << play::Errors(h);

    const std::string icon = "MapView/Cotainer/content/Levels/" + std::to_string(level);
    ASSERT_TRUE(play::WaitUntilTappable(h, icon, 15)) << play::WhyNotTappable(h, icon);
    ASSERT_EQ(play::TapDrawn(h, icon), "");
    ASSERT_TRUE(h.RunUntil([] { return play::ActiveScene() == "LoadingPage"; }, 10));
    ASSERT_TRUE(BackOnPage(h, "MapPage")) << "stuck on " << play::ActiveScene() << "\n" << play::Errors(h);

    const std::string errors = play::Errors(h);
    EXPECT_EQ(Lines(errors), 1) << errors;
    EXPECT_NE(errors.find("Scene '" + scene + "' could not be read: Malformed JSON"), std::string::npos) << errors;
    EXPECT_TRUE(h.HasLog("Loading: '" + scene + "' could not be opened; going back to 'MapPage'"));

    // The map works as before: another level opens from it.
    const int other = level % 6 + 1;
    ASSERT_TRUE(play::MapToLevel(h, other)) << play::ActiveScene() << "\n" << play::Errors(h);
    EXPECT_EQ(play::ActiveScene(), "Level" + std::to_string(other));
    EXPECT_EQ(Lines(play::Errors(h)), 1) << play::Errors(h);
}

INSTANTIATE_TEST_SUITE_P(AllLevels, BrokenLevelTest, ::testing::Range(1, 7),
                         [](const ::testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });

// A map that cannot be read: Play leads back to the home page, which still works.
TEST(BrokenPageTest, MapThatCannotBeReadLeadsBackToTheHomePage) {
    ContentCopy content;
    content.CutToHalf("scenes/MapPage.scene.json");
    Harness h(content.Options());
    ASSERT_TRUE(play::LaunchToHome(h)) << play::ActiveScene() << "\n" << play::Errors(h);
    ASSERT_EQ(play::TapDrawn(h, "Canvas/btnPlay"), "");
    ASSERT_TRUE(h.RunUntil([] { return play::ActiveScene() == "LoadingPage"; }, 10));
    ASSERT_TRUE(BackOnPage(h, "HomePage")) << "stuck on " << play::ActiveScene() << "\n" << play::Errors(h);
    EXPECT_TRUE(play::WaitUntilTappable(h, "Canvas/btnPlay", 15)) << play::WhyNotTappable(h, "Canvas/btnPlay");
    const std::string errors = play::Errors(h);
    EXPECT_EQ(Lines(errors), 1) << errors;
    EXPECT_NE(errors.find("Scene 'MapPage' could not be read"), std::string::npos) << errors;
}

// A home page that cannot be read: the launch, which has no page to go back to,
// opens the map instead; the map's home button later leads back to the map.
TEST(BrokenPageTest, HomePageThatCannotBeReadOpensTheMapInstead) {
    ContentCopy content;
    content.CutToHalf("scenes/HomePage.scene.json");
    Harness h(content.Options());
    play::Launch(h);
    ASSERT_TRUE(BackOnPage(h, "MapPage")) << "stuck on " << play::ActiveScene() << "\n" << play::Errors(h);
    EXPECT_TRUE(h.HasLog("Loading: 'HomePage' could not be opened; going back to 'MapPage'"));
    ASSERT_TRUE(play::WaitUntilTappable(h, "Canvas/MapUI/btnHome", 15)) << play::WhyNotTappable(h, "Canvas/MapUI/btnHome");
    ASSERT_EQ(play::TapDrawn(h, "Canvas/MapUI/btnHome"), "");
    ASSERT_TRUE(h.RunUntil([] { return play::ActiveScene() == "LoadingPage"; }, 10));
    ASSERT_TRUE(BackOnPage(h, "MapPage")) << "stuck on " << play::ActiveScene() << "\n" << play::Errors(h);
    ASSERT_TRUE(play::MapToLevel(h, 1)) << play::ActiveScene() << "\n" << play::Errors(h);
    const std::string errors = play::Errors(h);
    EXPECT_EQ(Lines(errors), 2) << errors;  // one a failed load
}

}  // namespace
