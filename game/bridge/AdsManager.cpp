/*
 * Loads, shows and removes adverts from AdMob, Chartboost and Vungle and passes their events on to
 * the plugin manager. Start runs PreloadAllAds, which brings the networks up one after another;
 * listeners are attached before an advert is requested. Loaded AdMob adverts wait in lists from
 * which the oldest is shown first, while m_inFlight holds those that are loading or on screen. SDK
 * callbacks keep a Ref to the manager and test it before using it, because they can arrive after
 * its destruction. What the game has to hear goes through Relay.
 */
#include "game/bridge/AdsManager.h"

#include "game/services/Singleton.h"
#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/PerEngine.h"
#include "game/bridge/AdsLoadingLayer.h"
#include "game/bridge/HostFacades.h"
#include "game/bridge/PluginManager.h"

namespace game {

namespace admob = engine::ads::admob;
namespace cb = engine::ads::chartboost;
namespace vg = engine::ads::vungle;
using engine::GameObject;
using engine::Ref;

namespace {
// Per-engine slot for the AdsShowTime component. Once the Ref no longer resolves,
// AdsShowTime::Instance builds a new object.
struct AdsState {
    Ref<AdsShowTime> showTime;
};
AdsState& S() { return engine::PerEngine<AdsState>(); }

// Split at every comma; parts are not trimmed and empty parts count ("" is one part).
std::vector<std::string> SplitIds(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, comma - start));
        // After a trailing comma, start equals the length of the text, where substr still gives an
        // empty string: "a," becomes "a" and "". The result therefore holds at least one part, and
        // a caller may read element 0 without a check.
        start = comma + 1;
    }
}

std::string TrueFalse(bool b) { return b ? "True" : "False"; }

// Queues a call for the next frame update, with the plugin manager of that moment.
template <class F>
void Relay(F f) {
    // The functor is captured by value because the event handler that built it has usually
    // returned by the time the queue runs it.
    admob::MainThreadQueue::ExecuteInUpdate([f] { f(PluginManager::Instance()); });
}
}  // namespace

AdsManager* AdsManager::Instance() {
    return SingletonInstance<AdsManager>(kObjectName);
}

void AdsManager::Awake() {
    // A component that cannot claim the singleton leaves with its settings untouched; Start makes
    // its own test and does not preload for it.
    if (!ClaimSingleton(this, kObjectName)) return;
    // Otherwise a Vungle default with Vungle switched off and showInterstitialAsPossible false
    // would make ShowAds refuse an interstitial even with an AdMob one loaded.
    if (!vungle) defaultInterstitialAdType = InterstitialAdType::Admob;
}

void AdsManager::Start() {
    if (SingletonRef<AdsManager>().get() != this) return;
    StartCoroutine(PreloadAllAds());
}

// ---------------------------------------------------------------- diagnostics

bool AdsManager::IsDebugMode() { return AdsManagerScript().getDebugMode(); }

// Debug mode is read on every call, so a change takes effect with the next message. The caller
// builds the text in either case.
void AdsManager::DebugLog(const std::string& text) {
    if (IsDebugMode()) engine::Debug::Log(text);
}

void AdsManager::DebugToast(const std::string& text) {
    if (IsDebugMode()) InternalSDKManagerScript().makeToast(text);
}

// ---------------------------------------------------------------- relays

void AdsManager::OnAdsLoaded(AdType type) {
    Relay([type](PluginManager* p) { p->OnAdsLoaded(type); });
}
void AdsManager::OnAdsLoadFailed(AdType type) {
    Relay([type](PluginManager* p) { p->OnAdsFailed(type); });
}
void AdsManager::OnAdsShow(AdType type) {
    Relay([type](PluginManager* p) { p->OnAdsExpanded(type); });
}
void AdsManager::OnAdsClose(AdType type) {
    Relay([type](PluginManager* p) { p->OnAdsCollapsed(type); });
}
// The placement name ends here: the plugin manager learns whether the view was completed, not
// which advert it was.
void AdsManager::OnAdsReward(std::string placement, bool completed) {
    (void)placement;
    Relay([completed](PluginManager* p) { p->OnRewarded(completed); });
}

// ---------------------------------------------------------------- helpers

admob::AdRequest AdsManager::BuildRequest() const {
    // The child-directed settings travel with the single request, while the global configuration
    // stays Unspecified. A change of forKids therefore reaches adverts requested afterwards and
    // not those already loaded.
    admob::AdRequest r;
    if (forKids) {
        r.tagForChildDirectedTreatment = true;
        r.extras["tag_for_under_age_of_consent"] = "true";
        r.extras["max_ad_content_rating"] = "G";
    }
    return r;
}

std::optional<std::string> AdsManager::VunglePlacement(VungleID key) const {
    // Uses find because operator[] would insert an empty placement. The result is nullopt before
    // PreloadVungleAds has filled the dictionary, or when the id text had too few parts to reach
    // this key.
    auto it = _vunglePlacementDic.find(key);
    if (it == _vunglePlacementDic.end()) return std::nullopt;
    return it->second;
}

bool AdsManager::IsVungleInterstitial(const std::string& placement) const {
    // False as long as PreloadVungleAds has not set m_vungleInterstitial. The event handlers treat
    // a placement that fails this test as a rewarded one.
    return m_vungleInterstitial && *m_vungleInterstitial == placement;
}

// Holds a strong reference while an AdMob advert loads or is on screen. The advert's own listeners
// capture weak pointers, so without this entry nothing in the manager would keep it alive. The
// void pointer lets interstitial and rewarded adverts share one list.
void AdsManager::Keep(std::shared_ptr<void> ad) { m_inFlight.push_back(std::move(ad)); }

// Matches by address, so it works for both advert types and ignores an advert that is not listed.
// Handlers call it with a locked pointer in hand, which keeps the advert alive until they return
// even if this drops the last other reference.
void AdsManager::Release(const void* ad) {
    m_inFlight.erase(std::remove_if(m_inFlight.begin(), m_inFlight.end(), [ad](auto& p) { return p.get() == ad; }),
                     m_inFlight.end());
}

// The callback is taken by value, which stores it in the coroutine frame; a reference could dangle
// by the end of the wait.
engine::Routine AdsManager::DelayCall(float seconds, std::function<void()> callback) {
    co_await engine::Seconds(seconds);
    if (callback) callback();
}

// ---------------------------------------------------------------- preload chain

engine::Routine AdsManager::PreloadAllAds() {
    // Describe also registers this routine as a message, so it can be started a second time. The
    // flag is set before the first wait, which makes such a call end at once even while the chain
    // is still running.
    if (_isPreloaded) co_return;
    _isPreloaded = true;
    // The queue comes first because Relay and the AdMob initialisation callback post to it. From
    // here AdMob starts after 0.2 s, Chartboost after 0.7 s, and Vungle after 2.7 s, or after 0.7
    // s when chartboost is off.
    admob::MainThreadQueue::Initialize();
    co_await engine::Seconds(0.2f);
    InitAdMobAndPreload();
    co_await engine::Seconds(0.5f);
    if (chartboost) {
        PreloadCrosspromAds();
        co_await engine::Seconds(2.0f);
    } else {
        DebugToast("未请求chartboost");
    }
    if (vungle) PreloadVungleAds();
    else DebugToast("vungle已关闭");
}

void AdsManager::InitAdMobAndPreload() {
    admob::MobileAds::SetiOSAppPauseOnBackground(true);
    admob::RequestConfiguration config;
    config.tagForChildDirectedTreatment = admob::TagForChildDirectedTreatment::Unspecified;
    if (IsDebugMode()) {
        std::string testDevice = AdsManagerScript().getTestDeviceId();
        if (!testDevice.empty()) {
            DebugLog("AdsManager--->testDeviceId: " + testDevice);
            config.testDeviceIds = {testDevice};
            InternalSDKManagerScript().makeToast("Google MobileAds 测试广告模式！");
        }
    }
    // Set before Initialize, so the first requests, which are made from its callback, already run
    // under this configuration.
    admob::MobileAds::SetRequestConfiguration(config);
    Ref<AdsManager> self(this);
    admob::MobileAds::Initialize([self](const admob::InitializationStatus&) {
        // The preloads are posted to the frame update instead of running inside the SDK callback.
        // Each tests self again because the manager may be destroyed between the two moments.
        admob::MainThreadQueue::ExecuteInUpdate([self] {
            if (self) self->PreLoadBannerAds();
        });
        admob::MainThreadQueue::ExecuteInUpdate([self] {
            if (self) self->PreloadAdmobInterintialAds();
        });
        admob::MainThreadQueue::ExecuteInUpdate([self] {
            // AdMob rewarded adverts are loaded only with Vungle off; ShowAds chooses the rewarded
            // network by the same flag, so the two must agree.
            if (self && !self->vungle) self->PreloadAdmobRewardAds();
        });
    });
}

void AdsManager::PreLoadBannerAds() {
    std::string id = AdsManagerScript().GetAdId(AdTypeBannerAds);
    if (id.empty()) return;
    DebugToast("BannerID:" + id);
    DebugLog("AdsManager--->PreLoadBannerAds: " + id);
    _bannerView = admob::BannerView::Create(id, admob::AdSize::SmartBanner, admob::AdPosition::Bottom);
    Ref<AdsManager> self(this);
    // Weak, because a listener stored in the view that held the view strongly would form a cycle
    // and keep it alive after RemoveAd resets _bannerView.
    std::weak_ptr<admob::BannerView> weak = _bannerView;
    _bannerView->OnAdLoaded.AddListener([self, weak] {
        auto view = weak.lock();
        if (!self || !view) return;
        self->DebugLog("AdsManager--->BannerView loaded! ");
        // ShowAds may ask for the banner before it has loaded. The flag remembers that request, so
        // the banner appears as soon as it arrives; without a request it stays loaded but hidden.
        if (self->_isNeedBannerShow) {
            view->Show();
            self->DebugLog("---OnAdLoaded ShowBanner");
        } else {
            view->Hide();
            self->DebugLog("---OnAdLoaded HideBanner");
        }
        self->OnAdsLoaded(AdTypeBannerAds);
        self->DebugToast("Banner广告加载成功！");
    });
    _bannerView->OnAdFailedToLoad.AddListener([self](std::string message) {
        if (!self) return;
        self->DebugLog("AdsManager--->BannerView Failed to load: " + message);
        self->OnAdsLoadFailed(AdTypeBannerAds);
        self->DebugToast("Banner广告加载失败：" + message);
    });
    _bannerView->OnAdClosed.AddListener([self] {
        if (!self) return;
        self->DebugLog("AdsManager--->BannerView closed");
        self->OnAdsClose(AdTypeBannerAds);
    });
    _bannerView->OnAdOpening.AddListener([self] {
        if (self) self->DebugLog("AdsManager--->BannerView opening");
    });
    _bannerView->OnAdLeavingApplication.AddListener([self] {
        if (self) self->DebugLog("AdsManager--->BannerView LeavingApplication");
    });
    _bannerView->LoadAd(BuildRequest());
}

void AdsManager::PreloadAdmobInterintialAds() {
    std::string text = AdsManagerScript().GetAdId(AdTypeInterstitialAds);
    DebugLog("AdsManager--->Admob: " + text);
    // One configured text serves two advert types: "A,B" gives the interstitial id A here and the
    // rewarded id B in PreloadAdmobRewardAds.
    std::string id = SplitIds(text)[0];
    if (id.empty()) {
        DebugToast("Admob插页广告ID为空");
        return;
    }
    DebugToast("AdmobInterID: " + id);
    DebugLog("AdsManager--->PreloadInterintialAds: " + id);
    auto ad = admob::InterstitialAd::Create(id);
    Ref<AdsManager> self(this);
    std::weak_ptr<admob::InterstitialAd> weak = ad;
    ad->OnAdLoaded.AddListener([self, weak] {
        auto ad = weak.lock();
        if (!self || !ad) return;
        self->DebugLog("AdsManager--->Interstitial loaded!!! ");
        self->OnAdsLoaded(AdTypeInterstitialAds);
        // Ownership moves from m_inFlight to the waiting list. The load event above is only queued
        // for the next update, so a game that answers it with ShowAds finds the advert in the
        // list.
        self->_interstitials.push_back(ad);
        self->Release(ad.get());
        self->DebugToast("Admob全屏广告加载成功！");
    });
    ad->OnAdFailedToLoad.AddListener([self, weak](std::string message) {
        auto ad = weak.lock();
        if (!self || !ad) return;
        self->DebugLog("AdsManager--->Interstitial failed loaded!!! " + message);
        self->OnAdsLoadFailed(AdTypeInterstitialAds);
        self->DebugToast("Admob全屏广告加载失败：" + message);
        ad->Destroy();
        self->Release(ad.get());
    });
    ad->OnAdOpening.AddListener([self] {
        if (!self) return;
        self->DebugLog("AdsManager--->Interstitial AdOpening");
        self->OnAdsShow(AdTypeInterstitialAds);
    });
    // A shown advert has already left _interstitials; m_inFlight holds it through the Keep in
    // ShowOldestInterstitial, and the Release here ends that hold.
    ad->OnAdClosed.AddListener([self, weak] {
        auto ad = weak.lock();
        if (!self || !ad) return;
        self->DebugLog("AdsManager--->Interstitial Closed");
        self->OnAdsClose(AdTypeInterstitialAds);
        ad->Destroy();
        self->Release(ad.get());
    });
    ad->OnAdLeavingApplication.AddListener([self] {
        if (self) self->DebugLog("AdsManager--->Interstitial LeavingApplication");
    });
    // Kept before the load starts, because the local pointer ends with this method while the load
    // goes on.
    Keep(ad);
    ad->LoadAd(BuildRequest());
}

void AdsManager::PreloadAdmobRewardAds() {
    std::vector<std::string> parts = SplitIds(AdsManagerScript().GetAdId(AdTypeInterstitialAds));
    // With a single id in the text there is no rewarded advert to load, and the method ends
    // without a message. An empty second part, as in "A,", is reported below.
    if (parts.size() < 2) return;
    const std::string id = parts[1];
    DebugToast("AdmobRewardID: " + id);
    DebugLog("AdsManager--->PreloadAdmobRewardAds: " + id);
    if (id.empty()) {
        DebugToast("Admob视频广告ID为空");
        return;
    }
    auto ad = admob::RewardedAd::Create(id);
    Ref<AdsManager> self(this);
    std::weak_ptr<admob::RewardedAd> weak = ad;
    ad->OnAdLoaded.AddListener([self, weak] {
        auto ad = weak.lock();
        if (!self || !ad) return;
        self->DebugLog("AdsManager--->Admob RewardAds loaded!!! ");
        self->OnAdsLoaded(AdTypeRewardedAds);
        self->_admobRewardedAds.push_back(ad);
        self->Release(ad.get());
        self->DebugToast("Admob视频广告加载成功！");
    });
    ad->OnAdFailedToLoad.AddListener([self, weak](std::string message) {
        auto ad = weak.lock();
        if (!self || !ad) return;
        self->DebugLog("AdsManager--->Admob RewardAds failed loaded!!! " + message);
        self->OnAdsLoadFailed(AdTypeRewardedAds);
        self->DebugToast("Admob视频广告加载失败：" + message);
        self->Release(ad.get());
    });
    ad->OnAdOpening.AddListener([self] {
        if (!self) return;
        self->DebugLog("AdsManager--->Admob RewardAds AdOpening");
        self->OnAdsShow(AdTypeRewardedAds);
    });
    // Drops the reference taken by ShowAds, as OnAdClosed does for an advert that was shown. If
    // both events came, the second would find the weak pointer expired or nothing left to release.
    ad->OnAdFailedToShow.AddListener([self, weak](std::string message) {
        auto ad = weak.lock();
        if (!self || !ad) return;
        self->DebugLog("AdsManager--->Admob RewardAds failed to show!!! " + message);
        self->DebugToast("Admob视频广告展示失败：" + message);
        self->Release(ad.get());
    });
    // The reward is an event of its own, separate from the close. An AdMob advert closed early
    // therefore relays just the close, and the game gets no OnRewarded(false), whereas Vungle
    // relays the result either way.
    ad->OnUserEarnedReward.AddListener([self](admob::Reward reward) {
        if (!self) return;
        self->DebugLog("AdsManager--->Admob RewardAds Finished: " + reward.type +
                       " amount: " + engine::ToString(reward.amount));
        self->OnAdsReward(reward.type, true);
    });
    ad->OnAdClosed.AddListener([self, weak] {
        auto ad = weak.lock();
        if (!self || !ad) return;
        self->DebugLog("AdsManager--->Admob RewardAds Closed");
        self->OnAdsClose(AdTypeRewardedAds);
        self->Release(ad.get());
    });
    Keep(ad);
    ad->LoadAd(BuildRequest());
}

void AdsManager::PreloadCrosspromAds() {
    std::vector<std::string> parts = SplitIds(AdsManagerScript().GetAdId(AdTypeCrosspromoAds));
    // Both the app id and the signature are needed to start; parts after the second are ignored.
    if (parts.size() < 2) {
        DebugLog("AdsManager--->Error crossprom ads id!");
        return;
    }
    // The app signature is a credential: it goes to the library only, never to
    // the log or a toast.
    DebugLog("AdsManager--->CrosspromAds appId: " + parts[0]);
    // Attached before Start, so that the initialisation and caching events it triggers are heard.
    AttachChartboostEvents();
    cb::Chartboost::Start(parts[0], parts[1]);
    cb::Chartboost::CacheInterstitial(cb::Chartboost::kDefaultLocation);
    // ShowAds requests no replacement for a shown Chartboost interstitial. Automatic caching does
    // that, and didCacheInterstitial then raises the ready flag again.
    cb::Chartboost::SetAutoCacheAds(true);
}

void AdsManager::AttachChartboostEvents() {
    // The events belong to the library and not to this object, so attaching twice would run each
    // handler twice and relay events double.
    if (m_chartboostAttached) return;
    m_chartboostAttached = true;
    Ref<AdsManager> self(this);
    cb::Chartboost::didInitialize().AddListener([self](bool ok) {
        if (self) self->DebugLog("AdsManager--->CrosspromAds DidInitialize !!! " + TrueFalse(ok));
    });
    cb::Chartboost::didFailToLoadInterstitial().AddListener([self](std::string location, cb::ImpressionError error) {
        (void)location;
        if (!self) return;
        std::string name = cb::ToString(error);
        self->DebugLog("AdsManager--->CrosspromAds failed loaded!!! " + name);
        self->OnAdsLoadFailed(AdTypeCrosspromoAds);
        self->DebugToast("Chartboost广告加载失败: " + name);
    });
    cb::Chartboost::didCacheInterstitial().AddListener([self](std::string location) {
        if (!self) return;
        self->DebugLog("AdsManager--->CrosspromAds is ready to play! location: " + location);
        self->_isCrosspromAdsReady = true;
        self->DebugToast("Chartboost广告加载成功: " + location);
    });
    // A single assignable handler and not a listener list, so this replaces one set earlier. The
    // SDK asks it before displaying, which makes it the place to relay the show event; the answer
    // is true even when the manager is gone, so the display is not blocked.
    cb::Chartboost::shouldDisplayInterstitial() = [self](const std::string& location) {
        if (!self) return true;
        self->DebugLog("AdsManager--->CrosspromAds ShouldDisplay @" + location);
        self->OnAdsShow(AdTypeCrosspromoAds);
        return true;
    };
    // Dismissal alone is relayed as the close. The close and click handlers below just log, so
    // that one interstitial is not reported closed twice.
    cb::Chartboost::didDismissInterstitial().AddListener([self](std::string location) {
        if (!self) return;
        self->DebugLog("AdsManager--->CrosspromAds didDismiss: " + location);
        self->OnAdsClose(AdTypeCrosspromoAds);
    });
    cb::Chartboost::didCloseInterstitial().AddListener([self](std::string location) {
        if (self) self->DebugLog("AdsManager--->CrosspromAds didClose: " + location);
    });
    cb::Chartboost::didClickInterstitial().AddListener([self](std::string location) {
        if (self) self->DebugLog("AdsManager--->CrosspromAds didClick: " + location);
    });
}

void AdsManager::PreloadVungleAds() {
    DebugLog("AdsManager--->PreloadVungleAds");
    std::string text = AdsManagerScript().GetAdId(AdTypeRewardedAds);
    DebugToast("VungleID:" + text);
    std::vector<std::string> parts = SplitIds(text);
    if (parts.size() < 2) return;
    // The position of an id in the text becomes its VungleID key: "a,b,c" is stored under 0, 1 and
    // 2. The order of the configured ids must therefore follow that enum.
    for (size_t i = 0; i < parts.size(); ++i) {
        _vunglePlacementDic[static_cast<int>(i)] = parts[i];
        DebugLog("AdsManager--->Vungle ID: " + parts[i]);
    }
    AttachVungleEvents();
    vg::Vungle::Init(_vunglePlacementDic[AppID]);
    m_vungleInterstitial = VunglePlacement(Intertitial);
    DebugLog("AdsManager--->Vungle.PluginVersion: 6.8.1.0");
}

// The lambda captures the placement and nothing of the manager, so it needs no Ref test when the
// second is over.
void AdsManager::ReloadVungleLater(const std::string& placement) {
    StartCoroutine(DelayCall(1.0f, [placement] { vg::Vungle::LoadAd(placement); }));
}

void AdsManager::AttachVungleEvents() {
    if (m_vungleAttached) return;
    m_vungleAttached = true;
    Ref<AdsManager> self(this);
    vg::Vungle::onInitializeEvent().AddListener([self] {
        if (!self) return;
        self->DebugLog("AdsManager--->Vungle SDK initialized!");
        // Iterates over a copy, so a change to the dictionary during the LoadAd calls cannot
        // invalidate the loop. The AppID entry is skipped because it is the application id given
        // to Init and not a placement.
        auto placements = self->_vunglePlacementDic;
        for (auto& [key, placement] : placements)
            if (key != AppID) vg::Vungle::LoadAd(placement);
    });
    vg::Vungle::adPlayableEvent().AddListener([self](std::string placement, bool playable) {
        // The event also reports a placement that is not playable; such reports are dropped, so
        // they do not reach the game as a load.
        if (!self || !playable) return;
        bool inter = self->IsVungleInterstitial(placement);
        self->DebugLog((inter ? "AdsManager--->Vungle Intertitial is ready to play! placementID: "
                              : "AdsManager--->Vungle RewardAds is ready to play! placementID: ") +
                       placement);
        self->OnAdsLoaded(inter ? AdTypeInterstitialAds : AdTypeRewardedAds);
        engine::Debug::Log("isAdvertAvailable: " + TrueFalse(vg::Vungle::IsAdvertAvailable(placement)));
        self->DebugToast("Vungle广告加载成功: " + placement);
    });
    vg::Vungle::onAdStartedEvent().AddListener([self](std::string placement) {
        if (!self) return;
        bool inter = self->IsVungleInterstitial(placement);
        self->DebugLog((inter ? "AdsManager--->Vungle Interstitial start! placementID: "
                              : "AdsManager--->Vungle RewardAds start! placementID: ") +
                       placement);
        self->OnAdsShow(inter ? AdTypeInterstitialAds : AdTypeRewardedAds);
    });
    vg::Vungle::onAdFinishedEvent().AddListener([self](std::string placement, vg::AdFinishedEventArgs args) {
        if (!self) return;
        // An interstitial yields a close alone. A rewarded advert first queues its result, true or
        // false, and then the close.
        if (self->IsVungleInterstitial(placement)) {
            self->DebugLog("AdsManager--->Vungle Interstitial Closed");
            self->OnAdsClose(AdTypeInterstitialAds);
        } else {
            self->DebugLog("AdsManager--->Vungle RewardAds Finished: " + TrueFalse(args.IsCompletedView) +
                           " placementID: " + placement);
            self->OnAdsReward(placement, args.IsCompletedView);
            self->OnAdsClose(AdTypeRewardedAds);
        }
        self->ReloadVungleLater(placement);
    });
}

// ---------------------------------------------------------------- showing

void AdsManager::ShowOldestInterstitial() {
    // The list can be empty although ShowInterstitialWithLoading counted adverts: its call runs
    // two seconds later, and ShowAds or RemoveAllAds may have emptied the list meanwhile.
    if (_interstitials.empty()) return;
    auto ad = _interstitials.front();
    // Taken out before Show, so that another request cannot pick the same advert.
    _interstitials.erase(_interstitials.begin());
    Keep(ad);  // until it closes
    ad->Show();
    Ref<AdsManager> self(this);
    // Requests one replacement for the advert just used, a second after the show.
    StartCoroutine(DelayCall(1.0f, [self] {
        if (self) self->PreloadAdmobInterintialAds();
    }));
}

// True means that a show was requested or, for a banner, noted; it does not prove that an advert
// is on screen. False means that nothing was ready or the type is unknown.
bool AdsManager::ShowAds(int type) {
    DebugLog("AdsManager---> ShowAds: " + AdTypeName(type));
    Ref<AdsManager> self(this);
    switch (type) {
        case AdTypeBannerAds:
            // Recorded even when no view exists yet; the OnAdLoaded handler reads it, which is why
            // a banner request returns true before anything has loaded.
            _isNeedBannerShow = true;
            if (_bannerView) _bannerView->Show();
            return true;

        case AdTypeInterstitialAds: {
            auto admobAttempt = [this] {
                if (_interstitials.empty()) return false;
                ShowOldestInterstitial();
                return true;
            };
            auto vungleAttempt = [this] {
                if (!vungle) return false;
                std::optional<std::string> placement = VunglePlacement(Intertitial);
                if (!placement || !vg::Vungle::IsAdvertAvailable(*placement)) return false;
                vg::Vungle::PlayAd(*placement);
                ReloadVungleLater(*placement);
                return true;
            };
            // Short-circuit evaluation lets at most one attempt succeed. With Admob as default, an
            // empty list and a Vungle advert available, the first attempt gives false; Vungle then
            // plays if showInterstitialAsPossible is set, and otherwise the result is false.
            if (defaultInterstitialAdType == InterstitialAdType::Admob)
                return admobAttempt() || (showInterstitialAsPossible && vungleAttempt());
            return vungleAttempt() || (showInterstitialAsPossible && admobAttempt());
        }

        case AdTypeRewardedAds:
            // Rewarded adverts have no fallback: the vungle flag picks one network, and if that
            // has nothing ready the call fails.
            if (vungle) {
                std::optional<std::string> placement = VunglePlacement(Reward);
                if (!placement || !vg::Vungle::IsAdvertAvailable(*placement)) return false;
                vg::Vungle::PlayAd({{"alertText", "You will lose the reward if you didn't watch the full video."},
                                    {"closeText", "Stop"},
                                    {"continueText", "Continue"}},
                                   *placement);
                return true;
            } else {
                if (_admobRewardedAds.empty()) return false;
                auto ad = _admobRewardedAds.front();
                _admobRewardedAds.erase(_admobRewardedAds.begin());
                Keep(ad);  // until it closes
                ad->Show();
                StartCoroutine(DelayCall(1.0f, [self] {
                    if (self) self->PreloadAdmobRewardAds();
                }));
                return true;
            }

        case AdTypeCrosspromoAds:
            // The flag stands for a cached interstitial. Showing uses that one up, so it is
            // cleared until the next caching event.
            if (!_isCrosspromAdsReady) return false;
            cb::Chartboost::ShowInterstitial(cb::Chartboost::kDefaultLocation);
            _isCrosspromAdsReady = false;
            return true;

        default:
            return false;
    }
}

bool AdsManager::ShowInterstitialWithLoading() {
    std::optional<std::string> placement = VunglePlacement(Intertitial);
    // Readiness is sampled before the overlay goes up, so that no overlay appears when there is
    // nothing to show. The flag is shared because copying a std::function copies its captures:
    // once one copy has played the advert, the others see false.
    auto vungleReady = std::make_shared<bool>(vungle && placement && vg::Vungle::IsAdvertAvailable(*placement));
    size_t admobCount = _interstitials.size();
    Ref<AdsManager> self(this);

    std::function<void()> admobCall = [self] {
        if (self) self->ShowOldestInterstitial();
    };
    // The empty string merely fills the capture when there is no placement; vungleReady is false
    // in that case, so it is not played.
    std::function<void()> vungleCall = [self, vungleReady, p = placement.value_or("")] {
        if (!*vungleReady) return;
        vg::Vungle::PlayAd(p);
        *vungleReady = false;
        if (self) self->ReloadVungleLater(p);
    };

    std::function<void()> call;
    // The default network is used if it is ready, otherwise the other one, whatever
    // showInterstitialAsPossible says. With a Vungle default, no Vungle advert ready and two AdMob
    // adverts waiting, the choice is admobCall.
    if (defaultInterstitialAdType == InterstitialAdType::Vungle)
        call = *vungleReady ? vungleCall : admobCount > 0 ? admobCall : nullptr;
    else
        call = admobCount > 0 ? admobCall : *vungleReady ? vungleCall : nullptr;
    if (!call) return false;
    // The call runs after 2 s and the overlay goes 2.5 s later, about 4.5 s in all. The returned
    // true says that the overlay was started, not that an advert was shown.
    AdsLoadingLayer::ShowAdsBlock(std::move(call), 2.0f, studio);
    return true;
}

// ---------------------------------------------------------------- removing

void AdsManager::RemoveAd(int type) {
    // Works on the banner and on adverts waiting in the lists; those held by m_inFlight, still
    // loading or on screen, are left alone.
    switch (type) {
        case AdTypeBannerAds:
            if (_bannerView) {
                _bannerView->Destroy();
                // The reset makes later ShowAds and SetBannerVisible calls skip the destroyed
                // view.
                _bannerView.reset();
            }
            break;
        case AdTypeInterstitialAds:
            for (auto& ad : _interstitials) ad->Destroy();
            _interstitials.clear();
            break;
        case AdTypeRewardedAds:
            // With Vungle on, InitAdMobAndPreload requests no rewarded AdMob adverts, so there is
            // nothing to drop here.
            if (!vungle) _admobRewardedAds.clear();
            break;
        default: break;
    }
}

void AdsManager::RemoveAllAds() {
    for (auto& ad : _interstitials) ad->Destroy();
    if (_bannerView) _bannerView->Destroy();
    _interstitials.clear();
    _bannerView.reset();
    _admobRewardedAds.clear();
}

// Changes the present view and leaves _isNeedBannerShow as it is, so a later OnAdLoaded still
// decides by that flag.
void AdsManager::SetBannerVisible(bool visible) {
    if (!_bannerView) return;
    if (visible) _bannerView->Show();
    else _bannerView->Hide();
}

void AdsManager::Describe(engine::TypeInfo<AdsManager>& t) {
    t.Field("studio", &AdsManager::studio)
        .Field("defaultInterstitialAdType", &AdsManager::defaultInterstitialAdType)
        .Field("forKids", &AdsManager::forKids)
        .Field("chartboost", &AdsManager::chartboost)
        .Field("vungle", &AdsManager::vungle)
        .Field("showInterstitialAsPossible", &AdsManager::showInterstitialAsPossible);
    t.Message("PreloadAllAds", &AdsManager::PreloadAllAds);
}

REGISTER_COMPONENT(game::AdsManager, Behaviour);

// ---------------------------------------------------------------- AdsShowTime

AdsShowTime* AdsShowTime::Instance() {
    // Awake fills the slot that the next line reads, so it has to run within AddComponent.
    if (!S().showTime) GameObject::Create("AdsShowTime")->AddComponent<AdsShowTime>();
    return S().showTime.get();
}

// A component placed in a scene also takes the slot, and Instance then creates no object of its
// own.
void AdsShowTime::Awake() { S().showTime = this; }

void AdsShowTime::Pluss() {
    ++timeCounter;
    engine::Debug::Log(std::to_string(timeCounter) + "timecounter");
}

void AdsShowTime::Describe(engine::TypeInfo<AdsShowTime>& t) {
    t.Field("timeCounter", &AdsShowTime::timeCounter);
    t.Message("Pluss", &AdsShowTime::Pluss);
}

REGISTER_COMPONENT(game::AdsShowTime, Behaviour);

}  // namespace game
