/*
 * Plays the Java side of the bridge from a table of classes, method names and signatures that the
 * constructor fills. Invoke looks a call up in that table, applies any scripted error or answer,
 * runs the member function behind the row and records the outcome. Those functions read settings_,
 * which starts from defaults and takes changes from a JSON file, and show their effects through
 * the overlay, the debug log or the intents log. Answers that come later need a receiver: the game
 * first registers an object name with a manager, and later calls post to that name through
 * HostCallbacks.
 */
#include "engine/platform/SimulatedAndroidHost.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/io/Resources.h"
#include "engine/platform/Application.h"
#include "engine/platform/HostWire.h"
#include "engine/platform/PlatformOverlay.h"
#include "engine/testing/Records.h"
#include "engine/time/Time.h"

namespace fs = std::filesystem;

namespace engine::platform {

namespace {

constexpr int64_t kInternal = 1, kAds = 2, kAnalytics = 3, kPermission = 4, kActivity = 5, kLaunch = 6;

std::string Join(const std::vector<JavaType>& types) {
    std::string s = "(";
    for (size_t i = 0; i < types.size(); ++i) s += (i ? ", " : "") + std::string(JavaTypeName(types[i]));
    return s + ")";
}

std::vector<JavaType> TypesOf(const std::vector<JavaValue>& args) {
    std::vector<JavaType> t;
    for (auto& a : args) t.push_back(a.type);
    return t;
}

// The index is not checked here. Handlers can rely on it because Invoke runs them after matching
// the number and types of the arguments with their row in the table.
const std::string& Text(const std::vector<JavaValue>& a, size_t i) { return a[i].text; }

// A value for one line of the intents log: quotes, backslashes and line breaks
// escaped, so a message can never forge or split log lines.
std::string Quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out + "\"";
}

}  // namespace

HostSettings HostSettings::Defaults() {
    HostSettings s;
    s.adIds[2720] = "sim-admob-banner";
    s.adIds[2722] = "sim-admob-interstitial,sim-admob-rewarded";
    s.adIds[2724] = "sim-vungle-app,sim-vungle-reward,sim-vungle-interstitial";
    s.adIds[2725] = "sim-chartboost-app,sim-chartboost-signature";
    return s;
}

// Takes over just the keys that are present with the expected JSON type; a value of another type
// leaves the old one in place. The maps are merged entry by entry, so a file can add or replace
// entries but not remove them.
void HostSettings::Merge(const nlohmann::json& j) {
    if (!j.is_object()) return;
    auto str = [&](const char* k, std::string& v) {
        if (auto it = j.find(k); it != j.end() && it->is_string()) v = it->get<std::string>();
    };
    auto boolean = [&](const char* k, bool& v) {
        if (auto it = j.find(k); it != j.end() && it->is_boolean()) v = it->get<bool>();
    };
    auto number = [&](const char* k, float& v) {
        if (auto it = j.find(k); it != j.end() && it->is_number()) v = it->get<float>();
    };
    if (auto it = j.find("adIds"); it != j.end() && it->is_object())
        for (auto& [k, v] : it->items()) {
            if (!v.is_string()) continue;
            // JSON keys are text, and stoi throws both when no number can be read and when it does
            // not fit an int. Catching inside the loop loses that one entry and lets the others
            // through.
            try {
                adIds[std::stoi(k)] = v.get<std::string>();
            } catch (const std::exception&) {
                Debug::LogWarning("simulated host settings: advert type \"" + k + "\" is not a number");
            }
        }
    boolean("debugMode", debugMode);
    str("testDeviceId", testDeviceId);
    str("sdCardPath", sdCardPath);
    boolean("tablet", tablet);
    number("density", density);
    str("network", network);
    boolean("rated", rated);
    if (auto it = j.find("assetFiles"); it != j.end() && it->is_object())
        for (auto& [k, v] : it->items())
            if (v.is_number_integer()) assetFiles[k] = v.get<int>();
    if (auto it = j.find("metaStrings"); it != j.end() && it->is_object())
        for (auto& [k, v] : it->items())
            if (v.is_string()) metaStrings[k] = v.get<std::string>();
    boolean("permissionGranted", permissionGranted);
    str("shareResult", shareResult);
    boolean("newsBlastShows", newsBlastShows);
    number("toastSeconds", toastSeconds);
}

SimulatedAndroidHost::SimulatedAndroidHost() : settings_(HostSettings::Defaults()) {
    if (Engine* e = Engine::Current()) dataDir_ = e->config().dataDir;

    using T = JavaType;
    using S = SimulatedAndroidHost;
    const std::string internal = wire::kInternalManagerClass, ads = wire::kAdsManagerClass,
                      analytics = wire::kAnalyticsManagerClass, permission = wire::kPermissionManagerClass;
    const std::string activity = "android.app.Activity";

    // instances_ leads from class name to handle for static lookups, and objects_ below leads back
    // from handle to class name for calls. A new manager needs an entry in both, or its object
    // could be fetched but not called.
    instances_[internal] = kInternal;
    instances_[ads] = kAds;
    instances_[analytics] = kAnalytics;
    instances_[permission] = kPermission;
    objects_ = {{kInternal, internal}, {kAds, ads},           {kAnalytics, analytics}, {kPermission, permission},
                {kActivity, activity}, {kLaunch, wire::kLaunchActivityClass}};
    // Naming a key creates an empty entry, which is what HasClass tests. The player class gets no
    // methods below, so without this line reading its static field would fail as an unknown class.
    classes_[wire::kPlayerClass];
    classes_[wire::kLaunchActivityClass];

    Define(activity, "getDebugMode", {}, T::Boolean, &S::GetDebugMode);
    Define(activity, "quitGame", {}, T::Void, &S::QuitGame);
    Define(wire::kLaunchActivityClass, wire::kReadyMethod, {}, T::Void, &S::Ready);

    Define(ads, wire::kSetReceiverAdsMethod, {T::String}, T::Void, &S::SetReceiverAds);
    Define(ads, "getAdid", {T::Int}, T::String, &S::GetAdid);
    Define(ads, "getTestDeviceid", {}, T::String, &S::GetTestDeviceId);
    Define(ads, "getMetaString", {T::String}, T::String, &S::GetMetaString);

    Define(internal, wire::kSetReceiverObjectMethod, {T::String}, T::Void, &S::SetReceiverInternal);
    Define(internal, "doNewsBlast", {}, T::Void, &S::DoNewsBlast);
    Define(internal, "rateUs", {}, T::Void, &S::RateUs);
    // Method names are compared letter by letter with the caller's text, so the spelling has to
    // stay as it is.
    Define(internal, "dissmissRateUs", {}, T::Void, &S::DismissRateUs);
    Define(internal, "isRate", {}, T::Boolean, &S::IsRate);
    Define(internal, "openUrl", {T::String}, T::Void, &S::OpenUrl);
    Define(internal, "refreshDCIM", {T::String}, T::Void, &S::RefreshDcim);
    Define(internal, "getSdCardPath", {}, T::String, &S::GetSdCardPath);
    Define(internal, "popAlertDialog", {T::String}, T::Void, &S::PopAlertDialog);
    Define(internal, "sendMailByIntent", {T::String, T::String}, T::Void, &S::SendMail);
    Define(internal, "sendEmailAndFilePic", {T::String, T::String, T::String}, T::Void, &S::SendMailWithPicture);
    Define(internal, "showMoreGame", {}, T::Void, &S::ShowMoreGame);
    Define(internal, "makeToast", {T::String}, T::Void, &S::MakeToast);
    Define(internal, "checkNetworkAvailable", {}, T::Boolean, &S::CheckNetwork);
    Define(internal, "isTablet", {}, T::Boolean, &S::IsTablet);
    Define(internal, "densityScale", {}, T::Float, &S::DensityScale);
    Define(internal, "endSession", {}, T::Void, &S::Nothing);
    Define(internal, "listAssetFiles", {T::String}, T::Int, &S::ListAssetFiles);

    Define(analytics, "startSession", {T::Int}, T::Void, &S::Nothing);
    Define(analytics, "startAllSessions", {}, T::Void, &S::Nothing);
    Define(analytics, "endSession", {}, T::Void, &S::Nothing);
    Define(analytics, "sendEvent", {T::String, T::String}, T::Void, &S::Nothing);
    // A second overload under the same name, told apart by its argument types. A scripted answer
    // or error for sendEvent applies to both.
    Define(analytics, "sendEvent", {T::String, T::String, T::String, T::Long}, T::Void, &S::Nothing);
    Define(analytics, "sendScreenEvent", {T::String}, T::Void, &S::Nothing);
    Define(analytics, wire::kSetReceiverAdsMethod, {T::String}, T::Void, &S::SetReceiverAnalytics);

    Define(permission, wire::kSetReceiverObjectMethod, {T::String}, T::Void, &S::SetReceiverPermission);
    Define(permission, wire::kPermissionRequestMethod, {T::Int, T::Long}, T::Void, &S::RequestPermissions);

    if (!dataDir_.empty()) {
        std::string file = dataDir_ + "/" + kSettingsFile;
        std::error_code ec;
        if (fs::exists(file, ec)) LoadSettingsFile(file);
    }
}

SimulatedAndroidHost::~SimulatedAndroidHost() = default;

// Adds a row and does not replace one. If the same signature is defined twice, Invoke takes the
// later row, because its search runs on to the end.
void SimulatedAndroidHost::Define(const std::string& cls, const std::string& name, std::vector<JavaType> params,
                                  JavaType result, Handler h) {
    classes_[cls][name].push_back({std::move(params), result, h});
}

// Returns false and leaves settings_ untouched when the file cannot be read or is not a JSON
// object. A good file is merged into the current settings, so loading two in turn adds up.
bool SimulatedAndroidHost::LoadSettingsFile(const std::string& path) {
    std::string text;
    if (!ReadFileBytes(path, text)) {
        Debug::LogWarning("simulated host: cannot read settings " + path);
        return false;
    }
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Debug::LogWarning("simulated host: settings " + path + " are not a JSON object; defaults kept");
        return false;
    }
    settings_.Merge(j);
    return true;
}

// ---- script ----

void SimulatedAndroidHost::Answer(const std::string& method, JavaValue value) { answers_[method] = std::move(value); }
// Keyed by method name alone, so an error for endSession hits both managers that have it. It stays
// in force for later calls until it is replaced or ClearScript runs.
void SimulatedAndroidHost::Raise(const std::string& method, const std::string& message) { raises_[method] = message; }
// Clears answers, errors and null instances. Settings, registered receivers and recorded calls are
// kept.
void SimulatedAndroidHost::ClearScript() {
    answers_.clear();
    raises_.clear();
    instanceNull_.clear();
}
// Affects later reads of the static field. An object the game already holds keeps working, because
// Invoke does not look at this map.
void SimulatedAndroidHost::SetInstanceNull(const std::string& className, bool isNull) {
    instanceNull_[className] = isNull;
}
void SimulatedAndroidHost::SendCallback(const std::string& objectName, const std::string& method,
                                        const std::string& arg) {
    HostCallbacks::Post(objectName, method, arg);
}

std::string SimulatedAndroidHost::intentsLogPath() const { return dataDir_ + "/host/intents.log"; }

std::string SimulatedAndroidHost::sdCardPath() const {
    // With an empty setting the result is the sdcard folder under the data folder; "card" would
    // give the card folder there, and an absolute path is used unchanged.
    if (settings_.sdCardPath.empty()) return dataDir_ + "/sdcard";
    // A relative path lies under the data folder, never under whatever folder the game started in.
    if (fs::path(settings_.sdCardPath).is_relative()) return dataDir_ + "/" + settings_.sdCardPath;
    return settings_.sdCardPath;
}

std::string SimulatedAndroidHost::receiverOf(const std::string& managerClass) const {
    auto it = receivers_.find(managerClass);
    return it == receivers_.end() ? std::string() : it->second;
}

// Counts by method name across classes. Calls that ended in a scripted error or found no matching
// signature are included, since Invoke records those as well.
int SimulatedAndroidHost::CountCalls(const std::string& method) const {
    int n = 0;
    for (auto& c : testing::Records::Get().hostCalls)
        if (c.method == method) ++n;
    return n;
}

void SimulatedAndroidHost::Record(const std::string& target, const std::string& method,
                                  const std::vector<JavaValue>& args, const std::string& result) {
    testing::CallRecord r;
    r.target = target;
    r.method = method;
    // Text arguments are stored bare, while other types use their printed form, such as 5L for a
    // long. A text result, by contrast, goes through ToText in Invoke and keeps its quotes.
    for (auto& a : args) r.args.push_back(a.type == JavaType::String ? a.text : a.ToText());
    r.result = result;
    r.time = Engine::Current() ? Time::unscaledTime() : 0.0f;
    testing::Records::Get().hostCalls.push_back(std::move(r));
}

void SimulatedAndroidHost::AppendIntent(const std::string& line) {
    std::error_code ec;
    fs::create_directories(fs::path(intentsLogPath()).parent_path(), ec);
    std::ofstream out(intentsLogPath(), std::ios::app);
    if (!out) {
        Debug::LogWarning("simulated host: cannot write " + intentsLogPath());
        return;
    }
    out << LocalTimeStamp() << " " << line << "\n";
}

// ---- JavaHost ----

bool SimulatedAndroidHost::HasClass(const std::string& className) { return classes_.count(className) > 0; }

int64_t SimulatedAndroidHost::GetStaticObject(const std::string& className, const std::string& field) {
    if (!HasClass(className)) throw JavaException("java.lang.ClassNotFoundException: " + className);
    int64_t handle = 0;
    if (className == wire::kPlayerClass && field == wire::kCurrentActivityField) {
        handle = kActivity;
    } else if (className == wire::kLaunchActivityClass && field == wire::kLaunchActivityField) {
        handle = kLaunch;
    } else if (field == wire::kInstanceField && instances_.count(className)) {
        handle = instanceNull_[className] ? 0 : instances_[className];
    } else {
        throw JavaException("java.lang.NoSuchFieldError: " + className + "." + field);
    }
    Record(className, "static " + field, {}, handle ? "object" : "null");
    return handle;
}

std::string SimulatedAndroidHost::ClassOf(int64_t handle) {
    auto it = objects_.find(handle);
    return it == objects_.end() ? std::string() : it->second;
}

JavaValue SimulatedAndroidHost::Invoke(int64_t handle, const std::string& className, const std::string& method,
                                       const std::vector<JavaValue>& args, JavaType expected) {
    // For a real object its own class decides and className is ignored. Handle 0 means a static
    // call, which uses the same table, so rows do not distinguish static from instance methods.
    std::string cls = handle ? ClassOf(handle) : className;
    auto c = classes_.find(cls);
    if (c == classes_.end()) throw JavaException("java.lang.ClassNotFoundException: " + cls);
    // The match is exact, in arguments and in result. getAdid, declared with an int, is not found
    // when called with the long 2720L or for an int result.
    std::vector<JavaType> types = TypesOf(args);
    const Method* found = nullptr;
    if (auto m = c->second.find(method); m != c->second.end())
        for (auto& overload : m->second)
            if (overload.params == types && overload.result == expected) found = &overload;
    if (!found) {
        std::string sig = std::string(JavaTypeName(expected)) + " " + cls + "." + method + Join(types);
        Record(cls, method, args, "exception: no such method");
        throw JavaException("java.lang.NoSuchMethodError: " + sig);
    }
    // Tested after the signature, so scripting an error does not make a missing method exist, and
    // before the handler, so a scripted failure has none of the handler's side effects.
    if (auto r = raises_.find(method); r != raises_.end()) {
        Record(cls, method, args, "exception: " + r->second);
        throw JavaException(r->second);
    }
    JavaValue result = (this->*found->handler)(args);
    // The handler has already run, so a scripted answer replaces the result but not the effects.
    // One of the wrong type is ignored: an int scripted for getAdid leaves the handler's text in
    // place.
    if (auto a = answers_.find(method); a != answers_.end() && a->second.type == found->result) result = a->second;
    Record(cls, method, args, found->result == JavaType::Void ? "" : result.ToText());
    return result;
}

// ---- wire rows ----

JavaValue SimulatedAndroidHost::GetDebugMode(const std::vector<JavaValue>&) { return settings_.debugMode; }

JavaValue SimulatedAndroidHost::QuitGame(const std::vector<JavaValue>&) {
    Debug::Log("[host] quitGame");
    Application::Quit();
    return {};
}

JavaValue SimulatedAndroidHost::Ready(const std::vector<JavaValue>&) { return {}; }

// Each manager has its own receiver. Registering again replaces the name, and an empty name counts
// as none.
JavaValue SimulatedAndroidHost::SetReceiverAds(const std::vector<JavaValue>& a) {
    receivers_[wire::kAdsManagerClass] = Text(a, 0);
    return {};
}
JavaValue SimulatedAndroidHost::SetReceiverInternal(const std::vector<JavaValue>& a) {
    receivers_[wire::kInternalManagerClass] = Text(a, 0);
    return {};
}
JavaValue SimulatedAndroidHost::SetReceiverAnalytics(const std::vector<JavaValue>& a) {
    receivers_[wire::kAnalyticsManagerClass] = Text(a, 0);
    return {};
}
JavaValue SimulatedAndroidHost::SetReceiverPermission(const std::vector<JavaValue>& a) {
    receivers_[wire::kPermissionManagerClass] = Text(a, 0);
    return {};
}

JavaValue SimulatedAndroidHost::GetAdid(const std::vector<JavaValue>& a) {
    auto it = settings_.adIds.find(static_cast<int>(a[0].integer));
    return it == settings_.adIds.end() ? std::string() : it->second;
}

JavaValue SimulatedAndroidHost::GetTestDeviceId(const std::vector<JavaValue>&) { return settings_.testDeviceId; }

JavaValue SimulatedAndroidHost::GetMetaString(const std::vector<JavaValue>& a) {
    auto it = settings_.metaStrings.find(Text(a, 0));
    return it == settings_.metaStrings.end() ? std::string() : it->second;
}

JavaValue SimulatedAndroidHost::DoNewsBlast(const std::vector<JavaValue>&) {
    std::string receiver = receiverOf(wire::kInternalManagerClass);
    if (!receiver.empty()) HostCallbacks::Post(receiver, settings_.newsBlastShows ? "NBViewDidShow" : "NBViewDidNotShow", "");
    return {};
}

// Changes the setting in memory, so that isRate reads true on later calls; the settings file is
// not written.
JavaValue SimulatedAndroidHost::RateUs(const std::vector<JavaValue>&) {
    settings_.rated = true;
    Debug::Log("[host] rateUs: the store page would open");
    return {};
}

JavaValue SimulatedAndroidHost::DismissRateUs(const std::vector<JavaValue>&) { return {}; }
JavaValue SimulatedAndroidHost::IsRate(const std::vector<JavaValue>&) { return settings_.rated; }

JavaValue SimulatedAndroidHost::OpenUrl(const std::vector<JavaValue>& a) {
    Application::OpenURL(Text(a, 0));
    return {};
}

JavaValue SimulatedAndroidHost::RefreshDcim(const std::vector<JavaValue>& a) {
    indexed_.push_back(Text(a, 0));
    return {};
}

JavaValue SimulatedAndroidHost::GetSdCardPath(const std::vector<JavaValue>&) {
    std::string path = sdCardPath();
    std::error_code ec;
    // Created on request so that the game can write there at once. If that fails, the path is
    // returned all the same.
    fs::create_directories(path, ec);
    return path;
}

JavaValue SimulatedAndroidHost::PopAlertDialog(const std::vector<JavaValue>& a) {
    // This list is the host's own record. Dismissing the alert in the overlay takes it off the
    // overlay's queue and leaves this entry.
    dialogs_.push_back(Text(a, 0));
    Debug::Log("[host] alert: " + Text(a, 0));
    PlatformOverlay::Get().ShowDialog(Text(a, 0));
    return {};
}

JavaValue SimulatedAndroidHost::SendMail(const std::vector<JavaValue>& a) {
    AppendIntent("mail subject=" + Quoted(Text(a, 0)) + " message=" + Quoted(Text(a, 1)));
    return {};
}

JavaValue SimulatedAndroidHost::SendMailWithPicture(const std::vector<JavaValue>& a) {
    AppendIntent("share subject=" + Quoted(Text(a, 0)) + " message=" + Quoted(Text(a, 1)) + " file=" +
                 Quoted(Text(a, 2)));
    std::string receiver = receiverOf(wire::kInternalManagerClass);
    // "none" sends no answer, "failed" reports failure, and any other text, even empty, counts as
    // success. The intent is logged first, whichever applies.
    if (!receiver.empty() && settings_.shareResult != "none")
        HostCallbacks::Post(receiver, settings_.shareResult == "failed" ? "OnShareFailed" : "OnShareSuccessed", "");
    return {};
}

JavaValue SimulatedAndroidHost::ShowMoreGame(const std::vector<JavaValue>&) {
    Debug::Log("[host] showMoreGame");
    return {};
}

JavaValue SimulatedAndroidHost::MakeToast(const std::vector<JavaValue>& a) {
    toasts_.push_back(Text(a, 0));
    Debug::Log("[host] toast: " + Text(a, 0));
    PlatformOverlay::Get().ShowToast(Text(a, 0), settings_.toastSeconds);
    return {};
}

// Any text other than "none" counts as connected, empty text included.
JavaValue SimulatedAndroidHost::CheckNetwork(const std::vector<JavaValue>&) { return settings_.network != "none"; }
JavaValue SimulatedAndroidHost::IsTablet(const std::vector<JavaValue>&) { return settings_.tablet; }
JavaValue SimulatedAndroidHost::DensityScale(const std::vector<JavaValue>&) { return settings_.density; }
JavaValue SimulatedAndroidHost::Nothing(const std::vector<JavaValue>&) { return {}; }

JavaValue SimulatedAndroidHost::ListAssetFiles(const std::vector<JavaValue>& a) {
    const std::string& path = Text(a, 0);
    // A configured count wins and is looked up by the path exactly as given, before it is
    // normalised or checked.
    if (auto it = settings_.assetFiles.find(path); it != settings_.assetFiles.end()) return int32_t(it->second);
    // Entries directly inside the folder, as the asset manager lists them. The
    // path stays inside the streaming-assets folder.
    fs::path root = fs::path(Resources::StreamingAssetsPath());
    // Normalising first resolves inner steps: a/../b becomes b and is listed, while a/../../b
    // becomes ../b and gives 0.
    fs::path rel = fs::path(path).lexically_normal();
    if (rel.is_absolute() || (!rel.empty() && *rel.begin() == "..")) return int32_t(0);
    std::error_code ec;
    int32_t n = 0;
    // Files and subfolders both count, without descending. A missing folder sets ec and gives 0;
    // an error midway ends the loop with the count so far.
    for (auto it = fs::directory_iterator(root / rel, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        ++n;
    return n;
}

// One setting decides the answer, whatever is requested. The first argument goes back as text, 7
// as "7", so that the game can match the reply to its request; the second is not used.
JavaValue SimulatedAndroidHost::RequestPermissions(const std::vector<JavaValue>& a) {
    std::string receiver = receiverOf(wire::kPermissionManagerClass);
    if (!receiver.empty())
        HostCallbacks::Post(receiver, settings_.permissionGranted ? "onPermissionGranted" : "onPermissionDenied",
                            std::to_string(a[0].integer));
    return {};
}

}  // namespace engine::platform
