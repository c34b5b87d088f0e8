// Loads every scene and object template of a content folder without running
// them, and lists unknown component types, unresolved references and missing
// resources. Exits 1 when anything is wrong, 0 otherwise.
//
//   scene_check [CONTENT_DIR]      (default: the project's content/)
#include "icepop_paths.h"
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/io/SceneFile.h"

namespace fs = std::filesystem;

namespace {

bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::vector<fs::path> FilesEndingWith(const fs::path& root, const std::string& suffix) {
    std::vector<fs::path> out;
    std::error_code ec;
    if (!fs::exists(root, ec)) return out;
    for (auto& e : fs::recursive_directory_iterator(root, ec))
        if (e.is_regular_file() && EndsWith(e.path().filename().string(), suffix)) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::string content = argc > 1 ? argv[1] : ICEPOP_CONTENT_DIR;
    fs::path tmp = fs::temp_directory_path() / "icepop-scene-check";
    engine::EngineConfig cfg;
    cfg.headless = true;
    cfg.contentRoot = content;
    cfg.dataDir = tmp.string();
    cfg.quietLog = true;
    engine::Engine eng(cfg);

    std::vector<fs::path> files = FilesEndingWith(fs::path(content) / "scenes", ".scene.json");
    for (auto& p : FilesEndingWith(fs::path(content) / "Resources", ".template.json")) files.push_back(p);

    // Every warning or error logged while a file is read is one of its problems: the
    // file's own (unknown types, unresolved references) and those of the assets it
    // loads (pictures, particle templates, animations).
    std::vector<std::string> logged;
    eng.AddLogSink([&](engine::LogType t, const std::string& line) {
        // An asset read twice (a picture for its texture, then for its sprite) says it twice.
        if (t != engine::LogType::Log && std::find(logged.begin(), logged.end(), line) == logged.end())
            logged.push_back(line);
    });
    int problems = 0;
    for (const fs::path& file : files) {
        std::string label = fs::relative(file, content).string();
        logged.clear();
        engine::Json json = engine::ReadJsonFile(file.string());
        if (json.is_null() || !json.contains("objects")) {
            std::printf("%s: not a scene or template file\n", label.c_str());
            ++problems;
            continue;
        }
        engine::BuildObjects(json, nullptr, nullptr, label);
        for (const std::string& p : logged) std::printf("%s\n", p.c_str());
        problems += static_cast<int>(logged.size());
    }
    std::printf("scene_check: %zu files, %d problem%s\n", files.size(), problems, problems == 1 ? "" : "s");
    std::error_code ec;
    fs::remove_all(tmp, ec);
    return problems ? 1 : 0;
}
