// Adapters: call the host's Java methods by name with their arguments in the
// fixed order of the wire. Each is created once on first use (getInstance). They
// catch nothing: an error raised by the host reaches the caller.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/platform/HostWire.h"
#include "game/bridge/BridgeTypes.h"

namespace engine {
class Texture2D;
}

namespace game {

class ZentuAdsBridgeAdapter {
public:
    static ZentuAdsBridgeAdapter* getInstance();
    ZentuAdsBridgeAdapter();

    void setReceiverObjName(const std::string& objectName);
    std::string getAdid(int adType);
    std::string getTestDeviceID();
    std::string getMetaString(const std::string& key);
    // No host call: adverts are shown by the game's own advert service.
    bool showAd(int adType) { (void)adType; return false; }
    void removeAd(int adType) { (void)adType; }
    void setPosition(int adType, BannerAdPosition position) { (void)adType; (void)position; }
    engine::Vector2 getBannerSize(int adType) { (void)adType; return {}; }

    std::string _methodSetReceiverObjName;
    std::string _methodGetAdId;
    std::string _methodGetTestDeviceId;
    std::string _methodGetMetaString;
};

class ZentuInternalAdapter {
public:
    static ZentuInternalAdapter* getInstance();

    static inline const std::string _methodSetReceiverObjName = engine::platform::wire::kSetReceiverObjectMethod;
    static inline const std::string _methodDoNewsBlast = "doNewsBlast";
    static inline const std::string _methodRateUs = "rateUs";
    static inline const std::string _methodDismissRateUs = "dissmissRateUs";
    static inline const std::string _methodIsRate = "isRate";
    static inline const std::string _methodOpenUrl = "openUrl";
    static inline const std::string _methodRefreshDCIM = "refreshDCIM";
    static inline const std::string _methodGetSdCardPath = "getSdCardPath";
    static inline const std::string _methodPopAlertDialog = "popAlertDialog";
    static inline const std::string _methodSendMail = "sendMailByIntent";
    static inline const std::string _methodSendEmailAndFilePic = "sendEmailAndFilePic";
    static inline const std::string _methodShowMoreGame = "showMoreGame";
    static inline const std::string _methodMakeToast = "makeToast";
    static inline const std::string _methodCheckNetworkAvailable = "checkNetworkAvailable";
    static inline const std::string _methodIsTablet = "isTablet";
    static inline const std::string _methodDensityScale = "densityScale";
    static inline const std::string _methodEndSession = "endSession";
    static inline const std::string _methodListAssetFiles = "listAssetFiles";

    void setReceiverObjName(const std::string& objectName);
    void doNewsBlast();
    void cancelShowNewsBlast() {}
    void rateUs();
    void dissmissRateUs();
    bool isRated();
    void openUrl(const std::string& url);
    void refreshDCIM(const std::string& filePath);
    std::string getSdcardPath();
    void popAlertDialog(const std::string& message);
    void sendEmail(const std::string& subject, const std::string& message);
    void sendEmailAndFilePic(const std::string& subject, const std::string& message, const std::string& imageFilePath);
    void showMoreGames();
    void makeToast(const std::string& message);
    bool checkNetworkAvailable();
    bool isTablet();
    float densityScale();
    void endSession();
    int listAssetFiles(const std::string& path);

    // Writes the picture bytes as a new file under the host's storage path +
    // "/" + `dir`, named by the local time "yyyyMMddHHmmss.png", and asks the
    // host to index it. The saved path, or nothing when the bytes or the storage
    // path are missing or the folder or file cannot be written. Every failure is
    // logged; none is raised.
    std::optional<std::string> saveImageToAlbum(const std::string& dir, const std::string& bytes);

    // The whole screen as a new RGB texture.
    engine::Texture2D* getTexture2D();
};

class ZentuAnalyticsAdapter {
public:
    static ZentuAnalyticsAdapter* getInstance();

    static inline const std::string _methodSetReceiverObjName = engine::platform::wire::kSetReceiverAdsMethod;
    static inline const std::string _methodStartSession = "startSession";
    static inline const std::string _methodStartAllSessions = "startAllSessions";
    static inline const std::string _methodEndSession = "endSession";
    static inline const std::string _methodSendEvent = "sendEvent";
    static inline const std::string _methodSendScreenEvent = "sendScreenEvent";

    void setReceiverObjName(const std::string& objectName);
    void startSession(int types);
    void startAllSession();
    void endSession();
    void sendEvent(const std::string& action, const std::string& label);
    void sendEvent(const std::string& category, const std::string& action, const std::string& label, int64_t value);
    void sendScreen(const std::string& screenName);
};

class ZentuPermissionAdapter {
public:
    static ZentuPermissionAdapter* getInstance();

    static inline const std::string _methodSetReceiverObjName = engine::platform::wire::kSetReceiverObjectMethod;
    static inline const std::string _methodRequestRuntimePermissions =
        engine::platform::wire::kPermissionRequestMethod;

    void setReceiverObjectName(const std::string& objectName);
    void requestRuntimePermissions(int requestCode, int64_t permissions);
};

// The host has no more-games service: every operation does nothing.
class ZentuMoreGamesAdapter {
public:
    static ZentuMoreGamesAdapter* getInstance();

    void setReceiverObjectName(const std::string& objectName) { (void)objectName; }
    void refresh() {}
    void show(int type) { (void)type; }
    std::string getButtonImagePath() { return ""; }
    std::string getDefaultAppIconPath() { return ""; }
    std::string getFirstAppIconPath() { return ""; }
    std::string getSmallButtonImagePath() { return ""; }
    std::optional<std::vector<std::string>> getIconsPath() { return std::nullopt; }
};

}  // namespace game
