// Resources by path from content/Resources, looked up without regard to case;
// the caller's type picks the file (a picture for a sprite, a sound for a clip).
// Loaded assets are cached per engine and shared.
#pragma once

#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;

// Text, CSV, XML and raw bytes from a resource file.
class TextAsset : public Object {
public:
    std::string text;
    const std::string& bytes() const { return text; }
};

class Resources {
public:
    template <class T>
    static T* Load(const std::string& path) { return dynamic_cast<T*>(Load(path, typeid(T))); }
    // `sub` names one element of a sheet (a sprite of a sprite sheet).
    static Object* Load(const std::string& path, std::type_index type, const std::string& sub = {});
    // Every element of a sheet (e.g. all sprites of a picture); one element for a plain file.
    template <class T>
    static std::vector<T*> LoadAll(const std::string& path) {
        std::vector<T*> out;
        for (Object* o : LoadAll(path, typeid(T)))
            if (auto* t = dynamic_cast<T*>(o)) out.push_back(t);
        return out;
    }
    static std::vector<Object*> LoadAll(const std::string& path, std::type_index type);
    // Frees one loaded asset; the next Load reads it again.
    static void UnloadAsset(Object* asset);
    // Frees loaded assets that no live component field refers to (and that are not
    // marked dontUnload).
    static void UnloadUnusedAssets();
    static bool IsResourceOwned(const Object* asset);

    // The file behind a resource path for these extensions ("" when none).
    static std::string FindFile(const std::string& path, const std::vector<std::string>& extensions);
    static std::string ContentRoot();
    static std::string ResourcesRoot();
    static std::string StreamingAssetsPath();
    // Every resource path (without extension) that has one of these extensions.
    static std::vector<std::string> ListPaths(const std::vector<std::string>& extensions);

    // Loaders, registered once per asset type by the module that owns the type.
    // `file` is the resolved file path ("" when none exists: the loader may still
    // make an asset, or return null). Loaders for the same type are tried in order.
    using Loader = std::function<Object*(const std::string& file, const std::string& path, const std::string& sub)>;
    using AllLoader = std::function<std::vector<Object*>(const std::string& file, const std::string& path)>;
    static void RegisterLoader(std::type_index type, std::vector<std::string> extensions, Loader loader,
                               AllLoader all = nullptr);
    static const std::vector<std::string>* ExtensionsFor(std::type_index type);
};

// Registers a loader from a static initialiser.
struct ResourceLoaderRegistrar {
    ResourceLoaderRegistrar(std::type_index type, std::vector<std::string> exts, Resources::Loader loader,
                            Resources::AllLoader all = nullptr) {
        Resources::RegisterLoader(type, std::move(exts), std::move(loader), std::move(all));
    }
};

// Reads a whole file; false when it cannot be read.
bool ReadFileBytes(const std::string& path, std::string& out);
// Writes through a temporary file, flush and rename, so a crash never leaves half a file.
// The temporary file is "<path>.tmp-<pid>" of the writing process.
bool WriteFileAtomic(const std::string& path, const std::string& data);
// Removes the temporary files that writes of `path` left behind when their process
// was killed mid-write: "<path>.tmp-<pid>" files whose process no longer runs.
// A running process's file (another instance saving right now) and every other
// file are left alone. Returns the paths removed.
std::vector<std::string> RemoveStaleTempFiles(const std::string& path);

}  // namespace engine
