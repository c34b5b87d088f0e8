// The Java bridge against the simulated Android host: typed calls and results,
// every wire row answered and recorded, host errors reaching the caller, the
// host's visible effects, and host callbacks delivered on the main thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/io/Resources.h"
#include "engine/platform/HostWire.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/PlatformOverlay.h"
#include "engine/platform/SimulatedAndroidHost.h"
#include "engine/testing/Harness.h"

using namespace engine;
using namespace engine::platform;
using engine::testing::Harness;

namespace {

// Receives host callbacks by method name and notes the thread they ran on.
class HostCallbackProbe : public Behaviour {
public:
    // Holds "name:argument" for callbacks with a parameter and the bare name for those without.
    // Note appends to both vectors, so threads[i] is the thread that delivered calls[i].
    std::vector<std::string> calls;
    std::vector<std::thread::id> threads;
    void Note(const std::string& what) {
        calls.push_back(what);
        threads.push_back(std::this_thread::get_id());
    }
    // One-shot switch that makes the next OnShareSuccessed post another one from inside its own
    // delivery.
    bool repostOnce = false;
    void OnShareSuccessed(std::string a) {
        Note("OnShareSuccessed:" + a);
        if (repostOnce) {
            // Cleared before posting, so the second delivery does not post a third and the chain
            // ends after "again".
            repostOnce = false;
            HostCallbacks::Post("[PluginManager]", "OnShareSuccessed", "again");
        }
    }
    void OnShareFailed(std::string a) { Note("OnShareFailed:" + a); }
    void onPermissionGranted(std::string a) { Note("onPermissionGranted:" + a); }
    void onPermissionDenied(std::string a) { Note("onPermissionDenied:" + a); }
    void NBViewDidShow() { Note("NBViewDidShow"); }
    void NBViewDidNotShow() { Note("NBViewDidNotShow"); }
    // Binds each method to the string under which callbacks ask for it. The strings must match the
    // host's spelling exactly, including the mixed capitals.
    static void Describe(TypeInfo<HostCallbackProbe>& t) {
        t.Message("OnShareSuccessed", &HostCallbackProbe::OnShareSuccessed)
            .Message("OnShareFailed", &HostCallbackProbe::OnShareFailed)
            .Message("onPermissionGranted", &HostCallbackProbe::onPermissionGranted)
            .Message("onPermissionDenied", &HostCallbackProbe::onPermissionDenied)
            .Message("NBViewDidShow", &HostCallbackProbe::NBViewDidShow)
            .Message("NBViewDidNotShow", &HostCallbackProbe::NBViewDidNotShow);
    }
};
REGISTER_COMPONENT(HostCallbackProbe, Behaviour);

// The default name is the one the tests pass to the host as receiver, so callbacks addressed to it
// find this probe.
HostCallbackProbe* MakeReceiver(const std::string& name = "[PluginManager]") {
    return GameObject::Create(name)->AddComponent<HostCallbackProbe>();
}

// Reads the manager's static instance field anew on each call, and each read is recorded as a host
// call of its own. The result tests false when the host has no instance.
JavaObject Manager(const char* cls) { return JavaClass(cls).GetStatic(wire::kInstanceField); }
JavaObject Activity() { return JavaClass(wire::kPlayerClass).GetStatic(wire::kCurrentActivityField); }

// Returns the whole file as text, or an empty string when it cannot be opened, so a missing log
// shows up as a failed search in the caller.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

TEST(JavaBridgeTest, TypedCallsGiveTypedResultsAndAreRecorded) {
    Harness h;
    h.host().settings().adIds[2722] = "inter-unit,reward-unit";
    h.host().settings().density = 3.0f;
    h.host().settings().tablet = true;
    h.host().settings().assetFiles["Levels"] = 6;

    JavaObject ads = Manager(wire::kAdsManagerClass);
    ASSERT_TRUE(ads);
    EXPECT_EQ(ads.CallString("getAdid", {int32_t(2722)}), "inter-unit,reward-unit");
    // A number without an entry gives an empty string, not an exception.
    EXPECT_EQ(ads.CallString("getAdid", {int32_t(2721)}), "");  // not an advert kind
    JavaObject internal = Manager(wire::kInternalManagerClass);
    EXPECT_TRUE(internal.CallBool("isTablet"));
    EXPECT_FLOAT_EQ(internal.CallFloat("densityScale"), 3.0f);
    EXPECT_EQ(internal.CallInt("listAssetFiles", {std::string("Levels")}), 6);
    Manager(wire::kAnalyticsManagerClass).Call("sendEvent", {"cat", "act", "lbl", int64_t(42)});

    const auto& calls = h.hostCalls();
    // Searches from the newest record back, so the latest call of a method wins. getAdid was
    // called with 2722 and then 2721, so the record found below is the one for 2721. A null result
    // means that the method was not called.
    auto find = [&](const std::string& method) -> const engine::testing::CallRecord* {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->method == method) return &*it;
        return nullptr;
    };
    const engine::testing::CallRecord* r = find("getAdid");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->target, wire::kAdsManagerClass);
    EXPECT_EQ(r->args, std::vector<std::string>{"2721"});
    // String results are recorded inside quotes, which keeps an empty string visible, while string
    // arguments are recorded bare.
    EXPECT_EQ(r->result, "\"\"");
    ASSERT_NE(find("densityScale"), nullptr);
    // Recorded numbers carry a suffix for their Java type: 3.0f becomes "3f" and the int64_t 42
    // becomes "42L", whereas the plain int above stays "2721".
    EXPECT_EQ(find("densityScale")->result, "3f");
    ASSERT_NE(find("sendEvent"), nullptr);
    EXPECT_EQ(find("sendEvent")->args, (std::vector<std::string>{"cat", "act", "lbl", "42L"}));
    // The ads, internal and analytics managers were each fetched once through Manager, and later
    // calls on the same object add no further lookup.
    EXPECT_EQ(h.host().CountCalls("static instance"), 3);  // one lookup per manager asked
}

// A method is found by its name, argument types and result type together, so a mismatch in any of
// them fails like an unknown name. Failures at each stage raise the same exception type: finding
// the class, reading the static field and calling the method.
TEST(JavaBridgeTest, ArgumentsAndResultsMustMatchTheJavaSignature) {
    Harness h;
    JavaObject ads = Manager(wire::kAdsManagerClass);
    // An AdType goes as a Java int: a long finds no such method.
    EXPECT_THROW(ads.CallString("getAdid", {int64_t(2720)}), JavaException);
    // Asking for a boolean from a String method fails the same way.
    EXPECT_THROW(ads.CallBool("getAdid", {int32_t(2720)}), JavaException);
    // Written as try and catch because the message is checked too; FAIL catches the case where
    // nothing is thrown.
    try {
        ads.Call("noSuchMethod");
        FAIL() << "expected a host error";
    } catch (const JavaException& e) {
        EXPECT_NE(std::string(e.what()).find("java.lang.NoSuchMethodError"), std::string::npos);
    }
    EXPECT_THROW(JavaClass("com.example.Missing"), JavaException);
    EXPECT_THROW(JavaClass(wire::kAdsManagerClass).GetStatic("nope"), JavaException);
    // Calling through an object that refers to nothing throws on the C++ side instead of being
    // ignored.
    EXPECT_THROW(JavaObject().Call("quitGame"), JavaException);  // a null object
}

// Walks a table of the calls the program makes to the host. Each must be accepted with exactly
// these types and leave a record with the right method, argument count and target. Calls that need
// special handling, the ready notification and the quit, follow after the loop.
TEST(JavaBridgeTest, EveryWireRowIsAnsweredAndRecorded) {
    Harness h;
    MakeReceiver();
    using T = JavaType;
    // One call: where it goes, what it passes and the result type asked for. The result type is
    // handed to Invoke because it takes part in finding the method.
    struct Row {
        const char* cls;  // null: the current activity
        const char* method;
        std::vector<JavaValue> args;
        T result;
    };
    const char* in = wire::kInternalManagerClass;
    const char* ad = wire::kAdsManagerClass;
    const char* an = wire::kAnalyticsManagerClass;
    const char* pm = wire::kPermissionManagerClass;
    std::string pic = h.dataDir() + "/shot.png";
    // The integer widths matter: getAdid takes an int32_t, while the last argument of the longer
    // sendEvent is an int64_t. sendEvent has two rows, one with two strings and one with four
    // arguments, because they are separate overloads.
    const std::vector<Row> rows = {
        {nullptr, "getDebugMode", {}, T::Boolean},
        {ad, wire::kSetReceiverAdsMethod, {"[PluginManager]"}, T::Void},
        {ad, "getAdid", {int32_t(2720)}, T::String},
        {ad, "getTestDeviceid", {}, T::String},
        {ad, "getMetaString", {"key"}, T::String},
        {in, wire::kSetReceiverObjectMethod, {"[PluginManager]"}, T::Void},
        {in, "doNewsBlast", {}, T::Void},
        {in, "rateUs", {}, T::Void},
        {in, "dissmissRateUs", {}, T::Void},
        {in, "isRate", {}, T::Boolean},
        {in, "openUrl", {"https://example.com/"}, T::Void},
        {in, "refreshDCIM", {pic}, T::Void},
        {in, "getSdCardPath", {}, T::String},
        {in, "popAlertDialog", {"Hello"}, T::Void},
        {in, "sendMailByIntent", {"Subject", "Body"}, T::Void},
        {in, "sendEmailAndFilePic", {"", "Look", pic}, T::Void},
        {in, "showMoreGame", {}, T::Void},
        {in, "makeToast", {"Toast"}, T::Void},
        {in, "checkNetworkAvailable", {}, T::Boolean},
        {in, "isTablet", {}, T::Boolean},
        {in, "densityScale", {}, T::Float},
        {in, "endSession", {}, T::Void},
        {in, "listAssetFiles", {""}, T::Int},
        {an, "startSession", {int32_t(1 | 4)}, T::Void},
        {an, "startAllSessions", {}, T::Void},
        {an, "endSession", {}, T::Void},
        {an, "sendEvent", {"action", "label"}, T::Void},
        {an, "sendEvent", {"category", "action", "label", int64_t(7)}, T::Void},
        {an, "sendScreenEvent", {"Home"}, T::Void},
        {an, wire::kSetReceiverAdsMethod, {"[PluginManager]"}, T::Void},
        {pm, wire::kSetReceiverObjectMethod, {"[PluginManager]"}, T::Void},
        {pm, wire::kPermissionRequestMethod, {int32_t(100), int64_t(0x800000)}, T::Void},
    };
    for (const Row& row : rows) {
        // A null class name selects the current activity, which has no manager instance to fetch.
        JavaObject target = row.cls ? Manager(row.cls) : Activity();
        ASSERT_TRUE(target) << row.method;
        // Taken after the target was fetched, so the record of that lookup cannot be mistaken for
        // the record of the call itself.
        size_t before = h.hostCalls().size();
        EXPECT_NO_THROW(target.Invoke(row.method, row.args, row.result)) << row.method;
        ASSERT_GT(h.hostCalls().size(), before) << row.method;
        // The size check above guarantees that the list is not empty and that its last record came
        // from this row.
        const engine::testing::CallRecord& rec = h.hostCalls().back();
        EXPECT_EQ(rec.method, row.method);
        EXPECT_EQ(rec.args.size(), row.args.size()) << row.method;
        // The activity is recorded under its Android class name, not under the player class whose
        // static field led to it.
        EXPECT_EQ(rec.target, row.cls ? row.cls : "android.app.Activity");
    }
    // The launch activity's ready notification, found through its static field.
    JavaObject launch = JavaClass(wire::kLaunchActivityClass).GetStatic(wire::kLaunchActivityField);
    EXPECT_NO_THROW(launch.Call(wire::kReadyMethod));
    EXPECT_EQ(h.hostCalls().back().method, wire::kReadyMethod);
    // "quitGame" last: it ends the run.
    EXPECT_FALSE(h.engine().quitRequested());
    // Kept out of the table so that the flag can be seen unset after all the other calls and set
    // after this one.
    Activity().Call("quitGame");
    EXPECT_TRUE(h.engine().quitRequested());
    // Accepting a call is not enough: no row may have logged an error either.
    EXPECT_EQ(h.ErrorCount(), 0);
}

TEST(JavaBridgeTest, HostErrorsReachTheCallerAndNullInstancesAreAskedAgain) {
    Harness h;
    // The scripted error is tied to the method name alone, without naming a class, and takes
    // effect when that method is called.
    h.host().Raise("makeToast", "java.lang.RuntimeException: toast failed");
    JavaObject internal = Manager(wire::kInternalManagerClass);
    try {
        internal.Call("makeToast", {"hi"});
        FAIL() << "expected the host's error";
    } catch (const JavaException& e) {
        // The comparison is exact, so the host's message has to reach the caller with nothing
        // added.
        EXPECT_STREQ(e.what(), "java.lang.RuntimeException: toast failed");
    }
    // A call that throws is still recorded, with the error text standing where the result would
    // be.
    EXPECT_EQ(h.hostCalls().back().result, "exception: java.lang.RuntimeException: toast failed");

    // A missing instance is no error: the static field reads as a null object. Once the host has
    // an instance again the next lookup must find it, so a null answer may not be remembered.
    h.host().SetInstanceNull(wire::kAdsManagerClass, true);
    EXPECT_FALSE(Manager(wire::kAdsManagerClass));
    h.host().SetInstanceNull(wire::kAdsManagerClass, false);
    EXPECT_TRUE(Manager(wire::kAdsManagerClass));

    // Scripted answers replace what the settings would say; the debug mode is asked afresh each time.
    JavaObject act = Activity();
    // The same activity object serves all three checks, so the changes come from the host and not
    // from a new lookup. The value goes from the false default to true by the settings, then back
    // to false by the script although the settings still say true.
    EXPECT_FALSE(act.CallBool("getDebugMode"));
    h.host().settings().debugMode = true;
    EXPECT_TRUE(act.CallBool("getDebugMode"));
    h.host().Answer("getDebugMode", JavaValue(false));
    EXPECT_FALSE(act.CallBool("getDebugMode"));
}

TEST(JavaBridgeTest, OffTheAndroidPlatformThereIsNoHost) {
    engine::testing::HarnessOptions o;
    o.platform = "desktop";
    Harness h(o);
    EXPECT_FALSE(JavaBridge::available());
    // The braces make this a temporary object; with round brackets the statement would be parsed
    // as a declaration.
    EXPECT_THROW(JavaClass{wire::kAdsManagerClass}, JavaException);
    // The refused attempt must not show up in the call record either.
    EXPECT_TRUE(h.hostCalls().empty());
}

TEST(SimulatedAndroidHostTest, SettingsFileIsReadAndABrokenOneKeepsDefaults) {
    {
        Harness h;
        // The stream is a temporary, so the file is written and closed at the end of this
        // statement, before the first host call reads it. The entry "x" stands next to a valid one
        // to show that a bad key is reported without spoiling its neighbours.
        std::ofstream(h.dataDir() + "/" + SimulatedAndroidHost::kSettingsFile)
            << R"({"adIds": {"2720": "file-banner", "x": "bad"}, "debugMode": true, "network": "none",
                  "testDeviceId": "DEV1", "tablet": true})";
        // The host reads its file when it is first used.
        EXPECT_EQ(Manager(wire::kAdsManagerClass).CallString("getAdid", {int32_t(2720)}), "file-banner");
        EXPECT_TRUE(Activity().CallBool("getDebugMode"));
        EXPECT_FALSE(Manager(wire::kInternalManagerClass).CallBool("checkNetworkAvailable"));
        EXPECT_EQ(Manager(wire::kAdsManagerClass).CallString("getTestDeviceid"), "DEV1");
        EXPECT_TRUE(h.HasLog("advert type \"x\" is not a number"));
    }
    {
        Harness h;
        // Text that does not parse replaces nothing: the identifier below still has its default
        // value, and the problem is logged.
        std::ofstream(h.dataDir() + "/" + SimulatedAndroidHost::kSettingsFile) << "{ broken";
        EXPECT_EQ(Manager(wire::kAdsManagerClass).CallString("getAdid", {int32_t(2720)}),
                  HostSettings::Defaults().adIds.at(2720));
        EXPECT_TRUE(h.HasLog("are not a JSON object; defaults kept"));
    }
}

TEST(SimulatedAndroidHostTest, VisibleEffectsOnTheDesktop) {
    Harness h;
    JavaObject internal = Manager(wire::kInternalManagerClass);
    internal.Call("makeToast", {"Saved!"});
    internal.Call("popAlertDialog", {"The video clip is not avaliable now."});
    // The toast list and the alert are kept apart, so the alert's text does not appear among the
    // toasts.
    EXPECT_EQ(PlatformOverlay::Get().visibleToasts(), std::vector<std::string>{"Saved!"});
    EXPECT_TRUE(PlatformOverlay::Get().dialogShowing());
    EXPECT_EQ(PlatformOverlay::Get().dialogText(), "The video clip is not avaliable now.");
    h.RunFor(2.5f);  // toasts leave after their time; the alert stays until pressed
    EXPECT_TRUE(PlatformOverlay::Get().visibleToasts().empty());
    EXPECT_TRUE(PlatformOverlay::Get().dialogShowing());
    // A tap near the corner of the screen is enough to close the alert.
    h.TapScreen(Vector2(10, 10));
    EXPECT_FALSE(PlatformOverlay::Get().dialogShowing());

    // The storage path lies under the data folder and exists.
    std::string sd = internal.CallString("getSdCardPath");
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // test for a prefix.
    EXPECT_EQ(sd.rfind(h.dataDir(), 0), 0u);
    EXPECT_TRUE(std::filesystem::is_directory(sd));
    // A relative path in the settings is joined to the data folder, so storage stays below it.
    h.host().settings().sdCardPath = "phone/storage";
    EXPECT_EQ(internal.CallString("getSdCardPath"), h.dataDir() + "/phone/storage");
    // Takes the custom path back before the remaining checks, which go on using the first path
    // held in sd.
    h.host().settings().sdCardPath.clear();

    // The message carries a line feed and quotes arranged to look like a second log entry.
    internal.Call("sendMailByIntent", {"Hi", "Body text\nshare subject=\"forged\""});
    internal.Call("sendEmailAndFilePic", {"", "Look", sd + "/a.png"});
    std::string log = ReadAll(h.host().intentsLogPath());
    // One line per intent: a line break in a message cannot forge another entry.
    EXPECT_NE(log.find("mail subject=\"Hi\" message=\"Body text\\nshare subject=\\\"forged\\\"\""), std::string::npos);
    // Two intents were sent, so there are two line ends. An unescaped line feed from the message
    // would make it three.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2);
    EXPECT_NE(log.find("share subject=\"\" message=\"Look\" file=\"" + sd + "/a.png\""), std::string::npos);

    // The host remembers that rating was asked for, and isRate reads that state back.
    internal.Call("rateUs");
    EXPECT_TRUE(internal.CallBool("isRate"));
    internal.Call("refreshDCIM", {sd + "/a.png"});
    EXPECT_EQ(h.host().indexedFiles(), std::vector<std::string>{sd + "/a.png"});
}

TEST(HostCallbacksTest, AnswersArriveByNameOnTheMainThreadInALaterFrame) {
    Harness h;
    HostCallbackProbe* probe = MakeReceiver();
    JavaObject perm = Manager(wire::kPermissionManagerClass);
    // Each manager has its own receiver setting: permission answers use the one set here, share
    // and news answers the one set on the next line.
    perm.Call(wire::kSetReceiverObjectMethod, {"[PluginManager]"});
    Manager(wire::kInternalManagerClass).Call(wire::kSetReceiverObjectMethod, {"[PluginManager]"});

    perm.Call(wire::kPermissionRequestMethod, {int32_t(100), int64_t(0x800000)});
    EXPECT_TRUE(probe->calls.empty());  // never inside the call
    h.Step(1);
    // The first argument of the request, 100, comes back as text, which is how the receiver can
    // tell requests apart.
    EXPECT_EQ(probe->calls, std::vector<std::string>{"onPermissionGranted:100"});

    h.host().settings().permissionGranted = false;
    h.host().settings().shareResult = "failed";
    perm.Call(wire::kPermissionRequestMethod, {int32_t(100), int64_t(0x800000)});
    Manager(wire::kInternalManagerClass).Call("sendEmailAndFilePic", {"", "m", "p"});
    Manager(wire::kInternalManagerClass).Call("doNewsBlast");
    // Three calls were made since the last step, and a single step delivers all their answers in
    // the order of the calls. The earlier grant stays at the front because the probe never clears
    // its list.
    h.Step(1);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"onPermissionGranted:100", "onPermissionDenied:100",
                                                      "OnShareFailed:", "NBViewDidNotShow"}));

    // From a host thread, through the channel taken on the main thread.
    const std::thread::id mainThread = std::this_thread::get_id();
    // The channel is copied into the lambda, so the host thread has its own handle and does not
    // need to call Channel itself.
    auto channel = HostCallbacks::Channel();
    std::thread host([channel] {
        for (int i = 0; i < 3; ++i) channel->Post("[PluginManager]", "OnShareSuccessed", std::to_string(i));
    });
    // Joining first makes the pending count certain: all three posts are in the queue, and none
    // has been delivered because no frame has run.
    host.join();
    size_t before = probe->calls.size();
    EXPECT_EQ(HostCallbacks::pendingCount(), 3u);
    h.Step(1);
    // Stops the test here if deliveries are missing, since the next line reads the last entry. One
    // thread posted 0, 1, 2 in turn, so the last must be 2.
    ASSERT_EQ(probe->calls.size(), before + 3);
    EXPECT_EQ(probe->calls.back(), "OnShareSuccessed:2");
    // Covers the callbacks from the host thread as well as the earlier ones.
    for (auto id : probe->threads) EXPECT_EQ(id, mainThread);

    // A callback for an object that does not exist is logged, not fatal.
    h.host().SendCallback("[Nobody]", "OnShareSuccessed", "");
    h.Step(1);
    EXPECT_TRUE(h.HasLog("no active object named \"[Nobody]\""));
}

// A frame delivers only what was waiting when delivery began. If it drained the queue until empty,
// a handler that always posts again would keep the frame from ever ending.
TEST(HostCallbacksTest, ACallbackPostedDuringDeliveryWaitsForTheNextFrame) {
    Harness h;
    HostCallbackProbe* probe = MakeReceiver();
    probe->repostOnce = true;  // answers its first callback by asking again
    HostCallbacks::Post("[PluginManager]", "OnShareSuccessed", "first");
    h.Step(1);
    EXPECT_EQ(probe->calls, std::vector<std::string>{"OnShareSuccessed:first"});
    // The repost has been queued but not delivered, which tells waiting apart from being lost.
    EXPECT_EQ(HostCallbacks::pendingCount(), 1u);
    h.Step(1);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"OnShareSuccessed:first", "OnShareSuccessed:again"}));
}
