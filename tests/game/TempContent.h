// A content folder of a test's own, written by the test: project.json, scenes,
// resource templates and streaming-assets files, removed afterwards. Most
// tests keep theirs for the whole run (never destroyed): those go at exit.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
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
        Live()[root_.string()] = ::getpid();
    }
    ~TempContent() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
        Live().erase(root_.string());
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
    // The folders not removed yet, with the process that made them: a forked
    // child leaves its parent's alone when it exits.
    static std::map<std::string, pid_t>& Live() {
        static auto* live = [] {
            auto* m = new std::map<std::string, pid_t>();
            std::atexit([] {
                std::error_code ec;
                for (const auto& [root, pid] : Live())
                    if (pid == ::getpid()) std::filesystem::remove_all(root, ec);
            });
            return m;
        }();
        return *live;
    }

    std::filesystem::path root_;
};

}  // namespace gametest
