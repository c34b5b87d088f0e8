// Loads every scene and object template of a content folder without running
// them, and lists unknown component types, unresolved references and missing
// resources. It also reads what a child reads: every placeholder picture's label
// must be a word (no internal name such as "LID5" or "ST"), drawn whole, at a
// contrast of at least 4.5:1 on its fill, and no label or text may be drawn
// mirrored or upside down by the transform it has at rest. Exits 1 when anything
// is wrong, 0 otherwise.
//
//   scene_check [CONTENT_DIR]      (default: the project's content/)
#include "icepop_paths.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <regex>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/SceneFile.h"
#include "engine/render/Placeholder.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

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

// A label that is an internal name: letters run into digits ("LID5", "box 3"),
// a word cut short with an underscore, or a lone abbreviation of one or two letters.
bool IsInternalName(const std::string& label) {
    static const std::regex numbered(R"([A-Za-z]+ ?[0-9]+)"), cut(R"([A-Za-z]+_)"), shortWord(R"([A-Za-z]{1,2})");
    static const std::vector<std::string> words{"ok", "no", "go", "on", "hi", "me", "up", "in", "to", "it", "is"};
    std::smatch m;
    std::string lower = label;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (std::regex_search(label, m, numbered) || std::regex_search(label, m, cut)) return true;
    return std::regex_match(label, shortWord) && std::find(words.begin(), words.end(), lower) == words.end();
}

// The problems of one picture's label, as drawn.
std::vector<std::string> LabelProblems(const engine::PlaceholderLabel& l) {
    std::vector<std::string> out;
    if (IsInternalName(l.text)) out.push_back("label \"" + l.text + "\" is an internal name, not a word");
    if (!l.whole) out.push_back("label \"" + l.text + "\" does not fit its picture whole");
    if (l.behind.a > 0) {
        const float ratio = engine::ContrastRatio(l.textColor, l.behind);
        if (ratio < 4.5f) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.2f", ratio);
            out.push_back("label \"" + l.text + "\" has a contrast of " + buf + ":1 on its fill (4.5:1 at least)");
        }
    }
    return out;
}

// How a transform (with a sprite's own flips) turns what it draws: mirrored,
// upside down (turned more than 135 degrees), or readable (empty).
std::string Turned(const engine::Transform* t, bool flipX, bool flipY) {
    const engine::Matrix4x4& m = t->localToWorldMatrix();
    const float fx = flipX ? -1.0f : 1.0f, fy = flipY ? -1.0f : 1.0f;
    const float a = m.at(0, 0) * fx, b = m.at(0, 1) * fy, c = m.at(1, 0) * fx, d = m.at(1, 1) * fy;
    if (a * d - b * c < 0) return "mirrored";
    // The text's up direction on the screen.
    const float angle = std::atan2(-b, d) * 180.0f / 3.14159265f;
    if (std::fabs(angle) > 135.0f) return "upside down";
    return {};
}

std::string PathOf(const engine::Transform* t) {
    std::string path;
    for (; t; t = t->parent()) path = "/" + t->gameObject()->name() + path;
    return path;
}

// Labels and texts the objects draw turned by their transform at rest.
std::vector<std::string> TurnedLabels(const std::vector<engine::GameObject*>& roots) {
    std::vector<std::string> out;
    for (engine::GameObject* root : roots) {
        if (!root) continue;
        auto report = [&](const engine::Transform* t, const std::string& what, const std::string& turned) {
            if (!turned.empty()) out.push_back(PathOf(t) + ": " + what + " is drawn " + turned + " at rest");
        };
        auto labelOf = [](engine::Sprite* s) -> std::optional<engine::PlaceholderLabel> {
            if (!s || !s->texture()) return std::nullopt;
            return engine::FindPlaceholderLabel(s->texture());
        };
        for (auto* r : root->GetComponentsInChildren<engine::SpriteRenderer>(true))
            if (auto l = labelOf(r->sprite()))
                report(r->transform(), "label \"" + l->text + "\"", Turned(r->transform(), r->flipX(), r->flipY()));
        for (auto* i : root->GetComponentsInChildren<engine::Image>(true))
            if (auto l = labelOf(i->sprite()))
                report(i->transform(), "label \"" + l->text + "\"", Turned(i->transform(), false, false));
        for (auto* x : root->GetComponentsInChildren<engine::Text>(true))
            if (!x->text().empty())
                report(x->transform(), "text \"" + x->text() + "\"", Turned(x->transform(), false, false));
    }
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
        std::vector<engine::GameObject*> roots = engine::BuildObjects(json, nullptr, nullptr, label);
        for (const std::string& p : logged) std::printf("%s\n", p.c_str());
        problems += static_cast<int>(logged.size());
        for (const std::string& p : TurnedLabels(roots)) {
            std::printf("%s: %s\n", label.c_str(), p.c_str());
            ++problems;
        }
    }

    // Every placeholder picture's label, as it is drawn (a real picture of the same name wins: no label).
    const fs::path resources = fs::path(content) / "Resources";
    std::vector<fs::path> pictures = FilesEndingWith(resources, ".pic.json");
    for (const fs::path& file : pictures) {
        const std::string name = file.string().substr(0, file.string().size() - std::string(".pic.json").size());
        std::error_code ec;
        if (fs::exists(name + ".png", ec) || fs::exists(name + ".jpg", ec) || fs::exists(name + ".jpeg", ec)) continue;
        const std::string label = fs::relative(file, content).string();
        engine::Json json = engine::ReadJsonFile(file.string());
        if (json.is_null()) continue;  // reported by the scenes that use it
        engine::Texture2D* tex = engine::DrawPlaceholder(engine::ReadPictureInfo(json, label), label);
        if (auto l = engine::FindPlaceholderLabel(tex))
            for (const std::string& p : LabelProblems(*l)) {
                std::printf("%s: %s\n", label.c_str(), p.c_str());
                ++problems;
            }
        engine::Object::DestroyImmediate(tex);
    }
    std::printf("scene_check: %zu files, %zu pictures, %d problem%s\n", files.size(), pictures.size(), problems,
                problems == 1 ? "" : "s");
    std::error_code ec;
    fs::remove_all(tmp, ec);
    return problems ? 1 : 0;
}
