// The preload record shared by pages, views and popups, the picture tables they
// fill, and the one per-entry load algorithm they all run.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/time/Routine.h"

namespace engine {
class Image;
class RawImage;
class SpriteRenderer;
}  // namespace engine

namespace game {

enum class PreloadFolder { StreamingAssets = 0, Resources = 1 };
enum class PreloadType { Sprite = 0, Texture2D = 1, Sprites = 2 };
enum class PreloadWrap { Clamp = 0, Repeat = 1 };

struct PreloadAsset {
    std::string path;
    PreloadFolder folder = PreloadFolder::StreamingAssets;
    PreloadType type = PreloadType::Sprite;
    engine::SpriteMeshType meshType = engine::SpriteMeshType::FullRect;
    engine::Vector2 pivot{0.5f, 0.5f};
    bool readable = false;
    bool cache = false;
    PreloadWrap warpMode = PreloadWrap::Clamp;

    static void Describe(engine::TypeInfo<PreloadAsset>& t);
};

using SpriteTable = std::map<std::string, engine::Ref<engine::Sprite>>;
using TextureTable = std::map<std::string, engine::Ref<engine::Texture2D>>;

struct PictureTables {
    SpriteTable* sprites = nullptr;
    TextureTable* textures = nullptr;
};

// Progress of one owner's preload.
struct PreloadProgress {
    int m_loadIndex = 0;
    int m_loadTotal = 0;
};

// Starts the preload of `list` on `owner`: one routine per entry, all in this
// frame. An empty list completes at once; otherwise the entry that finishes
// last waits 0.1 s and completes. `tablesFor` picks the tables of each entry.
void StartPreload(engine::Behaviour* owner, const std::vector<PreloadAsset>& list, PreloadProgress& progress,
                  std::function<PictureTables(const PreloadAsset&)> tablesFor, std::function<void()> complete);

// Frees the pictures that the tables' loaders made at run time (sprites that
// cover their whole texture, and textures) and empties both tables. Pictures
// that belong to the resource folders stay: other objects may still show them.
void ReleaseTables(SpriteTable& sprites, TextureTable& textures);

// Frees a sprite a loader made at run time over its own texture, with that
// texture, when a target stops showing it. Sprites of the resource folders and
// sprites cut from a sheet stay.
void FreeShownSprite(engine::Sprite* shown);

// Fetches a streaming-assets picture (ResManager.streamingAssetPath + url) and
// shows it on a sprite renderer, a UI image or a raw image (any may be null),
// freeing the picture the target showed before when it was made at run time.
// Calls back with the texture, or null when the fetch failed.
engine::Routine LoadSpriteAndReplace(std::string url, engine::SpriteRenderer* sr, engine::Image* image,
                                     engine::RawImage* raw, std::function<void(engine::Texture2D*)> callBack);
// Fetches a streaming-assets picture only.
engine::Routine LoadStreamingTexture(std::string url, std::function<void(engine::Texture2D*)> callBack);
// Waits `delay` seconds of game time, then calls back (if given).
engine::Routine DelayCall(float delay, std::function<void()> callBack);

}  // namespace game

template <>
struct engine::EnumNames<game::PreloadFolder> {
    static const std::vector<std::pair<const char*, int>>* names();
};
template <>
struct engine::EnumNames<game::PreloadType> {
    static const std::vector<std::pair<const char*, int>>* names();
};
template <>
struct engine::EnumNames<game::PreloadWrap> {
    static const std::vector<std::pair<const char*, int>>* names();
};
