// The in-level photo: on its first frame it pauses the game by event, hides the
// UI while it reads the screen (or the scene's capture zone), flashes, shows the
// photo in a frame and keeps it as "screenshot.png". Its buttons save the photo
// to the album (after the storage permission) or hand the file to the host's
// share intent.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/time/Routine.h"

namespace engine {
class Canvas;
class Image;
class RawImage;
class RectTransform;
class Texture2D;
}  // namespace engine

namespace game {

class SharePopUp : public engine::Behaviour {
public:
    engine::Ref<engine::Image> mask;
    engine::Ref<engine::Transform> container;
    engine::Ref<engine::RawImage> pic;
    engine::Ref<engine::RectTransform> photoIn;
    std::string albumName = "DefaultAlbum";
    std::string m_bytes;
    std::string m_tempPath;
    engine::Rect m_rect;
    engine::Ref<engine::GameObject> m_camereZone;
    std::string emailTitle = "email title";
    std::string emailContent = "email content!";
    std::string facebookContent = "facebook content";
    std::string insContent = "ins content";
    std::string saveSuccessContent = "Saved succesfully.";

    void OnClickClose();
    void OnClickDown();
    void OnClickFB();
    void OnClickTwitter();
    void OnClickEmail();
    void OnClickIns();
    // The screen's m_rect as a new texture owned by the caller.
    engine::Texture2D* Capture();
    std::string SaveToLocal();

    void OnShareDidSuccessed();
    void OnShareDidFailed();
    void OnImageSaveSuccessed();
    void OnImageSaveFailed();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Describe(engine::TypeInfo<SharePopUp>& t);

private:
    engine::Routine TakePhoto();
    void FindCaptureZone();
    void Subscribe(bool on);

    engine::Ref<engine::Texture2D> m_photo;
    // While the UI is hidden for the capture: the canvas and its plane distance.
    engine::Ref<engine::Canvas> m_hiddenCanvas;
    float m_planeDistance = 0;
};

}  // namespace game
