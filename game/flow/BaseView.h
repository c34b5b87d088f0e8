// The base of the game views: a preload list of the view's own, loaded into
// the view's tables, an OnPreloaded event, streaming picture loaders and the
// timed callback the game views build their step timing on.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/flow/PageAssets.h"

namespace game {

class BaseView : public engine::Behaviour {
public:
    SpriteTable loadedSprite;
    TextureTable loadedTexture2D;
    std::vector<PreloadAsset> preLoadTextures;
    PreloadProgress progress;
    engine::Event<> OnPreloaded;
    bool m_IsPreLoaded = false;

    virtual void StartPreLoad();
    bool isPreloaded() const { return m_IsPreLoaded; }

    void OnDestroy() override;
    static void Describe(engine::TypeInfo<BaseView>& t);

    // Routines: start them on the view (StartCoroutine(DelayCallBack(1, ...))).
    engine::Routine LoadSpriteAndReplace(std::string url, engine::SpriteRenderer* sr,
                                         std::function<void(engine::Texture2D*)> callBack);
    engine::Routine LoadTexture(std::string url, std::function<void(engine::Texture2D*)> callBack);
    engine::Routine DelayCallBack(float delay, std::function<void()> callBack);

protected:
    virtual void PreLoadComplete();
};

}  // namespace game
