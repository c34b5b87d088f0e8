// content/project.json: layers, sorting layers, tags and the build list of scenes.
#pragma once

#include <string>
#include <vector>

namespace engine {

struct ProjectSettings {
    std::string layerNames[32];
    std::vector<std::string> sortingLayers{"Default"};
    std::vector<std::string> tags;
    std::vector<std::string> scenes;  // build list: index 0 is the launch scene
    static const ProjectSettings& Get();
    static void Reload();
};

class LayerMask {
public:
    static int NameToLayer(const std::string& name);  // -1 when unknown
    static std::string LayerToName(int layer);
    template <class... Names>
    static int GetMask(const Names&... names) {
        int m = 0;
        ((m |= MaskOf(std::string(names))), ...);
        return m;
    }
    static int MaskOf(const std::string& name) {
        int l = NameToLayer(name);
        return l < 0 ? 0 : (1 << l);
    }
};

class SortingLayer {
public:
    // Position of the sorting layer in the project's order (0 for unknown names).
    static int GetLayerValueFromName(const std::string& name);
    static int NameToID(const std::string& name) { return GetLayerValueFromName(name); }
};

}  // namespace engine
