/*
 * Owns the host facades and keeps the state that links advert events and host answers to the game.
 * Awake claims the single instance, starts the wait for the banner scene and tells the host that
 * the game is ready. Advert openings and closings update a map of open adverts, which decides when
 * sound is muted and restored before the show and remove listeners are told. Host answers arrive
 * as messages by name and leave as events or flags, with permission answers first checked against
 * the request code.
 */
#include "game/bridge/PluginManager.h"

#include "game/services/Singleton.h"
#include <exception>

#include "engine/audio/AudioListener.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Reflection.h"
#include "engine/io/Scene.h"
#include "engine/platform/Application.h"
#include "engine/platform/HostWire.h"
#include "game/bridge/AndroidHelper.h"

namespace game {

using engine::GameObject;
using engine::Ref;

namespace {

// With no active scene the result is -1, which is below any valid scene index, so the banner wait
// goes on.
int ActiveBuildIndex() {
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    return s ? s->buildIndex() : -1;
}

// Every type except the banner counts as covering the screen. The parameter is an int because the
// map of open adverts is keyed by int.
bool IsScreenAd(int type) { return type != AdTypeBannerAds; }
}  // namespace

PluginManager* PluginManager::Instance() {
    return SingletonInstance<PluginManager>(kObjectName);
}

void PluginManager::Awake() {
    // An object that fails the claim leaves here, before it can start a second banner wait or send
    // a second ready notification.
    if (!ClaimSingleton(this, kObjectName)) return;
    // Started by name, so the string must match the one registered in Describe.
    StartCoroutine("CheckIfBannerCanShow");
    SendReadyNotification();
}

// ---------------------------------------------------------------- facades

AdsManagerScript* PluginManager::adsPlugin() {
    // The pattern for the facades with a receiver: the name is sent once, when the facade is made,
    // so renaming the object afterwards is not passed on.
    if (!m_adsPlugin) {
        m_adsPlugin = std::make_unique<AdsManagerScript>();
        m_adsPlugin->SetReceiverObjectName(gameObject()->name());
    }
    return m_adsPlugin.get();
}

InternalSDKManagerScript* PluginManager::internalSDk() {
    if (!m_internalSDk) {
        m_internalSDk = std::make_unique<InternalSDKManagerScript>();
        m_internalSDk->setReceiverObjectNameForInternal(gameObject()->name());
    }
    return m_internalSDk.get();
}

ShareControllerScript* PluginManager::sharePlugin() {
    if (!m_sharePlugin) {
        m_sharePlugin = std::make_unique<ShareControllerScript>();
        m_sharePlugin->SetReceiverObjectNameForShare(gameObject()->name());
    }
    return m_sharePlugin.get();
}

RateToolScript* PluginManager::rateTool() {
    if (!m_rateTool) {
        m_rateTool = std::make_unique<RateToolScript>();
        m_rateTool->SetReceiverObjectNameForRT(gameObject()->name());
    }
    return m_rateTool.get();
}

NewsBlastScript* PluginManager::newsBlast() {
    if (!m_newsBlast) {
        m_newsBlast = std::make_unique<NewsBlastScript>();
        m_newsBlast->SetReceiverObjectNameForNB(gameObject()->name());
    }
    return m_newsBlast.get();
}

RuntimePermissionScript* PluginManager::permissiom() {
    if (!m_permissiom) {
        m_permissiom = std::make_unique<RuntimePermissionScript>();
        m_permissiom->setReceiverObjectName(gameObject()->name());
    }
    return m_permissiom.get();
}

MoreGameManagerScript* PluginManager::moreGame() {
    // No name is sent here, since this facade's receiver setter does nothing.
    if (!m_moreGamePage) m_moreGamePage = std::make_unique<MoreGameManagerScript>();
    return m_moreGamePage.get();
}

AnalyticsSDKScript* PluginManager::analyticsPlugin() {
    if (!m_analyticsPlugin) m_analyticsPlugin = std::make_unique<AnalyticsSDKScript>();
    return m_analyticsPlugin.get();
}

// ---------------------------------------------------------------- simple services

bool PluginManager::netAvailable() {
    return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

bool PluginManager::isWifi() {
    // A connection through a mobile carrier passes netAvailable but not this test.
    return engine::Application::internetReachability() == engine::NetworkReachability::ReachableViaLocalAreaNetwork;
}

// Going through Instance means that even this static call creates the manager if none is
// registered yet.
void PluginManager::RateUs() { Instance()->internalSDk()->rateUs(); }

bool PluginManager::HasRated() { return Instance()->rateTool()->HasRated(); }

// On a phone the host ends the activity; elsewhere the game ends itself.
void PluginManager::QuitGame() {
    if (bridge::OnPhonePlatform()) AndroidHelper::getObj().Call("quitGame");
    else engine::Application::Quit();
}

void PluginManager::RequestPermission() {
    // The 100 must agree with kPermissionRequestCode, its text form; if only one changed,
    // AnswerPermission would ignore the answer. Assign OnPermissionAction before calling, so that
    // the answer finds a receiver.
    permissiom()->requestRuntimePermissions(100, PERMISSION::kWriteExternalStorage);
}

void PluginManager::SendReadyNotification() {
    try {
        // Making the facade sends the receiver name, so on a phone the host has it before it hears
        // that the game is ready. Elsewhere the facade is still made, but nothing is sent.
        adsPlugin();
        if (!bridge::OnPhonePlatform()) return;
        AndroidHelper::getLaunchActivity().Call(engine::platform::wire::kReadyMethod);
    } catch (const std::exception& e) {
        // A failure is logged and goes no further, so it does not escape from Awake.
        engine::Debug::Log(std::string("PluginManager: the ready notification failed: ") + e.what());
    }
}

// Checks the scene every 1.5 s. With the default index 1, scene 0 keeps waiting and scene 1 or
// later ends the loop; if such a scene is already active, the banner is requested without delay.
engine::Routine PluginManager::CheckIfBannerCanShow() {
    while (ActiveBuildIndex() < showBannerSceneIdx) co_await engine::Seconds(1.5f);
    // The result is not looked at: the banner is requested once, with no retry from here.
    adsPlugin()->ShowAd(AdTypeBannerAds);
}

// ---------------------------------------------------------------- adverts

bool PluginManager::ShowRewardAdOrShowCrossIfRewardNotReady() {
    if (adsPlugin()->ShowAd(AdTypeRewardedAds)) return true;
    if (adsPlugin()->ShowInterstitialWithLoading()) {
        _requestingRewardAdStatus = RequestRewardAdStatus::RequestRewardAdStatusCrossing;
        return true;
    }
    internalSDk()->popAlertDialog("The video clip is not avaliable now. Please try it later! ");
    return false;
}

bool PluginManager::CheckScreenAdIsShowed() const {
    // Closed adverts stay in the map with a false value, so the flag must be tested and not just
    // the presence of an entry.
    for (auto& [type, open] : m_adsShowedKV)
        if (open && IsScreenAd(type)) return true;
    return false;
}

bool PluginManager::CheckAdIsShowed(AdType type) const {
    // Uses find because operator[] would add an entry and cannot be used in a const method. A type
    // never seen counts as closed.
    auto it = m_adsShowedKV.find(type);
    return it != m_adsShowedKV.end() && it->second;
}

bool PluginManager::AnyScreenAdOpenBesides(AdType type) const {
    for (auto& [t, open] : m_adsShowedKV)
        if (open && t != type && IsScreenAd(t)) return true;
    return false;
}

void PluginManager::OnAdsLoaded(AdType type) { OnAdsLoadedHandler.Invoke(type); }

void PluginManager::OnAdsFailed(AdType type) {
    if (type == AdTypeInterstitialAds &&
        _requestingRewardAdStatus == RequestRewardAdStatus::RequestRewardAdStatusCrossing)
        _requestingRewardAdStatus = RequestRewardAdStatus::RequestRewardAdStatusFailed;
    OnAdsFailedHandler.Invoke(type);
}

void PluginManager::OnAdsExpanded(AdType type) {
    engine::Debug::Log("---OnAdsExpanded: " + AdTypeName(type));
    // Must be read before the next line sets the flag, or every opening would look like a repeat
    // and the volume would never be saved.
    bool wasOpen = CheckAdIsShowed(type);
    m_adsShowedKV[type] = true;
    if (IsScreenAd(type)) {
        // The volume to come back to is the one from before the first advert in
        // front; a second opening while one is up must not save the muted 0.
        if (!wasOpen && !AnyScreenAdOpenBesides(type)) {
            // Example: at volume 0.8 a rewarded advert opens, 0.8 is saved and the sound goes to
            // 0. An interstitial opening on top saves nothing. Closing either one keeps the 0, and
            // closing the last restores 0.8.
            m_Vol = engine::AudioListener::volume();
            m_volSaved = true;
        }
        engine::AudioListener::volume(0);
    }
    OnAdsShowHandler.Invoke(type);
}

void PluginManager::OnAdsCollapsed(AdType type) {
    engine::Debug::Log("---OnAdsCollapsed: " + AdTypeName(type));
    // Read before the flag is cleared, so that a real close can be told from one with no recorded
    // opening.
    bool wasOpen = CheckAdIsShowed(type);
    m_adsShowedKV[type] = false;
    if (IsScreenAd(type)) {
        // With no listener the reward is not raised and the status stays Crossing, so a later
        // interstitial close can still pay it.
        if (type == AdTypeInterstitialAds &&
            _requestingRewardAdStatus == RequestRewardAdStatus::RequestRewardAdStatusCrossing &&
            OnAdsRewardHandler.GetListenerCount() + OnAdsRewardHandler.GetPersistentEventCount() > 0) {
            OnAdsRewardHandler.Invoke("RewardCross", 1, true);
            _requestingRewardAdStatus = RequestRewardAdStatus::RequestRewardAdStatusNode;
        }
        // A close that never reported its opening has nothing to restore: it
        // leaves the volume as it is instead of muting the game.
        if (wasOpen && m_volSaved && !AnyScreenAdOpenBesides(type)) {
            engine::AudioListener::volume(m_Vol);
            // The saved value is used once; the next advert to open with no other in front saves
            // the volume afresh.
            m_volSaved = false;
        }
    }
    // Raised last, so listeners already find the advert marked closed and any volume restored.
    OnAdsRemoveHandler.Invoke(type);
}

void PluginManager::OnRewarded(bool complete) { OnAdsRewardHandler.Invoke("Reward", 1, complete); }

// ---------------------------------------------------------------- host callbacks

void PluginManager::OnShareSuccessed(std::string) { OnShareDidSuccessed.Invoke(); }
// The share and save relays drop the host's text; listeners learn only which outcome occurred.
void PluginManager::OnShareFailed(std::string) { OnShareDidFailed.Invoke(); }
void PluginManager::OnSaveImageSuccessed(std::string) { OnImageSaveSuccessed.Invoke(); }
void PluginManager::OnSaveImageFailed(std::string) { OnImageSaveFailed.Invoke(); }

namespace {
// The one request code the game asks with (write-external-storage).
constexpr const char* kPermissionRequestCode = "100";
}  // namespace

void PluginManager::AnswerPermission(const std::string& requestCode, bool granted) {
    // Another request's answer (or a stray call) must not reach whoever waits for ours.
    if (requestCode != kPermissionRequestCode) {
        engine::Debug::LogWarning("[PluginManager] permission answer for request " + requestCode + " ignored");
        return;
    }
    // One answer per wait: the slot is emptied before the call, which may assign it again.
    auto action = std::move(OnPermissionAction);
    // A moved-from std::function is not guaranteed to be empty, so the slot is cleared explicitly.
    OnPermissionAction = nullptr;
    // If nobody is waiting, the answer is simply dropped.
    if (action) action(granted);
}

void PluginManager::onPermissionGranted(std::string requestCode) { AnswerPermission(requestCode, true); }

void PluginManager::onPermissionDenied(std::string requestCode) { AnswerPermission(requestCode, false); }

void PluginManager::Describe(engine::TypeInfo<PluginManager>& t) {
    t.Field("showBannerSceneIdx", &PluginManager::showBannerSceneIdx);
    t.Message("CheckIfBannerCanShow", &PluginManager::CheckIfBannerCanShow);
    // These strings are what by-name calls are matched against, so they must stay as the host
    // sends them even if a method is renamed. The advert relays are not registered here and need
    // direct calls.
    t.Message("OnShareSuccessed", &PluginManager::OnShareSuccessed)
        .Message("OnShareFailed", &PluginManager::OnShareFailed)
        .Message("OnSaveImageSuccessed", &PluginManager::OnSaveImageSuccessed)
        .Message("OnSaveImageFailed", &PluginManager::OnSaveImageFailed)
        .Message("onPermissionGranted", &PluginManager::onPermissionGranted)
        .Message("onPermissionDenied", &PluginManager::onPermissionDenied)
        .Message("willShowStoreProductViewController", &PluginManager::willShowStoreProductViewController)
        .Message("dismissedStoreProductViewController", &PluginManager::dismissedStoreProductViewController)
        .Message("NBViewDidShow", &PluginManager::NBViewDidShow)
        .Message("NBViewDidNotShow", &PluginManager::NBViewDidNotShow)
        .Message("NBViewDidClickCancel", &PluginManager::NBViewDidClickCancel)
        .Message("viewDidClickOK", &PluginManager::viewDidClickOK);
}

REGISTER_COMPONENT(game::PluginManager, Behaviour);

}  // namespace game
