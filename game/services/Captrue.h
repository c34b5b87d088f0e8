// The photo of the eating scene: renders its capture camera into a texture of
// the canvas's size, reads a fixed 768 x 1136 picture from it and shows it in
// the photo image. Runs once by itself on its first frame; ReStart takes a new
// photo for the eat picture.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/render/Texture.h"

namespace game {

class Captrue : public engine::Behaviour {
public:
    static constexpr float kPhotoWidth = 768, kPhotoHeight = 1136;

    engine::Ref<engine::RawImage> pic;
    engine::Ref<engine::GameObject> eatPic;  // carries a RenderTexturePainter
    engine::Ref<engine::RectTransform> photoIn;
    engine::Rect m_rect{0, 0, kPhotoWidth, kPhotoHeight};
    engine::Ref<engine::Camera> captruCamers;
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::SpriteRenderer> pictarget;

    // A new photo, fed to the eat picture's paint canvas. Callers run it on a
    // component of their own: someBehaviour->StartCoroutine(captrue->ReStart()).
    engine::Routine ReStart();

    void Start() override;
    void OnDestroy() override;
    static void Describe(engine::TypeInfo<Captrue>& t);

private:
    static engine::Routine Photo(engine::Ref<Captrue> self, bool firstFrame);
    engine::Ref<engine::Texture2D> lastPhoto_;
    engine::Ref<engine::Texture2D> eatPhoto_;  // the photo the eat picture's painter was handed
    bool frameSizeKnown_ = false;
    engine::Vector2 authoredFrameSize_;
};

}  // namespace game
