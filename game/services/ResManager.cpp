/*
 * Loads pictures and sprite sheets by coroutine and keeps the results in maps keyed by folder name
 * plus url. LoadAsset answers from the loaded map at once, joins a load under way through
 * WaitRoutine, or starts LoadRoutine, which waits for a free slot, fetches the bytes and builds
 * the engine objects. Store and Fail record the outcome in the maps, where WaitRoutine polls for
 * it, before the requester's callback runs. Disposal frees the engine objects and forgets their
 * key.
 */
#include "game/services/ResManager.h"

#include "game/services/Singleton.h"
#include <pugixml.hpp>

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Reflection.h"
#include "engine/io/FileRequest.h"
#include "engine/io/Resources.h"
#include "engine/io/Scene.h"

namespace game {

using engine::Debug;
using AssetRef = ResManager::AssetRef;

namespace {
// Held per engine instead of in the component, so the static path lookup and the cache queries
// need no state of their own in ResManager.
struct ResState {
    std::map<std::string, AssetRef> m_LoadedKV;
    std::map<std::string, AssetRef> m_LoadingAssets;
    // Keys whose last load ended without storing anything: their waiters are
    // released with a null result instead of waiting for ever.
    std::set<std::string> m_FailedKeys;
    std::string streamingAssetPath;
    bool pathMade = false;
};
ResState& S() { return engine::PerEngine<ResState>(); }

std::string LastSegment(const std::string& url) {
    size_t s = url.find_last_of('/');
    return s == std::string::npos ? url : url.substr(s + 1);
}
}  // namespace

const std::string& ResManager::PathUtil::streamingAssetPath() {
    ResState& s = S();
    // The path is built on first use and kept, because callers receive a reference to the stored
    // string.
    if (!s.pathMade) {
        s.pathMade = true;
        s.streamingAssetPath = engine::Resources::StreamingAssetsPath() + "/";
    }
    return s.streamingAssetPath;
}

ResManager* ResManager::Instance() { return SingletonInstance<ResManager>(); }

bool ResManager::IsInited() { return static_cast<bool>(SingletonRef<ResManager>()); }

void ResManager::Awake() {
    // An object whose claim is refused leaves before subscribing. subscribed_ records this, so
    // OnDestroy removes only a listener that was really added.
    if (!ClaimSingleton(this, "[ResManager]")) return;
    engine::SceneManager::sceneLoaded().AddListener(this, &ResManager::OnSceneLoaded);
    subscribed_ = true;
}

void ResManager::OnDestroy() {
    if (subscribed_) engine::SceneManager::sceneLoaded().RemoveListener(this, &ResManager::OnSceneLoaded);
}

void ResManager::OnSceneLoaded(engine::Scene*, engine::LoadSceneMode mode) {
    // Additive scene loads leave the cache alone, since the scenes already open may still show its
    // pictures.
    if (mode == engine::LoadSceneMode::Single && disposeAssetsOnSceneLoad) DisposeAll(false);
}

std::string ResManager::ReverseBytes(const std::string& bytes) { return std::string(bytes.rbegin(), bytes.rend()); }

bool ResManager::IsLoaded(const std::string& key) const { return S().m_LoadedKV.count(key) > 0; }
bool ResManager::IsLoading(const std::string& key) const { return S().m_LoadingAssets.count(key) > 0; }

// A null asset is ignored without a callback. For a key already loaded, the callback runs inside
// this call and receives the stored asset, which may be a different object from the one passed in;
// callers must be ready for both.
void ResManager::LoadAsset(AssetRef asset, OnLoaded onLoaded) {
    if (!asset) return;
    ResState& s = S();
    const std::string key = asset->key();
    if (auto it = s.m_LoadedKV.find(key); it != s.m_LoadedKV.end()) {
        if (onLoaded) onLoaded(it->second);
        return;
    }
    if (s.m_LoadingAssets.count(key)) {
        StartCoroutine(WaitRoutine(key, std::move(onLoaded)));
        return;
    }
    StartCoroutine(LoadRoutine(std::move(asset), std::move(onLoaded)));
}

// Polls once per fixed step until the key appears among the loaded or the failed ones. It does not
// look at m_LoadingAssets, because a streaming key leaves that map after its first request, while
// the second attempt may still be running.
engine::Routine ResManager::WaitRoutine(std::string key, OnLoaded onLoaded) {
    for (;;) {
        co_await engine::FixedStep();
        ResState& s = S();
        if (auto it = s.m_LoadedKV.find(key); it != s.m_LoadedKV.end()) {
            if (onLoaded) onLoaded(it->second);
            co_return;
        }
        if (s.m_FailedKeys.count(key)) {
            if (onLoaded) onLoaded(nullptr);
            co_return;
        }
    }
}

// Clearing the failure mark matters for a retry: a key that failed before must not keep reporting
// failure once it has loaded.
void ResManager::Store(const AssetRef& asset) {
    ResState& s = S();
    s.m_LoadedKV[asset->key()] = asset;
    s.m_FailedKeys.erase(asset->key());
}

// The failure is recorded before the callback runs, so waiters on the same key are released at
// their next poll. An empty error text marks a failure that is not logged.
void ResManager::Fail(const AssetRef& asset, const std::string& error, const OnLoaded& onLoaded) {
    if (debug && !error.empty()) Debug::LogError(error);
    S().m_FailedKeys.insert(asset->key());
    if (onLoaded) onLoaded(nullptr);
}

// Tries two addresses for one file. With priorityLoadEncrypted on, "a.png" is asked for as
// "a.png.txt" first and as "a.png" second; with it off, the order is swapped. Only the last
// request's error and bytes reach `out`, so a first miss followed by a hit counts as success.
engine::Routine ResManager::FetchStreaming(std::string url, std::shared_ptr<Fetch> out,
                                           std::function<void()> afterFirst) {
    const std::string base = streamingAssetPath() + url;
    out->reversed = priorityLoadEncrypted;
    auto req = engine::FileRequest::Get(out->reversed ? base + ".txt" : base);
    co_await *req;
    // Runs whether or not the first request succeeded, and before any second one is sent.
    if (afterFirst) afterFirst();
    if (!req->error().empty()) {
        // Flipping the flag here keeps it in step with the address requested, which is what
        // MakeTexture relies on to decide whether to turn the bytes round.
        out->reversed = !out->reversed;
        req = engine::FileRequest::Get(out->reversed ? base + ".txt" : base);
        co_await *req;
    }
    out->error = req->error();
    out->bytes = req->bytes();
}

// Decodes fetched bytes into a new texture, reversing them first when the \".txt\" copy arrived.
// Bytes that do not decode give null, and the unfinished texture is destroyed here, so the caller
// has nothing to free.
engine::Texture2D* ResManager::MakeTexture(const Asset& asset, const Fetch& f, bool name) {
    auto* tex = new engine::Texture2D(2, 2);
    if (!tex->LoadImage(f.reversed ? ReverseBytes(f.bytes) : f.bytes, asset.textureReadonly)) {
        Object::DestroyImmediate(tex);
        return nullptr;
    }
    if (name) tex->name(LastSegment(asset.url));
    return tex;
}

engine::Routine ResManager::LoadRoutine(AssetRef asset, OnLoaded onLoaded) {
    while (m_CurrentCount >= maxLoadingCount) co_await engine::NextFrame();
    // Nothing suspends between the check above and this increment, so two routines cannot take the
    // same last slot. Each path below must give the slot back exactly once.
    ++m_CurrentCount;
    ResState& s = S();
    const std::string key = asset->key();
    if (asset->path == AssetPath::StreamingAssets) {
        // A new attempt clears the old failure mark; otherwise a request that joins this load
        // would be answered with null from the previous one.
        s.m_LoadingAssets[key] = asset;
        s.m_FailedKeys.erase(key);
        auto f = std::make_shared<Fetch>();
        // The key stops loading once the first request has answered.
        std::function<void()> stopLoading = [key] { S().m_LoadingAssets.erase(key); };
        engine::Routine fetch = FetchStreaming(asset->url, f, stopLoading);
        co_await fetch;
        // The slot covers the fetch only. Decoding follows without suspending, and the picture of
        // an XML sheet is fetched later without taking a slot.
        --m_CurrentCount;
        if (!f->error.empty()) {
            Fail(asset, f->error, onLoaded);
            co_return;
        }
        // A sheet from the streaming folder needs its frame list, so only an url containing ".xml"
        // can be loaded as Sprites.
        if (asset->type == AssetType::Sprites) {
            if (asset->url.find(".xml") != std::string::npos)
                StartCoroutine(LoadingSpritesByXML(asset, f->bytes, onLoaded));
            else
                Fail(asset, "ResManager>>>>> Load error :" + asset->url, onLoaded);
            co_return;
        }
        engine::Texture2D* tex = MakeTexture(*asset, *f, true);
        if (!tex) {
            Fail(asset, "ResManager>>>>> Load error :" + asset->url + " is not a PNG or JPEG picture", onLoaded);
            co_return;
        }
        asset->texture = tex;
        if (asset->type == AssetType::Sprite) {
            tex->wrapMode(engine::TextureWrapMode::Clamp);
            // The sprite covers the whole picture, with its pivot in the centre and 100 pixels to
            // the unit.
            auto* sp = engine::Sprite::Create(tex, {0, 0, float(tex->width()), float(tex->height())}, {0.5f, 0.5f},
                                              100.0f, 1, asset->meshType);
            sp->name(tex->name());
            asset->sprite = sp;
        } else {
            tex->wrapMode(asset->warpMode);
        }
        Store(asset);
        if (onLoaded) onLoaded(asset);
        co_return;
    }
    if (asset->path == AssetPath::Resources) {
        s.m_LoadingAssets[key] = asset;
        s.m_FailedKeys.erase(key);
        switch (asset->type) {
            case AssetType::Sprite: {
                co_await engine::NextFrame();  // a background load answers on a later frame
                S().m_LoadingAssets.erase(key);
                --m_CurrentCount;
                auto* sp = engine::Resources::Load<engine::Sprite>(asset->url);
                if (!sp) {
                    // The empty text keeps this failure out of the log; the callback still
                    // receives null.
                    Fail(asset, "", onLoaded);
                    co_return;
                }
                asset->sprite = sp;
                asset->texture = sp->texture();
                Store(asset);
                if (onLoaded) onLoaded(asset);
                co_return;
            }
            case AssetType::Texture2D: {
                co_await engine::NextFrame();
                S().m_LoadingAssets.erase(key);
                --m_CurrentCount;
                asset->texture = engine::Resources::Load<engine::Texture2D>(asset->url);
                Store(asset);
                if (onLoaded) onLoaded(asset);
                co_return;
            }
            case AssetType::Sprites: {
                // Nothing suspends in this case, so the loading mark set above is gone again
                // before another routine can see it.
                s.m_LoadingAssets.erase(key);
                --m_CurrentCount;
                auto all = engine::Resources::LoadAll<engine::Sprite>(asset->url);
                if (all.empty()) {
                    Fail(asset, "ResManager>>>>> Load error :" + asset->url, onLoaded);
                    co_return;
                }
                // Sprites are filed by name, so of two with the same name the later one stays in
                // the map.
                for (auto* sp : all) asset->sprites[sp->name()] = sp;
                Store(asset);
                if (onLoaded) onLoaded(asset);
                co_return;
            }
        }
    }
    // Reached only when the path or the type matched no case above; the slot is still given back.
    --m_CurrentCount;
}

// Frames are appended to whatever the vector already holds. Text that does not parse leaves
// `atlas` empty and gives false, just like a missing root element.
bool ReadSpriteSheet(const std::string& xml, int textureHeight, std::vector<SheetFrame>& frames) {
    pugi::xml_document doc;
    pugi::xml_node atlas;
    if (doc.load_buffer(xml.data(), xml.size())) atlas = doc.child("TextureAtlas");
    if (!atlas) return false;
    for (pugi::xml_node frame : atlas.children()) {
        // Comments and text between the frames are nodes too and carry no frame data.
        if (frame.type() != pugi::node_element) continue;
        SheetFrame f;
        f.name = frame.attribute("name").as_string();
        std::replace(f.name.begin(), f.name.end(), '/', '_');
        float x = frame.attribute("x").as_float(), y = frame.attribute("y").as_float();
        float w = frame.attribute("width").as_float(), h = frame.attribute("height").as_float();
        // The sheet counts rows from the top, pictures from the bottom.
        f.rect = {x, static_cast<float>(textureHeight) - h - y, w, h};
        frames.push_back(std::move(f));
    }
    return true;
}

engine::Routine ResManager::LoadingSpritesByXML(AssetRef asset, std::string xml, OnLoaded onLoaded) {
    // The picture is expected beside the sheet under the same name: "ui/a.xml" leads to
    // "ui/a.png".
    std::string picture = asset->url.substr(0, asset->url.rfind(".xml")) + ".png";
    auto f = std::make_shared<Fetch>();
    engine::Routine fetch = FetchStreaming(picture, f);
    co_await fetch;
    if (!f->error.empty()) {
        Fail(asset, f->error, onLoaded);
        co_return;
    }
    engine::Texture2D* tex = MakeTexture(*asset, *f, false);
    if (!tex) {
        Fail(asset, "ResManager>>>>> Load error :" + picture + " is not a PNG or JPEG picture", onLoaded);
        co_return;
    }
    std::vector<SheetFrame> frames;
    if (!ReadSpriteSheet(xml, tex->height(), frames)) {
        // The asset does not hold the texture yet, so disposing of the asset could not free it.
        Object::DestroyImmediate(tex);
        Fail(asset, "ResManager>>>>> Load error :" + asset->url + " has no TextureAtlas", onLoaded);
        co_return;
    }
    // The sheet's picture belongs to the asset, so that disposing of it frees the picture too.
    asset->texture = tex;
    for (const SheetFrame& frame : frames) {
        const std::string& name = frame.name;
        auto* sp = engine::Sprite::Create(tex, frame.rect, {0.5f, 0.5f}, 100.0f, 1, asset->meshType);
        sp->packed(true);  // the sheet's picture is shared by all its sprites
        sp->name(name);
        // When two frames share a name the later one wins, and the sprite it replaces is destroyed
        // because the map was its only holder here.
        if (auto old = asset->sprites.find(name); old != asset->sprites.end() && old->second)
            Object::DestroyImmediate(old->second.get());
        asset->sprites[name] = sp;
    }
    Store(asset);
    if (onLoaded) onLoaded(asset);
}

// Shares one vector and one countdown among the callbacks of all loads. With four assets, the
// first to finish leaves the counter at 3 and reports 1 - 3/4 = 0.25. Entries must not be null,
// since LoadAsset gives no callback for those and the countdown would not reach zero.
void ResManager::LoadGroup(std::vector<AssetRef> group, std::function<void(std::vector<AssetRef>&)> onLoaded,
                           std::function<void(std::vector<AssetRef>&, float)> onProgress) {
    auto g = std::make_shared<std::vector<AssetRef>>(std::move(group));
    auto counter = std::make_shared<int>(static_cast<int>(g->size()));
    const float length = static_cast<float>(g->size());
    // Loops over a copy, because a cached asset calls back during the loop and the callbacks may
    // change the shared vector.
    for (const AssetRef& a : std::vector<AssetRef>(*g)) {
        // A failed asset counts as done, so that the group still completes.
        LoadAsset(a, [g, counter, length, onLoaded, onProgress](AssetRef) {
            --*counter;
            if (onProgress) onProgress(*g, 1.0f - *counter / length);
            if (*counter == 0 && onLoaded) onLoaded(*g);
        });
    }
}

AssetRef ResManager::GetAsset(const std::string& url, AssetPath path) const {
    // The key is made from path and url alone, so the type given to the probe has no effect on the
    // lookup.
    Asset probe(url, AssetType::Sprite, path, false);
    auto& kv = S().m_LoadedKV;
    auto it = kv.find(probe.key());
    return it == kv.end() ? nullptr : it->second;
}

void ResManager::DisposeAsset(const std::string& url, AssetPath path) {
    if (AssetRef a = GetAsset(url, path)) DisposeAsset(a);
}

void ResManager::DisposeAsset(const AssetRef& asset) {
    if (asset) DisposeAsset(*asset);
}

void ResManager::DisposeAsset(Asset& asset) {
    auto free = [&](engine::Object* o) {
        if (!o) return;
        // Pictures of the resource folders belong to the resource system.
        if (engine::Resources::IsResourceOwned(o))
            engine::Resources::UnloadAsset(o);
        else
            Object::DestroyImmediate(o);
    };
    // Sprites go before the texture they are cut from.
    free(asset.sprite.get());
    for (auto& [name, sp] : asset.sprites) free(sp.get());
    asset.sprites.clear();
    free(asset.texture.get());
    auto& kv = S().m_LoadedKV;
    // Another asset object may have been stored under the same key, and that entry must survive.
    // The erase comes last because the map may hold the final reference to `asset`.
    if (auto it = kv.find(asset.key()); it != kv.end() && it->second.get() == &asset) kv.erase(it);
}

void ResManager::DisposeAll(bool containCache) {
    // Stopped routines never reach their own decrement, so the slot count is reset by hand. Loads
    // and waits cut off here do not call back.
    StopAllCoroutines();
    m_CurrentCount = 0;
    ResState& s = S();
    // Iterates over a copy, since DisposeAsset erases from the map; the copy also keeps each asset
    // alive while it is being freed.
    auto loaded = s.m_LoadedKV;
    for (auto& [key, a] : loaded)
        if (containCache || !a->cached) DisposeAsset(*a);
    s.m_LoadedKV.clear();
    s.m_LoadingAssets.clear();
}

void ResManager::Asset::Dispose() { ResManager::Instance()->DisposeAsset(*this); }

void ResManager::Describe(engine::TypeInfo<ResManager>& t) {
    t.Field("disposeAssetsOnSceneLoad", &ResManager::disposeAssetsOnSceneLoad);
    t.Field("priorityLoadEncrypted", &ResManager::priorityLoadEncrypted);
    t.Field("maxLoadingCount", &ResManager::maxLoadingCount).Field("debug", &ResManager::debug);
}

REGISTER_COMPONENT(game::ResManager, Behaviour);

}  // namespace game
