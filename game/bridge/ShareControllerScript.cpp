/*
 * Passes share, picture-saving and permission calls on to the host adapters, but only on the phone
 * platforms; elsewhere a call does nothing beyond keeping a receiver name. The share methods end
 * in one adapter call that takes subject, text and picture path. SaveImage reports back itself, by
 * its return value and by a message to the receiver object, so the receiver name has to be set
 * before it. The permission script keeps a receiver name of its own, separate from the sharing
 * one.
 */
#include "game/bridge/ShareControllerScript.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/PerEngine.h"
#include "game/bridge/HostAdapters.h"
#include "game/bridge/HostFacades.h"

namespace game {

using bridge::OnPhonePlatform;

void ShareControllerScript::SetReceiverObjectNameForShare(const std::string& name) {
    _receiverObjectName = name;
    if (OnPhonePlatform()) ZentuInternalAdapter::getInstance()->setReceiverObjName(name);
}

void ShareControllerScript::ShareToAll(const std::string& message, const std::string& imagePath) {
    if (OnPhonePlatform()) ZentuInternalAdapter::getInstance()->sendEmailAndFilePic("", message, imagePath);
}
void ShareControllerScript::ShareToFacebook(const std::string& message, const std::string& imagePath) {
    ShareToAll(message, imagePath);
}
void ShareControllerScript::ShareToTwitter(const std::string& message, const std::string& imagePath) {
    ShareToAll(message, imagePath);
}
void ShareControllerScript::ShareToInstagram(const std::string& message, const std::string& imagePath) {
    ShareToAll(message, imagePath);
}
void ShareControllerScript::ShareToEmail(const std::string& subject, const std::string& message,
                                         const std::string& imagePath) {
    if (OnPhonePlatform()) ZentuInternalAdapter::getInstance()->sendEmailAndFilePic(subject, message, imagePath);
}

std::optional<std::string> ShareControllerScript::SaveImage(const std::string& path, const std::string& imageBytes,
                                                            int length) {
    (void)length;
    if (!OnPhonePlatform()) return std::nullopt;
    std::optional<std::string> saved = ZentuInternalAdapter::getInstance()->saveImageToAlbum(path, imageBytes);
    // With no name set, or no object found under it, the message is dropped and the return value
    // alone carries the result.
    if (!_receiverObjectName.empty())
        if (engine::GameObject* receiver = engine::GameObject::Find(_receiverObjectName)) {
            // The message holds fixed text, so the receiver learns of success or failure but not
            // the path; that goes only to the caller.
            if (saved)
                receiver->SendMessage("OnSaveImageSuccessed", std::string("saved successfully"),
                                      engine::SendMessageOptions::RequireReceiver);
            else
                receiver->SendMessage("OnSaveImageFailed", std::string("saved failed"),
                                      engine::SendMessageOptions::RequireReceiver);
        }
    return saved;
}

namespace {
// Owns the permission script, one for each engine; callers get a plain pointer and must not delete
// it.
struct PermissionState {
    std::unique_ptr<RuntimePermissionScript> instance;
};
}  // namespace

RuntimePermissionScript* RuntimePermissionScript::getInstance() {
    auto& s = engine::PerEngine<PermissionState>();
    if (!s.instance) s.instance = std::make_unique<RuntimePermissionScript>();
    return s.instance.get();
}

void RuntimePermissionScript::setReceiverObjectName(const std::string& name) {
    _receiverObjectName = name;
    if (OnPhonePlatform()) ZentuPermissionAdapter::getInstance()->setReceiverObjectName(name);
}

void RuntimePermissionScript::requestRuntimePermissions(int requestCode, int64_t permissions) {
    if (OnPhonePlatform()) ZentuPermissionAdapter::getInstance()->requestRuntimePermissions(requestCode, permissions);
}

}  // namespace game
