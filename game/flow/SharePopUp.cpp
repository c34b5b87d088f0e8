/*
 * Takes a photo of the running game and offers it for saving and sharing. Start launches the
 * TakePhoto coroutine, which picks the area, hides the UI, reads the screen, restores the UI and
 * last of all fills m_bytes and m_tempPath. The buttons live off those two members: the share
 * buttons do nothing while m_tempPath is empty, and the download passes on m_bytes. The host's
 * answers come back through the subscription made in OnEnable and end as alerts.
 */
#include "game/flow/SharePopUp.h"

#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"
#include "game/bridge/HostFacades.h"
#include "game/bridge/PluginManager.h"
#include "game/flow/PhotoPopups.h"
#include "game/services/AudioManager.h"
#include "game/services/Messenger.h"

namespace game {

void SharePopUp::Start() { StartCoroutine(TakePhoto()); }

void SharePopUp::FindCaptureZone() {
    // The whole screen is set first, so each early return below leaves a usable area.
    m_rect = PhotoPopups::WholeScreen();
    m_camereZone = engine::GameObject::FindWithTag("CameraZone");
    engine::GameObject* zone = m_camereZone.get();
    if (!zone || !zone->activeInHierarchy()) return;
    engine::Camera* cam = engine::Camera::main();
    if (!cam || zone->transform()->childCount() < 2) {
        engine::Debug::LogWarning("SharePopUp: the capture zone needs a main camera and two corner children");
        return;
    }
    const engine::Vector3 p0 = cam->WorldToScreenPoint(zone->transform()->GetChild(0)->position());
    const engine::Vector3 p1 = cam->WorldToScreenPoint(zone->transform()->GetChild(1)->position());
    // Screen y grows upwards, so the rectangle's origin is the left of the first corner and the
    // bottom of the second. Corners (100, 700) and (500, 200) give x 100, y 200, width 400, height
    // 500.
    const engine::Rect r(p0.x, p1.y, p1.x - p0.x, p0.y - p1.y);
    // Corners the wrong way round give no picture: the whole screen is taken instead.
    if (r.width < 1 || r.height < 1) {
        engine::Debug::LogWarning("SharePopUp: the capture zone's corners are not top left and bottom right");
        return;
    }
    m_rect = r;
}

engine::Routine SharePopUp::TakePhoto() {
    Messenger::DispatchEvent(Director::EVENT_PAUSE);
    Messenger::DispatchEvent("event_popup");
    FindCaptureZone();

    engine::GameObject* canvasObject = engine::GameObject::FindWithTag("Canvas");
    engine::Canvas* canvas = canvasObject ? canvasObject->GetComponent<engine::Canvas>() : nullptr;
    if (!canvas) engine::Debug::LogWarning("SharePopUp: no canvas on the object tagged \"Canvas\"");
    if (pic) {
        // The frame takes the shape of the captured area: 400 by 500 gives a ratio of 0.8.
        if (auto* fitter = pic->GetComponent<engine::AspectRatioFitter>()) fitter->aspectRatio(m_rect.width / m_rect.height);
    }
    // Scaled to nothing so that the popup stays out of its own picture; it is scaled back once the
    // capture is done.
    transform()->localScale({0, 0, 0});
    if (pic && canvas && canvas->rectTransform()) {
        const engine::Rect cr = canvas->rectTransform()->rect();
        pic->rectTransform()->sizeDelta({cr.width, cr.height});
    }

    // The UI goes behind the camera's far plane while the screen is read.
    if (canvas) {
        // Kept in members rather than locals, because OnDestroy needs them to put the canvas back
        // if the popup goes away during the waits below.
        m_hiddenCanvas = canvas;
        m_planeDistance = canvas->planeDistance();
        canvas->planeDistance(10000);
        canvas->gameObject()->SendMessage("OnCameraStart", engine::SendMessageOptions::DontRequireReceiver);
    }
    // The changes above show only in a newly drawn frame, so the screen is read after these waits
    // and not straight away.
    co_await engine::EndOfFrame();
    co_await engine::EndOfFrame();

    m_photo = Capture();
    co_await engine::EndOfFrame();

    transform()->localScale({1, 1, 1});
    // Read again through the reference, since the canvas may have been destroyed while the
    // coroutine waited.
    if (engine::Canvas* hidden = m_hiddenCanvas.get()) {
        hidden->planeDistance(m_planeDistance);
        hidden->gameObject()->SendMessage("OnCameraOver", engine::SendMessageOptions::DontRequireReceiver);
    }
    // The UI is back; with this cleared, OnDestroy has nothing left to restore.
    m_hiddenCanvas = nullptr;
    PhotoPopups::Flash(0.1f);
    co_await engine::Seconds(0.1f);

    if (pic) {
        pic->texture(m_photo.get());
        // The frame's own size acts as a margin around the picture: (40, 60) plus a picture of
        // (1080, 1920) gives (1120, 1980).
        if (photoIn) photoIn->sizeDelta(photoIn->sizeDelta() + pic->rectTransform()->sizeDelta());
    }
    co_await engine::Seconds(0.1f);

    // A failed capture gives empty bytes instead of a null access. The saved path comes from these
    // bytes, so the encoding has to run first.
    m_bytes = m_photo ? m_photo->EncodeToJPG(PhotoPopups::kJpegQuality) : std::string();
    m_tempPath = SaveToLocal();
}

engine::Texture2D* SharePopUp::Capture() { return PhotoPopups::CaptureScreen(m_rect); }

std::string SharePopUp::SaveToLocal() { return PhotoPopups::SaveToLocal(m_bytes); }

void SharePopUp::Subscribe(bool on) { PhotoPopups::SubscribeAnswers(this, on); }

// Paired with OnDisable, so that whatever is subscribed on enabling is taken off again on
// disabling.
void SharePopUp::OnEnable() { Subscribe(true); }
void SharePopUp::OnDisable() { Subscribe(false); }

void SharePopUp::OnClickClose() {
    if (!enabled()) return;
    PhotoPopups::CloseByButton(this, container.get(), mask.get(), engine::Ease::InQuad);
}

// No enabled test: the download still asks for the permission after the close
// button was pressed, for as long as the popup exists.
void SharePopUp::OnClickDown() {
    AudioManager::Instance()->PlaySoundEffect("UI/button_common", 1, 0);
    PluginManager* pm = PluginManager::Instance();
    engine::Ref<SharePopUp> self = this;
    const std::string album = albumName;
    // The answer may come after the popup is gone, so the callback holds a reference it can test
    // and its own copy of the album name. The bytes are read when the answer comes, not at the
    // click, so a photo finished in between is included. It is set before RequestPermission so
    // that even an immediate answer finds it.
    pm->OnPermissionAction = [self, album](bool granted) {
        if (granted) {
            const std::string bytes = self ? self->m_bytes : std::string();
            PluginManager::Instance()->sharePlugin()->SaveImage(self ? self->albumName : album, bytes,
                                                                static_cast<int>(bytes.size()));
        } else if (engine::Application::platform() == engine::RuntimePlatform::Android) {
            PhotoPopups::Alert(PhotoPopups::kSaveFailed);
        }
    };
    pm->RequestPermission();
}

void SharePopUp::OnClickFB() {
    if (!enabled()) return;
    engine::Debug::Log("m_tempPath: " + m_tempPath);
    // The path stays empty until TakePhoto has saved the file, so an early tap shares nothing.
    if (m_tempPath.empty()) return;
    PluginManager::Instance()->sharePlugin()->ShareToFacebook(facebookContent, m_tempPath);
}

void SharePopUp::OnClickTwitter() {
    if (!enabled() || m_tempPath.empty()) return;
    PluginManager::Instance()->sharePlugin()->ShareToTwitter("The Marrowdune is soooo cool~~~ " + PhotoPopups::Link(),
                                                            m_tempPath);
}

void SharePopUp::OnClickEmail() {
    if (!enabled() || m_tempPath.empty()) return;
    PluginManager::Instance()->sharePlugin()->ShareToEmail(emailTitle, emailContent + PhotoPopups::Link(), m_tempPath);
}

void SharePopUp::OnClickIns() {
    if (!enabled() || m_tempPath.empty()) return;
    PluginManager::Instance()->sharePlugin()->ShareToInstagram(insContent, m_tempPath);
}

void SharePopUp::OnShareDidSuccessed() { PhotoPopups::Alert(PhotoPopups::kShareSucceeded); }
void SharePopUp::OnShareDidFailed() { PhotoPopups::Alert(PhotoPopups::kShareFailed); }
void SharePopUp::OnImageSaveSuccessed() { PhotoPopups::Alert(saveSuccessContent); }
void SharePopUp::OnImageSaveFailed() { PhotoPopups::Alert(PhotoPopups::kSaveFailed); }

void SharePopUp::OnDestroy() {
    // A popup removed in the middle of its capture gives the UI back.
    if (engine::Canvas* hidden = m_hiddenCanvas.get()) hidden->planeDistance(m_planeDistance);
    if (engine::Texture2D* photo = m_photo.get()) {
        // The popup owns the texture that Capture returned and must destroy it. The picture lets
        // go of it first, so that it is not left pointing at a destroyed texture.
        if (pic && pic->texture() == photo) pic->texture(nullptr);
        engine::Object::Destroy(photo);
    }
    m_bytes.clear();
    // Clearing alone keeps the string's capacity; this asks for the memory of the encoded photo to
    // be released as well.
    m_bytes.shrink_to_fit();
}

void SharePopUp::Describe(engine::TypeInfo<SharePopUp>& t) {
    // Scene references and texts are registered; the capture's working members, such as m_bytes
    // and m_rect, are left out.
    t.Field("mask", &SharePopUp::mask).Field("container", &SharePopUp::container).Field("pic", &SharePopUp::pic);
    t.Field("photoIn", &SharePopUp::photoIn).Field("albumName", &SharePopUp::albumName);
    t.Field("emailTitle", &SharePopUp::emailTitle).Field("emailContent", &SharePopUp::emailContent);
    t.Field("facebookContent", &SharePopUp::facebookContent).Field("insContent", &SharePopUp::insContent);
    t.Field("saveSuccessContent", &SharePopUp::saveSuccessContent);
    t.Message("OnClickClose", &SharePopUp::OnClickClose)
        .Message("OnClickDown", &SharePopUp::OnClickDown)
        .Message("OnClickFB", &SharePopUp::OnClickFB)
        .Message("OnClickTwitter", &SharePopUp::OnClickTwitter)
        .Message("OnClickEmail", &SharePopUp::OnClickEmail)
        .Message("OnClickIns", &SharePopUp::OnClickIns);
}

REGISTER_COMPONENT(game::SharePopUp, Behaviour);

}  // namespace game
