/*
 * Carries the game's calls to the host adapters and to the game's own advert service. Host-bound
 * operations test the platform first and fetch an adapter only when the test passes, so elsewhere
 * they give a neutral value. Showing and removing adverts tests for the editor instead, then goes
 * through AdvertService to the AdsManager component. The facades keep no state between calls, and
 * the rating and news facades send their work to the same internal adapter as the internal SDK
 * facade.
 */
#include "game/bridge/HostFacades.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "game/bridge/AdsManager.h"
#include "game/bridge/AndroidHelper.h"
#include "game/bridge/GlobalManager.h"
#include "game/bridge/HostAdapters.h"

namespace game {

// Defined by its qualified name because the header declares it inside bridge; the using
// declaration below lets the facades call it unqualified.
bool bridge::OnPhonePlatform() { return engine::Application::isMobilePlatform(); }

using bridge::OnPhonePlatform;

namespace {
// The three accessors fetch an adapter at the moment of use. Keep them behind the platform test,
// since calling one is itself the lookup that must not happen off the phones.
ZentuAdsBridgeAdapter* Ads() { return ZentuAdsBridgeAdapter::getInstance(); }
ZentuInternalAdapter* Internal() { return ZentuInternalAdapter::getInstance(); }
ZentuAnalyticsAdapter* Analytics() { return ZentuAnalyticsAdapter::getInstance(); }

// The advert service behind the object GlobalManager holds; null (logged) when
// that object or its component is missing.
AdsManager* AdvertService() {
    // Looked up on every call, so no pointer to the advert object is held between operations.
    engine::GameObject* go = GlobalManager::Instance()->adsManagerObject();
    if (!go) {
        engine::Debug::LogWarning("AdsManagerScript: there is no advert manager object");
        return nullptr;
    }
    auto* ads = go->GetComponent<AdsManager>();
    // Naming the object tells this case apart from the missing object above. The null is still
    // returned, so callers must test the result.
    if (!ads) engine::Debug::LogWarning("AdsManagerScript: " + go->name() + " has no AdsManager");
    return ads;
}
}  // namespace

// ---------------------------------------------------------------- AdsManagerScript

void AdsManagerScript::SetReceiverObjectName(const std::string& name) {
    // Off the phones the name is dropped, not kept for later.
    if (OnPhonePlatform()) Ads()->setReceiverObjName(name);
}
std::string AdsManagerScript::GetAdId(int adType) { return OnPhonePlatform() ? Ads()->getAdid(adType) : ""; }
std::string AdsManagerScript::GetMetaString(const std::string& key) {
    return OnPhonePlatform() ? Ads()->getMetaString(key) : "";
}
std::string AdsManagerScript::getTestDeviceId() { return OnPhonePlatform() ? Ads()->getTestDeviceID() : ""; }
bool AdsManagerScript::getDebugMode() {
    if (!OnPhonePlatform()) return false;
    // Goes straight to AndroidHelper's object instead of the adverts adapter; the early return
    // above keeps getObj from being reached off the phones.
    return AndroidHelper::getObj().CallBool("getDebugMode");
}

bool AdsManagerScript::ShowAd(int adType) {
    // The test is for the editor, not for a phone, so a desktop player still reaches the advert
    // service.
    if (engine::Application::isEditor()) return false;
    AdsManager* ads = AdvertService();
    // False covers a missing service as well as a refusal by ShowAds; only the first leaves a
    // warning from AdvertService.
    return ads && ads->ShowAds(adType);
}

void AdsManagerScript::RemoveAd(int adType) {
    if (engine::Application::isEditor()) return;
    // There is no result to report, so a missing service shows only as the warning AdvertService
    // logs.
    if (AdsManager* ads = AdvertService()) ads->RemoveAd(adType);
}

bool AdsManagerScript::ShowInterstitialWithLoading() {
    if (engine::Application::isEditor()) return false;
    AdsManager* ads = AdvertService();
    return ads && ads->ShowInterstitialWithLoading();
}

// ---------------------------------------------------------------- InternalSDKManagerScript

void InternalSDKManagerScript::makeToast(const std::string& message) {
    if (OnPhonePlatform()) Internal()->makeToast(message);
}
void InternalSDKManagerScript::setReceiverObjectNameForInternal(const std::string& name) {
    // RateToolScript and NewsBlastScript hand their receiver names to this same adapter, so all
    // three should be given the same one; PluginManager passes its own object's name each time.
    if (OnPhonePlatform()) Internal()->setReceiverObjName(name);
}
void InternalSDKManagerScript::popAlertDialog(const std::string& message) {
    if (OnPhonePlatform()) Internal()->popAlertDialog(message);
}
bool InternalSDKManagerScript::checkNetworkAvailable() {
    // Off the phones false means that nobody was asked, not that the network is down.
    // PluginManager::netAvailable asks the engine and has no such guard.
    return OnPhonePlatform() && Internal()->checkNetworkAvailable();
}
bool InternalSDKManagerScript::isTablet() { return OnPhonePlatform() && Internal()->isTablet(); }
void InternalSDKManagerScript::showMoreGames() {
    if (OnPhonePlatform()) Internal()->showMoreGames();
}
void InternalSDKManagerScript::doNewsBlast() {
    if (OnPhonePlatform()) Internal()->doNewsBlast();
}
void InternalSDKManagerScript::refreshDCIM(const std::string& path) {
    if (OnPhonePlatform()) Internal()->refreshDCIM(path);
}
std::string InternalSDKManagerScript::getSDCardPath() { return OnPhonePlatform() ? Internal()->getSdcardPath() : ""; }
int InternalSDKManagerScript::listAssetFiles(const std::string& path) {
    // A 0 from the guard looks the same as a 0 from the host.
    return OnPhonePlatform() ? Internal()->listAssetFiles(path) : 0;
}
void InternalSDKManagerScript::saveToAlbum(const std::string& bytes, int length, const std::string& dir) {
    (void)length;
    // The adapter takes the directory first, the reverse of this method's order. Both are strings,
    // so the compiler would not notice them being swapped.
    if (OnPhonePlatform()) Internal()->saveImageToAlbum(dir, bytes);
}
// A caller that divides by the scale must handle the 0 returned off the phones.
float InternalSDKManagerScript::densityScale() { return OnPhonePlatform() ? Internal()->densityScale() : 0.0f; }
void InternalSDKManagerScript::rateUs() {
    if (OnPhonePlatform()) Internal()->rateUs();
}
void InternalSDKManagerScript::sendEmail(const std::string& subject, const std::string& body) {
    if (OnPhonePlatform()) Internal()->sendEmail(subject, body);
}
void InternalSDKManagerScript::sendEmailAndFilePic(const std::string& subject, const std::string& message,
                                                   const std::string& fileName) {
    if (OnPhonePlatform()) Internal()->sendEmailAndFilePic(subject, message, fileName);
}
void InternalSDKManagerScript::endSession() {
    if (OnPhonePlatform()) Internal()->endSession();
}

// ---------------------------------------------------------------- AnalyticsSDKScript

void AnalyticsSDKScript::StartSession(int types) {
    if (OnPhonePlatform()) Analytics()->startSession(types);
}
void AnalyticsSDKScript::StartAllSessions() {
    if (OnPhonePlatform()) Analytics()->startAllSession();
}
void AnalyticsSDKScript::EndSession() {
    if (OnPhonePlatform()) Analytics()->endSession();
}
void AnalyticsSDKScript::SendEvent(const std::string& action, const std::string& label) {
    if (OnPhonePlatform()) Analytics()->sendEvent(action, label);
}
void AnalyticsSDKScript::SendEvent(const std::string& category, const std::string& action, const std::string& label,
                                   int64_t value) {
    // Unlike the two-string overload, this one also carries a category and a number.
    if (OnPhonePlatform()) Analytics()->sendEvent(category, action, label, value);
}

// ---------------------------------------------------------------- RateToolScript

void RateToolScript::SetReceiverObjectNameForRT(const std::string& name) {
    if (OnPhonePlatform()) Internal()->setReceiverObjName(name);
}
bool RateToolScript::HasRated() { return OnPhonePlatform() && Internal()->isRated(); }
void RateToolScript::RateForID(const std::string& id, const std::string& alterMessage) {
    (void)id;
    (void)alterMessage;
    // The same adapter call as InternalSDKManagerScript::rateUs, so both routes make the same
    // request.
    if (OnPhonePlatform()) Internal()->rateUs();
}
void RateToolScript::OpenUrl(const std::string& url) {
    if (OnPhonePlatform()) Internal()->openUrl(url);
}

// ---------------------------------------------------------------- NewsBlastScript

void NewsBlastScript::SetReceiverObjectNameForNB(const std::string& name) {
    if (OnPhonePlatform()) Internal()->setReceiverObjName(name);
}
void NewsBlastScript::StartNews(bool isDebugMode) {
    (void)isDebugMode;
    // The same adapter call as InternalSDKManagerScript::doNewsBlast.
    if (OnPhonePlatform()) Internal()->doNewsBlast();
}

}  // namespace game
