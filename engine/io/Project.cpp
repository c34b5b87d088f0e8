/*
 * Loads the project settings from project.json and answers layer and sorting-layer lookups from
 * them. Get fills the settings on first use and Reload fills the same object again, so a reference
 * from Get sees the new values, while pointers to its list elements do not survive.
 */
#include "engine/io/Project.h"

#include "engine/core/Debug.h"
#include "engine/core/PerEngine.h"
#include "engine/io/Resources.h"
#include "engine/io/SceneFile.h"

namespace engine {

namespace {
struct ProjectState {
    bool loaded = false;
    ProjectSettings s;
};

// Starts from fresh defaults, so a reload drops names that the file no longer holds.
void Fill(ProjectSettings& s) {
    s = ProjectSettings();
    s.layerNames[0] = "Default";
    s.layerNames[1] = "TransparentFX";
    s.layerNames[2] = "Ignore Raycast";
    s.layerNames[4] = "Water";
    s.layerNames[5] = "UI";
    std::string path = Resources::ContentRoot() + "/project.json";
    std::string text;
    // The text itself is not used; this read only tells a missing file apart from one that does
    // not parse to an object.
    if (!ReadFileBytes(path, text)) {
        Debug::LogWarning("No project file at " + path + "; using defaults");
        return;
    }
    Json j = ReadJsonFile(path);
    if (!j.is_object()) return;
    if (j.contains("layers")) {
        const Json& l = j["layers"];
        if (l.is_array()) {
            // The position is the layer number, and empty entries keep the built-in name: ["", "",
            // "", "Player"] names layer 3 and leaves 0 to 2 alone.
            for (size_t i = 0; i < l.size() && i < 32; ++i)
                if (l[i].is_string() && !l[i].get<std::string>().empty()) s.layerNames[i] = l[i].get<std::string>();
        } else if (l.is_object()) {
            for (auto& [k, v] : l.items()) {
                // Here the key is the layer number, as in {"8": "Enemy"}. Unlike in the array
                // form, an empty string clears a built-in name.
                int idx = std::atoi(k.c_str());
                if (idx >= 0 && idx < 32 && v.is_string()) s.layerNames[idx] = v.get<std::string>();
            }
        }
    }
    if (j.contains("sortingLayers") && j["sortingLayers"].is_array()) {
        s.sortingLayers.clear();
        for (auto& v : j["sortingLayers"])
            if (v.is_string()) s.sortingLayers.push_back(v.get<std::string>());
        if (s.sortingLayers.empty()) s.sortingLayers.push_back("Default");
    }
    if (j.contains("tags") && j["tags"].is_array())
        for (auto& v : j["tags"])
            if (v.is_string()) s.tags.push_back(v.get<std::string>());
    if (j.contains("scenes") && j["scenes"].is_array())
        for (auto& v : j["scenes"])
            if (v.is_string()) s.scenes.push_back(v.get<std::string>());
}
}  // namespace

const ProjectSettings& ProjectSettings::Get() {
    ProjectState& st = PerEngine<ProjectState>();
    if (!st.loaded) {
        st.loaded = true;
        Fill(st.s);
    }
    return st.s;
}

void ProjectSettings::Reload() {
    ProjectState& st = PerEngine<ProjectState>();
    st.loaded = true;
    Fill(st.s);
}

int LayerMask::NameToLayer(const std::string& name) {
    const ProjectSettings& p = ProjectSettings::Get();
    // Unnamed layers are skipped, so an empty name gives -1 instead of the first free slot.
    for (int i = 0; i < 32; ++i)
        if (!p.layerNames[i].empty() && p.layerNames[i] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= 32) return {};
    return ProjectSettings::Get().layerNames[layer];
}

int SortingLayer::GetLayerValueFromName(const std::string& name) {
    const ProjectSettings& p = ProjectSettings::Get();
    // "Default" sits where the project lists it; unknown names sort with it.
    int def = 0;
    // With Background, Default, Front listed, "Front" gives 2 and an unknown name gives 1. If
    // Default is not listed, unknown names give 0.
    for (size_t i = 0; i < p.sortingLayers.size(); ++i) {
        if (p.sortingLayers[i] == name) return static_cast<int>(i);
        if (p.sortingLayers[i] == "Default") def = static_cast<int>(i);
    }
    return def;
}

}  // namespace engine
