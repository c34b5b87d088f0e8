/*
 * Turns pictures into sprites or textures and hands them over. A streamed picture goes through
 * ReadStreamingTexture, which puts its result in a shared holder that the waiting LoadTexture
 * inspects afterwards; an empty holder means the read failed. Targets can vanish during a read, so
 * they are held as Ref and tested again before use. Nothing is cached here; Free and
 * DestroySpriteAndTexture do the releasing.
 */
#include "game/services/SpriteLoader.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/io/FileRequest.h"
#include "engine/io/Resources.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "game/services/ResManager.h"

namespace game {

using engine::Ref;
using engine::Sprite;
using engine::Texture2D;

// At 100 pixels per unit a 200 x 100 texture gives a sprite 2 units wide and 1 high. The sprite
// also takes the texture's name.
engine::Sprite* SpriteLoader::CreateSprite(Texture2D* texture) {
    if (!texture) return nullptr;
    Sprite* s = Sprite::Create(texture, {0, 0, float(texture->width()), float(texture->height())}, {0.5f, 0.5f}, 100.0f,
                               0, engine::SpriteMeshType::FullRect);
    s->name(texture->name());
    return s;
}

engine::Sprite* SpriteLoader::LoadSprite(const std::string& url) {
    return CreateSprite(engine::Resources::Load<Texture2D>(url));
}

// Ownership decides how an asset goes: the resource system unloads what it owns, other objects are
// destroyed directly. Null is ignored, so a sprite without a texture needs no extra test.
void SpriteLoader::Free(engine::Object* asset) {
    if (!asset) return;
    if (engine::Resources::IsResourceOwned(asset))
        engine::Resources::UnloadAsset(asset);
    else
        engine::Object::DestroyImmediate(asset);
}

void SpriteLoader::DestroySpriteAndTexture(Sprite* sprite) {
    if (!sprite) return;
    // Fetched first, because the sprite cannot be asked for its texture once it is freed.
    Texture2D* tex = sprite->texture();
    Free(sprite);
    Free(tex);
}

// The url is taken by value so that it lives in the routine across the wait. `out` is written only
// on success, as the last step; both failure paths leave it untouched.
engine::Routine SpriteLoader::ReadStreamingTexture(std::string url, std::shared_ptr<Ref<Texture2D>> out) {
    auto req = engine::FileRequest::Get(ResManager::streamingAssetPath() + url);
    co_await *req;
    if (!req->error().empty()) {
        engine::Debug::LogWarning("SpriteLoader: cannot read " + url + ": " + req->error());
        co_return;
    }
    auto* tex = new Texture2D(2, 2);
    if (!tex->LoadImage(req->bytes(), true)) {
        engine::Object::DestroyImmediate(tex);
        engine::Debug::LogWarning("SpriteLoader: " + url + " is not a PNG or JPEG picture");
        req->Dispose();
        co_return;
    }
    req->Dispose();
    tex->name(url);
    *out = tex;
}

// The callback reports the end, not success: it also runs when no picture or no renderer was
// found. Only an unknown type ends the routine without it.
engine::Routine SpriteLoader::LoadTexture(ResourceType type, std::string url, Ref<engine::GameObject> target,
                                          std::function<void()> callBack) {
    if (type != ResourceType::Resources && type != ResourceType::StreamingAssets) co_return;
    engine::SpriteRenderer* renderer = target ? target->GetComponent<engine::SpriteRenderer>() : nullptr;
    if (!renderer) {
        // A renderer added in the meantime still gets the picture.
        co_await engine::NextFrame();
        renderer = target ? target->GetComponent<engine::SpriteRenderer>() : nullptr;
        if (!renderer)
            engine::Debug::LogWarning("SpriteLoader: no sprite renderer to show " + url +
                                      (target ? " on " + target->name() : std::string()));
    }
    // A streamed read can outlast the renderer, so the pointer is held as a Ref across the wait.
    Ref<engine::SpriteRenderer> r = renderer;
    if (type == ResourceType::Resources) {
        if (Sprite* s = LoadSprite(url); s && r) r->sprite(s);
    } else {
        auto got = std::make_shared<Ref<Texture2D>>();
        engine::Routine read = ReadStreamingTexture(url, got);
        co_await read;
        if (*got) {
            if (r)
                r->sprite(CreateSprite(got->get()));
            else
                Free(got->get());  // nowhere to show it
        }
    }
    if (callBack) callBack();
}

engine::Routine SpriteLoader::LoadTexture(ResourceType type, std::string url, Ref<engine::Image> target,
                                          std::function<void()> callBack) {
    if (type == ResourceType::Resources) {
        if (Sprite* s = LoadSprite(url); s && target) target->sprite(s);
        if (callBack) callBack();
        co_return;
    }
    if (type != ResourceType::StreamingAssets) co_return;
    auto got = std::make_shared<Ref<Texture2D>>();
    engine::Routine read = ReadStreamingTexture(url, got);
    co_await read;
    // The old picture is freed only once the new one has arrived, so a failed read leaves the
    // image as it was.
    if (*got) {
        if (target) {
            // Streamed pictures are large: the previous one goes at once, even
            // if something else still shows it.
            if (Sprite* old = target->sprite(); old && old->texture()) DestroySpriteAndTexture(old);
            target->sprite(CreateSprite(got->get()));
        } else {
            Free(got->get());
        }
    }
    if (callBack) callBack();
}

engine::Routine SpriteLoader::LoadTexture(ResourceType type, std::string url, std::function<void(Sprite*)> callBack) {
    if (type == ResourceType::Resources) {
        Sprite* s = LoadSprite(url);
        if (callBack) callBack(s);
        co_return;
    }
    if (type != ResourceType::StreamingAssets) co_return;
    auto got = std::make_shared<Ref<Texture2D>>();
    engine::Routine read = ReadStreamingTexture(url, got);
    co_await read;
    // An empty holder gives a null texture and so a null sprite, which tells the callback of the
    // failure.
    Sprite* s = CreateSprite(got->get());
    if (callBack) callBack(s);
}

engine::Routine SpriteLoader::LoadTexture(ResourceType type, std::string url, std::function<void(Texture2D*)> callBack) {
    if (type == ResourceType::Resources) {
        Texture2D* t = engine::Resources::Load<Texture2D>(url);
        if (t && callBack) callBack(t);
        co_return;
    }
    if (type != ResourceType::StreamingAssets) co_return;
    auto got = std::make_shared<Ref<Texture2D>>();
    engine::Routine read = ReadStreamingTexture(url, got);
    co_await read;
    if (*got && callBack) callBack(got->get());
}

}  // namespace game
