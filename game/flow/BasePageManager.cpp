/*
 * Keeps the page pictures and shared values in tables held per engine, not per page, so they can
 * outlive a single page manager. StartPreLoad sorts each picture into the page or the cached
 * tables, then PreLoadComplete starts the music and marks the page as loaded. OnDestroy empties
 * the page tables only.
 */
#include "game/flow/BasePageManager.h"

#include "engine/core/PerEngine.h"
#include "engine/core/Reflection.h"
#include "game/services/AudioManager.h"

namespace game {

namespace {
struct PageTables {
    SpriteTable loadedSprite, cachedSprite;
    TextureTable loadedTexture2D, cachedTexture2D;
    std::map<std::string, std::any> sharedData;
};
PageTables& T() { return engine::PerEngine<PageTables>(); }
}  // namespace

SpriteTable& BasePageManager::loadedSprite() { return T().loadedSprite; }
TextureTable& BasePageManager::loadedTexture2D() { return T().loadedTexture2D; }
SpriteTable& BasePageManager::cachedSprite() { return T().cachedSprite; }
TextureTable& BasePageManager::cachedTexture2D() { return T().cachedTexture2D; }
std::map<std::string, std::any>& BasePageManager::sharedData() { return T().sharedData; }

void BasePageManager::StartPreLoad() {
    StartPreload(
        this, preLoadTextures, progress,
        [](const Asset& a) {
            return a.cache ? PictureTables{&cachedSprite(), &cachedTexture2D()}
                           : PictureTables{&loadedSprite(), &loadedTexture2D()};
        },
        [this] { PreLoadComplete(); });
}

void BasePageManager::AddPreloadAssets(std::vector<Asset> first) {
    // New assets go in front: adding c to a, b gives c, a, b. Call this before StartPreLoad, which
    // passes the list on.
    first.insert(first.end(), preLoadTextures.begin(), preLoadTextures.end());
    preLoadTextures = std::move(first);
}

// An override has to call this one or set m_preLoaded itself, or preLoaded() stays false.
void BasePageManager::PreLoadComplete() {
    if (bgMusic) AudioManager::Instance()->PlayBgMusic(bgMusic.get(), true);
    m_preLoaded = true;
}

void BasePageManager::DestroyLoaded() { ReleaseTables(loadedSprite(), loadedTexture2D()); }
// OnDestroy does not call this, so cached pictures stay until a caller asks for their release.
void BasePageManager::DestroyCached() { ReleaseTables(cachedSprite(), cachedTexture2D()); }

void BasePageManager::OnDestroy() { DestroyLoaded(); }

void BasePageManager::Describe(engine::TypeInfo<BasePageManager>& t) {
    t.Field("bgMusic", &BasePageManager::bgMusic).Field("preLoadTextures", &BasePageManager::preLoadTextures);
}

REGISTER_COMPONENT(game::BasePageManager, Behaviour);

}  // namespace game
