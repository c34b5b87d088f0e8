// The plugin manager and the global manager: creation and the ready
// notification, the facades' receiver names, the banner wait, the advert
// reactions (volume, sounds, game time), the rewarded-or-substitute request and
// the host callbacks by method name.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/io/Scene.h"
#include "engine/platform/AdNetworks.h"
#include "engine/platform/Application.h"
#include "engine/platform/HostWire.h"
#include "engine/platform/SimulatedAndroidHost.h"
#include "engine/testing/Harness.h"
#include "engine/time/Time.h"
#include "game/bridge/AdsLoadingLayer.h"
#include "game/bridge/AdsManager.h"
#include "game/bridge/GlobalManager.h"
#include "game/bridge/PluginManager.h"
#include "tests/game/TempContent.h"

using engine::testing::Harness;
using namespace game;
namespace wire = engine::platform::wire;

namespace {

// Stands in for "[AudioManager]" and counts the pause and resume messages.
class AudioProbe : public engine::Behaviour {
public:
    int pauses = 0, resumes = 0;
    void Pause() { ++pauses; }
    void Resume() { ++resumes; }
    // Ties the message names to the methods. The sender addresses the object by name and needs no
    // knowledge of this class.
    static void Describe(engine::TypeInfo<AudioProbe>& t) {
        t.Message("Pause", &AudioProbe::Pause).Message("Resume", &AudioProbe::Resume);
    }
};
REGISTER_COMPONENT(AudioProbe, Behaviour);

// The object must carry exactly this name and exist before an advert opens, or the pause message
// has nobody to count it.
AudioProbe* MakeAudioProbe() { return engine::GameObject::Create("[AudioManager]")->AddComponent<AudioProbe>(); }

// One call of the reward event, stored so that the tests can check how many came as well as what
// they said.
struct Reward {
    std::string name;
    int amount;
    bool complete;
};

TEST(PluginManagerTest, CreationTellsTheHostItsNameAndThatTheGameIsReady) {
    Harness h;
    // Asking for the instance is what creates the manager, and the host calls checked below are
    // made during that creation.
    PluginManager* pm = PluginManager::Instance();
    EXPECT_EQ(pm->gameObject()->name(), "[PluginManager]");
    EXPECT_EQ(h.host().receiverOf(wire::kAdsManagerClass), "[PluginManager]");
    EXPECT_EQ(h.host().CountCalls(wire::kReadyMethod), 1);

    // A second copy removes itself; the first survives scene loads.
    engine::Ref<PluginManager> second = engine::GameObject::Create("Other")->AddComponent<PluginManager>();
    h.Step(1);
    EXPECT_FALSE(second);
    engine::SceneManager::LoadSceneNow("LoadingPage");
    h.Step(1);
    EXPECT_EQ(PluginManager::Instance(), pm);
    // Neither the removed copy nor the scene load announced the game again: the count is still the
    // one from the first creation.
    EXPECT_EQ(h.host().CountCalls(wire::kReadyMethod), 1);
}

TEST(PluginManagerTest, AFailingReadyNotificationIsLoggedOnceAndTheManagerWorks) {
    Harness h;
    // Must be set before the manager is created, since the notification goes out during creation.
    h.host().Raise(wire::kReadyMethod, "java.lang.IllegalStateException: activity gone");
    PluginManager* pm = PluginManager::Instance();
    EXPECT_EQ(h.CountLogs("ready notification failed"), 1);
    // The failure is logged but not as an error, and the next call shows that the facades still
    // reach the host.
    EXPECT_EQ(h.ErrorCount(), 0);
    pm->internalSDk()->makeToast("still here");
    EXPECT_EQ(h.host().toasts().back(), "still here");
}

TEST(PluginManagerTest, EachFacadeTellsTheHostTheReceiverOnceOnFirstUse) {
    Harness h;
    PluginManager* pm = PluginManager::Instance();
    // Baseline count, so that only the calls caused by the facades below are measured.
    int before = h.host().CountCalls(wire::kSetReceiverObjectMethod);
    pm->internalSDk();
    pm->internalSDk();
    pm->rateTool();
    pm->newsBlast();
    pm->sharePlugin();
    pm->permissiom();
    pm->moreGame();
    pm->analyticsPlugin();
    // Five calls: internal, rating, news, sharing and permission. Asking for the internal facade a
    // second time adds none, and the more-games and analytics facades send no receiver name at
    // all.
    EXPECT_EQ(h.host().CountCalls(wire::kSetReceiverObjectMethod) - before, 5);
    EXPECT_EQ(h.host().receiverOf(wire::kInternalManagerClass), "[PluginManager]");
    EXPECT_EQ(h.host().receiverOf(wire::kPermissionManagerClass), "[PluginManager]");
    EXPECT_EQ(h.host().receiverOf(wire::kAnalyticsManagerClass), "");
    EXPECT_EQ(pm->sharePlugin()->receiverObjectName(), "[PluginManager]");
    EXPECT_EQ(pm->permissiom()->receiverObjectName(), "[PluginManager]");
}

TEST(PluginManagerTest, TheBannerIsRequestedOnceTheFirstPlayingSceneIsActive) {
    gametest::TempContent content;
    // The order of the scenes matters: Zero is the first in the list and must not bring a banner,
    // One is the second and must.
    content.Write("project.json", R"({"layers": {"5": "UI"}, "tags": ["Canvas"], "scenes": ["Zero", "One"]})");
    content.Write("scenes/Zero.scene.json", R"({"objects": []})");
    content.Write("scenes/One.scene.json", R"({"objects": []})");
    Harness h(content.Options());
    h.host().settings().debugMode = true;
    h.LoadScene("Zero");
    AdsManager* ads = AdsManager::Instance();
    PluginManager::Instance();
    // Long enough to show that time alone does not start the banner: the same wait takes at most
    // 1.6 seconds once One is loaded.
    h.RunFor(4.0f);
    EXPECT_FALSE(ads->isNeedBannerShow());
    EXPECT_EQ(h.CountLogs("AdsManager---> ShowAds: AdTypeBannerAds"), 0);

    h.LoadScene("One");
    h.RunFor(1.6f);
    EXPECT_TRUE(ads->isNeedBannerShow());
    ASSERT_NE(ads->bannerView(), nullptr);
    EXPECT_TRUE(ads->bannerView()->visible());
    h.LoadScene("Zero");
    h.RunFor(4.0f);
    // Going back to Zero and waiting again leaves the count at one, so the request belongs to the
    // first playing scene and is not repeated at each load.
    EXPECT_EQ(h.CountLogs("AdsManager---> ShowAds: AdTypeBannerAds"), 1);
}

// Opening and closing each advert kind: (kind, mutes, stops game time, pauses sounds).
TEST(PluginManagerTest, FullScreenAdvertsMuteAndPauseBannersChangeNothing) {
    const std::vector<std::tuple<AdType, bool, bool, bool>> cases = {
        {AdTypeBannerAds, false, false, false},
        {AdTypeInterstitialAds, true, true, true},
        {AdTypeRewardedAds, true, true, true},
        {AdTypeCrosspromoAds, true, false, true},
    };
    // A new Harness for each kind, so volume, game time and the probe's counters begin afresh.
    for (auto [type, mutes, stopsTime, pauses] : cases) {
        SCOPED_TRACE(AdTypeName(type));
        Harness h;
        AudioProbe* audio = MakeAudioProbe();
        GlobalManager::Instance();
        PluginManager* pm = PluginManager::Instance();
        std::vector<AdType> shown, removed;
        pm->OnAdsShowHandler.AddListener([&](AdType t) { shown.push_back(t); });
        pm->OnAdsRemoveHandler.AddListener([&](AdType t) { removed.push_back(t); });
        // Any value other than 1 would do: it shows that closing restores the earlier volume and
        // does not simply set it to full.
        engine::AudioListener::volume(0.8f);

        pm->OnAdsExpanded(type);
        EXPECT_TRUE(h.HasLog("---OnAdsExpanded: " + AdTypeName(type)));
        EXPECT_TRUE(pm->CheckAdIsShowed(type));
        // A banner counts as a shown advert but not as one covering the screen, so this answer
        // differs from the one above for banners alone.
        EXPECT_EQ(pm->CheckScreenAdIsShowed(), type != AdTypeBannerAds);
        EXPECT_FLOAT_EQ(engine::AudioListener::volume(), mutes ? 0.0f : 0.8f);
        // Cross-promotion is the odd case: it mutes and pauses the sounds but leaves game time
        // running.
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), stopsTime ? 0.0f : 1.0f);
        EXPECT_EQ(audio->pauses, pauses ? 1 : 0);

        pm->OnAdsCollapsed(type);
        EXPECT_TRUE(h.HasLog("---OnAdsCollapsed: " + AdTypeName(type)));
        EXPECT_FALSE(pm->CheckAdIsShowed(type));
        EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.8f);
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
        EXPECT_EQ(audio->resumes, pauses ? 1 : 0);
        // Both events fire exactly once for each kind, banners included, even where nothing in the
        // game is paused.
        EXPECT_EQ(shown, std::vector<AdType>{type});
        EXPECT_EQ(removed, std::vector<AdType>{type});
    }
}

// Two rules are kept apart here. Game time stands still while an advert that stops time is open,
// whereas the sounds stay paused until no covering advert is left.
TEST(PluginManagerTest, OverlappingAdvertsResumeTheGameOnlyAfterTheLastCloses) {
    Harness h;
    AudioProbe* audio = MakeAudioProbe();
    GlobalManager::Instance();
    PluginManager* pm = PluginManager::Instance();
    pm->OnAdsExpanded(AdTypeInterstitialAds);
    pm->OnAdsExpanded(AdTypeCrosspromoAds);
    // The second opening sends no second pause message, because the sounds were already paused by
    // the first.
    EXPECT_EQ(audio->pauses, 1);
    pm->OnAdsCollapsed(AdTypeInterstitialAds);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);  // the one that stopped time is gone
    EXPECT_EQ(audio->resumes, 0);                      // but the second still covers the game
    pm->OnAdsCollapsed(AdTypeCrosspromoAds);
    EXPECT_EQ(audio->resumes, 1);
    pm->OnAdsCollapsed(AdTypeRewardedAds);  // a close without an opening
    EXPECT_EQ(audio->resumes, 1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);

    pm->OnAdsExpanded(AdTypeInterstitialAds);
    pm->OnAdsExpanded(AdTypeRewardedAds);
    pm->OnAdsCollapsed(AdTypeRewardedAds);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);  // the interstitial still holds time
    pm->OnAdsCollapsed(AdTypeInterstitialAds);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    // Two rounds of overlapping adverts give two pauses and two resumes, so the pairs match
    // although five openings and closings of the wrong kind or order lay between them.
    EXPECT_EQ(audio->pauses, 2);
    EXPECT_EQ(audio->resumes, 2);
}

TEST(PluginManagerTest, AStrayCloseOfAnotherTypeLeavesTheGamePausedBehindTheOpenAdvert) {
    // One stray kind stops game time when open and the other does not. Neither may release what
    // the interstitial holds.
    for (AdType stray : {AdTypeRewardedAds, AdTypeCrosspromoAds}) {
        SCOPED_TRACE(AdTypeName(stray));
        Harness h;
        AudioProbe* audio = MakeAudioProbe();
        GlobalManager::Instance();
        PluginManager* pm = PluginManager::Instance();
        engine::AudioListener::volume(0.6f);
        pm->OnAdsExpanded(AdTypeInterstitialAds);
        pm->OnAdsCollapsed(stray);  // reported for an advert that never opened
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
        EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.0f);
        EXPECT_EQ(audio->resumes, 0);
        pm->OnAdsExpanded(AdTypeInterstitialAds);  // a repeated report of the same advert
        // A single close is enough after two reports of the same opening. A kind is therefore
        // either open or not; if openings were counted, the game would stay paused here.
        pm->OnAdsCollapsed(AdTypeInterstitialAds);
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
        EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.6f);
        EXPECT_EQ(audio->pauses, 1);
        EXPECT_EQ(audio->resumes, 1);
    }
}

TEST(PluginManagerTest, AStrayCloseOrASecondOpeningNeverLosesTheVolume) {
    Harness h;
    PluginManager* pm = PluginManager::Instance();
    engine::AudioListener::volume(0.7f);
    // A close that never reported its opening leaves the volume alone.
    pm->OnAdsCollapsed(AdTypeInterstitialAds);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.7f);

    // Two adverts in front at once: the volume comes back when the last one goes.
    pm->OnAdsExpanded(AdTypeCrosspromoAds);
    // The volume is already 0 at this second opening. If it were saved again now, 0 would replace
    // 0.7 and the sound would never come back.
    pm->OnAdsExpanded(AdTypeInterstitialAds);
    pm->OnAdsCollapsed(AdTypeCrosspromoAds);
    // The close of the first advert must not bring the sound back while the interstitial is still
    // in front.
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.0f);
    pm->OnAdsCollapsed(AdTypeInterstitialAds);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.7f);
}

TEST(PluginManagerTest, ASecondGlobalManagerNeitherListensNorStaysBehind) {
    Harness h;
    AudioProbe* audio = MakeAudioProbe();
    GlobalManager* global = GlobalManager::Instance();
    engine::Ref<GlobalManager> copy = engine::GameObject::Create("copy")->AddComponent<GlobalManager>();
    // The copy is gone before any advert opens, so it cannot be the one sending a pause.
    h.Step(1);
    EXPECT_FALSE(copy);
    // Switching the manager off and on does not subscribe it twice.
    global->enabled(false);
    global->enabled(true);
    PluginManager::Instance()->OnAdsExpanded(AdTypeRewardedAds);
    EXPECT_EQ(audio->pauses, 1);
    PluginManager::Instance()->OnAdsCollapsed(AdTypeRewardedAds);
}

TEST(PluginManagerTest, GlobalManagerAppliesItsSettingsAndReportsAMissingAdvertManager) {
    {
        Harness h;
        // Set to true first, so that the false below can only come from the manager.
        engine::Input::multiTouchEnabled(true);
        auto* go = engine::GameObject::Create("g");
        // Held inactive until the frame rate is set, since the settings are applied when the
        // object is switched on.
        go->SetActive(false);
        auto* global = go->AddComponent<GlobalManager>();
        global->frameRate = 30;
        go->SetActive(true);
        EXPECT_EQ(go->name(), "[GlobalManager]");
        EXPECT_EQ(engine::Application::targetFrameRate(), 30);
        EXPECT_FALSE(engine::Input::multiTouchEnabled());
        // No AdsManager was created in this block, and outside the editor that is reported. The
        // next block checks that the editor stays quiet about it.
        EXPECT_TRUE(h.HasLog("adsManager is null"));
    }
    {
        engine::testing::HarnessOptions o;
        o.platform = "editor";
        Harness h(o);
        GlobalManager::Instance();
        EXPECT_FALSE(h.HasLog("adsManager is null"));
    }
    {
        Harness h;
        // Created before the global manager so that it is there to be found; the report of a
        // missing one then does not appear.
        AdsManager* ads = AdsManager::Instance();
        EXPECT_EQ(GlobalManager::Instance()->adsManagerObject(), ads->gameObject());
        EXPECT_EQ(h.ErrorCount(), 0);
    }
}

// With a loaded interstitial and no rewarded advert, the request is paid by the
// interstitial's close.
class RewardSubstituteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Scripted before AdsManager exists, so its first attempt to load a rewarded advert
        // already gets this answer.
        h.adverts().Script(engine::platform::AdSlot::Rewarded, engine::platform::AdAnswer::Failed("No fill"));
        ads = AdsManager::Instance();
        GlobalManager::Instance();
        pm = PluginManager::Instance();
        // Gives the loads time to finish; the two checks below then confirm the starting point. If
        // either fails, the test body is not run.
        h.RunFor(1.5f);
        ASSERT_EQ(ads->interstitialCount(), 1u);
        ASSERT_EQ(ads->admobRewardedCount(), 0u);
    }
    Harness h;
    AdsManager* ads = nullptr;
    PluginManager* pm = nullptr;
};

TEST_F(RewardSubstituteTest, TheInterstitialsClosePaysRewardCross) {
    std::vector<Reward> rewards;
    pm->OnAdsRewardHandler.AddListener([&](std::string n, int a, bool c) { rewards.push_back({n, a, c}); });
    EXPECT_TRUE(pm->ShowRewardAdOrShowCrossIfRewardNotReady());
    // The status records that an interstitial stands in for the rewarded advert. This is what
    // later turns its close into a reward.
    EXPECT_EQ(pm->requestingRewardAdStatus(), RequestRewardAdStatus::RequestRewardAdStatusCrossing);
    // The loading layer covers the wait before the advert appears, which is why the request has
    // returned true while nothing is open yet.
    EXPECT_EQ(AdsLoadingLayer::blocks().size(), 1u);
    h.RunFor(2.2f);
    EXPECT_TRUE(pm->CheckAdIsShowed(AdTypeInterstitialAds));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    // The advert closes although game time is stopped, so its progress does not depend on the time
    // scale. The limit of 5 seconds keeps a missing close from running forever.
    h.RunUntil([&] { return !pm->CheckAdIsShowed(AdTypeInterstitialAds); }, 5.0f);
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0].name, "RewardCross");
    EXPECT_EQ(rewards[0].amount, 1);
    EXPECT_TRUE(rewards[0].complete);
    // Cleared after paying, so that the close of a later ordinary interstitial does not pay a
    // second time.
    EXPECT_EQ(pm->requestingRewardAdStatus(), RequestRewardAdStatus::RequestRewardAdStatusNode);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(RewardSubstituteTest, WithoutAListenerTheRewardWaitsForTheNextInterstitialClose) {
    EXPECT_TRUE(pm->ShowRewardAdOrShowCrossIfRewardNotReady());
    h.RunFor(2.2f);
    h.RunUntil([&] { return !pm->CheckAdIsShowed(AdTypeInterstitialAds); }, 5.0f);
    // The first close found nobody to take the reward, so the request stays open instead of being
    // dropped.
    EXPECT_EQ(pm->requestingRewardAdStatus(), RequestRewardAdStatus::RequestRewardAdStatusCrossing);

    std::vector<Reward> rewards;
    pm->OnAdsRewardHandler.AddListener([&](std::string n, int a, bool c) { rewards.push_back({n, a, c}); });
    // Reported by hand, without a real advert: the next interstitial opening and closing pays the
    // waiting reward, whatever caused it to be shown.
    pm->OnAdsExpanded(AdTypeInterstitialAds);
    pm->OnAdsCollapsed(AdTypeInterstitialAds);
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0].name, "RewardCross");
}

TEST_F(RewardSubstituteTest, AFailedInterstitialLoadMarksTheRequestFailed) {
    EXPECT_TRUE(pm->ShowRewardAdOrShowCrossIfRewardNotReady());
    std::vector<AdType> failed;
    pm->OnAdsFailedHandler.AddListener([&](AdType t) { failed.push_back(t); });
    // The failure is reported while the status still says Crossing, and that pending request is
    // what turns it into Failed. The listeners are told about the failure as well.
    pm->OnAdsFailed(AdTypeInterstitialAds);
    EXPECT_EQ(pm->requestingRewardAdStatus(), RequestRewardAdStatus::RequestRewardAdStatusFailed);
    EXPECT_EQ(failed, std::vector<AdType>{AdTypeInterstitialAds});
}

TEST(PluginManagerTest, ARewardedAdvertShownDirectlyPaysRewardAndLeavesTheStatus) {
    Harness h;
    AdsManager* ads = AdsManager::Instance();
    GlobalManager::Instance();
    PluginManager* pm = PluginManager::Instance();
    h.RunFor(1.5f);
    ASSERT_EQ(ads->admobRewardedCount(), 1u);
    std::vector<Reward> rewards;
    pm->OnAdsRewardHandler.AddListener([&](std::string n, int a, bool c) { rewards.push_back({n, a, c}); });
    EXPECT_TRUE(pm->ShowRewardAdOrShowCrossIfRewardNotReady());
    // The status follows only the substitute path. A rewarded advert that was ready reports its
    // own reward and leaves the status untouched.
    EXPECT_EQ(pm->requestingRewardAdStatus(), RequestRewardAdStatus::RequestRewardAdStatusNode);
    h.RunFor(3.0f);
    ASSERT_EQ(rewards.size(), 1u);
    // The name tells the two paths apart: "Reward" for the real advert and "RewardCross" for the
    // interstitial in its place.
    EXPECT_EQ(rewards[0].name, "Reward");
    EXPECT_TRUE(rewards[0].complete);
    // The loading layer must be gone once the advert has finished, or it would go on covering the
    // game.
    EXPECT_TRUE(AdsLoadingLayer::blocks().empty());
}

TEST(PluginManagerTest, WithNothingToShowTheHostAlertAppears) {
    Harness h;
    AdsManager::Instance();
    GlobalManager::Instance();
    PluginManager* pm = PluginManager::Instance();
    // No time has passed since the managers were created, so neither a rewarded advert nor an
    // interstitial has been loaded and the request has to give up.
    EXPECT_FALSE(pm->ShowRewardAdOrShowCrossIfRewardNotReady());
    ASSERT_FALSE(h.host().dialogs().empty());
    // The text is compared character by character, including the space at its end.
    EXPECT_EQ(h.host().dialogs().back(), "The video clip is not avaliable now. Please try it later! ");
    // A request that could not be served leaves no pending state behind, so a later interstitial
    // pays nothing for it.
    EXPECT_EQ(pm->requestingRewardAdStatus(), RequestRewardAdStatus::RequestRewardAdStatusNode);
}

TEST(PluginManagerTest, HostCallbacksBecomeEventsAndFlags) {
    Harness h;
    PluginManager* pm = PluginManager::Instance();
    std::vector<std::string> events;
    pm->OnShareDidSuccessed.AddListener([&] { events.push_back("share ok"); });
    pm->OnShareDidFailed.AddListener([&] { events.push_back("share failed"); });
    pm->OnImageSaveSuccessed.AddListener([&] { events.push_back("save ok"); });
    pm->OnImageSaveFailed.AddListener([&] { events.push_back("save failed"); });
    // Sends a message the way the host does, by object name and method name, then runs one step so
    // that it is delivered before the checks.
    auto send = [&](const char* method, const char* arg = "") {
        h.host().SendCallback("[PluginManager]", method, arg);
        h.Step(1);
    };
    send("OnShareSuccessed", "x");
    send("OnShareFailed");
    send("OnSaveImageSuccessed", "saved successfully");
    send("OnSaveImageFailed", "saved failed");
    // One event for each message and in the order sent, so no callback is wired to its neighbour's
    // event.
    EXPECT_EQ(events, (std::vector<std::string>{"share ok", "share failed", "save ok", "save failed"}));

    send("willShowStoreProductViewController");
    EXPECT_TRUE(pm->isShowRate());
    send("dismissedStoreProductViewController");
    EXPECT_FALSE(pm->isShowRate());
    // Each of the three messages must clear the flag by itself, so the view is reported as shown
    // again before every one of them.
    for (const char* hide : {"NBViewDidNotShow", "NBViewDidClickCancel", "viewDidClickOK"}) {
        send("NBViewDidShow");
        EXPECT_TRUE(pm->newsblastIsShow());
        send(hide);
        EXPECT_FALSE(pm->newsblastIsShow()) << hide;
    }
    // Answers without listeners or slot do nothing.
    send("onPermissionGranted", "100");
    EXPECT_EQ(h.ErrorCount(), 0);
}

TEST(PluginManagerTest, ThePermissionAnswerGoesToTheLastAssignedSlot) {
    for (bool granted : {true, false}) {
        Harness h;
        h.host().settings().permissionGranted = granted;
        PluginManager* pm = PluginManager::Instance();
        std::vector<std::string> answers;
        pm->OnPermissionAction = [&](bool ok) { answers.push_back(std::string("first ") + (ok ? "yes" : "no")); };
        // The slot is a single function, not a list of listeners: this assignment replaces the
        // first one, which is then never called.
        pm->OnPermissionAction = [&](bool ok) { answers.push_back(std::string("second ") + (ok ? "yes" : "no")); };
        pm->RequestPermission();
        h.Step(2);
        // Exactly one answer, from the second function, for example "second yes" when the host
        // grants the permission.
        EXPECT_EQ(answers, std::vector<std::string>{std::string("second ") + (granted ? "yes" : "no")});
        auto& last = h.hostCalls().back();
        EXPECT_EQ(last.method, wire::kPermissionRequestMethod);
        // The first argument is the request number. The answer comes back with the same "100",
        // which the next test uses to tell the game's request from others.
        EXPECT_EQ(last.args, (std::vector<std::string>{"100", "8388608L"}));
    }
}

TEST(PluginManagerTest, OnlyTheGamesRequestIsAnsweredAndOnlyOnce) {
    Harness h;
    PluginManager* pm = PluginManager::Instance();
    std::vector<bool> answers;
    pm->OnPermissionAction = [&](bool ok) { answers.push_back(ok); };
    auto send = [&](const char* method, const char* code) {
        h.host().SendCallback("[PluginManager]", method, code);
        h.Step(1);
    };
    // The number differs from the game's 100, so the answer is logged and ignored, and the slot
    // stays filled for the real one.
    send("onPermissionGranted", "7");  // someone else's request
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(h.HasLog("permission answer for request 7 ignored"));
    send("onPermissionDenied", "100");
    // The denial has already used up the slot. Without that, this late answer would add a true
    // after the false.
    send("onPermissionGranted", "100");  // a second answer finds the slot empty
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_FALSE(pm->OnPermissionAction);
}

TEST(PluginManagerTest, RatingQuittingAndReachability) {
    Harness h;
    EXPECT_FALSE(PluginManager::HasRated());
    PluginManager::RateUs();
    // The host itself remembers the rating, so the answer changes from false to true with no state
    // set by the test.
    EXPECT_TRUE(PluginManager::HasRated());
    PluginManager::QuitGame();
    EXPECT_EQ(h.host().CountCalls("quitGame"), 1);
    // On Android the quit goes through the host, and the engine stops as a consequence of the
    // activity ending.
    EXPECT_TRUE(h.engine().quitRequested());  // the host ended the activity

    // Carrier is the case that separates the two questions: the network is available but it is not
    // wifi.
    for (auto [network, net, wifi] : std::vector<std::tuple<const char*, bool, bool>>{
             {"wifi", true, true}, {"carrier", true, false}, {"none", false, false}}) {
        h.host().settings().network = network;
        EXPECT_EQ(PluginManager::netAvailable(), net) << network;
        EXPECT_EQ(PluginManager::isWifi(), wifi) << network;
    }
}

TEST(PluginManagerTest, QuittingOnTheDesktopEndsTheGameItself) {
    engine::testing::HarnessOptions desktop;
    desktop.platform = "desktop";
    Harness h(desktop);
    PluginManager::QuitGame();
    // With no Android host to ask, the engine is told to quit directly, yet the result below is
    // the same.
    EXPECT_EQ(h.host().CountCalls("quitGame"), 0);
    EXPECT_TRUE(h.engine().quitRequested());
}

TEST(PluginManagerTest, ModuleManagerIsOnePersistentObject) {
    Harness h;
    ModuleManager* m = ModuleManager::Instance();
    EXPECT_EQ(m->gameObject()->name(), "[ModuleManager]");
    // Entering a module must not replace the object; the next line expects the same pointer.
    m->EnterModule("Level1", true);
    EXPECT_EQ(ModuleManager::Instance(), m);
}

}  // namespace

namespace {

TEST(PluginManagerTest, TheLaunchSceneHoldsTheAdvertObjectsAndTheHomePageGetsItsBanner) {
    Harness h;
    h.LoadScene("Launch");
    // Waits up to 15 seconds for the launch scene to lead to the home page by itself. An ASSERT is
    // used because nothing below makes sense on another scene.
    ASSERT_TRUE(h.RunUntil(
        [] {
            auto* s = engine::SceneManager::GetActiveScene();
            // There may be no active scene for a moment while one replaces another, so the pointer
            // is checked before its name is read.
            return s && s->name() == "HomePage";
        },
        15.0f));
    // The banner is requested after a delay once the page is active, so it needs some time before
    // it can be checked.
    h.RunFor(2.0f);
    AdsManager* ads = AdsManager::Instance();
    EXPECT_TRUE(ads->forKids);
    // The global manager holds the same advert object that Instance() returns, so the game runs
    // with one advert manager and not two.
    EXPECT_EQ(GlobalManager::Instance()->adsManagerObject(), ads->gameObject());
    EXPECT_TRUE(ads->isNeedBannerShow());
    EXPECT_TRUE(h.adverts().bannerVisible());
    // The launch passed through more than one scene, yet the host was told only once that the game
    // is ready.
    EXPECT_EQ(h.host().CountCalls(wire::kReadyMethod), 1);
    EXPECT_FALSE(h.HasLog("adsManager is null"));
    EXPECT_EQ(h.ErrorCount(), 0);
}

}  // namespace
