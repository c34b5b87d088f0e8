// The enumerations shared by the host bridge, the plugin manager and the advert
// service. Their numbers are part of the contract with the host and the scenes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Reflection.h"

namespace game {

// Advert kinds, passed to the host as a 32-bit Java int. 2721 and 2723 are not kinds.
enum AdType : int32_t {
    AdTypeNone = -1,
    AdTypeBannerAds = 2720,
    AdTypeInterstitialAds = 2722,
    AdTypeRewardedAds = 2724,
    AdTypeCrosspromoAds = 2725,
};
// "AdTypeRewardedAds" and so on; a number that is no kind prints as the number.
std::string AdTypeName(int type);

// Bit set for AnalyticsSDKScript::StartSession.
enum AnalyticsType : int32_t {
    AT_UNKNOWN = 0,
    AT_FLURRY = 1,
    AT_NATIVE = 2,
    AT_GOOGLE = 4,
    AT_QUANTCAST = 8,
};

enum BannerAdPosition : int32_t {
    kLayoutTopLeft = 160,
    kLayoutTopCenter = 161,
    kLayoutTopRight = 162,
    kLayoutCenterLeft = 163,
    kLayoutCenter = 164,
    kLayoutCenterRight = 165,
    kLayoutBottomLeft = 166,
    kLayoutBottomCenter = 167,
    kLayoutBottomRight = 168,
};

enum MoreGameAnimationType : int32_t {
    MGAT_NORMAL = 0,
    MGAT_BOUNCE = 1,
    MGAT_EXPAND = 2,
};

// The runtime-permission bit set, passed to the host as a 64-bit value.
namespace PERMISSION {
inline constexpr int64_t kReadCalendar = 0x1;
inline constexpr int64_t kWriteCalendar = 0x2;
inline constexpr int64_t kCamera = 0x4;
inline constexpr int64_t kReadContacts = 0x8;
inline constexpr int64_t kWriteContacts = 0x10;
inline constexpr int64_t kGetAccounts = 0x20;
inline constexpr int64_t kAccessFineLocation = 0x40;
inline constexpr int64_t kAccessCoraseLocation = 0x80;
inline constexpr int64_t kRecordAudio = 0x100;
inline constexpr int64_t kReadPhoneState = 0x200;
inline constexpr int64_t kCallPhone = 0x400;
inline constexpr int64_t kReadCallLog = 0x800;
inline constexpr int64_t kWriteCallLog = 0x1000;
inline constexpr int64_t kAddVoicemail = 0x2000;
inline constexpr int64_t kUseSIP = 0x4000;
inline constexpr int64_t kProcessOutgoingCalls = 0x8000;
inline constexpr int64_t kBodySensors = 0x10000;
inline constexpr int64_t kSendSMS = 0x20000;
inline constexpr int64_t kReadSMS = 0x40000;
inline constexpr int64_t kReceiveSMS = 0x80000;
inline constexpr int64_t kReceiveWapPush = 0x100000;
inline constexpr int64_t kReceiveMMS = 0x200000;
inline constexpr int64_t kReadExternalStorage = 0x400000;
inline constexpr int64_t kWriteExternalStorage = 0x800000;
}  // namespace PERMISSION

// Which advert-loading overlay template is shown.
enum class AdsLoadingStudio : int { Default = 0, Tallowick = 1 };

// The network tried first for an interstitial.
enum class InterstitialAdType : int { Admob = 0, Vungle = 1 };

// Keys of the Vungle identifier parts.
enum VungleID : int { AppID = 0, Reward = 1, Intertitial = 2 };

// State of PluginManager's rewarded-or-substitute request.
enum class RequestRewardAdStatus : int {
    RequestRewardAdStatusNode = 0,
    RequestRewardAdStatusRewarding = 1,
    RequestRewardAdStatusCrossing = 2,
    RequestRewardAdStatusFailed = 3,
};

}  // namespace game

// Scene files may name these by their names.
template <>
struct engine::EnumNames<game::AdsLoadingStudio> {
    static const std::vector<std::pair<const char*, int>>* names() {
        static const std::vector<std::pair<const char*, int>> n{{"Default", 0}, {"Tallowick", 1}};
        return &n;
    }
};

template <>
struct engine::EnumNames<game::InterstitialAdType> {
    static const std::vector<std::pair<const char*, int>>* names() {
        static const std::vector<std::pair<const char*, int>> n{{"Admob", 0}, {"Vungle", 1}};
        return &n;
    }
};
