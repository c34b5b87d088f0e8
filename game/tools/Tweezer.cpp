/*
 * Runs the picture held at a tweezer tip and the sliding plate that gathers picked pieces. The
 * picture overloads end in the plain sprite form, which sets sprite, native size and colour; the
 * scaled ones then size the image from a rest scale recorded once. The plate starts inactive and
 * slides between two anchored x positions, with completion callbacks run from the slide tween. A
 * plate image without a sprite is a free slot, so setting a sprite takes the slot and clearing it
 * frees the slot again.
 */
#include "game/tools/Tweezer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"
#include "game/services/AudioManager.h"

namespace game {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

// ---------------------------------------------------------------- TweezerLogic

void TweezerLogic::Start() {
    RestScale();
    ClearItem();
}

// Records the scale on the first call that finds an item image and returns that record from then
// on. Start and the scaled AddItem both come here, so a pick made before Start still records the
// scale before changing it.
Vector3 TweezerLogic::RestScale() {
    if (!m_hasRestScale && tweezerItemImage) {
        m_restScale = tweezerItemImage->transform()->localScale();
        m_hasRestScale = true;
    }
    return m_restScale;
}

void TweezerLogic::ClearItem() {
    if (!tweezerItemImage) return;
    tweezerItemImage->sprite(nullptr);
    tweezerItemImage->color(Color{1, 1, 1, 0});
}

void TweezerLogic::AddItem(engine::Sprite* sprite) {
    if (!tweezerItemImage) return;
    tweezerItemImage->gameObject()->SetActive(true);
    tweezerItemImage->sprite(sprite);
    // Has to follow the sprite assignment, because the native size is taken from the sprite.
    tweezerItemImage->SetNativeSize();
    tweezerItemImage->color(Color::white());
}

// With a rest scale of 1 and a scale of 0.8, a second pick ends at 0.8 again; multiplying the
// current scale would give 0.64.
void TweezerLogic::AddItem(engine::Sprite* sprite, float scale, bool animation) {
    AddItem(sprite);
    // The plain form returns silently without an item image, so the test is repeated before the
    // image is dereferenced.
    if (!tweezerItemImage) return;
    engine::Transform* t = tweezerItemImage->transform();
    // From the rest scale, so that picking again does not shrink the item each time.
    Vector3 to = RestScale() * scale;
    if (animation)
        engine::tween::Scale(t, to, 0.5f);
    else
        t->localScale(to);
}

// A rotation or material copied by an earlier pick stays on the item image.
void TweezerLogic::AddItem(engine::SpriteRenderer* renderer, float scale) {
    if (!renderer) return;
    AddItem(renderer->sprite(), scale, true);
}

void TweezerLogic::AddItem(engine::Image* image, float scale) {
    if (!image) return;
    if (tweezerItemImage) {
        tweezerItemImage->transform()->rotation(image->transform()->rotation());
        tweezerItemImage->material(image->material());
    }
    AddItem(image->sprite(), scale, true);
}

// Sets no scale, so the one left by an earlier scaled pick stays in force.
void TweezerLogic::AddItem(engine::SpriteRenderer* renderer) {
    if (!renderer) return;
    if (tweezerItemImage) {
        tweezerItemImage->transform()->rotation(renderer->transform()->rotation());
        tweezerItemImage->material(renderer->sharedMaterial());
    }
    AddItem(renderer->sprite());
}

void TweezerLogic::AddItem(engine::Image* image) {
    if (!image) return;
    if (tweezerItemImage) {
        tweezerItemImage->transform()->rotation(image->transform()->rotation());
        tweezerItemImage->material(image->material());
    }
    AddItem(image->sprite());
}

void TweezerLogic::Describe(engine::TypeInfo<TweezerLogic>& t) {
    t.Field("tweezerItemImage", &TweezerLogic::tweezerItemImage);
    t.Message("ClearItem", &TweezerLogic::ClearItem);
    // The cast picks one overload; the bare name would be ambiguous.
    t.Message("AddItem", static_cast<void (TweezerLogic::*)(engine::Image*)>(&TweezerLogic::AddItem));
}

// ---------------------------------------------------------------- TweezerPlate

void TweezerPlate::Awake() {
    gameObject()->SetActive(false);
    _rectTransform = engine::ComponentCast<engine::RectTransform>(transform());
}

// The callback runs from the tween's completion, so a plate without a rect transform becomes
// active but does not call it.
void TweezerPlate::Show(std::function<void()> callback) {
    AudioManager::Instance()->PlaySoundEffect("UI/tray_in", 1.0f);
    gameObject()->SetActive(true);
    // A hide that is still sliding would end by deactivating the plate, so earlier tweens on the
    // object are killed before the new slide.
    engine::tween::Kill(gameObject());
    if (!_rectTransform) return;
    engine::tween::AnchorPosX(_rectTransform.get(), static_cast<float>(endPosX), 0.5f)
        .SetEase(engine::Ease::OutBack)
        .OnComplete([callback] {
            if (callback) callback();
        });
}

void TweezerPlate::Hide(std::function<void()> callback) {
    AudioManager::Instance()->PlaySoundEffect("UI/tray_out", 1.0f);
    engine::tween::Kill(gameObject());
    if (!_rectTransform) return;
    // The completion tests this reference instead of using the plate itself, which may be gone
    // when the slide ends.
    engine::Ref<engine::GameObject> self = gameObject();
    engine::tween::AnchorPosX(_rectTransform.get(), static_cast<float>(startPosX), 0.5f)
        .SetEase(engine::Ease::InBack)
        .OnComplete([callback, self] {
            // The callback sees the plate still active; the deactivation after it has the last
            // word.
            if (callback) callback();
            if (self) self->SetActive(false);
        });
}

void TweezerPlate::AddToPlateAndHide(engine::RectTransform* item, std::function<void()> callback) {
    if (!item) return;
    // Reparenting comes first, so that the anchored position (0, 0) below is measured on the
    // plate.
    item->SetParent(transform(), true);
    engine::Ref<TweezerPlate> self = this;
    engine::tween::AnchorPos(item, Vector2{0, 0}, 0.5f).OnComplete([self, callback] {
        if (self) self->Hide(callback);
    });
}

void TweezerPlate::AddImageToPlate(engine::Image* image) {
    if (!image) return;
    AddSpriteToPlate(image->transform()->position(), image->sprite());
}

void TweezerPlate::AddSpriteRendererToPlate(engine::SpriteRenderer* renderer) {
    if (!renderer) return;
    AddSpriteToPlate(renderer->transform()->position(), renderer->sprite());
}

void TweezerPlate::AddSpriteToPlate(Vector3 worldPosition, engine::Sprite* sprite) {
    engine::Image* slot = nullptr;
    for (engine::Image* img : gameObject()->GetComponentsInChildren<engine::Image>(false)) {
        if (!img->sprite()) {
            slot = img;
            break;
        }
    }
    if (!slot) return;
    slot->sprite(sprite);
    slot->color(Color::white());
    // Placed where the piece was picked, so the jump below starts there and carries it to the
    // slot.
    slot->transform()->position(worldPosition);
    slot->SetNativeSize();
    auto* rt = engine::ComponentCast<engine::RectTransform>(slot->transform());
    if (rt) {
        // The landing point varies by whole units around the anchor, so pieces do not all settle
        // at the same offset.
        float a = static_cast<float>(engine::Random::Range(-30, 30));
        float b = static_cast<float>(engine::Random::Range(-10, 20));
        engine::tween::JumpAnchorPos(rt, Vector2{a, b}, 30.0f, 1, 0.5f);
    }
    // Relative and beyond 360: a full turn is added to the present rotation, and the piece ends at
    // the angle it began with.
    engine::tween::LocalRotate(slot->transform(), Vector3{0, 0, 360}, 0.5f, engine::RotateMode::Beyond360)
        .SetRelative(true);
}

void TweezerPlate::ClearAllSprite() {
    for (engine::Image* img : gameObject()->GetComponentsInChildren<engine::Image>(true)) {
        img->color(Color{1, 1, 1, 0});
        img->sprite(nullptr);
    }
}

void TweezerPlate::Describe(engine::TypeInfo<TweezerPlate>& t) {
    t.Field("startPosX", &TweezerPlate::startPosX).Field("endPosX", &TweezerPlate::endPosX);
    // The scene names map to the wrappers without arguments, since Show and Hide themselves take a
    // callback.
    t.Message("Show", &TweezerPlate::ShowPlate);
    t.Message("Hide", &TweezerPlate::HidePlate);
    t.Message("AddImageToPlate", &TweezerPlate::AddImageToPlate);
    t.Message("AddSpriteRendererToPlate", &TweezerPlate::AddSpriteRendererToPlate);
    t.Message("ClearAllSprite", &TweezerPlate::ClearAllSprite);
}

}  // namespace game

REGISTER_COMPONENT(game::TweezerLogic, Behaviour);
REGISTER_COMPONENT(game::TweezerPlate, Behaviour);
