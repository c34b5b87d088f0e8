// The advert service against the simulated networks: the preload chain and its
// timing, identifier texts, diagnostics, relays, and showing and removing each
// kind with its fallbacks and reloads.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/AdNetworks.h"
#include "engine/platform/SimulatedAndroidHost.h"
#include "engine/testing/Harness.h"
#include "engine/time/Time.h"
#include "game/bridge/AdsLoadingLayer.h"
#include "game/bridge/AdsManager.h"
#include "game/bridge/GlobalManager.h"
#include "game/bridge/HostFacades.h"
#include "game/bridge/PluginManager.h"

using engine::platform::AdAnswer;
using engine::platform::AdSlot;
using engine::testing::CallRecord;
using engine::testing::Harness;
using namespace game;

namespace {

// The service fields a test may choose. A test names just those it cares about: Make({.vungle =
// true}) still has Chartboost on and AdMob as the first interstitial network.
struct Settings {
    bool chartboost = true;
    bool vungle = false;
    bool forKids = false;
    bool showInterstitialAsPossible = true;
    InterstitialAdType first = InterstitialAdType::Admob;
};

// Gives each test a fresh harness and helpers to query its recorded calls. The harness exists
// before the service does, so a test can change host settings or script network answers first and
// call Make afterwards. Tests that loop over cases or need other harness options use
// AdsManagerCasesTest and build their own.
class AdsManagerTest : public ::testing::Test {
protected:
    // The service as a scene would hold it: fields set before it wakes.
    AdsManager* Make(Settings s = {}) {
        auto* go = engine::GameObject::Create("ads");
        // An inactive object keeps the new component from waking. Without this the service would
        // wake with its default fields, before the values below are set.
        go->SetActive(false);
        auto* ads = go->AddComponent<AdsManager>();
        ads->chartboost = s.chartboost;
        ads->vungle = s.vungle;
        ads->forKids = s.forKids;
        ads->showInterstitialAsPossible = s.showInterstitialAsPossible;
        ads->defaultInterstitialAdType = s.first;
        go->SetActive(true);
        GlobalManager::Instance();
        return ads;
    }
    // Copies the matching records in the order they were made, so index 0 is the earliest such
    // call.
    std::vector<CallRecord> Calls(const std::string& target, const std::string& method) const {
        std::vector<CallRecord> out;
        for (auto& c : h.advertCalls())
            if (c.target == target && c.method == method) out.push_back(c);
        return out;
    }
    int Count(const std::string& target, const std::string& method) const {
        return static_cast<int>(Calls(target, method).size());
    }
    float TimeOf(const std::string& target, const std::string& method) const {
        auto c = Calls(target, method);
        return c.empty() ? -1.0f : c.front().time;
    }
    // Compares the whole toast text; a part of it does not match.
    bool Toasted(const std::string& text) {
        auto& t = h.host().toasts();
        return std::find(t.begin(), t.end(), text) != t.end();
    }
    Harness h;
};

TEST(AdsManagerCasesTest, ThePreloadChainStartsEachNetworkOnTime) {
    for (bool chartboost : {true, false}) {
        SCOPED_TRACE(chartboost ? "chartboost" : "no chartboost");
        Harness run;
        auto* go = engine::GameObject::Create("ads");
        go->SetActive(false);
        auto* ads = go->AddComponent<AdsManager>();
        ads->chartboost = chartboost;
        ads->vungle = true;
        go->SetActive(true);
        run.RunFor(4.0f);
        // Gives the time of the first matching call, or -1 when there was none. That is why a time
        // below zero further down means the network never started.
        auto time = [&](const char* target, const char* method) {
            for (auto& c : run.advertCalls())
                if (c.target == target && c.method == method) return c.time;
            return -1.0f;
        };
        float start = time("AdMob", "MainThreadQueue.Initialize");
        ASSERT_GE(start, 0.0f);
        EXPECT_NEAR(time("AdMob", "MobileAds.Initialize") - start, 0.2f, 0.02f);
        EXPECT_NEAR(time("Vungle", "Init") - start, chartboost ? 2.7f : 0.7f, 0.02f);
        if (chartboost) {
            EXPECT_NEAR(time("Chartboost", "Start") - start, 0.7f, 0.02f);
        } else {
            EXPECT_LT(time("Chartboost", "Start"), 0.0f);
        }
    }
}

// With Vungle on, rewarded adverts come from Vungle alone, so no AdMob rewarded advert may even be
// created. AdMob still supplies the banner and an interstitial.
TEST_F(AdsManagerTest, WithVungleEveryPlacementLoadsAndAdMobRewardedStaysOff) {
    AdsManager* ads = Make({.vungle = true, .first = InterstitialAdType::Vungle});
    EXPECT_EQ(ads->gameObject()->name(), "[AdsManager]");
    EXPECT_EQ(ads->defaultInterstitialAdType, InterstitialAdType::Vungle);
    h.RunFor(4.0f);
    EXPECT_EQ(ads->interstitialCount(), 1u);
    EXPECT_EQ(Count("AdMob", "RewardedAd.Create"), 0);
    // The identifier text is split at its commas and keyed by position: 0 is the app, 1 the
    // rewarded placement, 2 the interstitial one. The app entry is no placement, hence two loads
    // for three entries.
    EXPECT_EQ(ads->vunglePlacementDic(),
              (std::map<int, std::string>{{0, "sim-vungle-app"}, {1, "sim-vungle-reward"}, {2, "sim-vungle-interstitial"}}));
    EXPECT_EQ(ads->vungleInterstitialPlacement(), std::optional<std::string>("sim-vungle-interstitial"));
    auto loads = Calls("Vungle", "LoadAd");
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0].args, std::vector<std::string>{"sim-vungle-reward"});
    EXPECT_EQ(loads[1].args, std::vector<std::string>{"sim-vungle-interstitial"});
    // Written in every mode, debug or not.
    EXPECT_EQ(h.CountLogs("isAdvertAvailable: True"), 2);
    EXPECT_TRUE(ads->isCrosspromAdsReady());
    // The banner loaded before anyone asked for it: hidden.
    ASSERT_NE(ads->bannerView(), nullptr);
    EXPECT_FALSE(ads->bannerView()->visible());
}

TEST_F(AdsManagerTest, WithoutVungleAdMobServesRewardedAndInterstitialsComeFirst) {
    AdsManager* ads = Make({.vungle = false, .first = InterstitialAdType::Vungle});
    // Checked before any time has run: the choice of Vungle is already replaced when Make returns,
    // because a network that is switched off cannot come first.
    EXPECT_EQ(ads->defaultInterstitialAdType, InterstitialAdType::Admob);
    h.RunFor(3.0f);
    EXPECT_EQ(ads->admobRewardedCount(), 1u);
    EXPECT_EQ(Count("Vungle", "Init"), 0);
}

TEST(AdsManagerCasesTest, OffThePhonePlatformsNoNetworkStarts) {
    engine::testing::HarnessOptions o;
    o.platform = "desktop";
    Harness desktop(o);
    auto* go = engine::GameObject::Create("ads");
    go->SetActive(false);
    go->AddComponent<AdsManager>()->vungle = true;
    go->SetActive(true);
    desktop.RunFor(4.0f);
    // Only creating AdMob adverts and starting Chartboost or Vungle are ruled out here; other
    // recorded calls would not fail the test.
    for (auto& c : desktop.advertCalls()) {
        EXPECT_NE(c.method, "BannerView.Create");
        EXPECT_NE(c.method, "InterstitialAd.Create");
        EXPECT_NE(c.method, "RewardedAd.Create");
        EXPECT_NE(c.method, "Start");
        EXPECT_NE(c.method, "Init");
    }
    EXPECT_TRUE(desktop.hostCalls().empty());
    // The advert facade still reaches the service there (only the editor is refused).
    EXPECT_TRUE(AdsManagerScript().ShowAd(AdTypeBannerAds));
    // No interstitial was ever created, so there is nothing to show. A banner request answers true
    // because it is only remembered until a view exists.
    EXPECT_FALSE(AdsManagerScript().ShowAd(AdTypeInterstitialAds));
}

TEST_F(AdsManagerTest, DebugModeLogsAndToastsButNeverShowsTheSignature) {
    // Set before Make, so the service finds debug mode and the test device in place from its first
    // step.
    h.host().settings().debugMode = true;
    h.host().settings().testDeviceId = "device-7";
    Make({.vungle = true});
    h.RunFor(4.0f);
    EXPECT_TRUE(h.HasLog("AdsManager--->testDeviceId: device-7"));
    auto config = Calls("AdMob", "MobileAds.SetRequestConfiguration");
    ASSERT_EQ(config.size(), 1u);
    EXPECT_EQ(config[0].args, (std::vector<std::string>{"-1", "device-7"}));
    for (const char* toast : {"Google MobileAds 测试广告模式！", "BannerID:sim-admob-banner",
                              "AdmobInterID: sim-admob-interstitial", "Banner广告加载成功！",
                              "Admob全屏广告加载成功！", "Chartboost广告加载成功: Default",
                              "VungleID:sim-vungle-app,sim-vungle-reward,sim-vungle-interstitial",
                              "Vungle广告加载成功: sim-vungle-reward"})
        EXPECT_TRUE(Toasted(toast)) << toast;
    EXPECT_TRUE(h.HasLog("AdsManager--->Vungle RewardAds is ready to play! placementID: sim-vungle-reward"));
    EXPECT_TRUE(h.HasLog("AdsManager--->Vungle Intertitial is ready to play! placementID: sim-vungle-interstitial"));
    EXPECT_TRUE(h.HasLog("AdsManager--->Vungle.PluginVersion: 6.8.1.0"));
    // Searches inside every log line and toast, since the signature could turn up in the middle of
    // a longer message.
    for (auto& line : h.logs()) EXPECT_EQ(line.text.find("sim-chartboost-signature"), std::string::npos) << line.text;
    for (auto& t : h.host().toasts()) EXPECT_EQ(t.find("sim-chartboost-signature"), std::string::npos) << t;
}

TEST_F(AdsManagerTest, OutsideDebugModeNothingIsLoggedOrToasted) {
    Make({.vungle = false});
    h.RunFor(3.0f);
    EXPECT_FALSE(h.HasLog("AdsManager--->"));
    EXPECT_TRUE(h.host().toasts().empty());
}

// Each text breaks in its own way. The banner's is empty. The interstitial's has an empty first
// part, so no interstitial is created although a second part follows. The cross-promotion and
// Vungle texts have one part where at least two are needed, so neither network starts, though the
// Vungle text is still toasted.
TEST_F(AdsManagerTest, ShortOrEmptyIdentifierTextsSwitchThatPartOff) {
    h.host().settings().debugMode = true;
    auto& ids = h.host().settings().adIds;
    ids[AdTypeBannerAds] = "";
    ids[AdTypeInterstitialAds] = ",reward-unit";
    ids[AdTypeCrosspromoAds] = "only-app";
    ids[AdTypeRewardedAds] = "solo";
    Make({.vungle = true});
    h.RunFor(4.0f);
    EXPECT_EQ(Count("AdMob", "BannerView.Create"), 0);
    EXPECT_EQ(Count("AdMob", "InterstitialAd.Create"), 0);
    EXPECT_TRUE(Toasted("Admob插页广告ID为空"));
    EXPECT_TRUE(h.HasLog("AdsManager--->Error crossprom ads id!"));
    EXPECT_EQ(Count("Chartboost", "Start"), 0);
    EXPECT_TRUE(Toasted("VungleID:solo"));
    EXPECT_EQ(Count("Vungle", "Init"), 0);
}

// A missing second part and an empty one differ: "inter-only" quietly goes without rewarded
// adverts, while "inter," also gives a toast about the empty identifier. In "inter,reward,extra"
// the second part is used and the third ignored.
TEST(AdsManagerCasesTest, RewardedUnitComesFromTheSecondPartOfTheInterstitialText) {
    struct Case {
        std::string text;
        int interstitials, rewarded;
        std::string toast;
    };
    for (const Case& c : std::vector<Case>{{"inter-only", 1, 0, ""},
                                           {"inter,", 1, 0, "Admob视频广告ID为空"},
                                           {"inter,reward,extra", 1, 1, "AdmobRewardID: reward"}}) {
        SCOPED_TRACE(c.text);
        Harness run;
        run.host().settings().debugMode = true;
        run.host().settings().adIds[AdTypeInterstitialAds] = c.text;
        auto* go = engine::GameObject::Create("ads");
        // The object is already active, so the service runs with its default fields.
        go->AddComponent<AdsManager>();
        run.RunFor(2.0f);
        int inter = 0, reward = 0;
        for (auto& r : run.advertCalls()) {
            // The comparison adds 1 for a match and 0 otherwise.
            inter += r.method == "InterstitialAd.Create";
            reward += r.method == "RewardedAd.Create";
        }
        EXPECT_EQ(inter, c.interstitials);
        EXPECT_EQ(reward, c.rewarded);
        if (!c.toast.empty()) {
            auto& t = run.host().toasts();
            EXPECT_NE(std::find(t.begin(), t.end(), c.toast), t.end());
        }
    }
}

// "a,b" gives the app "a" and the rewarded placement "b", with nothing in third place. The network
// must still start and load "b"; only the interstitial side is left out.
TEST_F(AdsManagerTest, AVungleTextOfTwoPartsHasNoInterstitialPlacement) {
    h.host().settings().debugMode = true;
    h.host().settings().adIds[AdTypeRewardedAds] = "a,b";
    AdsManager* ads = Make({.chartboost = false, .vungle = true});
    std::vector<AdType> loaded;
    // Added before any time runs, so the load events of the preload are not missed.
    PluginManager::Instance()->OnAdsLoadedHandler.AddListener([&](AdType t) { loaded.push_back(t); });
    h.RunFor(2.0f);
    EXPECT_EQ(Calls("Vungle", "Init").at(0).args, std::vector<std::string>{"a"});
    EXPECT_FALSE(ads->vungleInterstitialPlacement().has_value());
    EXPECT_TRUE(h.HasLog("AdsManager--->Vungle RewardAds is ready to play! placementID: b"));
    EXPECT_EQ(std::count(loaded.begin(), loaded.end(), AdTypeRewardedAds), 1);
    // No interstitial placement: an interstitial falls back to AdMob only.
    EXPECT_TRUE(ads->ShowAds(AdTypeInterstitialAds));
    EXPECT_EQ(Count("Vungle", "PlayAd"), 0);
}

// The tag and both extras must go with the banner request and the interstitial request alike,
// after the unit identifier.
TEST_F(AdsManagerTest, ChildDirectedRequestsCarryTheirTagAndExtras) {
    Make({.forKids = true});
    h.RunFor(1.5f);
    auto loads = Calls("AdMob", "BannerView.LoadAd");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].args, (std::vector<std::string>{"sim-admob-banner", "childDirected", "max_ad_content_rating=G",
                                                       "tag_for_under_age_of_consent=true"}));
    auto inter = Calls("AdMob", "InterstitialAd.LoadAd");
    ASSERT_EQ(inter.size(), 1u);
    EXPECT_EQ(inter[0].args, (std::vector<std::string>{"sim-admob-interstitial", "childDirected",
                                                       "max_ad_content_rating=G", "tag_for_under_age_of_consent=true"}));
}

TEST_F(AdsManagerTest, NetworkEventsReachThePluginManagerOnTheMainThreadQueue) {
    AdsManager* ads = Make({.vungle = false});
    std::vector<AdType> loaded;
    PluginManager::Instance()->OnAdsLoadedHandler.AddListener([&](AdType t) { loaded.push_back(t); });
    h.RunFor(1.5f);
    // Asks for one more interstitial on top of the one preloaded, which is why that kind appears
    // twice in the expected list.
    ads->PreloadAdmobInterintialAds();
    h.RunFor(1.0f);
    // Sorted so that the check does not depend on which network answers first.
    std::sort(loaded.begin(), loaded.end());
    EXPECT_EQ(loaded, (std::vector<AdType>{AdTypeBannerAds, AdTypeInterstitialAds, AdTypeInterstitialAds,
                                           AdTypeRewardedAds}));
    // Nothing may be left waiting in the queue once the events have been delivered.
    EXPECT_EQ(engine::ads::admob::MainThreadQueue::pendingCount(), 0u);
}

// The answer true here means that the wish was recorded, not that a banner is on screen. When the
// view loads later it follows that wish; compare the Vungle test above, where nobody asked and the
// loaded banner stays hidden.
TEST_F(AdsManagerTest, ABannerAskedForBeforeItLoadsShowsItselfOnLoad) {
    AdsManager* ads = Make();
    EXPECT_TRUE(ads->ShowAds(AdTypeBannerAds));  // no view yet
    EXPECT_EQ(ads->bannerView(), nullptr);
    h.RunFor(1.5f);
    ASSERT_NE(ads->bannerView(), nullptr);
    EXPECT_TRUE(ads->bannerView()->visible());
    EXPECT_TRUE(h.adverts().bannerVisible());

    ads->SetBannerVisible(false);
    EXPECT_FALSE(ads->bannerView()->visible());
    ads->SetBannerVisible(true);
    EXPECT_TRUE(ads->bannerView()->visible());

    // Once removed, a request only records that the banner is wanted.
    ads->RemoveAd(AdTypeBannerAds);
    EXPECT_EQ(ads->bannerView(), nullptr);
    EXPECT_FALSE(h.adverts().bannerVisible());
    EXPECT_TRUE(ads->ShowAds(AdTypeBannerAds));
    ads->SetBannerVisible(true);
    // Still the one view from the preload: neither request after the removal created another.
    EXPECT_EQ(Count("AdMob", "BannerView.Create"), 1);
}

TEST_F(AdsManagerTest, AnInterstitialIsTakenOutWhenShownAndReplacedASecondAfterItCloses) {
    AdsManager* ads = Make();
    PluginManager* pm = PluginManager::Instance();
    h.RunFor(1.5f);
    ASSERT_EQ(ads->interstitialCount(), 1u);
    EXPECT_TRUE(ads->ShowAds(AdTypeInterstitialAds));
    EXPECT_EQ(ads->interstitialCount(), 0u);
    EXPECT_EQ(h.adverts().showingLabel(), "AdMob interstitial");
    // The plugin manager learns of the opening from an event, so it gets two frames before its
    // state is checked.
    h.Step(2);
    EXPECT_TRUE(pm->CheckAdIsShowed(AdTypeInterstitialAds));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    // Game time stands still while it is open: the reload waits for the close.
    h.RunUntil([&] { return !pm->CheckAdIsShowed(AdTypeInterstitialAds); }, 4.0f);
    EXPECT_EQ(Count("AdMob", "InterstitialAd.Destroy"), 1);
    EXPECT_EQ(Count("AdMob", "InterstitialAd.Create"), 1);
    h.RunFor(0.9f);
    EXPECT_EQ(Count("AdMob", "InterstitialAd.Create"), 1);
    h.RunFor(0.2f);
    EXPECT_EQ(Count("AdMob", "InterstitialAd.Create"), 2);
    // Time for the new advert to load; it joins the list only then.
    h.RunFor(1.0f);
    EXPECT_EQ(ads->interstitialCount(), 1u);
}

// The preferred network is tried first, and the other only if asPossible is set. With AdMob first,
// AdMob empty and Vungle ready, the result is a Vungle advert when fallback is allowed and false
// when it is not. A preferred network that is ready wins even if both are.
TEST(AdsManagerCasesTest, InterstitialFallsBackToTheOtherNetworkOnlyWhenAllowed) {
    struct Case {
        InterstitialAdType first;
        bool asPossible, admobFilled, vungleFilled;
        bool result;
        // The label of the advert expected on screen, empty when nothing should show.
        const char* shown;
    };
    const std::vector<Case> cases = {
        {InterstitialAdType::Admob, true, false, true, true, "Vungle sim-vungle-interstitial"},
        {InterstitialAdType::Admob, false, false, true, false, ""},
        {InterstitialAdType::Admob, true, true, true, true, "AdMob interstitial"},
        {InterstitialAdType::Vungle, true, true, true, true, "Vungle sim-vungle-interstitial"},
        {InterstitialAdType::Vungle, true, true, false, true, "AdMob interstitial"},
        {InterstitialAdType::Vungle, false, true, false, false, ""},
        {InterstitialAdType::Admob, true, false, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first == InterstitialAdType::Admob ? "Admob" : "Vungle") + " first, " +
                     (c.asPossible ? "fallback" : "no fallback") + ", admob " + (c.admobFilled ? "ready" : "empty") +
                     ", vungle " + (c.vungleFilled ? "ready" : "empty"));
        Harness run;
        // The answers are scripted before the service exists, so the preload's own requests
        // receive them.
        if (!c.admobFilled) run.adverts().Script(AdSlot::Interstitial, AdAnswer::Failed("No fill"));
        if (!c.vungleFilled) run.adverts().ScriptVunglePlacement("sim-vungle-interstitial", AdAnswer::NoAnswer());
        auto* go = engine::GameObject::Create("ads");
        go->SetActive(false);
        auto* ads = go->AddComponent<AdsManager>();
        ads->chartboost = false;
        ads->vungle = true;
        ads->defaultInterstitialAdType = c.first;
        ads->showInterstitialAsPossible = c.asPossible;
        go->SetActive(true);
        run.RunFor(2.0f);
        // Counted before and after the request, so that the difference belongs to ShowAds alone.
        int playsBefore = 0;
        for (auto& r : run.advertCalls()) playsBefore += r.method == "PlayAd";
        EXPECT_EQ(ads->ShowAds(AdTypeInterstitialAds), c.result);
        EXPECT_EQ(run.adverts().showingLabel(), c.shown);
        int plays = 0;
        for (auto& r : run.advertCalls()) plays += r.method == "PlayAd";
        // rfind with position 0 tests whether the label begins with "Vungle": one play is expected
        // then, and none when AdMob or nothing is shown.
        EXPECT_EQ(plays - playsBefore, std::string(c.shown).rfind("Vungle", 0) == 0 ? 1 : 0);
    }
}

// A placement that gets no answer never becomes ready. With Vungle on there is no AdMob rewarded
// advert to fall back to, so the request has to fail without a play call.
TEST_F(AdsManagerTest, RewardedWithVunglePlaysOnlyAReadyVunglePlacement) {
    h.adverts().ScriptVunglePlacement("sim-vungle-reward", AdAnswer::NoAnswer());
    AdsManager* ads = Make({.chartboost = false, .vungle = true});
    h.RunFor(2.0f);
    EXPECT_FALSE(ads->ShowAds(AdTypeRewardedAds));
    EXPECT_EQ(Count("Vungle", "PlayAd"), 0);
}

TEST_F(AdsManagerTest, AVungleRewardedViewPaysItsRewardAndLoadsAgainASecondLater) {
    AdsManager* ads = Make({.chartboost = false, .vungle = true});
    PluginManager* pm = PluginManager::Instance();
    std::vector<bool> rewards;
    std::vector<AdType> closed;
    pm->OnAdsRewardHandler.AddListener([&](std::string, int, bool complete) { rewards.push_back(complete); });
    pm->OnAdsRemoveHandler.AddListener([&](AdType t) { closed.push_back(t); });
    h.RunFor(2.0f);
    ASSERT_TRUE(ads->ShowAds(AdTypeRewardedAds));
    auto play = Calls("Vungle", "PlayAd");
    ASSERT_EQ(play.size(), 1u);
    // The warning texts for leaving early travel with the play request, after the placement.
    EXPECT_EQ(play[0].args, (std::vector<std::string>{
                                "sim-vungle-reward",
                                "alertText=You will lose the reward if you didn't watch the full video.",
                                "closeText=Stop", "continueText=Continue"}));
    h.RunUntil([&] { return !closed.empty(); }, 4.0f);
    EXPECT_EQ(rewards, std::vector<bool>{true});
    EXPECT_EQ(closed, std::vector<AdType>{AdTypeRewardedAds});
    // Taken right after the close, as the base for the reload: no new load after 0.9 s, exactly
    // one more after 1.1 s.
    int loads = Count("Vungle", "LoadAd");
    h.RunFor(0.9f);
    EXPECT_EQ(Count("Vungle", "LoadAd"), loads);
    h.RunFor(0.2f);
    EXPECT_EQ(Count("Vungle", "LoadAd"), loads + 1);
}

// Showing uses up the cached advert, so a second request straight after the first is refused.
// Unlike an interstitial, this kind leaves the time scale at 1, so game time runs on while it is
// open.
TEST_F(AdsManagerTest, CrossPromotionShowsOncePerCachedAdvert) {
    AdsManager* ads = Make();
    PluginManager* pm = PluginManager::Instance();
    h.RunFor(2.0f);
    ASSERT_TRUE(ads->isCrosspromAdsReady());
    EXPECT_TRUE(ads->ShowAds(AdTypeCrosspromoAds));
    EXPECT_FALSE(ads->ShowAds(AdTypeCrosspromoAds));
    h.Step(3);
    EXPECT_TRUE(pm->CheckAdIsShowed(AdTypeCrosspromoAds));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    // The library caches the next one by itself after the close.
    h.RunFor(3.0f);
    EXPECT_FALSE(pm->CheckAdIsShowed(AdTypeCrosspromoAds));
    EXPECT_TRUE(ads->isCrosspromAdsReady());
    EXPECT_TRUE(ads->ShowAds(AdTypeCrosspromoAds));
}

TEST_F(AdsManagerTest, NumbersThatAreNoKindShowNothing) {
    AdsManager* ads = Make();
    h.RunFor(2.0f);
    // The total over all networks is compared, so a call to any of them would be noticed, not just
    // a show.
    size_t calls = h.advertCalls().size();
    for (int type : {2721, 2723, -1, 0})
        EXPECT_FALSE(ads->ShowAds(type)) << type;
    EXPECT_EQ(h.advertCalls().size(), calls);
}

// The overlay covers the wait: no show at 1.9 s, one at 2.05 s. The same delayed call pops the
// overlay from the stack, but its object lives on to hide the change.
TEST_F(AdsManagerTest, TheInterstitialBehindTheOverlayComesTwoSecondsLater) {
    AdsManager* ads = Make();
    h.RunFor(1.5f);
    ASSERT_EQ(ads->interstitialCount(), 1u);
    EXPECT_TRUE(ads->ShowInterstitialWithLoading());
    ASSERT_EQ(AdsLoadingLayer::blocks().size(), 1u);
    engine::Ref<AdsLoadingLayer> overlay = AdsLoadingLayer::blocks().back();
    EXPECT_EQ(overlay->gameObject()->name(), "AdsLoading(Clone)");
    h.RunFor(1.9f);
    EXPECT_EQ(Count("AdMob", "InterstitialAd.Show"), 0);
    h.RunFor(0.15f);
    EXPECT_EQ(Count("AdMob", "InterstitialAd.Show"), 1);
    EXPECT_TRUE(AdsLoadingLayer::blocks().empty());
    EXPECT_TRUE(overlay);
    // Game time stops while the advert is up; the overlay goes 2.5 s of game time later.
    h.RunUntil([&] { return !h.adverts().showing(); }, 4.0f);
    // The 2.5 s have hardly begun, because the clock stood still during the advert: the overlay is
    // alive after 2.4 s and gone after 2.6 s.
    h.RunFor(2.4f);
    EXPECT_TRUE(overlay);
    h.RunFor(0.2f);
    EXPECT_FALSE(overlay);
}

// The advert is destroyed while the overlay waits. The delayed call then finds nothing to show,
// yet it must still pop the overlay, or the screen would stay covered.
TEST_F(AdsManagerTest, TheOverlayGoesEvenWhenItsInterstitialWasTakenMeanwhile) {
    AdsManager* ads = Make();
    h.RunFor(1.5f);
    EXPECT_TRUE(ads->ShowInterstitialWithLoading());
    ads->RemoveAd(AdTypeInterstitialAds);
    EXPECT_EQ(Count("AdMob", "InterstitialAd.Destroy"), 1);
    h.RunFor(2.1f);
    EXPECT_EQ(Count("AdMob", "InterstitialAd.Show"), 0);
    EXPECT_TRUE(AdsLoadingLayer::blocks().empty());
    EXPECT_FALSE(ads->ShowInterstitialWithLoading());
}

// Removing differs by kind. The rewarded list is emptied without a Destroy call, while the
// interstitial and the banner view are each destroyed once. Afterwards both full-screen kinds
// refuse to show.
TEST_F(AdsManagerTest, RemovingAllAdvertsEmptiesEveryList) {
    AdsManager* ads = Make();
    h.RunFor(1.5f);
    ASSERT_EQ(ads->interstitialCount(), 1u);
    ASSERT_EQ(ads->admobRewardedCount(), 1u);
    ads->RemoveAd(AdTypeRewardedAds);
    EXPECT_EQ(ads->admobRewardedCount(), 0u);
    EXPECT_EQ(Count("AdMob", "RewardedAd.Destroy"), 0);
    ads->RemoveAllAds();
    EXPECT_EQ(ads->interstitialCount(), 0u);
    EXPECT_EQ(ads->bannerView(), nullptr);
    EXPECT_EQ(Count("AdMob", "InterstitialAd.Destroy"), 1);
    EXPECT_EQ(Count("AdMob", "BannerView.Destroy"), 1);
    EXPECT_FALSE(ads->ShowAds(AdTypeInterstitialAds));
    EXPECT_FALSE(ads->ShowAds(AdTypeRewardedAds));
}

// The first service stays the shared one and a later one destroys itself, which the Ref shows by
// reading as empty. Running the preload routine again by hand must not initialise AdMob a second
// time either.
TEST_F(AdsManagerTest, ASecondServiceRemovesItselfAndThePreloadRunsOnce) {
    AdsManager* ads = AdsManager::Instance();
    engine::Ref<AdsManager> second = engine::GameObject::Create("other")->AddComponent<AdsManager>();
    h.RunFor(1.5f);
    EXPECT_FALSE(second);
    EXPECT_EQ(AdsManager::Instance(), ads);
    EXPECT_EQ(Count("AdMob", "MobileAds.Initialize"), 1);
    ads->StartCoroutine(ads->PreloadAllAds());
    h.RunFor(1.0f);
    EXPECT_EQ(Count("AdMob", "MobileAds.Initialize"), 1);
}

// The counter belongs to one shared object, so both calls add to the same number. The log line is
// the number directly followed by the word, with no space between.
TEST_F(AdsManagerTest, AdsShowTimeCounts) {
    AdsShowTime* t = AdsShowTime::Instance();
    t->Pluss();
    t->Pluss();
    EXPECT_EQ(t->timeCounter, 2);
    EXPECT_TRUE(h.HasLog("2timecounter"));
    EXPECT_EQ(AdsShowTime::Instance(), t);
}

}  // namespace
