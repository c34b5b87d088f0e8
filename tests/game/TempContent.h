// A content folder of a test's own, written by the test: project.json, scenes,
// resource templates and streaming-assets files, removed afterwards.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/testing/Harness.h"

namespace gametest {

class TempContent {
public:
    TempContent() {
        static int n = 0;
        root_ = std::filesystem::temp_directory_path() /
                ("icepop-content-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
        // A folder a crashed (or long-lived) earlier process left under the same
        // number must not lend this test its files.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
        std::filesystem::create_directories(root_ / "scenes");
        std::filesystem::create_directories(root_ / "Resources");
        std::filesystem::create_directories(root_ / "StreamingAssets");
        Write("project.json", R"({"layers": {"5": "UI"}, "tags": ["Canvas"], "scenes": ["Empty"]})");
        Write("scenes/Empty.scene.json", R"({"objects": []})");
    }
    ~TempContent() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;

    void Write(const std::string& relative, const std::string& bytes) const {
        std::filesystem::path p = root_ / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    const std::filesystem::path& root() const { return root_; }
    engine::testing::HarnessOptions Options() const {
        engine::testing::HarnessOptions o;
        o.contentRoot = root_.string();
        return o;
    }

private:
    std::filesystem::path root_;
};

}  // namespace gametest
