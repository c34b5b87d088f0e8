/*
 * Resolves the Java objects on which the host adapters make their calls. Each manager getter hands
 * Cached its own slot of the per-engine state with the matching class name, and the static field
 * is read only while that slot is null. The activity getters bypass these slots: getObj and
 * getLaunchActivity read a static field at every call, while getAndroidJavaObject keeps its result
 * in the shared helper instance.
 */
#include "game/bridge/AndroidHelper.h"

#include <memory>

#include "engine/core/PerEngine.h"
#include "engine/platform/HostWire.h"

namespace game {

using engine::platform::JavaClass;
using engine::platform::JavaObject;
namespace wire = engine::platform::wire;

namespace {
struct HelperState {
    JavaObject _internalJavaObj;
    JavaObject _adsManagerJavaObj;
    JavaObject _analyticsManagerJavaObj;
    JavaObject _permissonManagerJavaObj;
    std::unique_ptr<AndroidHelper> instance;
};
HelperState& S() { return engine::PerEngine<HelperState>(); }

// The slot is taken by reference so that a found object is stored for the next caller. Once it is
// filled, className is no longer looked at, so a slot must go with one class only.
JavaObject Cached(JavaObject& slot, const std::string& className) {
    if (slot.isNull()) slot = JavaClass(className).GetStatic(wire::kInstanceField);
    return slot;
}
}  // namespace

const std::string& AndroidHelper::_internalPkgName() {
    static const std::string name = wire::kInternalManagerClass;
    return name;
}
const std::string& AndroidHelper::_adsManagerPkgName() {
    static const std::string name = wire::kAdsManagerClass;
    return name;
}
const std::string& AndroidHelper::_analyticsManagerPkgName() {
    static const std::string name = wire::kAnalyticsManagerClass;
    return name;
}
const std::string& AndroidHelper::_permissionMangerPkgName() {
    static const std::string name = wire::kPermissionManagerClass;
    return name;
}

JavaObject AndroidHelper::getInternalJavaObj() { return Cached(S()._internalJavaObj, _internalPkgName()); }
JavaObject AndroidHelper::getAdsManagerJavaObj() { return Cached(S()._adsManagerJavaObj, _adsManagerPkgName()); }
JavaObject AndroidHelper::getAnalyticsManagerJavaObj() {
    return Cached(S()._analyticsManagerJavaObj, _analyticsManagerPkgName());
}
JavaObject AndroidHelper::getPermissionManagerJavaObj() {
    return Cached(S()._permissonManagerJavaObj, _permissionMangerPkgName());
}

JavaObject AndroidHelper::getObj() { return JavaClass(wire::kPlayerClass).GetStatic(wire::kCurrentActivityField); }

JavaObject AndroidHelper::getLaunchActivity() {
    return JavaClass(wire::kLaunchActivityClass).GetStatic(wire::kLaunchActivityField);
}

AndroidHelper* AndroidHelper::getInstance() {
    auto& s = S();
    if (!s.instance) s.instance = std::make_unique<AndroidHelper>();
    return s.instance.get();
}

// Unlike getObj, this keeps the first activity that is not null, so it does not follow a later
// change of the current activity.
JavaObject AndroidHelper::getAndroidJavaObject() {
    if (_androidJavaObj.isNull()) _androidJavaObj = getObj();
    return _androidJavaObj;
}

}  // namespace game
