// A popup that shows a picture on its background and plays a sound while it is
// open. Its download button photographs the background (with a flash), keeps
// the photo as "screenshot.png" and, with the storage permission, saves it to
// the device album; its share buttons hand the photo file to the host.
#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "game/flow/BasePopUp.h"

namespace game {

class ScreenCaptureRect;

class MenuPopup : public BasePopUp {
public:
    static constexpr const char* kAlbumFolder = "Poppelwick";

    // Places the template "MenuPopup" showing the picture at `bgurl` (a
    // resource path); null when the template is missing.
    static MenuPopup* ShowMenu(const std::string& bgurl);

    engine::Ref<engine::GameObject> bg;
    std::string bgUrl;
    std::string sound;
    engine::Ref<ScreenCaptureRect> screenCaptureRect;
    engine::Event<> OnClickDownloadEvent;
    std::string m_bytes;
    std::string m_tempPath;
    engine::Rect m_rect;

    void OnClickClose();
    void OnClickDown();
    void OnClickFB();
    void OnClickTwitter();
    void OnClickEmail();
    std::string SaveToLocal();
    // The screen's m_rect as a new texture owned by the caller.
    engine::Texture2D* Capture();

    void OnShareDidSuccessed();
    void OnShareDidFailed();
    void OnImageSaveSuccessed();
    void OnImageSaveFailed();

    void Close() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Describe(engine::TypeInfo<MenuPopup>& t);

protected:
    engine::Routine FirstFrame() override;
    void OnStart() override;
    void OnShow() override;

private:
    engine::Routine TakePhoto();
    void Subscribe(bool on);
};

}  // namespace game
