// Facades: what game code calls to reach the host. Each operation acts only on
// the phone platforms (Android and iOS) and returns "", false, 0 or nothing
// elsewhere, without looking up any host object. The three operations of
// AdsManagerScript that reach the game's own advert service run everywhere except
// inside the editor.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/bridge/BridgeTypes.h"

namespace game {

class AdsManagerScript {
public:
    void SetReceiverObjectName(const std::string& name);
    std::string GetAdId(int adType);
    std::string GetMetaString(const std::string& key);
    std::string getTestDeviceId();
    // Asks the host at every call; nothing caches the answer.
    bool getDebugMode();
    // Through the advert manager object that GlobalManager knows.
    bool ShowAd(int adType);
    void RemoveAd(int adType);
    bool ShowInterstitialWithLoading();
    void NotifyReady() {}
};

class InternalSDKManagerScript {
public:
    void makeToast(const std::string& message);
    void setReceiverObjectNameForInternal(const std::string& name);
    void popAlertDialog(const std::string& message);
    bool checkNetworkAvailable();
    bool isTablet();
    void showMoreGames();
    void doNewsBlast();
    void refreshDCIM(const std::string& path);
    std::string getSDCardPath();
    int listAssetFiles(const std::string& path);
    // The album save without a result message; `length` is not used.
    void saveToAlbum(const std::string& bytes, int length, const std::string& dir);
    float densityScale();
    void rateUs();
    void sendEmail(const std::string& subject, const std::string& body);
    void sendEmailAndFilePic(const std::string& subject, const std::string& message, const std::string& fileName);
    void endSession();
};

class AnalyticsSDKScript {
public:
    void StartSession(int types);  // a set of AnalyticsType bits
    void StartAllSessions();
    void EndSession();
    void SendEvent(const std::string& action, const std::string& label);
    void SendEvent(const std::string& category, const std::string& action, const std::string& label, int64_t value);
    // Never reaches the host.
    void SendScreenEvent(const std::string& screenName) { (void)screenName; }
};

class RateToolScript {
public:
    void SetReceiverObjectNameForRT(const std::string& name);
    bool HasRated();
    // Both arguments are ignored: the host rates the app it runs.
    void RateForID(const std::string& id, const std::string& alterMessage);
    void OpenUrl(const std::string& url);
};

class NewsBlastScript {
public:
    void SetReceiverObjectNameForNB(const std::string& name);
    // The flag is ignored.
    void StartNews(bool isDebugMode);
    void CancelShowNewsBlast() {}
};

// The host has no more-games service: nothing here has an effect.
class MoreGameManagerScript {
public:
    void setReceiverObjectNameForMGM(const std::string& name) { (void)name; }
    void refresh() {}
    void show(int type) { (void)type; }  // a MoreGameAnimationType
    std::string getButtonImagePath() { return ""; }
    std::string getDefaultAppIconPath() { return ""; }
    std::string getFirstAppIconPath() { return ""; }
    std::string getSmallButtonImagePath() { return ""; }
    std::optional<std::vector<std::string>> getIconsPath() { return std::nullopt; }
};

namespace bridge {
// Android or iOS: the platforms on which the host is called.
bool OnPhonePlatform();
}  // namespace bridge

}  // namespace game
