// The one persistent object through which game code reaches the host: it owns
// one instance of each host facade, tells the host its object name
// "[PluginManager]" (where the host's answers arrive by method name), relays the
// advert service's events to listeners, mutes the sound while a full-screen
// advert is up, turns a missing rewarded advert into an interstitial with a
// reward, asks for the banner once the first playing scene is active, and turns
// the host's answers about sharing, saving, permissions, rating and news blasts
// into events and flags.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/time/Routine.h"
#include "game/bridge/BridgeTypes.h"
#include "game/bridge/HostFacades.h"
#include "game/bridge/ShareControllerScript.h"

namespace game {

class PluginManager : public engine::Behaviour {
public:
    static constexpr const char* kObjectName = "[PluginManager]";

    // The registered instance, or a new "[PluginManager]" object with the component.
    static PluginManager* Instance();

    int showBannerSceneIdx = 1;

    // Facades, each made on first use; the first use tells the host this object's name.
    AdsManagerScript* adsPlugin();
    InternalSDKManagerScript* internalSDk();
    ShareControllerScript* sharePlugin();
    RateToolScript* rateTool();
    NewsBlastScript* newsBlast();
    RuntimePermissionScript* permissiom();
    MoreGameManagerScript* moreGame();
    AnalyticsSDKScript* analyticsPlugin();

    // Any internet reachability / reachability through a local network.
    static bool netAvailable();
    static bool isWifi();

    bool newsblastIsShow() const { return m_newsblastIsShow; }
    bool isShowRate() const { return m_isShowRate; }

    static void RateUs();
    static bool HasRated();
    // Asks the host to end the app ("quitGame" on the current activity).
    static void QuitGame();
    // Write-external-storage, request code 100; the answer reaches OnPermissionAction.
    void RequestPermission();

    // A rewarded advert, else an interstitial behind the loading overlay whose
    // close pays "RewardCross", else the host alert; false only in the last case.
    bool ShowRewardAdOrShowCrossIfRewardNotReady();

    bool CheckScreenAdIsShowed() const;
    bool CheckAdIsShowed(AdType type) const;

    // Relays of the advert service, on the main thread.
    void OnAdsLoaded(AdType type);
    void OnAdsFailed(AdType type);
    void OnAdsExpanded(AdType type);
    void OnAdsCollapsed(AdType type);
    void OnAdsClicked(AdType type) { (void)type; }
    void OnRewarded(bool complete);

    // Host callbacks (by method name on "[PluginManager]").
    void OnShareSuccessed(std::string arg);
    void OnShareFailed(std::string arg);
    void OnSaveImageSuccessed(std::string arg);
    void OnSaveImageFailed(std::string arg);
    void onPermissionGranted(std::string requestCode);
    void onPermissionDenied(std::string requestCode);
    void AnswerPermission(const std::string& requestCode, bool granted);
    void willShowStoreProductViewController() { m_isShowRate = true; }
    void dismissedStoreProductViewController() { m_isShowRate = false; }
    void NBViewDidShow() { m_newsblastIsShow = true; }
    void NBViewDidNotShow() { m_newsblastIsShow = false; }
    void NBViewDidClickCancel() { m_newsblastIsShow = false; }
    void viewDidClickOK() { m_newsblastIsShow = false; }

    engine::Event<AdType> OnAdsLoadedHandler, OnAdsFailedHandler, OnAdsShowHandler, OnAdsRemoveHandler;
    engine::Event<std::string, int, bool> OnAdsRewardHandler;
    engine::Event<> OnImageSaveSuccessed, OnImageSaveFailed, OnShareDidSuccessed, OnShareDidFailed;
    // One slot: the last caller that assigns it receives the next answer to the game's
    // request (code 100); the slot is emptied by that answer.
    std::function<void(bool)> OnPermissionAction;

    RequestRewardAdStatus requestingRewardAdStatus() const { return _requestingRewardAdStatus; }
    float savedVolume() const { return m_Vol; }

    void Awake() override;
    static void Describe(engine::TypeInfo<PluginManager>& t);

private:
    engine::Routine CheckIfBannerCanShow();
    void SendReadyNotification();
    bool AnyScreenAdOpenBesides(AdType type) const;

    std::unique_ptr<AdsManagerScript> m_adsPlugin;
    std::unique_ptr<InternalSDKManagerScript> m_internalSDk;
    std::unique_ptr<ShareControllerScript> m_sharePlugin;
    std::unique_ptr<RateToolScript> m_rateTool;
    std::unique_ptr<NewsBlastScript> m_newsBlast;
    std::unique_ptr<RuntimePermissionScript> m_permissiom;
    std::unique_ptr<MoreGameManagerScript> m_moreGamePage;
    std::unique_ptr<AnalyticsSDKScript> m_analyticsPlugin;
    bool m_newsblastIsShow = false;
    bool m_isShowRate = false;
    std::map<int, bool> m_adsShowedKV;
    float m_Vol = 0;
    bool m_volSaved = false;
    RequestRewardAdStatus _requestingRewardAdStatus = RequestRewardAdStatus::RequestRewardAdStatusNode;
};

}  // namespace game
