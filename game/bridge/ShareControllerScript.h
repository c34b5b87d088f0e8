// Sharing a picture through the host's share intent, saving picture bytes into
// the device's picture storage (with the result sent by method name to the
// receiver object), and asking the host for runtime permissions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace game {

class ShareControllerScript {
public:
    // Keeps the name on every platform; on the phone platforms also tells the host.
    void SetReceiverObjectNameForShare(const std::string& name);
    // The four open the same share intent; the user picks the target there.
    void ShareToAll(const std::string& message, const std::string& imagePath);
    void ShareToFacebook(const std::string& message, const std::string& imagePath);
    void ShareToTwitter(const std::string& message, const std::string& imagePath);
    void ShareToInstagram(const std::string& message, const std::string& imagePath);
    void ShareToEmail(const std::string& subject, const std::string& message, const std::string& imagePath);
    // Saves the bytes under the host's storage path + "/" + `path`; sends
    // "OnSaveImageSuccessed" ("saved successfully") or "OnSaveImageFailed"
    // ("saved failed") to the receiver object when it exists. The saved path, or
    // nothing. `length` is not used. Off the phone platforms: nothing, no message.
    std::optional<std::string> SaveImage(const std::string& path, const std::string& imageBytes, int length);

    const std::string& receiverObjectName() const { return _receiverObjectName; }

private:
    std::string _receiverObjectName;
};

class RuntimePermissionScript {
public:
    // A shared instance made on first use.
    static RuntimePermissionScript* getInstance();

    void setReceiverObjectName(const std::string& name);
    // The host answers "onPermissionGranted" or "onPermissionDenied" on the
    // receiver object, with the request code as text.
    void requestRuntimePermissions(int requestCode, int64_t permissions);

    const std::string& receiverObjectName() const { return _receiverObjectName; }

private:
    std::string _receiverObjectName;
};

}  // namespace game
