// The screen transitions between two steps, drawn with the full-screen sprite
// `wave`, and the camera capture they and the eat scene use.
#include <memory>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTweens.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/gameview/BaseGameViewController.h"
#include "game/services/SpriteLoader.h"

namespace game {

// Looks the component up afresh on each call. The result is null both without a wave and without a
// renderer on it, so callers test a single pointer.
engine::SpriteRenderer* BaseGameViewController::WaveRenderer() const {
    engine::Transform* w = wave.get();
    return w ? w->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
}

engine::Material* BaseGameViewController::WaveMaterial() const {
    engine::SpriteRenderer* sr = WaveRenderer();
    return sr ? sr->material() : nullptr;
}

// Shows the mask on the wave, runs `callBack`, fades the mask's alpha from 1 to 0 over 2.5 s, then
// runs `callBack2`. The tween changes only the shared holder; this routine copies the colour to
// the material once a frame. The material is fetched again each time, so a wave that goes away
// during the fade skips the writes but not the callbacks.
engine::Routine BaseGameViewController::Capture_wave(Action callBack, Action callBack2) {
    co_await engine::EndOfFrame();
    if (engine::SpriteRenderer* sr = WaveRenderer()) {
        sr->sprite(SpriteLoader::LoadSprite("whitemask"));
        if (engine::Material* m = sr->material()) m->SetFloat("_AngularVelocity", 8);
    } else {
        engine::Debug::LogWarning("Capture_wave: the wave has no sprite renderer");
    }
    co_await engine::EndOfFrame();

    if (callBack) callBack();
    // Shared ownership keeps the colour alive for the tween's lambdas as well as for this routine,
    // whichever of them ends last.
    auto holder = std::make_shared<WaveHolder>();
    holder->color = engine::Color(1, 1, 1, 1);
    // The tween belongs to this controller: it ends with it, as this routine does.
    engine::tween::ToAlpha(
        this, [holder] { return holder->color; }, [holder](engine::Color c) { holder->color = c; }, 0.0f, 2.5f);

    // The exact comparison relies on the tween reaching its end value 0. Code that stops the tween
    // early while this routine runs would leave the loop waiting.
    while (holder->color.a != 0) {
        if (engine::Material* m = WaveMaterial()) m->SetColor("_Color", holder->color);
        co_await engine::EndOfFrame();
    }
    // The loop leaves as soon as it sees alpha 0, before writing it, so the last colour is set
    // here.
    if (engine::Material* m = WaveMaterial()) m->SetColor("_Color", holder->color);
    if (callBack2) callBack2();
}

// Puts a picture of the camera on the wave, runs `callBack` once it is in place, then distorts,
// enlarges and fades it. `callBack2` runs one frame after the tweens start, not when they end, so
// it must not count on the wave being gone.
engine::Routine BaseGameViewController::captrue_radition(Action callBack, Action callBack2) {
    if (engine::Transform* w = wave.get(); w && !w->gameObject()->activeSelf()) w->gameObject()->SetActive(true);
    co_await engine::EndOfFrame();

    engine::Texture2D* tex = CaptureCamera(captruCamers.get(), engine::Rect(0, 0, 768, 1136));
    engine::SpriteRenderer* sr = WaveRenderer();
    // A failed capture returns null; the wave then keeps its earlier sprite and the transition
    // still runs, so the callbacks are not lost.
    if (sr && tex) {
        sr->sprite(engine::Sprite::Create(tex, engine::Rect(0, 0, static_cast<float>(tex->width()),
                                                            static_cast<float>(tex->height())),
                                          {0.5f, 0.5f}, 100.0f));
    }
    // The next three steps undo what an earlier run leaves behind: alpha 0, scale 1.2 and strength
    // 2.2.
    if (sr) sr->color(engine::Color::white());
    if (engine::Transform* w = wave.get()) w->localScale({1, 1, 1});
    if (engine::Material* m = WaveMaterial()) m->SetFloat("_Strength", 0);
    co_await engine::EndOfFrame();

    if (callBack) callBack();
    if (engine::Transform* w = wave.get()) {
        auto holder = std::make_shared<RadialHolder>();
        engine::Material* m = WaveMaterial();
        holder->strength = m ? m->GetFloat("_Strength") : 0.0f;
        // The tween callbacks run after this routine has moved on, so they hold references they
        // can test instead of raw pointers.
        engine::Ref<engine::SpriteRenderer> renderer(sr);
        engine::Ref<engine::Material> material(m);
        // Strength takes 0.6 s to reach 2.2 and only then does the 0.5 s fade begin, so the
        // picture is gone after about 1.1 s, while the 2 s scaling is still under way.
        engine::tween::To(
            w, [holder] { return holder->strength; }, [holder](float v) { holder->strength = v; }, 2.2f, 0.6f)
            .SetEase(engine::Ease::Linear)
            .OnUpdate([holder, material] {
                if (material) material->SetFloat("_Strength", holder->strength);
            })
            .OnComplete([renderer] {
                if (renderer) engine::tween::Fade(renderer.get(), 0.0f, 0.5f).SetEase(engine::Ease::Linear);
            });
        engine::tween::Scale(w, engine::Vector3{1.2f, 1.2f, 1.2f}, 2.0f);
    }
    co_await engine::EndOfFrame();
    if (callBack2) callBack2();
}

// Renders the camera into a temporary texture of the canvas's size and copies `rect` out of it.
// The caller receives a new texture, or null with a warning when the camera, the canvas or its
// size is missing.
engine::Texture2D* BaseGameViewController::CaptureCamera(engine::Camera* camera, engine::Rect rect) {
    engine::GameObject* canvasObject = engine::GameObject::FindWithTag("Canvas");
    engine::Canvas* canvas = canvasObject ? canvasObject->GetComponent<engine::Canvas>() : nullptr;
    engine::RectTransform* canvasRect = canvas ? canvas->rectTransform() : nullptr;
    if (!camera || !canvasRect) {
        engine::Debug::LogWarning(!camera ? "CaptureCamera: no camera to capture"
                                          : "CaptureCamera: no object tagged \"Canvas\" with a canvas");
        return nullptr;
    }
    const int w = static_cast<int>(canvasRect->rect().width);
    const int h = static_cast<int>(canvasRect->rect().height);
    if (w <= 0 || h <= 0) {
        engine::Debug::LogWarning("CaptureCamera: the canvas has no size");
        return nullptr;
    }

    auto* rt = new engine::RenderTexture(w, h, -3);
    engine::RenderTexture::active(rt);
    engine::Draw::Clear(true, true, engine::Color(1, 1, 1, 0));
    engine::RenderTexture::active(nullptr);
    camera->targetTexture(rt);
    camera->Render();
    // ReadPixels takes its pixels from the active render texture, so `rt` has to be active again
    // after rendering.
    engine::RenderTexture::active(rt);

    auto* tex = new engine::Texture2D(w, h, engine::TextureFormat::RGBA32, false);
    // Only the part of the rectangle that lies on the render texture is read.
    engine::Rect read = rect;
    // On a 640 x 960 canvas a 768 x 1136 rectangle at the origin shrinks to 640 x 960. The result
    // texture keeps the canvas's size even when the rectangle is smaller.
    read.width = std::min(read.width, static_cast<float>(w) - read.x);
    read.height = std::min(read.height, static_cast<float>(h) - read.y);
    if (read.width > 0 && read.height > 0) tex->ReadPixels(read, 0, 0);
    tex->Compress(false);
    tex->Apply();

    // The camera and the active slot must let go of `rt` before it is destroyed, or they would
    // still refer to it.
    camera->targetTexture(nullptr);
    engine::RenderTexture::active(nullptr);
    engine::Object::DestroyImmediate(rt);
    return tex;
}

}  // namespace game
