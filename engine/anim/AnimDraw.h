// Drawing shared by the skeleton and armature components: a per-engine list of
// the components of one kind, asked by the renderer as a world source, and the
// quad of one sprite (or placeholder rectangle) attachment.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/PerEngine.h"
#include "engine/render/Renderable.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

// Components of type T that draw, in the order they were made. T provides
// `bool rendererEnabled` and `void Submit(const CameraView&, DrawList&) const`.
template <class T>
class AnimDrawRegistry {
public:
    AnimDrawRegistry() {
        source_ = RenderHooks::AddWorldSource([this](const CameraView& view, DrawList& out) { Draw(view, out); });
    }
    ~AnimDrawRegistry() { RenderHooks::RemoveSource(source_); }
    AnimDrawRegistry(const AnimDrawRegistry&) = delete;
    AnimDrawRegistry& operator=(const AnimDrawRegistry&) = delete;
    void Add(T* t) { items_.push_back(Ref<T>(t)); }

    void Draw(const CameraView& view, DrawList& out) {
        items_.erase(std::remove_if(items_.begin(), items_.end(), [](const Ref<T>& r) { return !r; }), items_.end());
        for (auto& r : items_) {
            T* t = r.get();
            GameObject* go = t->gameObject();
            if (!go || !go->activeInHierarchy() || !t->rendererEnabled || !view.Sees(go)) continue;
            t->Submit(view, out);
        }
    }

private:
    std::vector<Ref<T>> items_;
    int source_ = 0;
};

namespace anim {
// A white texture that placeholder rectangles draw with (one per engine).
struct WhiteTextureHolder {
    Ref<Texture2D> texture;
};
inline Texture* WhiteTexture() {
    auto& h = PerEngine<WhiteTextureHolder>();
    if (!h.texture) {
        auto* t = new Texture2D(2, 2);
        t->name("AnimPlaceholderWhite");
        t->isAsset = true;
        t->dontUnload = true;
        t->SetPixels(std::vector<Color>(4, Color::white()));
        t->Apply();
        h.texture = t;
    }
    return h.texture.get();
}
}  // namespace anim

struct AttachmentQuad {
    Vector2 corners[4];  // bottom left, bottom right, top right, top left (local units)
    Vector2 uvs[4];
    Texture* texture = nullptr;
};

// A sprite's quad, or for no sprite a plain white rectangle of w x h centred on
// the origin (placeholder art, tinted by the caller). False when there is
// nothing to draw.
inline bool MakeAttachmentQuad(const Sprite* sprite, float w, float h, AttachmentQuad& q) {
    if (sprite) {
        if (!sprite->texture()) return false;
        sprite->LocalCorners(q.corners);
        sprite->UVCorners(q.uvs);
        q.texture = sprite->texture();
        return true;
    }
    if (w <= 0 || h <= 0) return false;
    float hw = w * 0.5f, hh = h * 0.5f;
    q.corners[0] = {-hw, -hh};
    q.corners[1] = {hw, -hh};
    q.corners[2] = {hw, hh};
    q.corners[3] = {-hw, hh};
    q.uvs[0] = {0, 0};
    q.uvs[1] = {1, 0};
    q.uvs[2] = {1, 1};
    q.uvs[3] = {0, 1};
    q.texture = anim::WhiteTexture();
    return true;
}

}  // namespace engine
