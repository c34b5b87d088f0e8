/*
 * Plays the part of three advert networks without contacting them: calls are recorded, and loads
 * are answered with scripted fills, failures or silence. Answers are queued through After and run
 * by Tick at the start of a frame, not inside the call that asked for them. The networks share one
 * full-screen slot, so an advert of one can be refused because another's is showing; closing it
 * runs the callback given when it was shown. The shared state sits in one object per engine, which
 * each network section reaches through its own Net().
 */
#include "engine/platform/AdNetworks.h"

#include <algorithm>
#include <set>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/PerEngine.h"
#include "engine/platform/PlatformOverlay.h"
#include "engine/testing/Records.h"
#include "engine/time/Time.h"

namespace engine::platform {

using namespace engine::ads;

namespace {
// Unscaled time, so answers and closing times do not depend on the game's time scale. Without an
// engine the clock stands at 0.
double Now() { return Engine::Current() ? static_cast<double>(Time::unscaledTime()) : 0.0; }
}  // namespace

struct SimulatedAdNetworks::Impl {
    struct Pending {
        double at;
        // Breaks ties between answers due at the same time, so that they run in the order they
        // were scheduled.
        uint64_t seq;
        std::function<void()> fn;
    };
    std::vector<Pending> pending;
    uint64_t seq = 0;
    std::vector<int> hooks;

    // AdMob
    bool pauseOnBackground = false;
    admob::RequestConfiguration requestConfig;
    bool queueInitialized = false;
    bool warnedQueue = false;
    std::vector<std::function<void()>> mainQueue;
    // Weak, so that this list does not keep a banner alive once its owner has let go of it.
    std::vector<std::weak_ptr<admob::BannerView>> banners;

    // Chartboost
    bool cbStarted = false;
    std::string cbAppId, cbSignature;
    bool cbAutoCache = false;
    std::set<std::string> cbCached;
    // Locations with a request still waiting for its answer; a location moves from here to
    // cbCached on a fill.
    std::set<std::string> cbLoading;
    Event<bool> cbInit;
    Event<std::string, chartboost::ImpressionError> cbFail;
    Event<std::string> cbCachedEv, cbDismiss, cbClose, cbClick;
    std::function<bool(const std::string&)> cbShould;

    // Vungle
    bool vgStarted = false, vgInitialized = false;
    std::string vgAppId;
    std::set<std::string> vgAvailable;
    Event<> vgInit;
    Event<std::string, bool> vgPlayable;
    // vgStarted_ is the event for an advert that has started, not to be mixed up with the flag
    // vgStarted.
    Event<std::string> vgStarted_, vgLog;
    Event<std::string, vungle::AdFinishedEventArgs> vgFinished;
};

SimulatedAdNetworks::SimulatedAdNetworks() : impl_(std::make_unique<Impl>()) {
    if (Engine* e = Engine::Current()) {
        // With a window, a negative value turns automatic closing off, so an advert stays until
        // its close button is used. Headless runs keep the default, as nobody is there to press
        // it.
        if (!e->config().headless) autoCloseSeconds = -1.0f;
        // Network answers arrive at the start of a frame, like input.
        impl_->hooks.push_back(e->AddHook(Phase::FrameStart, 60, [this] { Tick(); }));
        // The AdMob main-thread queue runs after the behaviours' Update.
        impl_->hooks.push_back(e->AddHook(Phase::AfterUpdate, -50, [this] {
            if (!impl_->queueInitialized || impl_->mainQueue.empty()) return;
            // The queue is taken out before it runs: a call may queue another, which would
            // otherwise change the vector during the loop. Such a call waits for the next frame.
            auto calls = std::move(impl_->mainQueue);
            impl_->mainQueue.clear();
            for (auto& c : calls) Engine::Guard("AdMob main-thread call", c);
        }));
    }
}

SimulatedAdNetworks::~SimulatedAdNetworks() = default;

SimulatedAdNetworks& SimulatedAdNetworks::Get() { return PerEngine<SimulatedAdNetworks>(); }

// The answer stays in force for later loads until it is replaced. A load already waiting keeps the
// copy it took when it was called.
void SimulatedAdNetworks::Script(AdSlot slot, AdAnswer answer) { answers_[slot] = std::move(answer); }

void SimulatedAdNetworks::ScriptVunglePlacement(const std::string& placement, AdAnswer answer) {
    placements_[placement] = std::move(answer);
}

AdAnswer SimulatedAdNetworks::answerFor(AdSlot slot) const {
    auto it = answers_.find(slot);
    return it == answers_.end() ? AdAnswer::Filled() : it->second;
}

// Looks for the placement's own answer, then the one for the Vungle slot, and ends at a fill when
// neither was scripted.
AdAnswer SimulatedAdNetworks::answerForPlacement(const std::string& placement) const {
    auto it = placements_.find(placement);
    return it == placements_.end() ? answerFor(AdSlot::Vungle) : it->second;
}

void SimulatedAdNetworks::After(float delay, std::function<void()> f) {
    // A negative delay counts as 0. Even then the function does not run here but in a later Tick,
    // so callers can finish changing their state first.
    impl_->pending.push_back({Now() + std::max(0.0f, delay), ++impl_->seq, std::move(f)});
}

void SimulatedAdNetworks::Tick() {
    double now = Now();
    // Due answers in the order of their time, then of their scheduling; answers
    // scheduled while these run wait for a later frame.
    std::vector<Impl::Pending> due;
    auto& p = impl_->pending;
    for (auto it = p.begin(); it != p.end();) {
        // The small tolerance keeps rounding in the sum of time and delay from pushing an answer
        // to the next frame.
        if (it->at <= now + 1e-9) {
            due.push_back(std::move(*it));
            it = p.erase(it);
        } else {
            ++it;
        }
    }
    // Answers due at 4.0, 5.0 and 5.0 with seq 7, 3 and 5 run as 7, 3, 5.
    std::sort(due.begin(), due.end(), [](const Impl::Pending& a, const Impl::Pending& b) {
        return a.at != b.at ? a.at < b.at : a.seq < b.seq;
    });
    for (auto& d : due) Engine::Guard("advert network event", d.fn);

    // Checked after the due answers, so an advert shown between two ticks has its opening event
    // sent before it can close, even with autoCloseSeconds at 0. Shown at 2.0 with 1.5 seconds, it
    // closes in the first tick from 3.5 on, and counts as fully watched.
    if (showing() && autoCloseSeconds >= 0 && now >= shownAt_ + autoCloseSeconds - 1e-9) CloseShowing(true);
}

// Claims the single full-screen slot. On false nothing has changed and onClose will not be called,
// so the caller has to report the refusal itself.
bool SimulatedAdNetworks::ShowFullScreen(const std::string& label, std::function<void(bool)> onClose) {
    if (showing()) return false;
    showingLabel_ = label;
    onClose_ = std::move(onClose);
    shownAt_ = Now();
    // The window's close button counts a view as full once it has been up long enough.
    PlatformOverlay::Get().ShowFullScreen(label, [this] { CloseShowing(Now() - shownAt_ >= fullViewSeconds); });
    return true;
}

// Ends the view once; a further call finds nothing showing and returns. The slot and the overlay
// are cleared before the callback runs, so that the callback can put up the next advert.
void SimulatedAdNetworks::CloseShowing(bool watchedFully) {
    if (!showing()) return;
    auto f = std::move(onClose_);
    // A moved-from std::function has no promised state, so it is emptied explicitly.
    onClose_ = nullptr;
    showingLabel_.clear();
    PlatformOverlay::Get().DropFullScreen();
    if (f) f(watchedFully);
}

bool SimulatedAdNetworks::bannerVisible() const {
    for (auto& w : impl_->banners)
        if (auto b = w.lock(); b && b->visible()) return true;
    return false;
}

// One strip on the overlay stands for all banners: it is up while at least one of them is visible.
// Anything that changes a banner's visibility has to call this afterwards.
void SimulatedAdNetworks::UpdateBanner() {
    auto& b = impl_->banners;
    b.erase(std::remove_if(b.begin(), b.end(), [](auto& w) { return w.expired(); }), b.end());
    PlatformOverlay::Get().SetBanner(bannerVisible(), "AdMob banner (simulated)");
}

void SimulatedAdNetworks::Record(const std::string& network, const std::string& method,
                                 std::vector<std::string> args, const std::string& result) {
    testing::CallRecord r;
    r.target = network;
    r.method = method;
    r.args = std::move(args);
    r.result = result;
    r.time = static_cast<float>(Now());
    testing::Records::Get().advertCalls.push_back(std::move(r));
}

// Events go into the same list as calls, told apart by the result "event", so the list shows calls
// and answers in the order they happened.
void SimulatedAdNetworks::RecordEvent(const std::string& network, const std::string& event,
                                      std::vector<std::string> args) {
    Record(network, event, std::move(args), "event");
}

}  // namespace engine::platform

// ===================================================================== AdMob

namespace engine::ads::admob {

using platform::AdAnswer;
using platform::AdSlot;
using platform::SimulatedAdNetworks;

namespace {
// Looked up at each use instead of being kept, so that it follows the current engine.
SimulatedAdNetworks& Net() { return SimulatedAdNetworks::Get(); }
const char* kAdMob = "AdMob";

// For unit "u" with the child flag set and the extra k = v, the list is "u", "childDirected",
// "k=v".
std::vector<std::string> RequestArgs(const std::string& unit, const AdRequest& r) {
    std::vector<std::string> a{unit};
    if (r.tagForChildDirectedTreatment) a.push_back("childDirected");
    for (auto& [k, v] : r.extras) a.push_back(k + "=" + v);
    return a;
}

std::string FailMessage(const AdAnswer& a) { return a.message.empty() ? "No fill" : a.message; }
}  // namespace

void MobileAds::SetiOSAppPauseOnBackground(bool pause) {
    Net().impl().pauseOnBackground = pause;
    Net().Record(kAdMob, "MobileAds.SetiOSAppPauseOnBackground", {pause ? "true" : "false"});
}

bool MobileAds::iOSAppPauseOnBackground() { return Net().impl().pauseOnBackground; }

void MobileAds::SetRequestConfiguration(const RequestConfiguration& config) {
    Net().impl().requestConfig = config;
    // The first argument is the number of the enum value; the test device ids follow it.
    std::vector<std::string> args{std::to_string(static_cast<int>(config.tagForChildDirectedTreatment))};
    for (auto& id : config.testDeviceIds) args.push_back(id);
    Net().Record(kAdMob, "MobileAds.SetRequestConfiguration", args);
}

RequestConfiguration MobileAds::GetRequestConfiguration() { return Net().impl().requestConfig; }

// Loads do not check for this, so adverts can be answered before it completes. Each call schedules
// a completion of its own.
void MobileAds::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    Net().Record(kAdMob, "MobileAds.Initialize", {});
    Net().After(Net().initDelay, [onComplete = std::move(onComplete)] {
        Net().RecordEvent(kAdMob, "MobileAds.OnInitialized");
        if (onComplete) onComplete(InitializationStatus{});
    });
}

void MainThreadQueue::Initialize() {
    Net().impl().queueInitialized = true;
    Net().Record(kAdMob, "MainThreadQueue.Initialize", {});
}

bool MainThreadQueue::initialized() { return Net().impl().queueInitialized; }

// Calls made before Initialize are kept, not lost: they run in order at the first AfterUpdate hook
// once the queue is initialized. The warning comes only once per engine.
void MainThreadQueue::ExecuteInUpdate(std::function<void()> call) {
    auto& impl = Net().impl();
    if (!impl.queueInitialized && !impl.warnedQueue) {
        impl.warnedQueue = true;
        Debug::LogWarning("AdMob main-thread queue used before Initialize; queued calls wait for it");
    }
    impl.mainQueue.push_back(std::move(call));
}

size_t MainThreadQueue::pendingCount() { return Net().impl().mainQueue.size(); }

// ---- banner ----

std::shared_ptr<BannerView> BannerView::Create(const std::string& unitId, AdSize size, AdPosition position) {
    // The object needs a shared_ptr from the start, because LoadAd takes weak_from_this, which
    // would be empty without one.
    std::shared_ptr<BannerView> b(new BannerView());
    b->unit_ = unitId;
    b->size_ = size;
    b->position_ = position;
    Net().impl().banners.push_back(b);
    Net().Record(kAdMob, "BannerView.Create",
                 {unitId, size == AdSize::SmartBanner ? "SmartBanner" : "Banner",
                  position == AdPosition::Bottom ? "Bottom" : "Top"});
    return b;
}

// The call is recorded even on a destroyed banner, but then gets no answer. The scripted answer is
// chosen now, not when it falls due, and with Never neither event is sent.
void BannerView::LoadAd(const AdRequest& request) {
    Net().Record(kAdMob, "BannerView.LoadAd", RequestArgs(unit_, request));
    if (destroyed_) return;
    AdAnswer a = Net().answerFor(AdSlot::Banner);
    if (a.mode == AdAnswer::Mode::Never) return;
    std::weak_ptr<BannerView> self = weak_from_this();
    Net().After(a.delay, [self, a] {
        auto b = self.lock();
        // The banner may have been released or destroyed during the delay; the answer is then
        // dropped without a record.
        if (!b || b->destroyed_) return;
        if (a.mode == AdAnswer::Mode::Fill) {
            b->loaded_ = true;
            // The overlay is brought up to date before the handlers run, so they find the banner
            // in its new state.
            Net().UpdateBanner();
            Net().RecordEvent(kAdMob, "BannerView.OnAdLoaded", {b->unit_});
            b->OnAdLoaded.Invoke();
        } else {
            Net().RecordEvent(kAdMob, "BannerView.OnAdFailedToLoad", {b->unit_, FailMessage(a)});
            b->OnAdFailedToLoad.Invoke(FailMessage(a));
        }
    });
}

void BannerView::Show() {
    Net().Record(kAdMob, "BannerView.Show", {unit_});
    shown_ = true;
    Net().UpdateBanner();
}

void BannerView::Hide() {
    Net().Record(kAdMob, "BannerView.Hide", {unit_});
    shown_ = false;
    Net().UpdateBanner();
}

void BannerView::Destroy() {
    Net().Record(kAdMob, "BannerView.Destroy", {unit_});
    // Answers still waiting test this flag, so destroying the banner also silences its pending
    // loads.
    destroyed_ = true;
    Net().UpdateBanner();
}

// ---- interstitial ----

std::shared_ptr<InterstitialAd> InterstitialAd::Create(const std::string& unitId) {
    std::shared_ptr<InterstitialAd> ad(new InterstitialAd());
    ad->unit_ = unitId;
    Net().Record(kAdMob, "InterstitialAd.Create", {unitId});
    return ad;
}

void InterstitialAd::LoadAd(const AdRequest& request) {
    Net().Record(kAdMob, "InterstitialAd.LoadAd", RequestArgs(unit_, request));
    if (destroyed_) return;
    AdAnswer a = Net().answerFor(AdSlot::Interstitial);
    if (a.mode == AdAnswer::Mode::Never) return;
    std::weak_ptr<InterstitialAd> self = weak_from_this();
    Net().After(a.delay, [self, a] {
        auto ad = self.lock();
        // As with banners, a late answer to a released or destroyed advert is dropped.
        if (!ad || ad->destroyed_) return;
        if (a.mode == AdAnswer::Mode::Fill) {
            ad->loaded_ = true;
            Net().RecordEvent(kAdMob, "InterstitialAd.OnAdLoaded", {ad->unit_});
            ad->OnAdLoaded.Invoke();
        } else {
            Net().RecordEvent(kAdMob, "InterstitialAd.OnAdFailedToLoad", {ad->unit_, FailMessage(a)});
            ad->OnAdFailedToLoad.Invoke(FailMessage(a));
        }
    });
}

void InterstitialAd::Show() {
    Net().Record(kAdMob, "InterstitialAd.Show", {unit_});
    // Both refusals of an interstitial, not loaded and screen taken, end in a log warning only;
    // unlike a rewarded advert it has no failure event for them.
    if (!IsLoaded()) {
        Debug::LogWarning("AdMob: interstitial " + unit_ + " shown before it loaded");
        return;
    }
    std::weak_ptr<InterstitialAd> self = weak_from_this();
    // Only a weak reference goes into the callback. If the advert is released while on screen, the
    // view still closes, but without a closed event.
    if (!Net().ShowFullScreen("AdMob interstitial", [self](bool) {
            auto ad = self.lock();
            if (!ad || ad->destroyed_) return;
            Net().RecordEvent(kAdMob, "InterstitialAd.OnAdClosed", {ad->unit_});
            ad->OnAdClosed.Invoke();
        })) {
        Debug::LogWarning("AdMob: another advert is on screen; interstitial not shown");
        return;
    }
    // Cleared only after the slot was won, so an advert refused because of another one stays
    // loaded and can be shown later.
    loaded_ = false;  // an interstitial shows once
    // The opening event waits for the next Tick, so handlers do not run inside Show.
    Net().After(0, [self] {
        auto ad = self.lock();
        if (!ad || ad->destroyed_) return;
        Net().RecordEvent(kAdMob, "InterstitialAd.OnAdOpening", {ad->unit_});
        ad->OnAdOpening.Invoke();
    });
}

void InterstitialAd::Destroy() {
    Net().Record(kAdMob, "InterstitialAd.Destroy", {unit_});
    // Does not take an advert off the screen; it only keeps its remaining events from being sent.
    destroyed_ = true;
}

// ---- rewarded ----

std::shared_ptr<RewardedAd> RewardedAd::Create(const std::string& unitId) {
    std::shared_ptr<RewardedAd> ad(new RewardedAd());
    ad->unit_ = unitId;
    Net().Record(kAdMob, "RewardedAd.Create", {unitId});
    return ad;
}

void RewardedAd::LoadAd(const AdRequest& request) {
    Net().Record(kAdMob, "RewardedAd.LoadAd", RequestArgs(unit_, request));
    if (destroyed_) return;
    AdAnswer a = Net().answerFor(AdSlot::Rewarded);
    if (a.mode == AdAnswer::Mode::Never) return;
    std::weak_ptr<RewardedAd> self = weak_from_this();
    Net().After(a.delay, [self, a] {
        auto ad = self.lock();
        if (!ad || ad->destroyed_) return;
        // A failure leaves loaded_ as it was, so an advert loaded earlier can still be shown after
        // a later load fails.
        if (a.mode == AdAnswer::Mode::Fill) {
            ad->loaded_ = true;
            Net().RecordEvent(kAdMob, "RewardedAd.OnAdLoaded", {ad->unit_});
            ad->OnAdLoaded.Invoke();
        } else {
            Net().RecordEvent(kAdMob, "RewardedAd.OnAdFailedToLoad", {ad->unit_, FailMessage(a)});
            ad->OnAdFailedToLoad.Invoke(FailMessage(a));
        }
    });
}

void RewardedAd::Show() {
    Net().Record(kAdMob, "RewardedAd.Show", {unit_});
    std::weak_ptr<RewardedAd> self = weak_from_this();
    // Both refusals below use this. Going through After keeps the handler from running inside
    // Show, and the weak reference drops the event if the advert is gone by then.
    auto failToShow = [self](const std::string& why) {
        Net().After(0, [self, why] {
            auto ad = self.lock();
            if (!ad || ad->destroyed_) return;
            Net().RecordEvent(kAdMob, "RewardedAd.OnAdFailedToShow", {ad->unit_, why});
            ad->OnAdFailedToShow.Invoke(why);
        });
    };
    if (!IsLoaded()) {
        failToShow("The ad is not ready to be shown.");
        return;
    }
    if (!Net().ShowFullScreen("AdMob rewarded", [self](bool watchedFully) {
            auto ad = self.lock();
            if (!ad || ad->destroyed_) return;
            // The reward comes before the closed event, so a handler of the latter already knows
            // whether one was earned. A view cut short gets the closed event alone.
            if (watchedFully) {
                Reward r{"Reward", 1};
                Net().RecordEvent(kAdMob, "RewardedAd.OnUserEarnedReward", {ad->unit_, r.type, "1"});
                ad->OnUserEarnedReward.Invoke(r);
            }
            Net().RecordEvent(kAdMob, "RewardedAd.OnAdClosed", {ad->unit_});
            ad->OnAdClosed.Invoke();
        })) {
        failToShow("Another ad is showing.");
        return;
    }
    // Reached only when the advert really went up; after a refusal it is still loaded.
    loaded_ = false;
    Net().After(0, [self] {
        auto ad = self.lock();
        if (!ad || ad->destroyed_) return;
        Net().RecordEvent(kAdMob, "RewardedAd.OnAdOpening", {ad->unit_});
        ad->OnAdOpening.Invoke();
    });
}

void RewardedAd::Destroy() {
    Net().Record(kAdMob, "RewardedAd.Destroy", {unit_});
    destroyed_ = true;
}

}  // namespace engine::ads::admob

// ===================================================================== Chartboost

namespace engine::ads::chartboost {

using platform::AdAnswer;
using platform::AdSlot;
using platform::SimulatedAdNetworks;

namespace {
SimulatedAdNetworks& Net() { return SimulatedAdNetworks::Get(); }
const char* kCb = "Chartboost";

// Lets a script choose the error by its exact name: the message "NetworkFailure" gives that error,
// while an empty or unknown text gives NoAdFound.
ImpressionError ErrorFromMessage(const std::string& m) {
    for (ImpressionError e : {ImpressionError::Internal, ImpressionError::NoAdFound, ImpressionError::NetworkFailure,
                              ImpressionError::SessionNotStarted, ImpressionError::AlreadyVisible})
        if (ToString(e) == m) return e;
    return ImpressionError::NoAdFound;
}

// Failed shows are reported through the same event as failed loads, one Tick later.
void Fail(const std::string& location, ImpressionError e) {
    Net().After(0, [location, e] {
        Net().RecordEvent(kCb, "didFailToLoadInterstitial", {location, ToString(e)});
        Net().impl().cbFail.Invoke(location, e);
    });
}
}  // namespace

std::string ToString(ImpressionError e) {
    switch (e) {
        case ImpressionError::Internal: return "Internal";
        case ImpressionError::NoAdFound: return "NoAdFound";
        case ImpressionError::NetworkFailure: return "NetworkFailure";
        case ImpressionError::SessionNotStarted: return "SessionNotStarted";
        case ImpressionError::AlreadyVisible: return "AlreadyVisible";
    }
    // Reached only by a value outside the enumerators above.
    return "Internal";
}

// The session counts as started only after initDelay; a ShowInterstitial before that fails with
// SessionNotStarted. A repeated Start is not filtered out and brings another didInitialize.
void Chartboost::Start(const std::string& appId, const std::string& appSignature) {
    auto& impl = Net().impl();
    impl.cbAppId = appId;
    impl.cbSignature = appSignature;
    // The signature is a credential: the record only says whether one was given.
    Net().Record(kCb, "Start", {appId, appSignature.empty() ? "" : "(signature)"});
    Net().After(Net().initDelay, [] {
        Net().impl().cbStarted = true;
        Net().RecordEvent(kCb, "didInitialize", {"true"});
        Net().impl().cbInit.Invoke(true);
    });
}

bool Chartboost::started() { return Net().impl().cbStarted; }

void Chartboost::CacheInterstitial(const std::string& location) {
    Net().Record(kCb, "CacheInterstitial", {location});
    auto& impl = Net().impl();
    // A location that is cached or loading is not asked for again: two calls before the answer
    // bring one event. The second call is still recorded.
    if (impl.cbCached.count(location) || impl.cbLoading.count(location)) return;
    AdAnswer a = Net().answerFor(AdSlot::Crosspromo);
    // Returns before the location is marked as loading. Marked, it would stay so for good, and
    // later calls would be ignored even after a new answer was scripted.
    if (a.mode == AdAnswer::Mode::Never) return;
    impl.cbLoading.insert(location);
    Net().After(a.delay, [location, a] {
        auto& impl = Net().impl();
        // Unmarked before the events go out, so that a failure handler can ask for the same
        // location again at once.
        impl.cbLoading.erase(location);
        if (a.mode == AdAnswer::Mode::Fill) {
            impl.cbCached.insert(location);
            Net().RecordEvent(kCb, "didCacheInterstitial", {location});
            impl.cbCachedEv.Invoke(location);
        } else {
            ImpressionError e = ErrorFromMessage(a.message);
            Net().RecordEvent(kCb, "didFailToLoadInterstitial", {location, ToString(e)});
            impl.cbFail.Invoke(location, e);
        }
    });
}

bool Chartboost::HasInterstitial(const std::string& location) {
    bool has = Net().impl().cbCached.count(location) > 0;
    Net().Record(kCb, "HasInterstitial", {location}, has ? "true" : "false");
    return has;
}

// The checks run in a fixed order, session, cache, screen, and the first that fails decides the
// error. Without a session even a cached location reports SessionNotStarted.
void Chartboost::ShowInterstitial(const std::string& location) {
    Net().Record(kCb, "ShowInterstitial", {location});
    auto& impl = Net().impl();
    if (!impl.cbStarted) {
        Fail(location, ImpressionError::SessionNotStarted);
        return;
    }
    if (!impl.cbCached.count(location)) {
        Fail(location, ImpressionError::NoAdFound);
        // With automatic caching a miss also starts a load, so a later attempt can succeed.
        if (impl.cbAutoCache) CacheInterstitial(location);
        return;
    }
    if (Net().showing()) {
        Fail(location, ImpressionError::AlreadyVisible);
        return;
    }
    // Taken out of the cache at once, so that a second call before the next Tick cannot show the
    // same advert twice. The deferred part puts it back if the advert is declined or the screen is
    // taken.
    impl.cbCached.erase(location);
    Net().After(0, [location] {
        auto& impl = Net().impl();
        Net().RecordEvent(kCb, "shouldDisplayInterstitial", {location});
        // With no callback set, the advert is shown.
        bool show = impl.cbShould ? impl.cbShould(location) : true;
        if (!show) {
            impl.cbCached.insert(location);  // declined adverts stay cached
            return;
        }
        bool shown = Net().ShowFullScreen("Chartboost interstitial", [location](bool) {
            auto& impl = Net().impl();
            Net().RecordEvent(kCb, "didDismissInterstitial", {location});
            impl.cbDismiss.Invoke(location);
            Net().RecordEvent(kCb, "didCloseInterstitial", {location});
            impl.cbClose.Invoke(location);
            // Runs after the handlers; if one of them already asked for this location, the call
            // does nothing more than record itself.
            if (impl.cbAutoCache) CacheInterstitial(location);
        });
        if (!shown) {
            // Another advert took the screen meanwhile: this one stays cached.
            impl.cbCached.insert(location);
            Fail(location, ImpressionError::AlreadyVisible);
        }
    });
}

void Chartboost::SetAutoCacheAds(bool autoCache) {
    Net().impl().cbAutoCache = autoCache;
    Net().Record(kCb, "SetAutoCacheAds", {autoCache ? "true" : "false"});
}

bool Chartboost::GetAutoCacheAds() { return Net().impl().cbAutoCache; }

// These accessors return references into the current engine's state, so a handler added through
// them belongs to that engine alone.
Event<bool>& Chartboost::didInitialize() { return Net().impl().cbInit; }
Event<std::string, ImpressionError>& Chartboost::didFailToLoadInterstitial() { return Net().impl().cbFail; }
Event<std::string>& Chartboost::didCacheInterstitial() { return Net().impl().cbCachedEv; }
// A single function, not an event: assigning a new one replaces the last, since only one answer
// can decide.
std::function<bool(const std::string&)>& Chartboost::shouldDisplayInterstitial() { return Net().impl().cbShould; }
Event<std::string>& Chartboost::didDismissInterstitial() { return Net().impl().cbDismiss; }
Event<std::string>& Chartboost::didCloseInterstitial() { return Net().impl().cbClose; }
Event<std::string>& Chartboost::didClickInterstitial() { return Net().impl().cbClick; }

}  // namespace engine::ads::chartboost

// ===================================================================== Vungle

namespace engine::ads::vungle {

using platform::AdAnswer;
using platform::SimulatedAdNetworks;

namespace {
SimulatedAdNetworks& Net() { return SimulatedAdNetworks::Get(); }
const char* kVg = "Vungle";

// Vungle refusals have no error event of their own; they reach the game as log text in a later
// Tick.
void LogEvent(const std::string& text) {
    Net().After(0, [text] {
        Net().RecordEvent(kVg, "onLogEvent", {text});
        Net().impl().vgLog.Invoke(text);
    });
}

void Play(const std::string& placement) {
    auto& impl = Net().impl();
    if (!impl.vgInitialized) {
        LogEvent("Vungle is not initialised; " + placement + " not played");
        return;
    }
    if (!impl.vgAvailable.count(placement)) {
        LogEvent("No advert available for " + placement);
        return;
    }
    // TimeWatched is the difference from this moment in unscaled seconds: started at 10 and closed
    // at 25, it is 15.
    double start = Time::unscaledTime();
    if (!Net().ShowFullScreen("Vungle " + placement, [placement, start](bool watchedFully) {
            AdFinishedEventArgs args;
            args.IsCompletedView = watchedFully;
            args.TimeWatched = Time::unscaledTime() - start;
            Net().RecordEvent(kVg, "onAdFinishedEvent", {placement, watchedFully ? "true" : "false"});
            Net().impl().vgFinished.Invoke(placement, args);
        })) {
        LogEvent("Another advert is on screen; " + placement + " not played");
        return;
    }
    // Used up only once it is on screen; when another advert holds the slot, the placement stays
    // available.
    impl.vgAvailable.erase(placement);
    Net().After(0, [placement] {
        Net().RecordEvent(kVg, "onAdStartedEvent", {placement});
        Net().impl().vgStarted_.Invoke(placement);
    });
}
}  // namespace

void Vungle::Init(const std::string& appId) {
    Net().Record(kVg, "Init", {appId});
    auto& impl = Net().impl();
    // Only the first Init counts. The flag is set before the answer arrives, so a second call
    // during initDelay is ignored as well and the first app id is kept.
    if (impl.vgStarted) return;
    impl.vgStarted = true;
    impl.vgAppId = appId;
    Net().After(Net().initDelay, [] {
        Net().impl().vgInitialized = true;
        Net().RecordEvent(kVg, "onInitializeEvent");
        Net().impl().vgInit.Invoke();
    });
}

bool Vungle::initialized() { return Net().impl().vgInitialized; }

void Vungle::LoadAd(const std::string& placement) {
    Net().Record(kVg, "LoadAd", {placement});
    auto& impl = Net().impl();
    if (!impl.vgInitialized) {
        LogEvent("Vungle is not initialised; " + placement + " not loaded");
        return;
    }
    // An advert already available brings no new event. Requests still waiting are not tracked, so
    // two calls before the first answer each get their own.
    if (impl.vgAvailable.count(placement)) return;
    AdAnswer a = Net().answerForPlacement(placement);
    if (a.mode == AdAnswer::Mode::Never) return;
    Net().After(a.delay, [placement, a] {
        auto& impl = Net().impl();
        bool filled = a.mode == AdAnswer::Mode::Fill;
        // Availability is updated before the events, so a handler can play the advert straight
        // away.
        if (filled) impl.vgAvailable.insert(placement);
        else {
            // A failed load sends two events in this order: the reason as log text, then
            // adPlayableEvent with false.
            std::string why = a.message.empty() ? "No advert available for " + placement : a.message;
            Net().RecordEvent(kVg, "onLogEvent", {why});
            impl.vgLog.Invoke(why);
        }
        Net().RecordEvent(kVg, "adPlayableEvent", {placement, filled ? "true" : "false"});
        impl.vgPlayable.Invoke(placement, filled);
    });
}

bool Vungle::IsAdvertAvailable(const std::string& placement) {
    bool yes = Net().impl().vgAvailable.count(placement) > 0;
    Net().Record(kVg, "IsAdvertAvailable", {placement}, yes ? "true" : "false");
    return yes;
}

void Vungle::PlayAd(const std::string& placement) {
    Net().Record(kVg, "PlayAd", {placement});
    Play(placement);
}

// The options only go into the record, as "key=value" in key order after the placement; the advert
// plays as it does without them.
void Vungle::PlayAd(const std::map<std::string, std::string>& options, const std::string& placement) {
    std::vector<std::string> args{placement};
    for (auto& [k, v] : options) args.push_back(k + "=" + v);
    Net().Record(kVg, "PlayAd", args);
    Play(placement);
}

Event<>& Vungle::onInitializeEvent() { return Net().impl().vgInit; }
Event<std::string, bool>& Vungle::adPlayableEvent() { return Net().impl().vgPlayable; }
Event<std::string>& Vungle::onAdStartedEvent() { return Net().impl().vgStarted_; }
Event<std::string, AdFinishedEventArgs>& Vungle::onAdFinishedEvent() { return Net().impl().vgFinished; }
Event<std::string>& Vungle::onLogEvent() { return Net().impl().vgLog; }

}  // namespace engine::ads::vungle
