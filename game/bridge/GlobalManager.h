// App-wide settings and the advert pause: sets the frame rate and multi-touch at
// creation, and while a full-screen advert is up pauses the sounds and stops game
// time (the cross-promotion advert pauses the sounds only). ModuleManager is a
// persistent component whose one operation does nothing.
#pragma once

#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "game/bridge/BridgeTypes.h"

namespace game {

class GlobalManager : public engine::Behaviour {
public:
    static constexpr const char* kObjectName = "[GlobalManager]";

    // The registered instance, or a new "[GlobalManager]" object with the component.
    static GlobalManager* Instance();

    int frameRate = 60;
    bool multiTouchEnabled = false;
    engine::Event<> onAppResume;
    // The advert manager "[AdsManager]" and the audio object "[AudioManager]";
    // found by name while unset.
    engine::Ref<engine::GameObject> adsManager;
    engine::Ref<engine::GameObject> audioManager;

    engine::GameObject* adsManagerObject();
    engine::GameObject* audioManagerObject();

    void OnAdsShow(AdType type);
    void OnAdsRemoved(AdType type);
    void OnApplicationWillEnterForeground();

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    static void Describe(engine::TypeInfo<GlobalManager>& t);

private:
    // Full-screen adverts open now, by type, as the plugin manager keeps them: a
    // close counts only for a type that is open.
    bool AnyAdvertOpen(bool timeStoppingOnly) const;
    std::map<AdType, bool> m_openAdverts;
    bool m_subscribed = false;
    engine::Ref<engine::Object> m_subscribedTo;
    uint64_t m_showListener = 0, m_removeListener = 0;
};

class ModuleManager : public engine::Behaviour {
public:
    static ModuleManager* Instance();
    void EnterModule(const std::string& moduleName, bool isShowAds) {
        (void)moduleName;
        (void)isShowAds;
    }
    void Awake() override;
};

}  // namespace game
