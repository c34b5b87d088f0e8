// The streaming-assets base address, and a shared keyed cache of pictures,
// textures and sprite sheets with its own loader: at most maxLoadingCount loads
// at once, byte-reversed ".txt" copies tried before plain files, emptied at each
// scene load (except assets marked cached, which keep their pictures but are no
// longer found by key).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/time/Routine.h"

namespace engine {
class Scene;
enum class LoadSceneMode;
}  // namespace engine

namespace game {

// One frame of an XML sprite sheet ("TextureAtlas" with x, y, width, height and a
// name whose slashes become underscores), as a rectangle of the sheet's picture.
struct SheetFrame {
    std::string name;
    engine::Rect rect;
};
// Reads a sheet for a picture `textureHeight` pixels high; false when the text has no
// "TextureAtlas".
bool ReadSpriteSheet(const std::string& xml, int textureHeight, std::vector<SheetFrame>& frames);

class ResManager : public engine::Behaviour {
public:
    enum class AssetType { Sprite = 0, Texture2D = 1, Sprites = 2 };
    enum class AssetPath { StreamingAssets = 0, Resources = 1 };

    struct Asset {
        Asset() = default;
        Asset(std::string url, AssetType type, AssetPath path, bool cached)
            : url(std::move(url)), type(type), path(path), cached(cached) {}
        std::string url;
        AssetType type = AssetType::Sprite;
        AssetPath path = AssetPath::StreamingAssets;
        std::map<std::string, engine::Ref<engine::Sprite>> sprites;
        engine::Ref<engine::Sprite> sprite;
        engine::Ref<engine::Texture2D> texture;
        engine::SpriteMeshType meshType = engine::SpriteMeshType::FullRect;
        bool textureReadonly = true;
        engine::TextureWrapMode warpMode = engine::TextureWrapMode::Clamp;
        bool cached = false;

        std::string pathName() const { return path == AssetPath::Resources ? "Resources" : "StreamingAssets"; }
        std::string key() const { return pathName() + url; }
        void Dispose();
    };
    using AssetRef = std::shared_ptr<Asset>;
    // Called with the stored asset, or with null when its load failed.
    using OnLoaded = std::function<void(AssetRef)>;

    struct PathUtil {
        static const std::string& streamingAssetPath();
    };
    static const std::string& streamingAssetPath() { return PathUtil::streamingAssetPath(); }

    static ResManager* Instance();
    static bool IsInited();

    bool disposeAssetsOnSceneLoad = true;
    bool priorityLoadEncrypted = true;
    int maxLoadingCount = 5;
    bool debug = true;
    int m_CurrentCount = 0;

    void LoadAsset(AssetRef asset, OnLoaded onLoaded);
    void LoadGroup(std::vector<AssetRef> group, std::function<void(std::vector<AssetRef>&)> onLoaded,
                   std::function<void(std::vector<AssetRef>&, float)> onProgress = nullptr);
    AssetRef GetAsset(const std::string& url, AssetPath path) const;
    void DisposeAsset(const std::string& url, AssetPath path);
    void DisposeAsset(const AssetRef& asset);
    void DisposeAsset(Asset& asset);
    void DisposeAll(bool containCache);
    static std::string ReverseBytes(const std::string& bytes);

    // Whether a key is loaded, loading, or failed on its last load.
    bool IsLoaded(const std::string& key) const;
    bool IsLoading(const std::string& key) const;

    void Awake() override;
    void OnDestroy() override;
    static void Describe(engine::TypeInfo<ResManager>& t);

private:
    engine::Routine LoadRoutine(AssetRef asset, OnLoaded onLoaded);
    engine::Routine WaitRoutine(std::string key, OnLoaded onLoaded);
    engine::Routine LoadingSpritesByXML(AssetRef asset, std::string xml, OnLoaded onLoaded);
    // Fetches a streaming file: the ".txt" reversed copy or the plain file first,
    // then the other; `reversed` tells which one arrived. Empty error on success.
    struct Fetch {
        std::string bytes, error;
        bool reversed = false;
    };
    engine::Routine FetchStreaming(std::string url, std::shared_ptr<Fetch> out, std::function<void()> afterFirst = nullptr);
    engine::Texture2D* MakeTexture(const Asset& asset, const Fetch& f, bool name);
    void Store(const AssetRef& asset);
    void Fail(const AssetRef& asset, const std::string& error, const OnLoaded& onLoaded);
    void OnSceneLoaded(engine::Scene* scene, engine::LoadSceneMode mode);
    uint64_t sceneLoadedHandle_ = 0;
    bool subscribed_ = false;
};

}  // namespace game
