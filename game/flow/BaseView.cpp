/*
 * Fills a view's own sprite and texture tables from its preload list, then marks the view ready
 * and tells its listeners. The remaining methods hand back routines built by shared helpers, which
 * do nothing for the view until it starts them.
 */
#include "game/flow/BaseView.h"

#include "engine/core/Reflection.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"

namespace game {

void BaseView::StartPreLoad() {
    // Every asset of the list gets the same pair of tables, those that OnDestroy later releases.
    StartPreload(
        this, preLoadTextures, progress, [this](const PreloadAsset&) { return PictureTables{&loadedSprite, &loadedTexture2D}; },
        [this] { PreLoadComplete(); });
}

void BaseView::PreLoadComplete() {
    // Set before the event, so a listener that asks isPreloaded() already gets true.
    m_IsPreLoaded = true;
    OnPreloaded.Invoke();
}

void BaseView::OnDestroy() { ReleaseTables(loadedSprite, loadedTexture2D); }

engine::Routine BaseView::LoadSpriteAndReplace(std::string url, engine::SpriteRenderer* sr,
                                               std::function<void(engine::Texture2D*)> callBack) {
    return game::LoadSpriteAndReplace(std::move(url), sr, nullptr, nullptr, std::move(callBack));
}

engine::Routine BaseView::LoadTexture(std::string url, std::function<void(engine::Texture2D*)> callBack) {
    return LoadStreamingTexture(std::move(url), std::move(callBack));
}

engine::Routine BaseView::DelayCallBack(float delay, std::function<void()> callBack) {
    return DelayCall(delay, std::move(callBack));
}

void BaseView::Describe(engine::TypeInfo<BaseView>& t) {
    t.Field("preLoadTextures", &BaseView::preLoadTextures).Field("OnPreloaded", &BaseView::OnPreloaded);
}

REGISTER_COMPONENT(game::BaseView, Behaviour);

}  // namespace game
