// The base of every page manager: preloads the page's pictures into static
// tables (the page tables, emptied with the page, and the cross-scene cache),
// then plays the page's music and completes. `sharedData` carries values from
// one scene to the next.
#pragma once

#include <any>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "game/flow/PageAssets.h"

namespace game {

class BasePageManager : public engine::Behaviour {
public:
    using Asset = PreloadAsset;
    using AssetPath = PreloadFolder;
    using AssetType = PreloadType;
    using Wrap = PreloadWrap;

    static SpriteTable& loadedSprite();
    static TextureTable& loadedTexture2D();
    static SpriteTable& cachedSprite();
    static TextureTable& cachedTexture2D();
    static std::map<std::string, std::any>& sharedData();

    engine::Ref<engine::AudioClip> bgMusic;
    std::vector<Asset> preLoadTextures;
    PreloadProgress progress;  // m_loadIndex, m_loadTotal
    bool m_preLoaded = false;

    virtual void StartPreLoad();
    void AddPreloadAssets(std::vector<Asset> first);
    bool preLoaded() const { return m_preLoaded; }
    void DestroyLoaded();
    void DestroyCached();

    void OnDestroy() override;
    static void Describe(engine::TypeInfo<BasePageManager>& t);

protected:
    virtual void PreLoadComplete();
    virtual void displayPreLoadTextures() {}
};

}  // namespace game
