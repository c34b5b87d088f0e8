/*
 * Shows a picture popup and turns its background into a photo that can be saved or shared.
 * FirstFrame queues the picture and OnStart puts the loaded sprite on the background. OnClickDown
 * starts TakePhoto, which captures, flashes, encodes into m_bytes, writes the file and then asks
 * for the permission to save. The file's path in m_tempPath is what the share buttons wait for.
 * Results of sharing and saving come back through the OnShareDid and OnImageSave methods as
 * alerts.
 */
#include "game/flow/MenuPopup.h"

#include "engine/core/Debug.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"
#include "game/bridge/HostFacades.h"
#include "game/bridge/PluginManager.h"
#include "game/flow/PhotoPopups.h"
#include "game/services/AudioManager.h"
#include "game/services/Messenger.h"
#include "game/services/ScreenCaptureRect.h"

namespace game {

MenuPopup* MenuPopup::ShowMenu(const std::string& bgurl) {
    MenuPopup* popup = BasePopUp::Show<MenuPopup>("MenuPopup", nullptr);
    // FirstFrame and OnStart read bgUrl, so it has to be set before the popup's first frame; a
    // path set later is not queued for loading.
    if (popup) popup->bgUrl = bgurl;
    return popup;
}

engine::Routine MenuPopup::FirstFrame() {
    if (!bgUrl.empty()) {
        PreloadAsset picture;
        picture.path = bgUrl;
        picture.folder = PreloadFolder::Resources;
        picture.type = PreloadType::Sprite;
        // The picture has to be in the list before the base routine runs, because OnStart expects
        // the sprite in loadedSprite under this same path.
        preLoadTextures.push_back(picture);
    }
    Messenger::DispatchEvent("event_popup");
    Messenger::DispatchEvent(Director::EVENT_PAUSE);
    engine::Routine opening = BasePopUp::FirstFrame();
    co_await opening;
}

void MenuPopup::OnStart() {
    auto it = loadedSprite.find(bgUrl);
    // With no path, a failed load or no background, the sprite the template came with stays.
    if (it != loadedSprite.end() && it->second && bg) {
        if (auto* sr = bg->GetComponent<engine::SpriteRenderer>()) sr->sprite(it->second.get());
    }
    BasePopUp::OnStart();
}

void MenuPopup::OnShow() {
    BasePopUp::OnShow();
    AudioManager::Instance()->PlayMusic(sound, 1, false, false);
}

void MenuPopup::Close() {
    // A Close still scheduled by name is dropped, so closing early is not followed by a second
    // close.
    CancelInvoke("Close");
    BasePopUp::Close();
    AudioManager::Instance()->StopMusicByPath(sound);
}

void MenuPopup::Subscribe(bool on) { PhotoPopups::SubscribeAnswers(this, on); }

// The subscription follows enabling and disabling, so a disabled popup does not answer for results
// meant for another.
void MenuPopup::OnEnable() { Subscribe(true); }
void MenuPopup::OnDisable() { Subscribe(false); }

// The close button's own close: shrink and fade, without OnClose and without
// stopping the sound, which plays on to its end.
void MenuPopup::OnClickClose() {
    if (!enabled()) return;
    PhotoPopups::CloseByButton(this, container.get(), mask.get(), engine::Ease::InBack);
}

void MenuPopup::OnClickDown() {
    AudioManager::Instance()->PlaySoundEffect("UI/button_camera", 1, 0);
    OnClickDownloadEvent.Invoke();
    StartCoroutine(TakePhoto());
}

// The capture comes before the flash, which keeps the flash out of the photo. The encoding and the
// file follow after the two short waits, and the permission is asked for last, when the bytes are
// ready.
engine::Routine MenuPopup::TakePhoto() {
    m_rect = PhotoPopups::WholeScreen();
    engine::Ref<engine::Texture2D> photo;
    if (screenCaptureRect && bg) {
        // Targets from an earlier photo are cleared first, so the background is the one thing
        // captured however often the button is pressed.
        screenCaptureRect->ClearAllCaptureTarget();
        screenCaptureRect->AddCaptureTarget(bg->transform());
        photo = screenCaptureRect->Capture();
    } else {
        engine::Debug::LogError("MenuPopup: the photo needs a capture component and a background");
    }
    co_await engine::EndOfFrame();

    transform()->localScale({1, 1, 1});
    PhotoPopups::Flash(1.0f);
    co_await engine::Seconds(0.1f);
    co_await engine::Seconds(0.1f);

    if (photo) {
        m_bytes = photo->EncodeToJPG(PhotoPopups::kJpegQuality);
        // Only the bytes are kept: the picture itself is shown nowhere.
        engine::Object::Destroy(photo.get());
    } else {
        // Without this, a failed capture would leave the previous photo's bytes to be written and
        // saved as the new one.
        m_bytes.clear();
    }
    m_tempPath = SaveToLocal();
    co_await engine::Seconds(0.1f);

    PluginManager* pm = PluginManager::Instance();
    engine::Ref<MenuPopup> self = this;
    // Set before RequestPermission, so an answer that comes at once finds its handler. It holds a
    // Ref because the popup can be closed while the question is open.
    pm->OnPermissionAction = [self](bool granted) {
        engine::Debug::Log("=====> OnPermissionAction");
        if (granted) {
            // A popup that is gone has no photo left: the save reports failure.
            const std::string bytes = self ? self->m_bytes : std::string();
            PluginManager::Instance()->sharePlugin()->SaveImage(kAlbumFolder, bytes, static_cast<int>(bytes.size()));
        } else {
            // A refusal goes straight to the failure alert, and no save is tried.
            PhotoPopups::Alert(PhotoPopups::kSaveFailed);
        }
    };
    pm->RequestPermission();
    engine::Debug::Log("=====> RequestPermission");
}

std::string MenuPopup::SaveToLocal() { return PhotoPopups::SaveToLocal(m_bytes); }

engine::Texture2D* MenuPopup::Capture() { return PhotoPopups::CaptureScreen(m_rect); }

void MenuPopup::OnClickFB() {
    // m_tempPath is empty until TakePhoto has written a file, so sharing before the first photo
    // does nothing. The other share buttons have the same test.
    if (!enabled() || m_tempPath.empty()) return;
    PluginManager::Instance()->sharePlugin()->ShareToFacebook("", m_tempPath);
}

void MenuPopup::OnClickTwitter() {
    if (!enabled() || m_tempPath.empty()) return;
    PluginManager::Instance()->sharePlugin()->ShareToTwitter("content " + PhotoPopups::Link(), m_tempPath);
}

void MenuPopup::OnClickEmail() {
    if (!enabled() || m_tempPath.empty()) return;
    PluginManager::Instance()->sharePlugin()->ShareToEmail("title", " content " + PhotoPopups::Link(), m_tempPath);
}

void MenuPopup::OnShareDidSuccessed() { PhotoPopups::Alert(PhotoPopups::kShareSucceeded); }
void MenuPopup::OnShareDidFailed() { PhotoPopups::Alert(PhotoPopups::kShareFailed); }
void MenuPopup::OnImageSaveSuccessed() { PhotoPopups::Alert(PhotoPopups::kSaveSucceeded); }
void MenuPopup::OnImageSaveFailed() { PhotoPopups::Alert(PhotoPopups::kSaveFailed); }

void MenuPopup::OnDestroy() {
    m_bytes.clear();
    // Clearing alone keeps the string's capacity; this asks for the photo's memory to be given
    // back as well.
    m_bytes.shrink_to_fit();
    BasePopUp::OnDestroy();
}

void MenuPopup::Describe(engine::TypeInfo<MenuPopup>& t) {
    t.Field("bg", &MenuPopup::bg).Field("bgUrl", &MenuPopup::bgUrl).Field("sound", &MenuPopup::sound);
    t.Field("screenCaptureRect", &MenuPopup::screenCaptureRect);
    t.Field("OnClickDownloadEvent", &MenuPopup::OnClickDownloadEvent);
    t.Message("OnClickClose", &MenuPopup::OnClickClose)
        .Message("OnClickDown", &MenuPopup::OnClickDown)
        .Message("OnClickFB", &MenuPopup::OnClickFB)
        .Message("OnClickTwitter", &MenuPopup::OnClickTwitter)
        .Message("OnClickEmail", &MenuPopup::OnClickEmail)
        .Message("Close", &MenuPopup::Close);
}

REGISTER_COMPONENT(game::MenuPopup, game::BasePopUp);

}  // namespace game
