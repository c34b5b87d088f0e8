// The advert service. It mediates three advert networks: AdMob (banner,
// interstitial and rewarded adverts), Vungle (an interstitial and a rewarded
// placement) and Chartboost (a cross-promotion interstitial). Identifiers come
// from the host at every load and are never stored by the app. A preload chain
// runs once at start; loaded adverts wait in lists until shown, and each show
// requests the next one a second later. Every load, failure, opening, closing
// and reward reaches PluginManager through the AdMob main-thread queue.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/platform/AdNetworks.h"
#include "engine/time/Routine.h"
#include "game/bridge/BridgeTypes.h"

namespace game {

class AdsManager : public engine::Behaviour {
public:
    static constexpr const char* kObjectName = "[AdsManager]";

    // The registered instance, or a new "[AdsManager]" object with the component.
    static AdsManager* Instance();

    // Scene values.
    AdsLoadingStudio studio = AdsLoadingStudio::Default;
    InterstitialAdType defaultInterstitialAdType = InterstitialAdType::Admob;
    bool forKids = false;
    bool chartboost = true;
    bool vungle = false;
    bool showInterstitialAsPossible = true;

    // ---- preloading ----
    // Runs at most once: AdMob after 0.2 s, Chartboost 0.5 s later, Vungle after
    // a further 2 s when Chartboost was asked (at once otherwise).
    engine::Routine PreloadAllAds();
    void InitAdMobAndPreload();
    void PreLoadBannerAds();
    void PreloadAdmobInterintialAds();
    void PreloadAdmobRewardAds();
    void PreloadCrosspromAds();
    void PreloadVungleAds();

    // ---- relays to PluginManager, through the main-thread queue ----
    void OnAdsLoaded(AdType type);
    void OnAdsLoadFailed(AdType type);
    void OnAdsShow(AdType type);
    void OnAdsClose(AdType type);
    void OnAdsReward(std::string placement, bool completed);

    // Only in debug mode, which is asked of the host at every call.
    void DebugLog(const std::string& text);
    void DebugToast(const std::string& text);

    // ---- showing and removing ----
    // Shows an advert of that kind when one is ready; whether one was shown.
    bool ShowAds(int type);
    // Puts up the advert-loading overlay and shows an interstitial 2 s later;
    // whether an interstitial was available.
    bool ShowInterstitialWithLoading();
    void RemoveAd(int type);
    void RemoveAllAds();
    void SetBannerVisible(bool visible);
    // Waits `seconds` of game time, then calls `callback` when it is set.
    engine::Routine DelayCall(float seconds, std::function<void()> callback);

    // ---- state ----
    bool isPreloaded() const { return _isPreloaded; }
    bool isNeedBannerShow() const { return _isNeedBannerShow; }
    bool isCrosspromAdsReady() const { return _isCrosspromAdsReady; }
    engine::ads::admob::BannerView* bannerView() const { return _bannerView.get(); }
    size_t interstitialCount() const { return _interstitials.size(); }
    size_t admobRewardedCount() const { return _admobRewardedAds.size(); }
    const std::map<int, std::string>& vunglePlacementDic() const { return _vunglePlacementDic; }
    const std::optional<std::string>& vungleInterstitialPlacement() const { return m_vungleInterstitial; }

    void Awake() override;
    void Start() override;
    static void Describe(engine::TypeInfo<AdsManager>& t);

private:
    bool IsDebugMode();
    engine::ads::admob::AdRequest BuildRequest() const;
    std::optional<std::string> VunglePlacement(VungleID key) const;
    bool IsVungleInterstitial(const std::string& placement) const;
    void ShowOldestInterstitial();
    void ReloadVungleLater(const std::string& placement);
    void AttachChartboostEvents();
    void AttachVungleEvents();
    void Keep(std::shared_ptr<void> ad);
    void Release(const void* ad);

    bool _isPreloaded = false;
    std::shared_ptr<engine::ads::admob::BannerView> _bannerView;
    bool _isNeedBannerShow = false;
    std::vector<std::shared_ptr<engine::ads::admob::InterstitialAd>> _interstitials;
    std::vector<std::shared_ptr<engine::ads::admob::RewardedAd>> _admobRewardedAds;
    std::map<int, std::string> _vunglePlacementDic;
    std::optional<std::string> m_vungleInterstitial;
    bool _isCrosspromAdsReady = false;
    // Adverts that are loading or on screen: held here so that their events
    // still arrive (the lists hold only loaded adverts waiting to be shown).
    std::vector<std::shared_ptr<void>> m_inFlight;
    bool m_chartboostAttached = false;
    bool m_vungleAttached = false;
};

// A small counter beside the advert service.
class AdsShowTime : public engine::Behaviour {
public:
    static AdsShowTime* Instance();
    int timeCounter = 0;
    // Adds 1 and logs the new number followed by "timecounter".
    void Pluss();
    void Awake() override;
    static void Describe(engine::TypeInfo<AdsShowTime>& t);
};

}  // namespace game
