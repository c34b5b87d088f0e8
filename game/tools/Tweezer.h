// Tweezers and their side plate. TweezerLogic shows the piece a pair of tweezers
// holds (a UI image at the tip takes the picked object's picture); TweezerPlate
// slides in and out and collects picked pieces, each landing with a small jump
// and a spin. Scenes bind the operations to buttons, drag and trigger events.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine {
class Image;
class RectTransform;
class Sprite;
class SpriteRenderer;
}  // namespace engine

namespace game {

class TweezerLogic : public engine::Behaviour {
public:
    engine::Ref<engine::Image> tweezerItemImage;

    void Start() override;

    // Sprite unset, colour fully transparent (the scale is left as it is).
    void ClearItem();
    // Shows the item image with the sprite at its native size, colour white.
    void AddItem(engine::Sprite* sprite);
    // The same, then scales the item image to `scale` times its rest scale (the scale it
    // had at start), in 0.5 s with `animation`.
    void AddItem(engine::Sprite* sprite, float scale, bool animation);
    // The renderer's sprite, scaled with animation (no rotation or material copied).
    void AddItem(engine::SpriteRenderer* renderer, float scale);
    // Copies the image's world rotation and material, then the scaled form.
    void AddItem(engine::Image* image, float scale);
    // Copy the picked object's world rotation and material, then the plain form.
    void AddItem(engine::SpriteRenderer* renderer);
    void AddItem(engine::Image* image);

    static void Describe(engine::TypeInfo<TweezerLogic>& t);

private:
    engine::Vector3 RestScale();
    engine::Vector3 m_restScale;
    bool m_hasRestScale = false;
};

class TweezerPlate : public engine::Behaviour {
public:
    engine::Ref<engine::RectTransform> _rectTransform;
    int startPosX = 190;  // anchored x of the hidden plate
    int endPosX = -180;   // anchored x of the shown plate

    void Awake() override;

    void Show(std::function<void()> callback = nullptr);
    void Hide(std::function<void()> callback = nullptr);
    // The item joins the plate (keeping its world position), slides to the
    // plate's centre, then the plate hides.
    void AddToPlateAndHide(engine::RectTransform* item, std::function<void()> callback = nullptr);
    void AddImageToPlate(engine::Image* image);
    void AddSpriteRendererToPlate(engine::SpriteRenderer* renderer);
    // Fills the first free slot (a UI image under the plate with no sprite);
    // a full plate ignores the piece.
    void AddSpriteToPlate(engine::Vector3 worldPosition, engine::Sprite* sprite);
    // Every UI image under the plate, its own included: transparent, no sprite.
    void ClearAllSprite();

    // Scene bindings without a callback.
    void ShowPlate() { Show(); }
    void HidePlate() { Hide(); }

    static void Describe(engine::TypeInfo<TweezerPlate>& t);
};

}  // namespace game
