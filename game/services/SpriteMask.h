// Clip world sprites to a rectangle: the masks write their rectangles, in world
// coordinates, into shader parameters of a set of materials, whose shaders do
// the clipping ("Sprites/ClipRect", "Sprites/TextureRectMask"). SpriteMask
// feeds one clip rectangle ("_MaskClip"); SpriteTextureRectMask a clip
// rectangle ("_ClipRect2") and the rectangle of a mask texture ("_ClipRect",
// "_MaskTex"). The tweeners animate a mask's rectangle and report the end.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/tween/Ease.h"

namespace game {

class SpriteMask : public engine::Behaviour {
public:
    engine::Rect maskSize{0, 0, 1, 1};  // local space
    std::vector<engine::Ref<engine::Material>> maskMaterials;
    bool isTextureMask = false;  // kept with the component; not read here
    bool updateAlways = true;
    engine::Vector4 m_ClipRect;  // world (xMin, yMin, xMax, yMax) as last written

    // Recomputes the rectangle and writes "_MaskClip" into every material.
    void UpdateClip();

    void Start() override;
    void LateUpdate() override;
    static void Describe(engine::TypeInfo<SpriteMask>& t);
};

class SpriteTextureRectMask : public engine::Behaviour {
public:
    engine::Rect maskSize{0, 0, 1, 1};
    engine::Rect textureSize{0, 0, 1, 1};
    std::vector<engine::Ref<engine::Material>> maskMaterials;
    // Set: "_ClipRect" holds the texture's world position and size (rotation
    // ignored); clear: its two transformed corners.
    bool isTextureMask = false;
    engine::Vector4 m_TextureRect;
    engine::Vector4 m_rect;
    engine::Ref<engine::Texture> maskTexture;

    void UpdateClip();

    void Start() override;
    void LateUpdate() override;
    static void Describe(engine::TypeInfo<SpriteTextureRectMask>& t);
};

// Animates a mask's `maskSize` to `targetRect` and raises OnComplete at the end.
template <class Mask>
class MaskTweener : public engine::Behaviour {
public:
    engine::Rect targetRect{0, 0, 0, 0};
    float tweenTime = 1;
    float tweenDelay = 0;
    engine::Ref<Mask> mask;
    engine::Event<> OnComplete;

    // Over tweenTime, linear.
    void play() { play(tweenTime, engine::Ease::Linear); }
    void play(float time, engine::Ease ease);

    void Start() override {
        if (!mask) mask = GetComponent<Mask>();
    }
};

class SpriteMaskTweener : public MaskTweener<SpriteMask> {
public:
    static void Describe(engine::TypeInfo<SpriteMaskTweener>& t);
};

class SpriteTextureRectMaskTweener : public MaskTweener<SpriteTextureRectMask> {
public:
    static void Describe(engine::TypeInfo<SpriteTextureRectMaskTweener>& t);
};

}  // namespace game
