// Simulated clients of the three advert networks the game mediates: AdMob
// (banner, interstitial, rewarded and its main-thread queue), Chartboost (a
// cross-promotion interstitial) and Vungle (placements). They offer the
// operations and raise the events the advert service uses; every answer comes on
// the main thread, at the start of a later frame, after a delay of real time set
// per advert kind by SimulatedAdNetworks (fill, fail with a message, or never
// answer). A shown advert is a placeholder over the whole window with a close
// button; a visible banner is a strip at the bottom. Every call and every event
// is recorded into testing::Records::Get().advertCalls (events with result
// "event").
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace engine::platform {

enum class AdSlot { Banner, Interstitial, Rewarded, Crosspromo, Vungle };

struct AdAnswer {
    enum class Mode { Fill, Fail, Never };
    Mode mode = Mode::Fill;
    float delay = 0.5f;     // seconds of real time before the network answers
    std::string message;    // failure message (Chartboost: an error name)
    static AdAnswer Filled(float delay = 0.5f) { return {Mode::Fill, delay, {}}; }
    static AdAnswer Failed(std::string message, float delay = 0.5f) { return {Mode::Fail, delay, std::move(message)}; }
    static AdAnswer NoAnswer() { return {Mode::Never, 0.0f, {}}; }
};

// The control panel of the simulated networks (one per engine; the harness hands
// it out as adverts()).
class SimulatedAdNetworks {
public:
    SimulatedAdNetworks();
    ~SimulatedAdNetworks();
    static SimulatedAdNetworks& Get();

    // How later loads of that kind are answered (default: filled after 0.5 s).
    void Script(AdSlot slot, AdAnswer answer);
    // A Vungle placement answered apart from the others.
    void ScriptVunglePlacement(const std::string& placement, AdAnswer answer);
    AdAnswer answerFor(AdSlot slot) const;
    AdAnswer answerForPlacement(const std::string& placement) const;
    // Delay of initialisation answers (AdMob, Chartboost, Vungle).
    float initDelay = 0.1f;

    // The full-screen advert on screen, if any ("AdMob interstitial", "AdMob
    // rewarded", "Chartboost interstitial", "Vungle <placement>").
    bool showing() const { return !showingLabel_.empty(); }
    const std::string& showingLabel() const { return showingLabel_; }
    // Closes it as its close button would; `watchedFully` decides the reward.
    void CloseShowing(bool watchedFully = true);
    // A shown advert closes by itself after this many seconds of real time
    // (negative: only the close button or CloseShowing closes it). Headless runs
    // default to 2 s, windowed runs to never.
    float autoCloseSeconds = 2.0f;
    // A windowed close counts as a full view after this long.
    float fullViewSeconds = 1.0f;
    bool bannerVisible() const;

    // ---- used by the clients ----
    // Runs `f` on the main thread after `delay` seconds of real time.
    void After(float delay, std::function<void()> f);
    // Shows the placeholder; `onClose(watchedFully)` runs when it closes. False when
    // another advert is on screen.
    bool ShowFullScreen(const std::string& label, std::function<void(bool)> onClose);
    void Record(const std::string& network, const std::string& method, std::vector<std::string> args,
                const std::string& result = "");
    void RecordEvent(const std::string& network, const std::string& event, std::vector<std::string> args = {});
    void UpdateBanner();
    void Tick();

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
    std::map<AdSlot, AdAnswer> answers_;
    std::map<std::string, AdAnswer> placements_;
    std::string showingLabel_;
    std::function<void(bool)> onClose_;
    double shownAt_ = 0;
};

}  // namespace engine::platform

namespace engine::ads::admob {

enum class TagForChildDirectedTreatment { Unspecified = -1, False = 0, True = 1 };

struct RequestConfiguration {
    TagForChildDirectedTreatment tagForChildDirectedTreatment = TagForChildDirectedTreatment::Unspecified;
    std::vector<std::string> testDeviceIds;
};

struct AdRequest {
    bool tagForChildDirectedTreatment = false;
    std::map<std::string, std::string> extras;
};

struct InitializationStatus {
    bool ready = true;
};

struct Reward {
    std::string type;
    double amount = 0;
};

enum class AdSize { Banner, SmartBanner };
enum class AdPosition { Top, Bottom };

class MobileAds {
public:
    static void SetiOSAppPauseOnBackground(bool pause);
    static bool iOSAppPauseOnBackground();
    static void SetRequestConfiguration(const RequestConfiguration& config);
    static RequestConfiguration GetRequestConfiguration();
    // Answers once, on the main thread, after the networks' init delay.
    static void Initialize(std::function<void(const InitializationStatus&)> onComplete);
};

// The main-thread queue: calls put here run during the next frame update (after
// the behaviours' Update). It runs only once Initialize has been called.
class MainThreadQueue {
public:
    static void Initialize();
    static bool initialized();
    static void ExecuteInUpdate(std::function<void()> call);
    static size_t pendingCount();
};

// The callbacks the banner and the interstitial share.
struct AdViewEvents {
    Event<> OnAdLoaded;
    Event<std::string> OnAdFailedToLoad;
    Event<> OnAdOpening;
    Event<> OnAdClosed;
    Event<> OnAdLeavingApplication;
};

class BannerView : public std::enable_shared_from_this<BannerView>, public AdViewEvents {
public:
    static std::shared_ptr<BannerView> Create(const std::string& unitId, AdSize size, AdPosition position);
    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    void Destroy();
    bool loaded() const { return loaded_; }
    bool visible() const { return loaded_ && shown_ && !destroyed_; }
    bool destroyed() const { return destroyed_; }
    const std::string& unitId() const { return unit_; }

private:
    BannerView() = default;
    std::string unit_;
    AdSize size_ = AdSize::SmartBanner;
    AdPosition position_ = AdPosition::Bottom;
    bool loaded_ = false, shown_ = true, destroyed_ = false;
};

class InterstitialAd : public std::enable_shared_from_this<InterstitialAd>, public AdViewEvents {
public:
    static std::shared_ptr<InterstitialAd> Create(const std::string& unitId);
    void LoadAd(const AdRequest& request);
    bool IsLoaded() const { return loaded_ && !destroyed_; }
    void Show();
    void Destroy();
    bool destroyed() const { return destroyed_; }
    const std::string& unitId() const { return unit_; }

private:
    InterstitialAd() = default;
    std::string unit_;
    bool loaded_ = false, destroyed_ = false;
};

class RewardedAd : public std::enable_shared_from_this<RewardedAd> {
public:
    static std::shared_ptr<RewardedAd> Create(const std::string& unitId);
    void LoadAd(const AdRequest& request);
    bool IsLoaded() const { return loaded_ && !destroyed_; }
    void Show();
    void Destroy();
    const std::string& unitId() const { return unit_; }

    Event<> OnAdLoaded;
    Event<std::string> OnAdFailedToLoad;
    Event<> OnAdOpening;
    Event<std::string> OnAdFailedToShow;
    Event<Reward> OnUserEarnedReward;
    Event<> OnAdClosed;

private:
    RewardedAd() = default;
    std::string unit_;
    bool loaded_ = false, destroyed_ = false;
};

}  // namespace engine::ads::admob

namespace engine::ads::chartboost {

enum class ImpressionError { Internal, NoAdFound, NetworkFailure, SessionNotStarted, AlreadyVisible };
std::string ToString(ImpressionError e);

class Chartboost {
public:
    static constexpr const char* kDefaultLocation = "Default";

    // Starts the library; didInitialize answers after the init delay. The
    // signature is kept, never logged or recorded in clear.
    static void Start(const std::string& appId, const std::string& appSignature);
    static bool started();
    static void CacheInterstitial(const std::string& location);
    static bool HasInterstitial(const std::string& location);
    static void ShowInterstitial(const std::string& location);
    static void SetAutoCacheAds(bool autoCache);
    static bool GetAutoCacheAds();

    static Event<bool>& didInitialize();
    static Event<std::string, ImpressionError>& didFailToLoadInterstitial();
    static Event<std::string>& didCacheInterstitial();
    // Asked before a cached interstitial shows; no answer means show it.
    static std::function<bool(const std::string&)>& shouldDisplayInterstitial();
    static Event<std::string>& didDismissInterstitial();
    static Event<std::string>& didCloseInterstitial();
    static Event<std::string>& didClickInterstitial();
};

}  // namespace engine::ads::chartboost

namespace engine::ads::vungle {

struct AdFinishedEventArgs {
    bool IsCompletedView = false;
    double TimeWatched = 0;
};

class Vungle {
public:
    static void Init(const std::string& appId);
    static bool initialized();
    static void LoadAd(const std::string& placement);
    static bool IsAdvertAvailable(const std::string& placement);
    static void PlayAd(const std::string& placement);
    static void PlayAd(const std::map<std::string, std::string>& options, const std::string& placement);

    static Event<>& onInitializeEvent();
    static Event<std::string, bool>& adPlayableEvent();
    static Event<std::string>& onAdStartedEvent();
    static Event<std::string, AdFinishedEventArgs>& onAdFinishedEvent();
    static Event<std::string>& onLogEvent();
};

}  // namespace engine::ads::vungle
