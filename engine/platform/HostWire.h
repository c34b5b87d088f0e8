// The wire names of the Android host: Java classes, static fields and the methods
// whose names this system chooses together with the host. The game's host helper
// and the simulated host both use these constants, so they cannot drift apart.
#pragma once

namespace engine::platform::wire {

// Host classes and their static fields.
inline constexpr const char* kInternalManagerClass = "com.common.android.InternalInterfaceManager";
inline constexpr const char* kAdsManagerClass = "com.common.ads.AdsManager";
inline constexpr const char* kAnalyticsManagerClass = "com.common.android.analyticscenter.AnalyticsManager";
inline constexpr const char* kPermissionManagerClass = "com.common.android.permission.PermissionHelper";
inline constexpr const char* kInstanceField = "instance";
inline constexpr const char* kLaunchActivityClass = "com.common.android.LaunchActivity";
inline constexpr const char* kLaunchActivityField = "actInstance";
// The engine's player class and its field holding the current activity.
inline constexpr const char* kPlayerClass = "com.icepop.host.GameHost";
inline constexpr const char* kCurrentActivityField = "activity";

// Methods named by this system (the rest are the literal names of the wire table).
inline constexpr const char* kReadyMethod = "onGameReady";                    // launch activity, ()
// The ads and analytics managers learn their receiver object by this name...
inline constexpr const char* kSetReceiverAdsMethod = "setReceiverObjName";     // (String)
// ...the internal and permission managers by this one.
inline constexpr const char* kSetReceiverObjectMethod = "setReceiverObjectName";  // (String)
inline constexpr const char* kPermissionRequestMethod = "requestRuntimePermissions";  // (int, long)

}  // namespace engine::platform::wire
