// Pictures into sprites. LoadSprite works at once from the resource folders; the
// LoadTexture routines read from the resource folders (finishing within the call
// that starts them) or from the streaming-assets folder (finishing on a later
// frame) and deliver into a sprite renderer, a UI image or a callback. Every
// sprite made here covers its whole texture, pivot at the centre, 100 pixels per
// unit, full-rectangle mesh. Start the routines on a component of your own.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/time/Routine.h"

namespace engine {
class GameObject;
class Image;
class Sprite;
class Texture2D;
}  // namespace engine

namespace game {

class SpriteLoader {
public:
    enum class ResourceType { Resources = 0, StreamingAssets = 1 };

    // The sprite of the picture at a resource path; null (and no log) when there is none.
    static engine::Sprite* LoadSprite(const std::string& url);
    // A sprite over the whole texture by the rule above (null for no texture).
    static engine::Sprite* CreateSprite(engine::Texture2D* texture);

    // Into the target's sprite renderer, then the callback.
    static engine::Routine LoadTexture(ResourceType type, std::string url, engine::Ref<engine::GameObject> target,
                                       std::function<void()> callBack);
    // Into a UI image, then the callback. A streamed picture frees the image's
    // previous sprite and its texture at once.
    static engine::Routine LoadTexture(ResourceType type, std::string url, engine::Ref<engine::Image> target,
                                       std::function<void()> callBack);
    // The sprite, or null when there is none.
    static engine::Routine LoadTexture(ResourceType type, std::string url, std::function<void(engine::Sprite*)> callBack);
    // The texture; no call at all when there is none.
    static engine::Routine LoadTexture(ResourceType type, std::string url,
                                       std::function<void(engine::Texture2D*)> callBack);

    // Reads a picture from the streaming-assets folder into a new texture without
    // a readable copy; null (logged) when the file cannot be read or decoded.
    static engine::Routine ReadStreamingTexture(std::string url, std::shared_ptr<engine::Ref<engine::Texture2D>> out);
    // Frees a sprite and its texture now (pictures of the resource folders through
    // the resource system, so that a later load reads them again).
    static void DestroySpriteAndTexture(engine::Sprite* sprite);
    static void Free(engine::Object* asset);
};

}  // namespace game
