// Image: a sprite on a UI rect, simple (stretched, optionally keeping the
// sprite's aspect), sliced (nine parts by the sprite's border), or filled
// (a part of it, by fill amount, horizontally, vertically or radially).
// RawImage: a texture with a UV rectangle. AspectRatioFitter: sizes a rect to
// an aspect ratio.
//
// Scene fields (Image): "sprite" (asset), "color", "raycastTarget", "material",
// "type" (Simple, Sliced, Tiled, Filled), "preserveAspect", "fillCenter",
// "fillMethod" (Horizontal, Vertical, Radial90, Radial180, Radial360),
// "fillOrigin" (int), "fillAmount" (0..1), "fillClockwise", "pixelsPerUnitMultiplier".
// RawImage: "texture" (asset), "uvRect" [x, y, w, h]. AspectRatioFitter:
// "aspectMode" (None, WidthControlsHeight, HeightControlsWidth, FitInParent,
// EnvelopeParent), "aspectRatio".
//
// Tiled images draw as sliced ones.
#pragma once

#include "engine/core/Reflection.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Sprite;
class Texture;

// Borders of sprites for sliced images, in sprite pixels: left, bottom, right,
// top. Pictures carry no border of their own, so the UI keeps them here.
namespace SpriteBorders {
void Set(const Sprite* sprite, Vector4 border);
Vector4 Get(const Sprite* sprite);
}  // namespace SpriteBorders

class Image : public MaskableGraphic, public ILayoutElement {
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
    // Fill origins: Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial90: the corner 0 bottom left, 1 top left, 2 top right, 3 bottom right.
    // Radial180 and Radial360: the side 0 bottom, 1 left, 2 top, 3 right.

    Sprite* sprite() const { return sprite_.get(); }
    void sprite(Sprite* s);
    Sprite* overrideSprite() const { return overrideSprite_ ? overrideSprite_.get() : sprite_.get(); }
    void overrideSprite(Sprite* s);
    Type type() const { return type_; }
    void type(Type t);
    bool preserveAspect() const { return preserveAspect_; }
    void preserveAspect(bool p);
    bool fillCenter() const { return fillCenter_; }
    void fillCenter(bool f);
    FillMethod fillMethod() const { return fillMethod_; }
    void fillMethod(FillMethod m);
    int fillOrigin() const { return fillOrigin_; }
    void fillOrigin(int o);
    float fillAmount() const { return fillAmount_; }
    void fillAmount(float f);
    bool fillClockwise() const { return fillClockwise_; }
    void fillClockwise(bool c);
    float pixelsPerUnitMultiplier() const { return ppuMultiplier_; }
    void pixelsPerUnitMultiplier(float m);
    // Sprite pixels per canvas unit: the sprite's pixels per unit over the canvas's reference.
    float pixelsPerUnit() const;
    bool hasBorder() const;

    Texture* mainTexture() const override;
    // Sizes the rect to the sprite's size in canvas units.
    void SetNativeSize() override;

    float minWidth() const override { return 0; }
    float preferredWidth() const override;
    float minHeight() const override { return 0; }
    float preferredHeight() const override;

    static void Describe(TypeInfo<Image>& t);

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    void Simple(VertexHelper& vh, Rect r, Rect uv);
    void Sliced(VertexHelper& vh, Rect r, Rect uv);
    void Filled(VertexHelper& vh, Rect r, Rect uv);
    Rect DrawingRect() const;
    Rect SpriteUV() const;

    Ref<Sprite> sprite_;
    Ref<Sprite> overrideSprite_;
    Type type_ = Type::Simple;
    bool preserveAspect_ = false;
    bool fillCenter_ = true;
    FillMethod fillMethod_ = FillMethod::Radial360;
    int fillOrigin_ = 0;
    float fillAmount_ = 1.0f;
    bool fillClockwise_ = true;
    float ppuMultiplier_ = 1.0f;
};

class RawImage : public MaskableGraphic {
public:
    Texture* texture() const { return texture_.get(); }
    void texture(Texture* t);
    Rect uvRect() const { return uvRect_; }
    void uvRect(Rect r);
    Texture* mainTexture() const override;
    // Sizes the rect to the texture's pixel size.
    void SetNativeSize() override;
    static void Describe(TypeInfo<RawImage>& t);

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    Ref<Texture> texture_;
    Rect uvRect_{0, 0, 1, 1};
};

class AspectRatioFitter : public UIBehaviour, public ILayoutSelfController {
public:
    enum class AspectMode { None = 0, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };
    AspectMode aspectMode() const { return mode_; }
    void aspectMode(AspectMode m) { mode_ = m; SetDirty(); }
    float aspectRatio() const { return ratio_; }
    void aspectRatio(float r) { ratio_ = r; SetDirty(); }
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override {}
    void SetDirty();
    static void Describe(TypeInfo<AspectRatioFitter>& t);
    void OnEnable() override;
    void OnDisable() override;

private:
    AspectMode mode_ = AspectMode::None;
    float ratio_ = 1.0f;
};

}  // namespace engine
