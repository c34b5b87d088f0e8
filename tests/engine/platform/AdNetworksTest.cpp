// The simulated advert networks: each network's fill, fail and silent paths,
// timing in real time, the placeholder advert and banner, the AdMob main-thread
// queue, and the advert records.
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/platform/AdNetworks.h"
#include "engine/platform/PlatformOverlay.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/input/Input.h"
#include "engine/testing/Harness.h"
#include "engine/time/Time.h"
#include "tests/engine/render/RenderTestUtil.h"

using namespace engine;
using namespace engine::platform;
using namespace engine::ads;
using engine::testing::Harness;

namespace {

// Looks for an exact network and method name among the recorded calls; the arguments are not
// compared.
bool Recorded(const Harness& h, const std::string& network, const std::string& method) {
    for (auto& c : h.advertCalls())
        if (c.target == network && c.method == method) return true;
    return false;
}

// What the game beneath the overlay sees of the presses: touches that begin,
// and mouse presses and holds.
class PressLog : public Behaviour {
public:
    // The first two count presses as they begin, while framesHeld grows by one for each frame the
    // button is down. A tap that reaches the game raises both press counters, since a touch also
    // acts as the mouse.
    int touchesBegun = 0, mouseDowns = 0, framesHeld = 0;
    void Update() override {
        for (const Touch& t : Input::touches())
            if (t.phase == TouchPhase::Began) ++touchesBegun;
        if (Input::GetMouseButtonDown(0)) ++mouseDowns;
        if (Input::GetMouseButton(0)) ++framesHeld;
    }
};

}  // namespace

TEST(AdMobSimulationTest, InterstitialFillsAfterItsDelayShowsAndCloses) {
    Harness h;
    // Scripts the answer before the request, so the load below fills after 0.5 s: silent at 0.4 s,
    // loaded by 0.6 s.
    h.adverts().Script(AdSlot::Interstitial, AdAnswer::Filled(0.5f));
    std::vector<std::string> events;
    auto ad = admob::InterstitialAd::Create("inter-unit");
    ad->OnAdLoaded.AddListener([&] { events.push_back("loaded"); });
    ad->OnAdOpening.AddListener([&] { events.push_back("opening"); });
    ad->OnAdClosed.AddListener([&] { events.push_back("closed"); });
    admob::AdRequest req;
    req.tagForChildDirectedTreatment = true;
    req.extras["max_ad_content_rating"] = "G";
    ad->LoadAd(req);
    EXPECT_TRUE(events.empty());  // never inside the call
    h.RunFor(0.4f);
    EXPECT_TRUE(events.empty());
    h.RunFor(0.2f);
    EXPECT_EQ(events, std::vector<std::string>{"loaded"});
    EXPECT_TRUE(ad->IsLoaded());

    ad->Show();
    // The advert is up as soon as Show returns, in both the simulation and the overlay. The
    // opening event is checked a frame later.
    EXPECT_TRUE(h.adverts().showing());
    EXPECT_EQ(h.adverts().showingLabel(), "AdMob interstitial");
    EXPECT_TRUE(PlatformOverlay::Get().fullScreenShowing());
    h.Step(1);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening"}));
    EXPECT_FALSE(ad->IsLoaded());  // an interstitial shows once
    // Closing reports within the call: the closed event is checked with no step in between.
    h.adverts().CloseShowing();
    EXPECT_EQ(events.back(), "closed");
    EXPECT_FALSE(PlatformOverlay::Get().fullScreenShowing());

    bool sawRequest = false;
    // The record holds the unit id, then the child-directed flag, then each extra as key=value.
    // The request's settings are readable here, so this also proves that they were passed on.
    for (auto& c : h.advertCalls())
        if (c.method == "InterstitialAd.LoadAd")
            sawRequest = c.args == std::vector<std::string>{"inter-unit", "childDirected", "max_ad_content_rating=G"};
    EXPECT_TRUE(sawRequest);
}

TEST(AdMobSimulationTest, FailAndNeverAnswerPathsPerAdvertKind) {
    Harness h;
    h.adverts().Script(AdSlot::Interstitial, AdAnswer::Failed("No fill", 0.2f));
    // Neither loaded nor failed is ever raised for this slot, as happens when a network stays
    // silent. Callers need a timeout of their own.
    h.adverts().Script(AdSlot::Rewarded, AdAnswer::NoAnswer());
    std::string failure;
    bool rewardedHeard = false;
    auto inter = admob::InterstitialAd::Create("i");
    inter->OnAdFailedToLoad.AddListener([&](std::string m) { failure = m; });
    auto rewarded = admob::RewardedAd::Create("r");
    rewarded->OnAdLoaded.AddListener([&] { rewardedHeard = true; });
    rewarded->OnAdFailedToLoad.AddListener([&](std::string) { rewardedHeard = true; });
    inter->LoadAd({});
    rewarded->LoadAd({});
    // Far longer than the 0.2 s failure, so silence from the rewarded advert is not merely a late
    // answer.
    h.RunFor(10.0f);
    EXPECT_EQ(failure, "No fill");
    EXPECT_FALSE(inter->IsLoaded());
    EXPECT_FALSE(rewardedHeard);

    // A rewarded advert shown before it loaded fails to show.
    std::string showFailure;
    rewarded->OnAdFailedToShow.AddListener([&](std::string m) { showFailure = m; });
    // Its load was never answered, so there is nothing to show: the failure event carries a
    // message and no advert appears on screen.
    rewarded->Show();
    h.Step(1);
    EXPECT_FALSE(showFailure.empty());
    EXPECT_FALSE(h.adverts().showing());
}

TEST(AdMobSimulationTest, RewardedEarnsOnlyWhenWatchedToTheEndAndAnswersWhileTimeStands) {
    Harness h;
    // Set once for both passes of the loop: a scripted answer stays in force for later loads of
    // the same slot.
    h.adverts().Script(AdSlot::Rewarded, AdAnswer::Filled(0.3f));
    for (bool watched : {true, false}) {
        std::vector<std::string> events;
        auto ad = admob::RewardedAd::Create("reward-unit");
        ad->OnAdLoaded.AddListener([&] { events.push_back("loaded"); });
        ad->OnAdOpening.AddListener([&] { events.push_back("opening"); });
        ad->OnUserEarnedReward.AddListener([&](admob::Reward r) { events.push_back("earned " + r.type); });
        ad->OnAdClosed.AddListener([&] { events.push_back("closed"); });
        // Game time stands still during the load, as it would in a paused game. The 0.3 s answer
        // must still arrive within the 0.4 s run.
        Time::timeScale(0);  // network answers count real time
        ad->LoadAd({});
        h.RunFor(0.4f);
        Time::timeScale(1);
        ASSERT_TRUE(ad->IsLoaded());
        ad->Show();
        h.Step(1);
        // The flag says whether the advert was watched to the end. The reward comes before the
        // closed event, so a listener for closed can already know whether it was earned.
        h.adverts().CloseShowing(watched);
        if (watched) {
            EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "earned Reward", "closed"}));
        }
        else EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "closed"}));
    }
}

TEST(AdMobSimulationTest, BannerStripFollowsLoadShowHideAndDestroy) {
    Harness h;
    h.adverts().Script(AdSlot::Banner, AdAnswer::Filled(0.1f));
    bool loaded = false;
    auto banner = admob::BannerView::Create("banner-unit", admob::AdSize::SmartBanner, admob::AdPosition::Bottom);
    banner->OnAdLoaded.AddListener([&] { loaded = true; });
    banner->LoadAd({});
    EXPECT_FALSE(h.adverts().bannerVisible());
    h.RunFor(0.2f);
    EXPECT_TRUE(loaded);
    // A banner appears as soon as it has loaded, with no call to Show. Show and Hide then switch
    // the strip of an already loaded banner.
    EXPECT_TRUE(h.adverts().bannerVisible());
    EXPECT_TRUE(PlatformOverlay::Get().bannerVisible());
    banner->Hide();
    EXPECT_FALSE(PlatformOverlay::Get().bannerVisible());
    banner->Show();
    EXPECT_TRUE(PlatformOverlay::Get().bannerVisible());
    banner->Destroy();
    EXPECT_FALSE(PlatformOverlay::Get().bannerVisible());

    // A failed banner reports its message and never shows.
    h.adverts().Script(AdSlot::Banner, AdAnswer::Failed("Network error", 0.1f));
    std::string why;
    auto second = admob::BannerView::Create("banner-unit", admob::AdSize::SmartBanner, admob::AdPosition::Bottom);
    second->OnAdFailedToLoad.AddListener([&](std::string m) { why = m; });
    second->LoadAd({});
    h.RunFor(0.2f);
    EXPECT_EQ(why, "Network error");
    EXPECT_FALSE(h.adverts().bannerVisible());
}

TEST(AdMobSimulationTest, MainThreadQueueRunsInTheNextFrameUpdateOnceInitialised) {
    Harness h;
    int ran = 0;
    admob::MainThreadQueue::ExecuteInUpdate([&] { ++ran; });
    // The action is kept rather than dropped: it has not run after two frames, but runs in the
    // first frame after Initialize.
    h.Step(2);
    EXPECT_EQ(ran, 0);  // the queue waits for its initialisation
    EXPECT_TRUE(h.HasLog("main-thread queue used before Initialize"));
    admob::MainThreadQueue::Initialize();
    h.Step(1);
    EXPECT_EQ(ran, 1);
    admob::MainThreadQueue::ExecuteInUpdate([&] { ++ran; });
    // Once initialised, queueing still does not run the action inside the call; it waits for the
    // next frame.
    EXPECT_EQ(ran, 1);
    h.Step(1);
    EXPECT_EQ(ran, 2);

    bool initialised = false;
    admob::MobileAds::Initialize([&](const admob::InitializationStatus&) { initialised = true; });
    // The completion callback is also deferred, so code after Initialize cannot rely on it having
    // run.
    EXPECT_FALSE(initialised);
    h.RunFor(0.2f);
    EXPECT_TRUE(initialised);
}

TEST(ChartboostSimulationTest, CachesShowsAndReportsFailuresByErrorName) {
    Harness h;
    using chartboost::Chartboost;
    std::vector<std::string> events;
    Chartboost::didInitialize().AddListener([&](bool ok) { events.push_back(ok ? "init" : "init failed"); });
    Chartboost::didCacheInterstitial().AddListener([&](std::string loc) { events.push_back("cached " + loc); });
    Chartboost::didFailToLoadInterstitial().AddListener(
        [&](std::string loc, chartboost::ImpressionError e) { events.push_back("failed " + loc + " " + chartboost::ToString(e)); });
    // A single assigned function, not a listener list: its result decides whether the display goes
    // ahead. Returning true lets the advert show, and the log proves that it was asked first.
    Chartboost::shouldDisplayInterstitial() = [&](const std::string& loc) {
        events.push_back("should " + loc);
        return true;
    };
    Chartboost::didDismissInterstitial().AddListener([&](std::string loc) { events.push_back("dismissed " + loc); });
    Chartboost::Start("cb-app", "cb-secret-signature");
    Chartboost::CacheInterstitial(Chartboost::kDefaultLocation);
    // With this on, an advert that has been shown is replaced by a new load without another
    // CacheInterstitial call.
    Chartboost::SetAutoCacheAds(true);
    h.RunFor(1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"init", "cached Default"}));
    EXPECT_TRUE(Chartboost::HasInterstitial(Chartboost::kDefaultLocation));

    events.clear();
    // Scripted after the first advert was cached, so that one can still be shown and the failure
    // falls on its replacement.
    h.adverts().Script(AdSlot::Crosspromo, AdAnswer::Failed("NoAdFound", 0.5f));
    Chartboost::ShowInterstitial(Chartboost::kDefaultLocation);
    h.Step(1);
    EXPECT_EQ(events, std::vector<std::string>{"should Default"});
    EXPECT_EQ(h.adverts().showingLabel(), "Chartboost interstitial");
    h.adverts().CloseShowing();
    // The dismissal is heard inside CloseShowing, while the failed re-cache needs its 0.5 s and
    // comes later.
    EXPECT_EQ(events.back(), "dismissed Default");
    h.RunFor(1.0f);  // the automatic re-cache fails by the script
    EXPECT_EQ(events.back(), "failed Default NoAdFound");
    EXPECT_FALSE(Chartboost::HasInterstitial(Chartboost::kDefaultLocation));

    // The app signature never appears in the records.
    for (auto& c : h.advertCalls())
        for (auto& a : c.args) EXPECT_EQ(a.find("cb-secret-signature"), std::string::npos) << c.method;
}

TEST(VungleSimulationTest, PlacementsLoadPlayAndFinishOrFailApart) {
    Harness h;
    using vungle::Vungle;
    // Scripts one placement by its id. The other placement keeps the default answer, which fills,
    // so the two can end differently.
    h.adverts().ScriptVunglePlacement("inter-pl", AdAnswer::Failed("no ads", 0.2f));
    std::vector<std::string> events;
    Vungle::onInitializeEvent().AddListener([&] { events.push_back("init"); });
    Vungle::adPlayableEvent().AddListener(
        [&](std::string p, bool ok) { events.push_back("playable " + p + (ok ? " yes" : " no")); });
    Vungle::onAdStartedEvent().AddListener([&](std::string p) { events.push_back("started " + p); });
    Vungle::onAdFinishedEvent().AddListener([&](std::string p, vungle::AdFinishedEventArgs a) {
        events.push_back("finished " + p + (a.IsCompletedView ? " full" : " partial"));
    });
    Vungle::Init("vg-app");
    h.RunFor(0.2f);
    // An ASSERT, because the loads and the exact event order below build on a finished
    // initialisation.
    ASSERT_EQ(events, std::vector<std::string>{"init"});
    Vungle::LoadAd("reward-pl");
    Vungle::LoadAd("inter-pl");
    h.RunFor(1.0f);
    // Answers arrive in order of delay, not of request: inter-pl was loaded second but fails after
    // 0.2 s, before reward-pl fills.
    EXPECT_EQ(events, (std::vector<std::string>{"init", "playable inter-pl no", "playable reward-pl yes"}));
    EXPECT_TRUE(Vungle::IsAdvertAvailable("reward-pl"));
    EXPECT_FALSE(Vungle::IsAdvertAvailable("inter-pl"));

    Vungle::PlayAd({{"alertText", "You will lose the reward"}, {"closeText", "Stop"}, {"continueText", "Continue"}},
                   "reward-pl");
    h.Step(1);
    EXPECT_EQ(events.back(), "started reward-pl");
    // Starting the advert uses it up, so the placement has to be loaded again before another play.
    EXPECT_FALSE(Vungle::IsAdvertAvailable("reward-pl"));
    // Closing early gives a finished event with IsCompletedView false, logged as partial. The
    // event itself comes either way.
    h.adverts().CloseShowing(false);
    EXPECT_EQ(events.back(), "finished reward-pl partial");
    EXPECT_TRUE(Recorded(h, "Vungle", "PlayAd"));

    // Playing what is not available starts nothing.
    size_t n = events.size();
    // Its load failed above. The call is quietly ignored: no started or finished event and nothing
    // on screen.
    Vungle::PlayAd("inter-pl");
    h.Step(2);
    EXPECT_EQ(events.size(), n);
    EXPECT_FALSE(h.adverts().showing());
}

TEST(PlatformOverlayTest, CloseButtonPressEndsTheAdvertAndTheFrameShowsThePlaceholder) {
    Harness h;
    h.adverts().Script(AdSlot::Interstitial, AdAnswer::Filled(0.1f));
    // A negative value turns the timed close off; otherwise the 3 s wait below could end the
    // advert before the button is pressed.
    h.adverts().autoCloseSeconds = -1;  // only the close button ends it
    bool closed = false;
    auto ad = admob::InterstitialAd::Create("i");
    ad->OnAdClosed.AddListener([&] { closed = true; });
    ad->LoadAd({});
    h.RunFor(0.2f);
    ad->Show();
    h.RunFor(3.0f);
    EXPECT_TRUE(h.adverts().showing());
    Rect close = PlatformOverlay::CloseButtonRect(Screen::width(), Screen::height());
    h.TapScreen(Vector2(10, 10));  // elsewhere: nothing
    EXPECT_TRUE(h.adverts().showing());
    // The button's rectangle is computed from the screen size, so the test follows the layout
    // rather than fixed coordinates.
    h.TapScreen(close.center());
    EXPECT_FALSE(h.adverts().showing());
    EXPECT_TRUE(closed);
}

TEST(PlatformOverlayTest, PressesOnTheAdvertAndOnTheBannerNeverReachTheGame) {
    Harness h;
    auto* game = GameObject::Create("Game")->AddComponent<PressLog>();
    const int W = Screen::width(), H = Screen::height();
    const Vector2 middle(W / 2.0f, H / 2.0f);
    bool closed = false;
    // Drives the overlay directly, with no advert network behind it, so the test covers input
    // handling alone.
    PlatformOverlay::Get().ShowFullScreen("AdMob interstitial", [&] { closed = true; });
    h.Step();
    h.TapScreen(middle);
    h.TouchDown(middle);  // a press held on the advert and slid off it
    h.Step(3);
    // A press belongs to whatever it began on. Sliding and lifting must not hand the rest of it to
    // the game, which framesHeld would reveal as held frames.
    h.TouchMove(middle + Vector2(0, 100));
    h.Step(3);
    h.TouchUp(middle + Vector2(0, 100));
    h.Step();
    // The press that closes the advert is swallowed as well, so the counters must still be zero
    // after it.
    h.TapScreen(PlatformOverlay::CloseButtonRect(W, H).center());
    EXPECT_TRUE(closed);
    EXPECT_EQ(game->touchesBegun, 0);
    EXPECT_EQ(game->mouseDowns, 0);
    EXPECT_EQ(game->framesHeld, 0);
    h.TapScreen(middle);  // with the advert gone the game has the screen again
    EXPECT_EQ(game->touchesBegun, 1);
    EXPECT_EQ(game->mouseDowns, 1);

    PlatformOverlay::Get().SetBanner(true, "AdMob banner (simulated)");
    const Rect strip = PlatformOverlay::BannerRect(W, H);
    // The banner claims just its own strip: this tap leaves the counts at 1, and the one 20 pixels
    // above it raises the touches to 2.
    h.TapScreen(strip.center());
    EXPECT_EQ(game->touchesBegun, 1);
    EXPECT_EQ(game->mouseDowns, 1);
    h.TapScreen(Vector2(strip.center().x, strip.yMax() + 20));  // just above the strip
    EXPECT_EQ(game->touchesBegun, 2);
    PlatformOverlay::Get().SetBanner(false, "");
    // The same point as the swallowed tap. With the banner hidden it reaches the game, so the
    // strip leaves no dead area behind.
    h.TapScreen(strip.center());
    EXPECT_EQ(game->touchesBegun, 3);
}

TEST(PlatformOverlayTest, ThePressThatDismissesTheAlertNeverReachesTheGame) {
    Harness h;
    auto* game = GameObject::Create("Game")->AddComponent<PressLog>();
    const Vector2 middle(Screen::width() / 2.0f, Screen::height() / 2.0f);
    // Two alerts are queued and shown one at a time, the first one first.
    PlatformOverlay::Get().ShowDialog("Saved to the album");
    PlatformOverlay::Get().ShowDialog("Second alert");
    h.Step();
    // Down on the alert, slid across the screen, lifted: all of it the alert's.
    h.TouchDown(middle);
    h.Step();
    // The alert goes on the press, not on the lift, so the finger is still down when the second
    // one appears.
    EXPECT_EQ(PlatformOverlay::Get().dialogText(), "Second alert");
    h.TouchMove(middle + Vector2(0, 150));
    h.Step(3);
    h.TouchUp(middle + Vector2(0, 150));
    h.Step();
    EXPECT_EQ(PlatformOverlay::Get().dialogText(), "Second alert");  // one press, one alert
    h.TapScreen(middle);
    // A new press is needed for the second alert. It too stays with the overlay, as the zero
    // counts below show.
    EXPECT_FALSE(PlatformOverlay::Get().dialogShowing());
    EXPECT_EQ(game->touchesBegun, 0);
    EXPECT_EQ(game->mouseDowns, 0);
    EXPECT_EQ(game->framesHeld, 0);
    h.TapScreen(middle);  // with the alerts gone the game has the screen again
    EXPECT_EQ(game->touchesBegun, 1);
    EXPECT_EQ(game->mouseDowns, 1);
}

TEST(PlatformOverlayTest, HeadlessShownAdvertsCloseByThemselves) {
    Harness h;
    h.adverts().Script(AdSlot::Interstitial, AdAnswer::Filled(0.1f));
    bool closed = false;
    auto ad = admob::InterstitialAd::Create("i");
    ad->OnAdClosed.AddListener([&] { closed = true; });
    ad->LoadAd({});
    h.RunFor(0.2f);
    ad->Show();
    // Brackets the automatic close by 0.1 s on each side. The limit is read from the setting, so
    // changing its default does not break the test.
    h.RunFor(h.adverts().autoCloseSeconds - 0.1f);
    EXPECT_FALSE(closed);
    h.RunFor(0.2f);
    EXPECT_TRUE(closed);
}

TEST(PlatformOverlayTest, PlaceholderAdvertAndBannerAreDrawnOverTheFrame) {
    Harness h;
    rtest::OneRenderThread oneThread;
    const int W = Screen::width(), H = Screen::height();
    auto pixel = [&](int x, int y) {
        // Rows are stored one after another, so a pixel is at y * width + x. Row 0 is the bottom
        // of the screen, where the banner lies.
        return UnpackRGBA(RenderSystem::framebuffer()[size_t(y) * RenderSystem::framebufferWidth() + x]);
    };
    RenderSystem::RenderFrameNow();
    // The reference colour with no overlay. The same pixel is read again under the banner and
    // under the advert.
    const Color32 bare = pixel(4, 4);

    PlatformOverlay::Get().SetBanner(true, "AdMob banner (simulated)");
    RenderSystem::RenderFrameNow();
    EXPECT_NE(pixel(4, 4), bare);  // the strip at the bottom
    // Four pixels above the strip's top edge, where the frame must be unchanged by the banner.
    const Color32 aboveStrip = pixel(4, static_cast<int>(PlatformOverlay::BannerRect(W, H).yMax()) + 4);
    EXPECT_EQ(aboveStrip, bare);

    PlatformOverlay::Get().ShowFullScreen("AdMob interstitial", nullptr);
    RenderSystem::RenderFrameNow();
    // A point 15% across and halfway up, inside the panel. The comparison is exact, so the panel
    // must be drawn opaque.
    EXPECT_EQ(pixel(W * 15 / 100, H / 2), Color32(Color(0.2f, 0.45f, 0.85f, 1)));  // the advert panel
    Rect close = PlatformOverlay::CloseButtonRect(W, H);
    // Two pixels in from the corner, which reads the button's own fill and stays clear of its
    // middle.
    EXPECT_EQ(pixel(static_cast<int>(close.x) + 2, static_cast<int>(close.y) + 2), Color32(Color(0.9f, 0.9f, 0.9f, 1)));
    // The banner is still switched on here. Its pixel now has the advert's backdrop colour, which
    // proves the drawing order.
    EXPECT_EQ(pixel(4, 4), Color32(Color(0.1f, 0.1f, 0.13f, 1)));  // the advert covers the banner
}
