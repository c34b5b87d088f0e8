// One quiet headless engine for a fuzz target's whole run, over an empty content
// folder and a temporary data folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"

namespace fuzz {

inline engine::Engine& QuietEngine() {
    static std::unique_ptr<engine::Engine> e = [] {
        namespace fs = std::filesystem;
        std::string base = (fs::temp_directory_path() / "icepop-fuzz-XXXXXX").string();
        if (!::mkdtemp(base.data())) std::abort();
        fs::create_directories(fs::path(base) / "content" / "Resources");
        fs::create_directories(fs::path(base) / "content" / "scenes");
        fs::create_directories(fs::path(base) / "data");
        engine::EngineConfig cfg;
        cfg.headless = true;
        cfg.quietLog = true;
        cfg.contentRoot = base + "/content";
        cfg.dataDir = base + "/data";
        return std::make_unique<engine::Engine>(cfg);
    }();
    return *e;
}

inline std::string Text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzz
