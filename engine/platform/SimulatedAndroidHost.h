// The simulated Android host: the Java side of the host bridge as it runs on the
// desktop. It answers every wire row the game calls (advert identifiers, debug
// mode, test device, storage path, tablet, density, network, rating, asset
// lists...) from its settings — a JSON file "simulated-host.json" in the
// persistent data folder, or values a test sets — records every call into
// testing::Records::Get().hostCalls, and performs the visible effects: toasts and
// alert dialogs as overlays, "quitGame" quits, shares and e-mails are written to
// "host/intents.log" in the data folder, album files land under "sdcard", and
// permission requests and shares answer through host callbacks.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/JavaBridge.h"

namespace engine::platform {

struct HostSettings {
    // Advert identifier texts by advert type: 2720 banner, 2722 interstitial
    // ("interstitial unit,rewarded unit"), 2724 Vungle ("app,reward,interstitial"),
    // 2725 Chartboost ("app id,signature"). Other types answer "".
    std::map<int, std::string> adIds;
    bool debugMode = false;
    std::string testDeviceId;
    std::string sdCardPath;            // "" = "<data folder>/sdcard"; relative: under the data folder
    bool tablet = false;
    float density = 2.0f;
    std::string network = "wifi";      // "wifi", "carrier" or "none"
    bool rated = false;                // "isRate"; "rateUs" sets it
    std::map<std::string, int> assetFiles;  // "listAssetFiles" by path; others count StreamingAssets entries
    std::map<std::string, std::string> metaStrings;
    bool permissionGranted = true;     // answer to permission requests
    std::string shareResult = "success";  // after a share: "success", "failed" or "none" (no callback)
    bool newsBlastShows = false;       // "doNewsBlast" answers NBViewDidShow, else NBViewDidNotShow
    float toastSeconds = 2.0f;

    static HostSettings Defaults();
    // Merges the keys present in `j` (same names as the fields; adIds keyed by the
    // type number as text).
    void Merge(const nlohmann::json& j);
};

class SimulatedAndroidHost : public JavaHost {
public:
    SimulatedAndroidHost();
    ~SimulatedAndroidHost() override;

    static constexpr const char* kSettingsFile = "simulated-host.json";

    HostSettings& settings() { return settings_; }
    const HostSettings& settings() const { return settings_; }
    // Reads a settings file over the current settings; false (and a log line) when
    // it cannot be read or parsed.
    bool LoadSettingsFile(const std::string& path);

    // ---- test script ----
    // The method answers `value` from now on (its effects still run).
    void Answer(const std::string& method, JavaValue value);
    // The method raises a host error with this message from now on.
    void Raise(const std::string& method, const std::string& message);
    void ClearScript();
    // While set, the static "instance" field of that manager class reads null.
    void SetInstanceNull(const std::string& className, bool isNull);
    // A host callback, as the Java side would send it.
    void SendCallback(const std::string& objectName, const std::string& method, const std::string& arg);

    // ---- what the host did ----
    const std::vector<std::string>& toasts() const { return toasts_; }
    const std::vector<std::string>& dialogs() const { return dialogs_; }
    const std::vector<std::string>& indexedFiles() const { return indexed_; }
    std::string intentsLogPath() const;
    std::string sdCardPath() const;
    // The receiver object name each manager was told ("" when none).
    std::string receiverOf(const std::string& managerClass) const;
    int CountCalls(const std::string& method) const;

    // ---- JavaHost ----
    bool HasClass(const std::string& className) override;
    int64_t GetStaticObject(const std::string& className, const std::string& field) override;
    std::string ClassOf(int64_t handle) override;
    JavaValue Invoke(int64_t handle, const std::string& className, const std::string& method,
                     const std::vector<JavaValue>& args, JavaType expected) override;

private:
    using Handler = JavaValue (SimulatedAndroidHost::*)(const std::vector<JavaValue>& args);
    struct Method {
        std::vector<JavaType> params;
        JavaType result = JavaType::Void;
        Handler handler = nullptr;
    };
    void Define(const std::string& cls, const std::string& name, std::vector<JavaType> params, JavaType result,
                Handler h);
    void Record(const std::string& target, const std::string& method, const std::vector<JavaValue>& args,
                const std::string& result);
    void AppendIntent(const std::string& line);

    // wire rows
    JavaValue GetDebugMode(const std::vector<JavaValue>&);
    JavaValue QuitGame(const std::vector<JavaValue>&);
    JavaValue Ready(const std::vector<JavaValue>&);
    JavaValue SetReceiverAds(const std::vector<JavaValue>&);
    JavaValue SetReceiverInternal(const std::vector<JavaValue>&);
    JavaValue SetReceiverAnalytics(const std::vector<JavaValue>&);
    JavaValue SetReceiverPermission(const std::vector<JavaValue>&);
    JavaValue GetAdid(const std::vector<JavaValue>&);
    JavaValue GetTestDeviceId(const std::vector<JavaValue>&);
    JavaValue GetMetaString(const std::vector<JavaValue>&);
    JavaValue DoNewsBlast(const std::vector<JavaValue>&);
    JavaValue RateUs(const std::vector<JavaValue>&);
    JavaValue DismissRateUs(const std::vector<JavaValue>&);
    JavaValue IsRate(const std::vector<JavaValue>&);
    JavaValue OpenUrl(const std::vector<JavaValue>&);
    JavaValue RefreshDcim(const std::vector<JavaValue>&);
    JavaValue GetSdCardPath(const std::vector<JavaValue>&);
    JavaValue PopAlertDialog(const std::vector<JavaValue>&);
    JavaValue SendMail(const std::vector<JavaValue>&);
    JavaValue SendMailWithPicture(const std::vector<JavaValue>&);
    JavaValue ShowMoreGame(const std::vector<JavaValue>&);
    JavaValue MakeToast(const std::vector<JavaValue>&);
    JavaValue CheckNetwork(const std::vector<JavaValue>&);
    JavaValue IsTablet(const std::vector<JavaValue>&);
    JavaValue DensityScale(const std::vector<JavaValue>&);
    JavaValue Nothing(const std::vector<JavaValue>&);
    JavaValue ListAssetFiles(const std::vector<JavaValue>&);
    JavaValue RequestPermissions(const std::vector<JavaValue>&);

    HostSettings settings_;
    std::string dataDir_;
    std::map<std::string, std::map<std::string, std::vector<Method>>> classes_;  // class -> method -> overloads
    std::map<std::string, int64_t> instances_;  // class -> object in its static field
    std::map<int64_t, std::string> objects_;    // handle -> class
    std::map<std::string, bool> instanceNull_;
    std::map<std::string, JavaValue> answers_;
    std::map<std::string, std::string> raises_;
    std::map<std::string, std::string> receivers_;  // manager class -> object name
    std::vector<std::string> toasts_, dialogs_, indexed_;
};

}  // namespace engine::platform
