// Sharing, the album save with its result messages, and the permission facade.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/platform/HostWire.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/SimulatedAndroidHost.h"
#include "engine/testing/Harness.h"
#include "game/bridge/HostFacades.h"
#include "game/bridge/PluginManager.h"
#include "game/bridge/ShareControllerScript.h"

namespace fs = std::filesystem;
using engine::testing::Harness;
using namespace game;

namespace {

// Reads in binary so that no newline translation alters the bytes being compared. A file that
// cannot be opened gives an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ShareControllerScriptTest : public ::testing::Test {
protected:
    // The harness member already exists when this runs. Both result events feed one list, which
    // shows what was reported, how often and in which order.
    void SetUp() override {
        pm = PluginManager::Instance();
        pm->OnImageSaveSuccessed.AddListener([this] { results.push_back("saved"); });
        pm->OnImageSaveFailed.AddListener([this] { results.push_back("failed"); });
    }
    std::string Album() { return h.host().sdCardPath() + "/IcePop"; }
    // Counts directory entries, subfolders included. The error_code overload turns a missing or
    // unreadable folder into 0 instead of an exception.
    size_t FilesIn(const std::string& dir) const {
        std::error_code ec;
        size_t n = 0;
        for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); ++it) ++n;
        return n;
    }
    Harness h;
    PluginManager* pm = nullptr;
    std::vector<std::string> results;
};

TEST_F(ShareControllerScriptTest, SavingWritesTheBytesUnderATimeNameAndReportsSuccess) {
    // The explicit length of 20 keeps the bytes after the embedded zero: 4 marker bytes, 9 of
    // text, the zero and 6 more. Built from the pointer alone, the string would end after 13
    // bytes.
    const std::string jpeg("\xFF\xD8\xFF\xE0 picture \0 bytes", 20);
    auto path = pm->sharePlugin()->SaveImage("IcePop", jpeg, 3);
    ASSERT_TRUE(path.has_value());
    EXPECT_TRUE(std::regex_match(*path, std::regex(".*/IcePop/[0-9]{14}\\.jpg")));  // JPEG bytes, JPEG name
    EXPECT_EQ(fs::path(*path).parent_path(), fs::path(Album()));
    EXPECT_EQ(ReadAll(*path), jpeg);
    EXPECT_EQ(FilesIn(Album()), 1u);  // nothing half-written beside it
    ASSERT_EQ(h.host().indexedFiles().size(), 1u);
    EXPECT_EQ(h.host().indexedFiles()[0], *path);
    EXPECT_EQ(results, std::vector<std::string>{"saved"});
}

TEST_F(ShareControllerScriptTest, TwoSavesWithinOneSecondKeepBothPictures) {
    // Two saves can straddle a second boundary, so up to three attempts are made and the first
    // pair within one second decides the test.
    for (int attempt = 0; attempt < 3; ++attempt) {
        auto a = pm->sharePlugin()->SaveImage("IcePop", "first", 5);
        auto b = pm->sharePlugin()->SaveImage("IcePop", "second", 6);
        ASSERT_TRUE(a && b);
        const std::string stamp = fs::path(*a).stem().string();
        // rfind with position 0 is a starts-with test: if a is S.jpg and b is S_1.jpg, the stem
        // S_1 begins with S and the checks run.
        if (fs::path(*b).stem().string().rfind(stamp, 0) != 0) continue;  // the clock turned a second in between
        EXPECT_EQ(fs::path(*b).filename().string(), stamp + "_1.jpg");
        EXPECT_EQ(ReadAll(*a), "first");
        EXPECT_EQ(ReadAll(*b), "second");
        return;
    }
    FAIL() << "never two saves within one second";
}

TEST_F(ShareControllerScriptTest, EveryFailureGivesNoPathAndReportsSavedFailed) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"no bytes", [] {}, ""},
        {"no storage path", [this] { h.host().Answer("getSdCardPath", engine::platform::JavaValue(std::string())); }, "x"},
        {"host error", [this] { h.host().Raise("getSdCardPath", "java.io.IOException: storage gone"); }, "x"},
        {"folder blocked by a file",
         [this] {
             // The parent folder must exist first, or the stream could not create the plain file
             // that takes the album folder's name.
             fs::create_directories(h.host().sdCardPath());
             std::ofstream(Album()) << "in the way";
         },
         "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Results, scripted host answers and the album are reset before arrange, which would
        // otherwise have its obstacle undone. remove_all also takes away a plain file of that
        // name, and with the error_code a missing one does not throw.
        results.clear();
        h.host().ClearScript();
        std::error_code ec;
        fs::remove_all(Album(), ec);
        c.arrange();
        EXPECT_FALSE(pm->sharePlugin()->SaveImage("IcePop", c.bytes, 1).has_value());
        EXPECT_EQ(results, std::vector<std::string>{"failed"});
        EXPECT_TRUE(h.host().indexedFiles().empty());
    }
    // Even the exception raised by the host ends as a failed event, not as an error counted by the
    // harness.
    EXPECT_EQ(h.ErrorCount(), 0);
}

TEST_F(ShareControllerScriptTest, WithoutAReceiverTheFileIsWrittenAndNothingReported) {
    ShareControllerScript nameless;
    auto path = nameless.SaveImage("IcePop", "bytes", 5);
    ASSERT_TRUE(path.has_value());
    EXPECT_TRUE(fs::exists(*path));

    // The test creates no object called [Nobody]: a name that leads to no listener must not turn a
    // good save into a failure.
    ShareControllerScript elsewhere;
    elsewhere.SetReceiverObjectNameForShare("[Nobody]");
    EXPECT_TRUE(elsewhere.SaveImage("IcePop", "bytes", 5).has_value());

    // The internal facade's album save never reports either.
    InternalSDKManagerScript().saveToAlbum("more", 4, "Other");
    EXPECT_EQ(FilesIn(h.host().sdCardPath() + "/Other"), 1u);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(h.ErrorCount(), 0);
}

// Builds its own harness because the platform has to be in the options before construction, and
// the fixture's member uses the defaults.
TEST(ShareControllerScriptOffPhoneTest, OffThePhonePlatformsNothingIsSavedOrSent) {
    engine::testing::HarnessOptions o;
    o.platform = "desktop";
    Harness h(o);
    PluginManager* pm = PluginManager::Instance();
    bool reported = false;
    pm->OnImageSaveFailed.AddListener([&] { reported = true; });
    EXPECT_EQ(pm->sharePlugin()->receiverObjectName(), "[PluginManager]");
    EXPECT_FALSE(pm->sharePlugin()->SaveImage("IcePop", "bytes", 5).has_value());
    pm->sharePlugin()->ShareToAll("look", "/tmp/x.png");
    pm->RequestPermission();
    // Two steps give a callback posted for a later frame time to arrive before the checks for
    // silence.
    h.Step(2);
    EXPECT_FALSE(reported);
    EXPECT_FALSE(fs::exists(h.dataDir() + "/sdcard/IcePop"));
    EXPECT_TRUE(h.hostCalls().empty());
}

TEST_F(ShareControllerScriptTest, ASharedPictureReportsThroughTheHostsLaterCallback) {
    std::vector<std::string> shares;
    pm->OnShareDidSuccessed.AddListener([&] { shares.push_back("ok"); });
    pm->OnShareDidFailed.AddListener([&] { shares.push_back("failed"); });
    pm->sharePlugin()->ShareToInstagram("Look what I made!", "/data/screenshot.png");
    EXPECT_TRUE(shares.empty());
    h.Step(1);
    // Changed after the first share has reported, so that one stays ok and just the second fails.
    h.host().settings().shareResult = "failed";
    pm->sharePlugin()->ShareToEmail("My ice pop", "Look!", "/data/screenshot.png");
    h.Step(1);
    EXPECT_EQ(shares, (std::vector<std::string>{"ok", "failed"}));
    std::string intents = ReadAll(h.host().intentsLogPath());
    EXPECT_NE(intents.find("share subject=\"\" message=\"Look what I made!\" file=\"/data/screenshot.png\""),
              std::string::npos);
    EXPECT_NE(intents.find("share subject=\"My ice pop\""), std::string::npos);
}

TEST(RuntimePermissionScriptTest, TheSharedInstanceKeepsItsReceiver) {
    Harness h;
    RuntimePermissionScript* p = RuntimePermissionScript::getInstance();
    EXPECT_EQ(RuntimePermissionScript::getInstance(), p);
    // The name is kept in the object and passed on to the host under the permission class, so both
    // sides are checked.
    p->setReceiverObjectName("[PluginManager]");
    EXPECT_EQ(p->receiverObjectName(), "[PluginManager]");
    EXPECT_EQ(h.host().receiverOf(engine::platform::wire::kPermissionManagerClass), "[PluginManager]");
}

}  // namespace
