// Finds the Java objects of the Android host: one manager object per host service
// (looked up once through its class's static "instance" field and kept; a lookup
// that gave null is repeated at the next call) and the current activity (fetched
// afresh at every call).
#pragma once

#include <string>

#include "engine/platform/JavaBridge.h"

namespace game {

class AndroidHelper {
public:
    static const std::string& _internalPkgName();
    static const std::string& _adsManagerPkgName();
    static const std::string& _analyticsManagerPkgName();
    static const std::string& _permissionMangerPkgName();

    static engine::platform::JavaObject getInternalJavaObj();
    static engine::platform::JavaObject getAdsManagerJavaObj();
    static engine::platform::JavaObject getAnalyticsManagerJavaObj();
    static engine::platform::JavaObject getPermissionManagerJavaObj();

    // The current activity, read from the engine's player class at every call.
    static engine::platform::JavaObject getObj();
    // The launch activity (its static "actInstance"); not cached.
    static engine::platform::JavaObject getLaunchActivity();

    // The shared helper instance and its cached current activity.
    static AndroidHelper* getInstance();
    engine::platform::JavaObject getAndroidJavaObject();

private:
    engine::platform::JavaObject _androidJavaObj;
};

}  // namespace game
