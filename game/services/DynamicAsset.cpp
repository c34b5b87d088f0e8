/*
 * Connects a url to a picture on screen: LoadSprite takes the asset from the resource manager, or
 * has it loaded, then Adopt stores it, shows it and raises onInited. ShowSprite and RemoveSprite
 * choose the same target in the same order: the material when replaceMatTexture is set, then the
 * image found in Awake, then a sprite renderer. Init loads the assets of many components as one
 * group before each of them runs LoadSprite. ImageLoadSetting works in two steps, StartSearch to
 * collect armatures and StartSet to equip them, and the second does nothing while the list is
 * empty.
 */
#include "game/services/DynamicAsset.h"

#include <algorithm>
#include <memory>

#include "engine/anim/Armature.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/PerEngine.h"
#include "engine/io/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "game/services/SceneScaling.h"

namespace game {

using AssetRef = ResManager::AssetRef;

namespace {
struct DynamicState {
    engine::Ref<engine::Sprite> transparent;
};
}  // namespace

// One sprite is shared by all empty images and built on first demand. Callers should ask for it
// each time rather than keep the pointer, because it is rebuilt once its sprite or texture is
// gone.
engine::Sprite* DynamicAsset::transparentSprite() {
    auto& s = engine::PerEngine<DynamicState>();
    // Made again if something freed it (a streamed image load frees what an image showed).
    if (!s.transparent || !s.transparent->texture()) {
        auto* tex = new engine::Texture2D(2, 2, engine::TextureFormat::RGBA32, false);
        tex->SetPixels(std::vector<engine::Color>(4, engine::Color{1, 1, 1, 0}));
        tex->Apply();
        // Both the texture and the sprite are marked, because the sprite is of no use without its
        // texture.
        tex->dontUnload = true;
        engine::Sprite* sp = engine::Sprite::Create(tex, {0, 0, 2, 2}, {0.5f, 0.5f}, 100.0f);
        sp->name("transparentSprite");
        sp->dontUnload = true;
        s.transparent = sp;
    }
    return s.transparent.get();
}

AssetRef DynamicAsset::CreateAsset(const std::string& url) {
    // The search starts at position 1, so "ui/a.xml" is loaded as a sheet, while a url that is
    // just ".xml" counts as a single sprite.
    const bool sheet = url.size() > 1 && url.find(".xml", 1) != std::string::npos;
    auto a = std::make_shared<ResManager::Asset>(url, sheet ? ResManager::AssetType::Sprites : ResManager::AssetType::Sprite,
                                                 ResManager::AssetPath::StreamingAssets, false);
    a->meshType = engine::SpriteMeshType::FullRect;
    a->warpMode = engine::TextureWrapMode::Clamp;
    a->textureReadonly = true;
    return a;
}

void DynamicAsset::Awake() {
    m_Image = GetComponent<engine::Image>();
    // A sprite already assigned to the image is kept until a load replaces it.
    if (m_Image && !m_Image->sprite()) m_Image->sprite(transparentSprite());
}

void DynamicAsset::Start() {
    if (autoLoad) LoadSprite();
}

void DynamicAsset::url(const std::string& value) {
    // Setting the same url again does nothing, so a failed load is not retried this way; calling
    // LoadSprite directly does retry it.
    if (value == _url) return;
    _url = value;
    if (_url.empty())
        RemoveSprite(false);
    else
        LoadSprite();
}

void DynamicAsset::frameName(const std::string& value) {
    if (value == _frameName) return;
    // The loaded asset is kept when the name is cleared, so a later name can show its frame
    // without another load. A name set before the asset arrives is picked up by Adopt.
    _frameName = value;
    if (_frameName.empty())
        RemoveSprite(false);
    else
        ShowSprite();
}

void DynamicAsset::Adopt(const AssetRef& a) {
    // The asset is stored first because ShowSprite reads it, and onInited comes last so that
    // listeners find the picture already in place.
    _asset = a;
    // The flag is only ever raised here: the asset may be shared, so a component without
    // cacheAsset must not undo another's request.
    if (cacheAsset) _asset->cached = true;
    ShowSprite();
    onInited.Invoke();
}

void DynamicAsset::LoadSprite() {
    if (_url.empty()) {
        RemoveSprite(false);
        return;
    }
    ResManager* rm = ResManager::Instance();
    // When the manager already has the asset, everything finishes inside this call, onInited
    // included, so listeners must be added beforehand.
    if (AssetRef loaded = rm->GetAsset(_url, ResManager::AssetPath::StreamingAssets)) {
        Adopt(loaded);
        return;
    }
    AssetRef a = CreateAsset(_url);
    // Replaces the default set by CreateAsset. It affects only a fresh load; an asset the manager
    // already holds is used as it is.
    a->textureReadonly = textureReadonly;
    // The callback may run after this component is destroyed or given another url, so it carries a
    // reference it can test and a copy of the url it was started for.
    engine::Ref<DynamicAsset> self = this;
    const std::string requested = _url;
    rm->LoadAsset(a, [self, requested](AssetRef got) {
        DynamicAsset* d = self.get();
        if (!d) return;  // the component went before its picture came
        if (!got) {
            engine::Debug::LogWarning("DynamicAsset: cannot load " + requested + " for " + d->gameObject()->name());
            return;
        }
        // A picture of a url that has been replaced meanwhile is not shown.
        if (requested != d->_url) return;
        d->Adopt(got);
    });
}

void DynamicAsset::ShowSprite() {
    if (!_asset) return;
    // In this mode neither the image nor the renderer is touched, and frameName has no effect.
    if (replaceMatTexture) {
        if (material && _asset->texture) material->SetTexture(nameId, _asset->texture.get());
        return;
    }
    engine::Sprite* sp = nullptr;
    if (!_asset->sprites.empty() && !_frameName.empty()) {
        if (auto it = _asset->sprites.find(_frameName); it != _asset->sprites.end()) sp = it->second.get();
    }
    // An empty or unknown frame name falls back to the asset's own sprite, which may be null.
    if (!sp) sp = _asset->sprite.get();
    if (m_Image) {
        m_Image->sprite(sp);
    } else if (auto* sr = GetComponent<engine::SpriteRenderer>()) {
        sr->sprite(sp);
    }
}

void DynamicAsset::RemoveSprite(bool disposeAsset) {
    if (replaceMatTexture) {
        if (material && restoreOnDisable) material->SetTexture(nameId, prevTex.get());
    } else if (m_Image) {
        m_Image->sprite(transparentSprite());
    } else if (auto* sr = GetComponent<engine::SpriteRenderer>()) {
        sr->sprite(nullptr);
    }
    // IsInited is tested before Instance is called, as this also runs from OnDestroy, when the
    // manager may not be there.
    if (disposeAsset && _asset && ResManager::IsInited()) {
        ResManager::Instance()->DisposeAsset(_asset);
        _asset.reset();
    }
}

void DynamicAsset::OnDisable() {
    if (replaceMatTexture && restoreOnDisable && material) material->SetTexture(nameId, prevTex.get());
}

void DynamicAsset::OnDestroy() {
    // cacheAsset wins over autoDisposeAsset: with both set, the asset is left with the manager.
    if (cacheAsset) return;
    if (autoDisposeAsset) RemoveSprite(true);
}

void DynamicAsset::Init(const std::vector<DynamicAsset*>& assets, std::function<void()> onInited,
                        std::function<void(float)> onProgress) {
    // References are kept rather than raw pointers, so components destroyed during the load are
    // skipped in finish.
    std::vector<engine::Ref<DynamicAsset>> targets;
    std::vector<std::string> urls;
    std::vector<AssetRef> group;
    for (DynamicAsset* d : assets) {
        if (!d) continue;
        targets.emplace_back(d);
        const std::string& u = d->url();
        // Each url is loaded once however many components use it: for "a.png", "a.png" and "", the
        // group holds one asset, yet all three components get their LoadSprite call, which clears
        // the third.
        if (u.empty() || std::find(urls.begin(), urls.end(), u) != urls.end()) continue;
        urls.push_back(u);
        group.push_back(CreateAsset(u));
    }
    auto finish = [targets, onInited] {
        for (const auto& t : targets)
            if (t) t->LoadSprite();
        if (onInited) onInited();
    };
    if (group.empty()) {
        // The group loader never completes an empty group.
        if (onProgress) onProgress(1.0f);
        finish();
        return;
    }
    std::function<void(std::vector<AssetRef>&, float)> progress;
    if (onProgress) progress = [onProgress](std::vector<AssetRef>&, float f) { onProgress(f); };
    ResManager::Instance()->LoadGroup(std::move(group), [finish](std::vector<AssetRef>&) { finish(); }, progress);
}

void DynamicAsset::Describe(engine::TypeInfo<DynamicAsset>& t) {
    t.Field("autoLoad", &DynamicAsset::autoLoad).Field("url", &DynamicAsset::_url);
    t.Field("frameName", &DynamicAsset::_frameName).Field("replaceMatTexture", &DynamicAsset::replaceMatTexture);
    t.Field("material", &DynamicAsset::material).Field("nameId", &DynamicAsset::nameId);
    t.Field("restoreOnDisable", &DynamicAsset::restoreOnDisable).Field("prevTex", &DynamicAsset::prevTex);
    t.Field("textureReadonly", &DynamicAsset::textureReadonly).Field("onInited", &DynamicAsset::onInited);
    t.Field("cacheAsset", &DynamicAsset::cacheAsset).Field("autoDisposeAsset", &DynamicAsset::autoDisposeAsset);
    t.Message("LoadSprite", &DynamicAsset::LoadSprite).Message("ShowSprite", &DynamicAsset::ShowSprite);
}

// ---- ImageLoadSetting ----

void ImageLoadSetting::Start() { gameObject()->name("[ImageLoadSetting]"); }

void ImageLoadSetting::StartSearch() {
    searchArmature = false;
    // Each search starts from an empty list, so nothing from an earlier search remains even when
    // no scaler is found.
    armatures.clear();
    auto* scaler = engine::GameObject::FindObjectOfType<Native2DLayerScaler>(true);
    if (!scaler) {
        engine::Debug::LogWarning("ImageLoadSetting: no Native2DLayerScaler in the scene");
        return;
    }
    for (engine::Armature* a : scaler->GetComponentsInChildren<engine::Armature>(true)) armatures.emplace_back(a);
}

void ImageLoadSetting::StartSet() {
    if (armatures.empty()) return;
    startSet = false;
    engine::Scene* scene = engine::SceneManager::GetActiveScene();
    const std::string sceneName = scene ? scene->name() : "";
    for (const auto& ref : armatures) {
        engine::Armature* arm = ref.get();
        if (!arm) continue;
        std::vector<engine::Material*> used;
        // Distinct materials are counted, not slots: a list of M, M and null counts as one.
        for (const auto& m : arm->materials)
            if (m && std::find(used.begin(), used.end(), m.get()) == used.end()) used.push_back(m.get());
        // One DynamicAsset drives a single material, so an armature with several is left alone.
        if (used.size() > 1) {
            engine::Debug::Log("动画: " + arm->gameObject()->name() + " 的material大于2，跳过，请重新导出动画！");
            continue;
        }
        engine::Material* mat = used.empty() ? nullptr : used.front();
        engine::Texture* main = mat ? mat->mainTexture() : nullptr;
        if (!main) {
            engine::Debug::LogWarning("ImageLoadSetting: armature " + arm->gameObject()->name() +
                                      " has no material with a texture; skipped");
            continue;
        }
        // Earlier components go at once, so a repeated run leaves one DynamicAsset on the armature
        // rather than a pile of them.
        for (DynamicAsset* old : arm->GetComponents<DynamicAsset>()) engine::Object::DestroyImmediate(old);
        auto* d = arm->gameObject()->AddComponent<DynamicAsset>();
        d->replaceMatTexture = true;
        d->material = mat;
        std::string file = main->name();
        // A texture named "hero" in scene "Home" gives "Resources/Home/hero.png"; a name that
        // already contains ".png" is kept.
        if (file.find(".png") == std::string::npos) file += ".png";
        d->autoLoad = autoLoad;
        // The url must be set last: its setter starts loading at once and may show the picture
        // before returning, which needs replaceMatTexture and material in place.
        d->url("Resources/" + sceneName + "/" + file);
    }
}

void ImageLoadSetting::Describe(engine::TypeInfo<ImageLoadSetting>& t) {
    t.Field("autoLoad", &ImageLoadSetting::autoLoad).Field("searchArmature", &ImageLoadSetting::searchArmature);
    t.Field("startSet", &ImageLoadSetting::startSet).Field("armatures", &ImageLoadSetting::armatures);
    t.Message("StartSearch", &ImageLoadSetting::StartSearch).Message("StartSet", &ImageLoadSetting::StartSet);
}

REGISTER_COMPONENT(game::DynamicAsset, Behaviour);
REGISTER_COMPONENT(game::ImageLoadSetting, Behaviour);

}  // namespace game
