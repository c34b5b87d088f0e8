/*
 * Forwards the game's requests to the Android host by Java method name. An adapter keeps no Java
 * object of its own: for each host call it asks AndroidHelper for the manager, so a manager that
 * was null earlier is looked up again. The adapters live in one per-engine state and are created
 * by Lazy. Most methods are a single call, but saveImageToAlbum combines two host calls with file
 * work: it gets the storage path, writes the picture, then has the host index it.
 */
#include "game/bridge/HostAdapters.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/core/Debug.h"
#include "engine/core/PerEngine.h"
#include "engine/input/Input.h"
#include "engine/io/Resources.h"
#include "engine/render/Texture.h"
#include "game/bridge/AndroidHelper.h"

namespace game {

namespace fs = std::filesystem;
using engine::platform::JavaValue;

namespace {
// Owns the adapters. The pointers that getInstance hands out are borrowed, so callers must not
// delete them.
struct AdapterState {
    std::unique_ptr<ZentuAdsBridgeAdapter> ads;
    std::unique_ptr<ZentuInternalAdapter> internal;
    std::unique_ptr<ZentuAnalyticsAdapter> analytics;
    std::unique_ptr<ZentuPermissionAdapter> permission;
    std::unique_ptr<ZentuMoreGamesAdapter> moreGames;
};
AdapterState& S() { return engine::PerEngine<AdapterState>(); }

template <class T>
T* Lazy(std::unique_ptr<T>& slot) {
    if (!slot) slot = std::make_unique<T>();
    return slot.get();
}
}  // namespace

// ---------------------------------------------------------------- ads manager

ZentuAdsBridgeAdapter* ZentuAdsBridgeAdapter::getInstance() { return Lazy(S().ads); }

ZentuAdsBridgeAdapter::ZentuAdsBridgeAdapter()
    : _methodSetReceiverObjName(engine::platform::wire::kSetReceiverAdsMethod),
      _methodGetAdId("getAdid"),
      _methodGetTestDeviceId("getTestDeviceid"),
      _methodGetMetaString("getMetaString") {}

// The ads and analytics adapters register their receiver under kSetReceiverAdsMethod, the internal
// and permission adapters under kSetReceiverObjectMethod. The two names are not interchangeable.
void ZentuAdsBridgeAdapter::setReceiverObjName(const std::string& objectName) {
    AndroidHelper::getAdsManagerJavaObj().Call(_methodSetReceiverObjName, {objectName});
}

std::string ZentuAdsBridgeAdapter::getAdid(int adType) {
    return AndroidHelper::getAdsManagerJavaObj().CallString(_methodGetAdId, {int32_t(adType)});
}

std::string ZentuAdsBridgeAdapter::getTestDeviceID() {
    return AndroidHelper::getAdsManagerJavaObj().CallString(_methodGetTestDeviceId);
}

std::string ZentuAdsBridgeAdapter::getMetaString(const std::string& key) {
    return AndroidHelper::getAdsManagerJavaObj().CallString(_methodGetMetaString, {key});
}

// ---------------------------------------------------------------- internal manager

ZentuInternalAdapter* ZentuInternalAdapter::getInstance() { return Lazy(S().internal); }

void ZentuInternalAdapter::setReceiverObjName(const std::string& objectName) {
    AndroidHelper::getInternalJavaObj().Call(_methodSetReceiverObjName, {objectName});
}
void ZentuInternalAdapter::doNewsBlast() { AndroidHelper::getInternalJavaObj().Call(_methodDoNewsBlast); }
void ZentuInternalAdapter::rateUs() { AndroidHelper::getInternalJavaObj().Call(_methodRateUs); }
void ZentuInternalAdapter::dissmissRateUs() { AndroidHelper::getInternalJavaObj().Call(_methodDismissRateUs); }
bool ZentuInternalAdapter::isRated() { return AndroidHelper::getInternalJavaObj().CallBool(_methodIsRate); }
void ZentuInternalAdapter::openUrl(const std::string& url) {
    AndroidHelper::getInternalJavaObj().Call(_methodOpenUrl, {url});
}
void ZentuInternalAdapter::refreshDCIM(const std::string& filePath) {
    AndroidHelper::getInternalJavaObj().Call(_methodRefreshDCIM, {filePath});
}
// saveImageToAlbum treats an empty result as no storage path.
std::string ZentuInternalAdapter::getSdcardPath() {
    return AndroidHelper::getInternalJavaObj().CallString(_methodGetSdCardPath);
}
void ZentuInternalAdapter::popAlertDialog(const std::string& message) {
    AndroidHelper::getInternalJavaObj().Call(_methodPopAlertDialog, {message});
}
void ZentuInternalAdapter::sendEmail(const std::string& subject, const std::string& message) {
    AndroidHelper::getInternalJavaObj().Call(_methodSendMail, {subject, message});
}
// All three arguments are strings, so the compiler cannot notice a swap; the order subject,
// message, path must be kept here and at the callers.
void ZentuInternalAdapter::sendEmailAndFilePic(const std::string& subject, const std::string& message,
                                               const std::string& imageFilePath) {
    AndroidHelper::getInternalJavaObj().Call(_methodSendEmailAndFilePic, {subject, message, imageFilePath});
}
void ZentuInternalAdapter::showMoreGames() { AndroidHelper::getInternalJavaObj().Call(_methodShowMoreGame); }
void ZentuInternalAdapter::makeToast(const std::string& message) {
    AndroidHelper::getInternalJavaObj().Call(_methodMakeToast, {message});
}
bool ZentuInternalAdapter::checkNetworkAvailable() {
    return AndroidHelper::getInternalJavaObj().CallBool(_methodCheckNetworkAvailable);
}
bool ZentuInternalAdapter::isTablet() { return AndroidHelper::getInternalJavaObj().CallBool(_methodIsTablet); }
float ZentuInternalAdapter::densityScale() {
    return AndroidHelper::getInternalJavaObj().CallFloat(_methodDensityScale);
}
// Reaches the internal manager. The analytics adapter has an endSession too, which goes to a
// different Java object.
void ZentuInternalAdapter::endSession() { AndroidHelper::getInternalJavaObj().Call(_methodEndSession); }
int ZentuInternalAdapter::listAssetFiles(const std::string& path) {
    return AndroidHelper::getInternalJavaObj().CallInt(_methodListAssetFiles, {path});
}

std::optional<std::string> ZentuInternalAdapter::saveImageToAlbum(const std::string& dir, const std::string& bytes) {
    try {
        std::string storage = getSdcardPath();
        // An empty storage path has to stop here, because the folder built below would otherwise
        // start at the file system root: "" with dir "Album" gives "/Album". When both values are
        // missing, the warning names the picture bytes.
        if (bytes.empty() || storage.empty()) {
            engine::Debug::LogWarning(bytes.empty() ? "Album save: no picture bytes"
                                                    : "Album save: the host gave no storage path");
            return std::nullopt;
        }
        // dir may hold several levels, such as "Pictures/Game"; create_directories makes each
        // missing one.
        std::string folder = storage + "/" + dir;
        std::error_code ec;
        fs::create_directories(folder, ec);
        // create_directories returns false for a folder that already exists, so its return value
        // is not used. Success is judged by ec and by is_directory, which also turns down a plain
        // file of that name.
        if (ec || !fs::is_directory(folder, ec)) {
            engine::Debug::LogWarning("Album save: cannot create the folder " + folder +
                                      (ec ? ": " + ec.message() : std::string()));
            return std::nullopt;
        }
        // The bytes are JPEG; two saves within one second get "_1", "_2"... rather than one
        // replacing the other.
        const std::string stamp = folder + "/" + engine::LocalTimeStamp();
        std::string file = stamp + ".jpg";
        // Tries names until one is free: with stamp.jpg and stamp_1.jpg present, n runs through 1
        // and 2 and the picture becomes stamp_2.jpg. If exists itself fails, it returns false and
        // sets ec, so the loop ends and the write decides the outcome.
        for (int n = 1; fs::exists(file, ec); ++n) file = stamp + "_" + std::to_string(n) + ".jpg";
        if (!engine::WriteFileAtomic(file, bytes)) {
            engine::Debug::LogWarning("Album save: cannot write " + file);
            return std::nullopt;
        }
        // Comes after the write has succeeded, so the host is never given the path of a picture
        // that could not be written.
        refreshDCIM(file);
        return file;
    } catch (const std::exception& e) {
        // Also receives errors raised by the two host calls, which the other methods let through
        // to the caller. If refreshDCIM raises one, the result is empty although the file has
        // already been written.
        engine::Debug::LogWarning(std::string("Album save failed: ") + e.what());
        return std::nullopt;
    }
}

// The texture is created with new and no reference to it is kept here. Width and height are read
// once, so the texture and the rectangle read into it have the same size.
engine::Texture2D* ZentuInternalAdapter::getTexture2D() {
    int w = engine::Screen::width(), h = engine::Screen::height();
    auto* tex = new engine::Texture2D(w, h, engine::TextureFormat::RGB24, false);
    tex->ReadPixels(engine::Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), 0, 0);
    tex->Compress(false);
    tex->Apply();
    return tex;
}

// ---------------------------------------------------------------- analytics manager

ZentuAnalyticsAdapter* ZentuAnalyticsAdapter::getInstance() { return Lazy(S().analytics); }

void ZentuAnalyticsAdapter::setReceiverObjName(const std::string& objectName) {
    AndroidHelper::getAnalyticsManagerJavaObj().Call(_methodSetReceiverObjName, {objectName});
}
// types is a sum of AnalyticsType bits: AT_FLURRY with AT_GOOGLE is 1 + 4 = 5.
void ZentuAnalyticsAdapter::startSession(int types) {
    AndroidHelper::getAnalyticsManagerJavaObj().Call(_methodStartSession, {int32_t(types)});
}
void ZentuAnalyticsAdapter::startAllSession() {
    AndroidHelper::getAnalyticsManagerJavaObj().Call(_methodStartAllSessions);
}
void ZentuAnalyticsAdapter::endSession() { AndroidHelper::getAnalyticsManagerJavaObj().Call(_methodEndSession); }
void ZentuAnalyticsAdapter::sendEvent(const std::string& action, const std::string& label) {
    AndroidHelper::getAnalyticsManagerJavaObj().Call(_methodSendEvent, {action, label});
}
// Shares its Java method name with the two-string overload above, so the number and types of the
// arguments tell the two calls apart. The value must stay 64-bit, as a Java long is a different
// parameter type from an int.
void ZentuAnalyticsAdapter::sendEvent(const std::string& category, const std::string& action,
                                      const std::string& label, int64_t value) {
    AndroidHelper::getAnalyticsManagerJavaObj().Call(_methodSendEvent, {category, action, label, value});
}
void ZentuAnalyticsAdapter::sendScreen(const std::string& screenName) {
    AndroidHelper::getAnalyticsManagerJavaObj().Call(_methodSendScreenEvent, {screenName});
}

// ---------------------------------------------------------------- permission manager

ZentuPermissionAdapter* ZentuPermissionAdapter::getInstance() { return Lazy(S().permission); }

void ZentuPermissionAdapter::setReceiverObjectName(const std::string& objectName) {
    AndroidHelper::getPermissionManagerJavaObj().Call(_methodSetReceiverObjName, {objectName});
}
// permissions combines PERMISSION bits: kCamera with kRecordAudio is 0x4 | 0x100 = 0x104. The
// request code travels as a 32-bit int and the set as a 64-bit value, so neither width should be
// changed on this side alone.
void ZentuPermissionAdapter::requestRuntimePermissions(int requestCode, int64_t permissions) {
    AndroidHelper::getPermissionManagerJavaObj().Call(_methodRequestRuntimePermissions,
                                                      {int32_t(requestCode), permissions});
}

// Needs no AndroidHelper lookup, since this adapter's operations are empty or return empty values.
ZentuMoreGamesAdapter* ZentuMoreGamesAdapter::getInstance() { return Lazy(S().moreGames); }

}  // namespace game
