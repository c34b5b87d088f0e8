// The project's content with a small stage scene of its own, "PhotoStage": a
// green cup before a blue sky, and a canvas (tagged "Canvas") whose red cover
// fills the screen, so a photo shows whether the UI was hidden. The capture zone
// "Zone" (tagged "CameraZone") marks 1 x 2 units around the centre.
#pragma once

#include "icepop_paths.h"
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/game/TempContent.h"

namespace gametest {

inline TempContent& PhotoStageContent() {
    static TempContent* c = [] {
        namespace fs = std::filesystem;
        auto* t = new TempContent();
        fs::copy(ICEPOP_CONTENT_DIR, t->root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        t->Write("Resources/Stage/cup.pic.json", R"({"size": [200, 200], "color": "#00FF00"})");
        t->Write("Resources/Stage/wide.pic.json", R"({"size": [200, 100], "color": "#FFFF00"})");
        t->Write("scenes/PhotoStage.scene.json", R"({"objects": [
          {"name": "Main Camera", "tag": "MainCamera", "pos": [0, 0, -10],
           "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 5.68,
                           "backgroundColor": [0, 0, 1, 1]}]},
          {"name": "Cup", "components": [{"type": "SpriteRenderer", "sprite": {"asset": "Stage/cup"}}]},
          {"name": "Zone", "tag": "CameraZone",
           "children": [{"name": "TL", "pos": [-0.5, 1, 0]}, {"name": "BR", "pos": [0.5, -1, 0]}]},
          {"name": "Canvas", "tag": "Canvas", "layer": "UI",
           "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [768, 1136]},
           "components": [
             {"type": "Canvas", "renderMode": "ScreenSpaceCamera",
              "worldCamera": {"ref": "/Main Camera", "component": "Camera"}, "planeDistance": 100},
             {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [768, 1136],
              "matchWidthOrHeight": 0.5},
             {"type": "GraphicRaycaster"}],
           "children": [{"name": "Cover", "layer": "UI",
                         "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                         "components": [{"type": "Image", "color": [1, 0, 0, 1]}]}]},
          {"name": "EventSystem", "components": [{"type": "EventSystem"}]}]})");
        return t;
    }();
    return *c;
}

// Loads the stage (it is not in the project's build list).
inline void LoadPhotoStage(engine::testing::Harness& h) {
    h.LoadSceneFile((PhotoStageContent().root() / "scenes/PhotoStage.scene.json").string());
}

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace gametest
