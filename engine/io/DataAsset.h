// Authored data assets: an Object type that describes its fields, read from a JSON
// resource file. Loading the same path again gives the same, mutable instance for
// the engine's life (it is kept out of unloading).
//
//   class ScribbleCheckData : public engine::Object { ... static void Describe(TypeInfo<...>&); };
//   static engine::DataAssetRegistrar<ScribbleCheckData> reg(".asset.json");
#pragma once

#include "engine/core/Debug.h"
#include "engine/core/Reflection.h"
#include "engine/io/Resources.h"
#include "engine/io/SceneFile.h"

namespace engine {

class FileReadContext : public ReadContext {
public:
    GameObject* ResolvePath(GameObject*, const std::string&) override { return nullptr; }
    Object* LoadAsset(std::type_index type, const std::string& path, const std::string& sub) override {
        return Resources::Load(path, type, sub);
    }
};

template <class T>
struct DataAssetRegistrar {
    explicit DataAssetRegistrar(const std::string& extension) {
        Resources::RegisterLoader(typeid(T), {extension}, [](const std::string& file, const std::string& path, const std::string&) -> Object* {
            if (file.empty()) return nullptr;
            Json j = ReadJsonFile(file);
            if (!j.is_object()) return nullptr;
            T* asset = new T();
            FileReadContext ctx;
            for (auto& f : StructDesc<T>().fields)
                if (auto it = j.find(f.name); it != j.end()) f.read(asset, *it, ctx);
            for (auto& d : ctx.deferred) d();
            for (auto& w : ctx.warnings) Debug::LogWarning(path + ": " + w);
            asset->name(path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1));
            asset->dontUnload = true;
            return asset;
        });
    }
};

}  // namespace engine
