/*
 * Photographs a camera's view into a texture and passes it to the scene's pictures. Photo does the
 * work for both entries: Start runs it for the first frame and fills pictarget, while ReStart
 * gives the texture to the painter on eatPic. lastPhoto_ and eatPhoto_ remember which textures
 * were handed out, so that a replaced photo can be freed.
 */
#include "game/services/Captrue.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "game/services/PaintCanvasLink.h"
#include "game/services/ScreenCaptureRect.h"

namespace game {

void Captrue::Start() { StartCoroutine(Photo(engine::Ref<Captrue>(this), true)); }

engine::Routine Captrue::ReStart() { return Photo(engine::Ref<Captrue>(this), false); }

// Static and holding a Ref, because a caller may run ReStart on its own component and outlive this
// one; self is therefore checked again after the wait for the frame's end.
engine::Routine Captrue::Photo(engine::Ref<Captrue> self, bool firstFrame) {
    if (!self) co_return;
    self->m_rect = engine::Rect(0, 0, kPhotoWidth, kPhotoHeight);
    if (engine::RawImage* pic = self->pic.get()) {
        if (auto* fitter = pic->GetComponent<engine::AspectRatioFitter>()) fitter->aspectRatio(0);
        pic->rectTransform()->sizeDelta({kPhotoWidth, kPhotoHeight});
    }
    // Read before the capture and written back after it, so the canvas ends with the plane
    // distance it had here.
    const float planeDistance = self->canvas ? self->canvas->planeDistance() : 0.0f;

    co_await engine::EndOfFrame();
    if (!self) co_return;
    engine::Camera* cam = self->captruCamers.get();
    engine::Canvas* canvas = self->canvas.get();
    if (!cam || !canvas || !canvas->rectTransform()) {
        engine::Debug::LogError("Captrue: " + self->gameObject()->name() + " needs a capture camera and a canvas");
        co_return;
    }
    const engine::Vector2 size = canvas->rectTransform()->sizeDelta();
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    // A canvas smaller than the photo yields the part of the picture that fits.
    engine::Texture2D* tex = CaptureCamera(cam, w, h, 24, self->m_rect, w, h);
    // A photo this one replaces is freed, unless the first picture target still shows it or the eat
    // picture still eats it (the first frame's photo can follow the eat picture's).
    engine::SpriteRenderer* target = self->pictarget.get();
    auto release = [&](engine::Texture2D* old) {
        if (!old || (target && target->sprite() && target->sprite()->texture() == old)) return;
        if (self->pic && self->pic->texture() == old) self->pic->texture(nullptr);
        engine::Object::Destroy(old);
    };
    engine::Texture2D* shownPhoto = self->lastPhoto_.get();
    engine::Texture2D* eatenPhoto = self->eatPhoto_.get();
    // Photo A from the first frame stays alive as long as pictarget shows it. A first ReStart
    // takes B, which is then both shown and eaten; the next one takes C and frees B here.
    if (shownPhoto != eatenPhoto || !firstFrame) release(shownPhoto);
    self->lastPhoto_ = tex;
    if (self->pic) self->pic->texture(tex);
    if (firstFrame) {
        if (self->pictarget) self->pictarget->sprite(WholeTextureSprite(tex));
    } else if (engine::GameObject* eat = self->eatPic.get()) {
        engine::Behaviour* painter = PaintCanvasLink::FindPainter(eat);
        if (painter) {
            PaintCanvasLink::SetSource(painter, tex);
            // When the two are the same photo, it has already been released above; the test keeps
            // it from being destroyed twice.
            if (eatenPhoto != shownPhoto) release(eatenPhoto);
            self->eatPhoto_ = tex;
        } else {
            engine::Debug::LogWarning("Captrue: " + eat->name() + " has no RenderTexturePainter");
        }
    }
    canvas->planeDistance(planeDistance);
    if (engine::RectTransform* frame = self->photoIn.get()) {
        // The frame is its authored size plus one picture, however many photos are taken.
        if (!self->frameSizeKnown_) {
            self->frameSizeKnown_ = true;
            self->authoredFrameSize_ = frame->sizeDelta();
        }
        // An authored 40 x 40 frame becomes 808 x 1176 after every photo; adding to the current
        // size instead would make it 1576 wide after the second.
        frame->sizeDelta(self->authoredFrameSize_ + engine::Vector2{kPhotoWidth, kPhotoHeight});
    }
    // A caller that awaits the routine goes on 0.1 seconds after the photo is in place.
    co_await engine::Seconds(0.1f);
}

void Captrue::OnDestroy() {
    if (engine::RawImage* image = pic.get()) {
        // Only a photo this component took; an authored picture stays.
        if (lastPhoto_ && image->texture() == lastPhoto_.get()) {
            image->texture(nullptr);
            engine::Object::Destroy(lastPhoto_.get());
        }
    }
}

void Captrue::Describe(engine::TypeInfo<Captrue>& t) {
    t.Field("pic", &Captrue::pic).Field("eatPic", &Captrue::eatPic).Field("photoIn", &Captrue::photoIn)
        .Field("m_rect", &Captrue::m_rect).Field("captruCamers", &Captrue::captruCamers)
        .Field("canvas", &Captrue::canvas).Field("pictarget", &Captrue::pictarget);
    t.Message("ReStart", &Captrue::ReStart);
}

REGISTER_COMPONENT(game::Captrue, Behaviour);

}  // namespace game
