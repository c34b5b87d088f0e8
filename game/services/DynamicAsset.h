// A picture read from the streaming-assets folder through the resource manager's
// shared cache, shown in a material's texture parameter (armatures), in the UI
// image on the same object, or in its sprite renderer. A url naming an ".xml"
// sprite sheet loads the sheet, and frameName picks the frame shown.
// ImageLoadSetting equips every armature of a scene with one, for its texture.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Reflection.h"
#include "game/services/ResManager.h"

namespace engine {
class Armature;
class Image;
class Material;
class Sprite;
class Texture;
}  // namespace engine

namespace game {

class DynamicAsset : public engine::Behaviour {
public:
    bool autoLoad = false;
    bool replaceMatTexture = false;
    engine::Ref<engine::Material> material;
    std::string nameId = "_MainTex";
    bool restoreOnDisable = false;
    engine::Ref<engine::Texture> prevTex;
    bool textureReadonly = true;
    engine::Ref<engine::Image> m_Image;
    engine::Event<> onInited;
    bool cacheAsset = false;
    bool autoDisposeAsset = false;

    const std::string& url() const { return _url; }
    // Loads the new url's picture (or clears what is shown for "").
    void url(const std::string& value);
    const std::string& frameName() const { return _frameName; }
    // Shows that frame of the loaded sheet (or clears what is shown for "").
    void frameName(const std::string& value);
    const ResManager::AssetRef& asset() const { return _asset; }

    virtual void LoadSprite();
    virtual void ShowSprite();
    virtual void RemoveSprite(bool disposeAsset);

    static ResManager::AssetRef CreateAsset(const std::string& url);
    // Loads the pictures of all the components as one group, then shows each and
    // calls onInited; onProgress receives the fraction done.
    static void Init(const std::vector<DynamicAsset*>& assets, std::function<void()> onInited,
                     std::function<void(float)> onProgress = nullptr);
    // The shared fully transparent 2 x 2 sprite shown by an empty image.
    static engine::Sprite* transparentSprite();

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Describe(engine::TypeInfo<DynamicAsset>& t);

private:
    void Adopt(const ResManager::AssetRef& a);

    std::string _url;
    std::string _frameName;
    ResManager::AssetRef _asset;
};

class ImageLoadSetting : public engine::Behaviour {
public:
    bool autoLoad = false;
    bool searchArmature = false;
    bool startSet = false;
    std::vector<engine::Ref<engine::Armature>> armatures;

    // Collects every armature below the scene's Native2DLayerScaler.
    void StartSearch();
    // Gives each collected armature a DynamicAsset for its material's texture,
    // read from "Resources/<scene>/<texture name>.png" in the streaming assets.
    void StartSet();

    void Start() override;
    static void Describe(engine::TypeInfo<ImageLoadSetting>& t);
};

}  // namespace game
