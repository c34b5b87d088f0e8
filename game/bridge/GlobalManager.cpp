#include "game/bridge/GlobalManager.h"

#include "game/services/Singleton.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/time/Time.h"
#include "game/bridge/PluginManager.h"

namespace game {

using engine::GameObject;
using engine::Ref;

namespace {
struct GlobalState {
    Ref<ModuleManager> module;
};
GlobalState& S() { return engine::PerEngine<GlobalState>(); }
}  // namespace

GlobalManager* GlobalManager::Instance() {
    return SingletonInstance<GlobalManager>(kObjectName);
}

void GlobalManager::Awake() {
    if (!ClaimSingleton(this, kObjectName)) return;
    engine::Application::targetFrameRate(frameRate);
    engine::Input::multiTouchEnabled(multiTouchEnabled);
    if (!adsManagerObject() && !engine::Application::isEditor()) engine::Debug::LogError("adsManager is null");
    audioManagerObject();
}

GameObject* GlobalManager::adsManagerObject() {
    if (!adsManager) adsManager = GameObject::Find("[AdsManager]");
    return adsManager.get();
}

GameObject* GlobalManager::audioManagerObject() {
    if (!audioManager) audioManager = GameObject::Find("[AudioManager]");
    return audioManager.get();
}

void GlobalManager::OnEnable() {
    // Only the registered instance listens (a second copy is on its way out), and
    // only once: the listeners stay for the manager's whole life.
    if (SingletonRef<GlobalManager>().get() != this || m_subscribed) return;
    PluginManager* plugin = PluginManager::Instance();
    Ref<GlobalManager> self(this);
    m_showListener = plugin->OnAdsShowHandler.AddListener([self](AdType t) {
        if (self) self->OnAdsShow(t);
    });
    m_removeListener = plugin->OnAdsRemoveHandler.AddListener([self](AdType t) {
        if (self) self->OnAdsRemoved(t);
    });
    m_subscribedTo = plugin;
    m_subscribed = true;
}

void GlobalManager::OnDestroy() {
    if (!m_subscribed) return;
    if (auto* plugin = dynamic_cast<PluginManager*>(m_subscribedTo.get())) {
        plugin->OnAdsShowHandler.RemoveListener(m_showListener);
        plugin->OnAdsRemoveHandler.RemoveListener(m_removeListener);
    }
    m_subscribed = false;
}

// Full-screen adverts can overlap (a cross-promotion over an interstitial): the game
// is paused at the first opening and resumed only when the last one has closed.
// Each type is tracked on its own, so a close reported for a type that never
// opened leaves an advert still in front (and its pause) alone.
bool GlobalManager::AnyAdvertOpen(bool timeStoppingOnly) const {
    for (auto& [type, open] : m_openAdverts)
        if (open && (!timeStoppingOnly || type != AdTypeCrosspromoAds)) return true;
    return false;
}

void GlobalManager::OnAdsShow(AdType type) {
    if (type == AdTypeBannerAds || m_openAdverts[type]) return;  // a repeated opening is the same advert
    const bool paused = AnyAdvertOpen(false), stopped = AnyAdvertOpen(true);
    m_openAdverts[type] = true;
    if (!paused)
        if (GameObject* audio = audioManagerObject())
            audio->SendMessage("Pause", engine::SendMessageOptions::RequireReceiver);
    if (type != AdTypeCrosspromoAds && !stopped) engine::Time::timeScale(0);
}

void GlobalManager::OnAdsRemoved(AdType type) {
    auto it = m_openAdverts.find(type);
    if (type == AdTypeBannerAds || it == m_openAdverts.end() || !it->second) return;  // a close without an opening
    it->second = false;
    if (type != AdTypeCrosspromoAds && !AnyAdvertOpen(true)) engine::Time::timeScale(1);
    if (!AnyAdvertOpen(false))
        if (GameObject* audio = audioManagerObject())
            audio->SendMessage("Resume", engine::SendMessageOptions::RequireReceiver);
}

void GlobalManager::OnApplicationWillEnterForeground() { onAppResume.Invoke(); }

void GlobalManager::Describe(engine::TypeInfo<GlobalManager>& t) {
    t.Field("frameRate", &GlobalManager::frameRate)
        .Field("multiTouchEnabled", &GlobalManager::multiTouchEnabled)
        .Field("onAppResume", &GlobalManager::onAppResume)
        .Field("adsManager", &GlobalManager::adsManager)
        .Field("audioManager", &GlobalManager::audioManager);
    t.Message("OnApplicationWillEnterForeground", &GlobalManager::OnApplicationWillEnterForeground);
}

REGISTER_COMPONENT(game::GlobalManager, Behaviour);

// ---------------------------------------------------------------- ModuleManager

ModuleManager* ModuleManager::Instance() {
    if (!S().module) GameObject::Create("[ModuleManager]")->AddComponent<ModuleManager>();
    return S().module.get();
}

void ModuleManager::Awake() {
    auto& s = S();
    if (s.module && s.module.get() != this) {
        Object::Destroy(gameObject());
        return;
    }
    gameObject()->name("[ModuleManager]");
    s.module = this;
    engine::DontDestroyOnLoad(gameObject());
}

REGISTER_COMPONENT(game::ModuleManager, Behaviour);

}  // namespace game
