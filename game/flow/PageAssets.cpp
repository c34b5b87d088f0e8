/*
 * Loads pictures at run time and frees them again. StartPreload launches one LoadEntry routine per
 * record; these fill the sprite and texture tables and count themselves off in a shared
 * PreloadProgress, and the one that completes the count reports back. LoadStreamingTexture and
 * LoadSpriteAndReplace fetch a single picture without any table. Freeing in ReleaseTables,
 * FreeShownSprite and LoadSpriteAndReplace rests on one rule: an object is destroyed only if
 * MadeAtRunTime says the resource system does not own it.
 */
#include "game/flow/PageAssets.h"

#include <memory>

#include "engine/core/Debug.h"
#include "engine/io/FileRequest.h"
#include "engine/io/Resources.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "game/services/ResManager.h"

namespace game {

using engine::Debug;
using engine::Resources;
using engine::Sprite;
using engine::Texture2D;

void PreloadAsset::Describe(engine::TypeInfo<PreloadAsset>& t) {
    t.Field("path", &PreloadAsset::path).Field("folder", &PreloadAsset::folder).Field("type", &PreloadAsset::type);
    t.Field("meshType", &PreloadAsset::meshType).Field("pivot", &PreloadAsset::pivot);
    t.Field("readable", &PreloadAsset::readable).Field("cache", &PreloadAsset::cache);
    t.Field("warpMode", &PreloadAsset::warpMode);
}

namespace {

// Tests for the key, not the picture: an entry whose load gave null still counts as present and is
// not loaded again.
bool Has(const auto& table, const std::string& key) { return table.count(key) > 0; }

// A fetched picture as a texture: readable or not, bilinear; null on a bad picture.
Texture2D* DecodePicture(const std::string& url, const std::string& bytes, bool readable) {
    auto* tex = new Texture2D(2, 2);
    // The last argument is the reverse of readable: a picture nobody needs to read back is loaded
    // as non-readable.
    if (!tex->LoadImage(bytes, !readable)) {
        Debug::LogError("Cannot decode the picture " + url);
        // The texture has no other holder yet, so it must be destroyed here or it would leak.
        engine::Object::DestroyImmediate(tex);
        return nullptr;
    }
    tex->filterMode(engine::FilterMode::Bilinear);
    return tex;
}

// Loads one record into its tables. The record and tables are taken by value because the routine
// outlives the call that started it, while progress is a plain pointer and must stay alive until
// the last entry is done. Skipped and failed entries also reach the counter at the end; if one did
// not, the total would not be met and complete would not be called.
engine::Routine LoadEntry(PreloadAsset e, PictureTables t, PreloadProgress* progress, std::function<void()> complete) {
    if (e.folder == PreloadFolder::Resources) {
        switch (e.type) {
            case PreloadType::Sprite:
                if (!Has(*t.sprites, e.path)) {
                    co_await engine::NextFrame();  // a background request answers on a later frame
                    (*t.sprites)[e.path] = Resources::Load<Sprite>(e.path);
                }
                break;
            case PreloadType::Texture2D:
                if (!Has(*t.textures, e.path)) {
                    co_await engine::NextFrame();
                    (*t.textures)[e.path] = Resources::Load<Texture2D>(e.path);
                }
                break;
            case PreloadType::Sprites:
                // The sheet's texture under the bare path marks the whole sheet as loaded, since
                // its sprites are stored under longer keys.
                if (!Has(*t.textures, e.path)) {
                    auto all = Resources::LoadAll<Sprite>(e.path);
                    // Keys each sprite by sheet path and sprite name: "star" in the sheet
                    // "ui/icons" becomes "ui/icons/star".
                    for (Sprite* s : all) (*t.sprites)[e.path + "/" + s->name()] = s;
                    if (!all.empty())
                        (*t.textures)[e.path] = all.front()->texture();
                    else
                        Debug::LogWarning("Preload: the sprite sheet \"" + e.path + "\" holds no sprites");
                }
                break;
        }
    } else if (e.folder == PreloadFolder::StreamingAssets) {
        const bool sprite = e.type == PreloadType::Sprite;
        const bool skip = e.type == PreloadType::Sprites ? false : sprite ? Has(*t.sprites, e.path) : Has(*t.textures, e.path);
        if (!skip) {
            auto req = engine::FileRequest::Get(ResManager::streamingAssetPath() + e.path);
            co_await *req;
            if (!req->error().empty()) {
                Debug::LogError(req->error());
            } else if (e.type != PreloadType::Sprites) {
                // The texture is stored for both types, also when a sprite was asked for, so that
                // ReleaseTables finds it and can free it.
                if (Texture2D* tex = DecodePicture(e.path, req->bytes(), e.readable)) {
                    tex->wrapMode(e.warpMode == PreloadWrap::Repeat ? engine::TextureWrapMode::Repeat
                                                                     : engine::TextureWrapMode::Clamp);
                    (*t.textures)[e.path] = tex;
                    // The sprite covers the whole texture, which is how ReleaseTables tells it
                    // from a sprite cut out of a sheet.
                    if (sprite)
                        (*t.sprites)[e.path] = Sprite::Create(
                            tex, {0, 0, float(tex->width()), float(tex->height())}, e.pivot, 100.0f, 0, e.meshType);
                }
            }
        }
    }
    // Entries may finish in any order; with three of them, whichever brings the index to 3 goes on
    // to complete.
    if (++progress->m_loadIndex == progress->m_loadTotal) {
        co_await engine::Seconds(0.1f);
        if (complete) complete();
    } else {
        co_await engine::EndOfFrame();
    }
}

// Whether the loaders made this picture at run time (and so may free it).
bool MadeAtRunTime(const engine::Object* o) { return o && !Resources::IsResourceOwned(o); }

}  // namespace

// Applies to an unpacked sprite made at run time. The texture gets its own check, so one owned by
// the resource system survives even when the sprite over it is destroyed.
void FreeShownSprite(Sprite* shown) {
    if (shown && !shown->packed() && shown->texture() && MadeAtRunTime(shown)) {
        Texture2D* tex = shown->texture();
        if (MadeAtRunTime(tex)) engine::Object::DestroyImmediate(tex);
        engine::Object::DestroyImmediate(shown);
    }
}

void StartPreload(engine::Behaviour* owner, const std::vector<PreloadAsset>& list, PreloadProgress& progress,
                  std::function<PictureTables(const PreloadAsset&)> tablesFor, std::function<void()> complete) {
    // Without entries no routine would run and count, so completion has to be reported here.
    if (list.empty()) {
        if (complete) complete();
        return;
    }
    // Set before any routine starts, because an entry already in its table reaches the counter
    // without waiting. m_loadIndex is not reset, so progress must come in at 0: left at 2 with two
    // new entries, it would go to 3 and 4 and miss the total of 2.
    progress.m_loadTotal = static_cast<int>(list.size());
    // Walks a copy, so a change to the caller's list during the loop cannot upset the iteration.
    for (const PreloadAsset& e : std::vector<PreloadAsset>(list))
        owner->StartCoroutine(LoadEntry(e, tablesFor(e), &progress, complete));
}

// Sprites go before textures because the size test reads each sprite's texture. A 256 x 256 sprite
// on a 256 x 256 texture is destroyed in the first pass; a 64 x 64 piece of it is passed over.
void ReleaseTables(SpriteTable& sprites, TextureTable& textures) {
    for (auto& [key, s] : sprites) {
        Sprite* sp = s.get();
        // Skips entries that hold no sprite and sprites owned by the resource system; the tables
        // merely forget those.
        if (!sp || !MadeAtRunTime(sp)) continue;
        Texture2D* tex = sp->texture();
        // Sprites cut from a sheet share the sheet's texture and go with it.
        if (tex && sp->rect().width == tex->width() && sp->rect().height == tex->height())
            engine::Object::DestroyImmediate(sp);
    }
    for (auto& [key, t] : textures)
        if (Texture2D* tex = t.get(); tex && MadeAtRunTime(tex)) engine::Object::DestroyImmediate(tex);
    sprites.clear();
    textures.clear();
}

// The texture goes into no table, so whoever receives it in the callback has to free it. The
// callback also runs after a failed fetch or decode, with null.
engine::Routine LoadStreamingTexture(std::string url, std::function<void(Texture2D*)> callBack) {
    auto req = engine::FileRequest::Get(ResManager::streamingAssetPath() + url);
    co_await *req;
    Texture2D* tex = nullptr;
    if (req->error().empty()) {
        tex = DecodePicture(url, req->bytes(), false);
        if (tex) {
            tex->wrapMode(engine::TextureWrapMode::Clamp);
            tex->name(url);
        }
    }
    // Lets go of the request before the callback runs, so this routine does not hold the fetched
    // bytes meanwhile.
    req.reset();
    if (callBack) callBack(tex);
}

// The old picture stays on show during the fetch and is removed afterwards, before the new one is
// decoded. Removal does not depend on success: after a failed fetch the targets are left empty.
engine::Routine LoadSpriteAndReplace(std::string url, engine::SpriteRenderer* srTarget, engine::Image* imageTarget,
                                     engine::RawImage* rawTarget, std::function<void(Texture2D*)> callBack) {
    // Held weakly across the wait: a target may go while the picture is fetched.
    engine::Ref<engine::SpriteRenderer> sr = srTarget;
    engine::Ref<engine::Image> image = imageTarget;
    engine::Ref<engine::RawImage> raw = rawTarget;
    auto req = engine::FileRequest::Get(ResManager::streamingAssetPath() + url);
    co_await *req;
    if (sr) {
        FreeShownSprite(sr->sprite());
        sr->sprite(nullptr);
    }
    if (image) {
        FreeShownSprite(image->sprite());
        image->sprite(nullptr);
    }
    if (raw) {
        // A raw image can show other kinds of texture; the cast limits freeing to a Texture2D.
        if (auto* old = dynamic_cast<Texture2D*>(raw->texture()); old && MadeAtRunTime(old))
            engine::Object::DestroyImmediate(old);
        raw->texture(nullptr);
    }
    Texture2D* tex = nullptr;
    if (req->error().empty()) tex = DecodePicture(url, req->bytes(), false);
    if (tex) {
        tex->wrapMode(engine::TextureWrapMode::Clamp);
        tex->name(url);
        // Makes a new sprite per call, so a renderer and an image do not share one, though both
        // sprites lie over the same texture. Freeing that texture through one target therefore
        // takes it from the others too.
        auto make = [&] {
            return Sprite::Create(tex, {0, 0, float(tex->width()), float(tex->height())}, {0.5f, 0.5f}, 100.0f, 0,
                                  engine::SpriteMeshType::FullRect);
        };
        if (sr) sr->sprite(make());
        if (image) {
            image->sprite(make());
            image->SetNativeSize();
        }
        if (raw) raw->texture(tex);
    }
    req.reset();
    if (callBack) callBack(tex);
}

engine::Routine DelayCall(float delay, std::function<void()> callBack) {
    co_await engine::Seconds(delay);
    if (callBack) callBack();
}

}  // namespace game

// The numbers repeat the enum values in the header, so the two must change together. The list is
// static because callers receive a pointer to it; the same holds for the two tables below.
const std::vector<std::pair<const char*, int>>* engine::EnumNames<game::PreloadFolder>::names() {
    static const std::vector<std::pair<const char*, int>> n{{"StreamingAssets", 0}, {"Resources", 1}};
    return &n;
}
const std::vector<std::pair<const char*, int>>* engine::EnumNames<game::PreloadType>::names() {
    static const std::vector<std::pair<const char*, int>> n{{"Sprite", 0}, {"Texture2D", 1}, {"Sprites", 2}};
    return &n;
}
const std::vector<std::pair<const char*, int>>* engine::EnumNames<game::PreloadWrap>::names() {
    static const std::vector<std::pair<const char*, int>> n{{"Clamp", 0}, {"Repeat", 1}};
    return &n;
}
