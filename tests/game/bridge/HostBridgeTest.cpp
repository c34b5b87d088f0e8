// The host facades against the simulated Android host: every wire row with its
// arguments and result, the platform gates, the manager lookups and their cache,
// and host errors reaching the caller.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/platform/HostWire.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/SimulatedAndroidHost.h"
#include "engine/testing/Harness.h"
#include "game/bridge/HostFacades.h"
#include "game/bridge/ShareControllerScript.h"

using engine::testing::Harness;
using engine::testing::HarnessOptions;
using namespace game;
namespace wire = engine::platform::wire;

namespace {

// Returns default options with just the platform name replaced. The tests that build a plain
// Harness expect host calls to go out, so the default stands for Android and this helper is for
// the platforms where calls are held back.
HarnessOptions On(const std::string& platform) {
    HarnessOptions o;
    o.platform = platform;
    return o;
}

// Host calls other than the static-field reads of the lookups.
std::vector<engine::testing::CallRecord> MethodCalls(const Harness& h) {
    std::vector<engine::testing::CallRecord> out;
    // rfind with position 0 can match only at the very start, so this is a prefix test: "static
    // instance" is dropped and "isTablet" is kept.
    for (auto& c : h.hostCalls())
        if (c.method.rfind("static ", 0) != 0) out.push_back(c);
    return out;
}

// Counts how often one class had its instance read. When a facade reuses a cached manager the
// number stays the same, which is how the lookup test sees the cache.
int StaticReads(const Harness& h, const std::string& cls) {
    int n = 0;
    for (auto& c : h.hostCalls())
        if (c.target == cls && c.method == "static instance") ++n;
    return n;
}

// One expected call. The operation is held as a function because the table is built before the
// Harness exists; each test runs it later, inside its own simulated host.
struct WireRow {
    const char* what;
    std::function<std::string()> call;  // the facade's result as text ("" for none)
    std::string cls, method;
    // Arguments in the text form the host records, which also shows their type: the int 100 is
    // "100", while the 64-bit 7 is "7L".
    std::vector<std::string> args;
    std::string result;  // as the host recorded it
    // Kept apart from the recorded result because the two are written differently. The host
    // records the ad id in quotes and the facade returns it bare; the density is recorded as "2f"
    // and comes back through std::to_string as "2.000000".
    std::string facadeResult;
};

std::string B(bool b) { return b ? "true" : "false"; }

// The facades are static so that the lambdas can use them without a capture and after this
// function has returned. They therefore outlive each Harness, and the rows hold only as long as no
// facade clings to a host from an earlier test.
std::vector<WireRow> WireRows() {
    static AdsManagerScript ads;
    static InternalSDKManagerScript internal;
    static AnalyticsSDKScript analytics;
    static RateToolScript rate;
    static NewsBlastScript news;
    static ShareControllerScript share;
    static RuntimePermissionScript permission;
    // Short names for the class column. The debug mode row is the exception among the advert rows:
    // it goes to the activity, not to the advert manager class.
    const std::string A = wire::kAdsManagerClass, I = wire::kInternalManagerClass,
                      N = wire::kAnalyticsManagerClass, P = wire::kPermissionManagerClass,
                      Act = "android.app.Activity";
    // Some rows fix a translation rather than a plain pass-through. The two analytics flags are
    // combined and sent as the single number "5", and the banner type travels as the text "2720".
    // The two SendEvent overloads share one host method and differ in their argument count.
    // Sharing to all, Facebook, Twitter or Instagram ends in the same mail-with-picture call with
    // an empty first argument, and only the email variant fills it.
    return {
        {"ads receiver", [] { ads.SetReceiverObjectName("[X]"); return ""; }, A, wire::kSetReceiverAdsMethod, {"[X]"}, "", ""},
        {"ad id", [] { return ads.GetAdId(AdTypeBannerAds); }, A, "getAdid", {"2720"}, "\"sim-admob-banner\"", "sim-admob-banner"},
        {"test device", [] { return ads.getTestDeviceId(); }, A, "getTestDeviceid", {}, "\"\"", ""},
        {"meta", [] { return ads.GetMetaString("k"); }, A, "getMetaString", {"k"}, "\"\"", ""},
        {"debug mode", [] { return B(ads.getDebugMode()); }, Act, "getDebugMode", {}, "false", "false"},
        {"toast", [] { internal.makeToast("hi"); return ""; }, I, "makeToast", {"hi"}, "", ""},
        {"internal receiver", [] { internal.setReceiverObjectNameForInternal("[X]"); return ""; }, I, wire::kSetReceiverObjectMethod, {"[X]"}, "", ""},
        {"alert", [] { internal.popAlertDialog("m"); return ""; }, I, "popAlertDialog", {"m"}, "", ""},
        {"network", [] { return B(internal.checkNetworkAvailable()); }, I, "checkNetworkAvailable", {}, "true", "true"},
        {"tablet", [] { return B(internal.isTablet()); }, I, "isTablet", {}, "false", "false"},
        {"more games", [] { internal.showMoreGames(); return ""; }, I, "showMoreGame", {}, "", ""},
        {"news blast", [] { internal.doNewsBlast(); return ""; }, I, "doNewsBlast", {}, "", ""},
        {"refresh", [] { internal.refreshDCIM("/p.png"); return ""; }, I, "refreshDCIM", {"/p.png"}, "", ""},
        {"asset files", [] { return std::to_string(internal.listAssetFiles("none")); }, I, "listAssetFiles", {"none"}, "0", "0"},
        {"density", [] { return std::to_string(internal.densityScale()); }, I, "densityScale", {}, "2f", std::to_string(2.0f)},
        {"rate", [] { internal.rateUs(); return ""; }, I, "rateUs", {}, "", ""},
        {"mail", [] { internal.sendEmail("s", "b"); return ""; }, I, "sendMailByIntent", {"s", "b"}, "", ""},
        {"mail picture", [] { internal.sendEmailAndFilePic("s", "m", "f"); return ""; }, I, "sendEmailAndFilePic", {"s", "m", "f"}, "", ""},
        {"end internal", [] { internal.endSession(); return ""; }, I, "endSession", {}, "", ""},
        {"start session", [] { analytics.StartSession(AT_FLURRY | AT_GOOGLE); return ""; }, N, "startSession", {"5"}, "", ""},
        {"all sessions", [] { analytics.StartAllSessions(); return ""; }, N, "startAllSessions", {}, "", ""},
        {"end analytics", [] { analytics.EndSession(); return ""; }, N, "endSession", {}, "", ""},
        {"event 2", [] { analytics.SendEvent("a", "l"); return ""; }, N, "sendEvent", {"a", "l"}, "", ""},
        {"event 4", [] { analytics.SendEvent("c", "a", "l", int64_t(7)); return ""; }, N, "sendEvent", {"c", "a", "l", "7L"}, "", ""},
        {"rate receiver", [] { rate.SetReceiverObjectNameForRT("[X]"); return ""; }, I, wire::kSetReceiverObjectMethod, {"[X]"}, "", ""},
        {"has rated", [] { return B(rate.HasRated()); }, I, "isRate", {}, "false", "false"},
        {"rate for id", [] { rate.RateForID("id", "msg"); return ""; }, I, "rateUs", {}, "", ""},
        {"open url", [] { rate.OpenUrl("https://a.test/x"); return ""; }, I, "openUrl", {"https://a.test/x"}, "", ""},
        {"news receiver", [] { news.SetReceiverObjectNameForNB("[X]"); return ""; }, I, wire::kSetReceiverObjectMethod, {"[X]"}, "", ""},
        {"start news", [] { news.StartNews(true); return ""; }, I, "doNewsBlast", {}, "", ""},
        {"share receiver", [] { share.SetReceiverObjectNameForShare("[X]"); return ""; }, I, wire::kSetReceiverObjectMethod, {"[X]"}, "", ""},
        {"share all", [] { share.ShareToAll("m", "/f"); return ""; }, I, "sendEmailAndFilePic", {"", "m", "/f"}, "", ""},
        {"share facebook", [] { share.ShareToFacebook("m", "/f"); return ""; }, I, "sendEmailAndFilePic", {"", "m", "/f"}, "", ""},
        {"share twitter", [] { share.ShareToTwitter("m", "/f"); return ""; }, I, "sendEmailAndFilePic", {"", "m", "/f"}, "", ""},
        {"share instagram", [] { share.ShareToInstagram("m", "/f"); return ""; }, I, "sendEmailAndFilePic", {"", "m", "/f"}, "", ""},
        {"share email", [] { share.ShareToEmail("s", "m", "/f"); return ""; }, I, "sendEmailAndFilePic", {"s", "m", "/f"}, "", ""},
        {"permission receiver", [] { permission.setReceiverObjectName("[X]"); return ""; }, P, wire::kSetReceiverObjectMethod, {"[X]"}, "", ""},
        {"permission request", [] { permission.requestRuntimePermissions(100, PERMISSION::kWriteExternalStorage); return ""; }, P, wire::kPermissionRequestMethod, {"100", "8388608L"}, "", ""},
    };
}

TEST(HostBridgeTest, EveryFacadeOperationMakesItsWireCallOnAndroid) {
    for (auto& row : WireRows()) {
        SCOPED_TRACE(row.what);
        // A fresh host for each row, so the call list checked below holds this row's call and
        // nothing from the row before.
        Harness h;
        EXPECT_EQ(row.call(), row.facadeResult);
        auto calls = MethodCalls(h);
        // Stops the test before calls[0] is read from an empty list. It also proves that the
        // facade makes no extra call besides the expected one.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].target, row.cls);
        EXPECT_EQ(calls[0].method, row.method);
        EXPECT_EQ(calls[0].args, row.args);
        EXPECT_EQ(calls[0].result, row.result);
    }
}

TEST(HostBridgeTest, OffThePhonePlatformsNothingReachesTheHost) {
    for (const char* platform : {"desktop", "editor"}) {
        SCOPED_TRACE(platform);
        Harness h(On(platform));
        // The same table is run again, but only for its operations; the expected columns describe
        // Android and are ignored. The network row, for example, gives "true" there and has to
        // give "false" here.
        for (auto& row : WireRows()) {
            std::string result = row.call();
            // The neutral answers: nothing, false, zero, or the float zero as text, "0.000000".
            EXPECT_TRUE(result == "" || result == "false" || result == "0" || result == std::to_string(0.0f))
                << row.what << " gave " << result;
        }
        // These operations are not in the table, so they are called by hand. An absent icons path
        // is an optional without a value, whereas the other two paths come back as empty strings.
        InternalSDKManagerScript internal;
        EXPECT_EQ(internal.getSDCardPath(), "");
        MoreGameManagerScript more;
        EXPECT_FALSE(more.getIconsPath().has_value());
        EXPECT_EQ(more.getButtonImagePath(), "");
        // Looks at the full list instead of MethodCalls, so even a manager lookup without a
        // following call would fail the test.
        EXPECT_TRUE(h.hostCalls().empty());
    }
}

TEST(HostBridgeTest, DebugModeIsAskedAfreshAtEveryCall) {
    Harness h;
    AdsManagerScript ads;
    EXPECT_FALSE(ads.getDebugMode());
    // Changed between two calls on the same facade. Had the first answer been kept, the second
    // call would still say false.
    h.host().settings().debugMode = true;
    EXPECT_TRUE(ads.getDebugMode());
    EXPECT_EQ(h.host().CountCalls("getDebugMode"), 2);
    // The current activity is read from the player class each time.
    int reads = 0;
    for (auto& c : h.hostCalls())
        if (c.target == wire::kPlayerClass) ++reads;
    EXPECT_EQ(reads, 2);
}

// The null instance costs one read and the successful lookup a second. The calls after that reuse
// the manager, which gives two reads in all.
TEST(HostBridgeTest, ManagersAreLookedUpOnceButANullInstanceIsAskedAgain) {
    Harness h;
    InternalSDKManagerScript internal;
    h.host().SetInstanceNull(wire::kInternalManagerClass, true);
    // The error comes from the lookup, before isTablet is called on the host. That is why the host
    // has counted a single isTablet call by the end, although the facade was asked twice.
    EXPECT_THROW(internal.isTablet(), engine::platform::JavaException);
    h.host().SetInstanceNull(wire::kInternalManagerClass, false);
    EXPECT_FALSE(internal.isTablet());
    internal.rateUs();
    internal.makeToast("x");
    EXPECT_EQ(StaticReads(h, wire::kInternalManagerClass), 2);
    EXPECT_EQ(h.host().CountCalls("isTablet"), 1);
}

TEST(HostBridgeTest, HostErrorsReachTheCaller) {
    Harness h;
    // Makes the named host method fail with this text the next time the facade calls it.
    h.host().Raise("checkNetworkAvailable", "java.lang.SecurityException: no network permission");
    InternalSDKManagerScript internal;
    try {
        internal.checkNetworkAvailable();
        FAIL() << "no error";
    } catch (const engine::platform::JavaException& e) {
        // Only the Java class name is searched for, so the wording around it may change.
        EXPECT_NE(std::string(e.what()).find("SecurityException"), std::string::npos);
    }
}

TEST(HostBridgeTest, ScreenEventsAndMoreGamesNeverReachTheHost) {
    Harness h;
    AnalyticsSDKScript analytics;
    analytics.SendScreenEvent("Home");
    MoreGameManagerScript more;
    more.setReceiverObjectNameForMGM("[PluginManager]");
    // All of these are called on the platform where other facades do reach the host, so the empty
    // list comes from the operations themselves and not from a platform gate.
    more.refresh();
    more.show(MGAT_BOUNCE);
    EXPECT_EQ(more.getFirstAppIconPath(), "");
    EXPECT_TRUE(h.hostCalls().empty());
}

TEST(HostBridgeTest, AdvertCallsAreRefusedInsideTheEditor) {
    Harness editor(On("editor"));
    AdsManagerScript ads;
    EXPECT_FALSE(ads.ShowAd(AdTypeBannerAds));
    EXPECT_FALSE(ads.ShowInterstitialWithLoading());
    // Refusing is a normal answer here: both calls return false without logging an error, and the
    // advert networks, which keep their own call list, see nothing either.
    EXPECT_EQ(editor.ErrorCount(), 0);
    EXPECT_TRUE(editor.advertCalls().empty());
}

}  // namespace
