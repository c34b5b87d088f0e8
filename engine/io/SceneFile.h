// Reading scene and template files: trees of objects with transforms, components
// and their fields, references by path and assets by resource path.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Reflection.h"

namespace engine {

class GameObject;
class Scene;
class Transform;

struct SceneFileReport {
    std::vector<std::string> problems;  // unknown types, unresolved references, missing assets
};

// Builds the objects of a file's "objects" array. With a scene, they go into it
// and wake (Awake/OnEnable in hierarchy order); without, they are template
// assets that never wake. Problems are logged and, when given, reported.
std::vector<GameObject*> BuildObjects(const Json& file, Scene* scene, Transform* parent,
                                      const std::string& fileLabel, SceneFileReport* report = nullptr);
// Parses a JSON file; returns null JSON on errors, which are logged, or, when
// `error` is given, put there instead for the caller to report.
Json ReadJsonFile(const std::string& path, std::string* error = nullptr);

}  // namespace engine
