// Graphic: the base of everything a canvas draws. A graphic fills a mesh in its
// rect transform's local space (OnPopulateMesh) when marked dirty; the canvas
// update rebuilds dirty graphics once before drawing and hands the mesh, the
// material and the texture to the object's CanvasRenderer. A graphic that is a
// raycast target catches UI rays inside its rectangle, unless a raycast filter
// on its object or above vetoes the hit.
//
// Scene fields: "color", "raycastTarget" (true), "material" (asset; none = the
// default UI material), "maskable" (true, MaskableGraphic).
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/VertexHelper.h"

namespace engine {

class Camera;
class Material;
class Texture;
class Texture2D;

class Graphic : public UIBehaviour, public ICanvasElement {
public:
    Color color() const { return color_; }
    virtual void color(Color c);
    bool raycastTarget() const { return raycastTarget_; }
    void raycastTarget(bool v) { raycastTarget_ = v; }

    // The material set on the graphic (null: the default UI material draws).
    Material* material() const;
    virtual void material(Material* m);
    Material* defaultMaterial() const;
    // What draws: the set material or the default one.
    virtual Material* materialForRendering() const;
    // The texture the mesh samples (a white texture when the graphic has none).
    virtual Texture* mainTexture() const;

    CanvasRenderer* canvasRenderer();
    // The nearest enabled canvas at or above this object.
    Canvas* canvas() const;
    // Draw index within the root canvas, from the last draw or ray pass (-1: not drawn).
    int depth() const;

    void SetAllDirty();
    void SetVerticesDirty();
    void SetMaterialDirty();
    void SetLayoutDirty();

    // ICanvasElement: PreRender fills the canvas renderer.
    void Rebuild(CanvasUpdate executing) override;
    // Refills the mesh now, whatever the dirty flags say.
    void UpdateGeometry();

    // Whether a UI ray at the screen point hits this graphic: its rect contains
    // the point and no raycast filter at or above it refuses (raycastTarget,
    // activity and depth are checked by the caller).
    virtual bool Raycast(Vector2 screenPoint, Camera* eventCamera);

    // Sizes the rect to the graphic's content (pictures); nothing by default.
    virtual void SetNativeSize() {}

    // The rect of the graphic (its rect transform's rect).
    Rect GetPixelAdjustedRect() const;

    // Fades the canvas renderer's colour (not the graphic's own) to `target`
    // over `duration` seconds of game time (or real time).
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB = true);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

    // A plain white 4 x 4 texture.
    static Texture2D* whiteTexture();
    // The shared default UI material ("UI/Default").
    static Material* defaultGraphicMaterial();

    static void Describe(TypeInfo<Graphic>& t);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnRectTransformDimensionsChange() override;

protected:
    // Fills `vh` in local space; the default is one quad over the rect in `color`.
    virtual void OnPopulateMesh(VertexHelper& vh);
    virtual void UpdateMaterial();

    Color color_ = Color::white();
    bool raycastTarget_ = true;
    Ref<Material> material_;
    bool verticesDirty_ = true, materialDirty_ = true;

private:
    Ref<CanvasRenderer> renderer_;
    VertexHelper vh_;
    int fadeSerial_ = 0;
};

// A graphic that masks (RectMask2D, Mask) can clip.
class MaskableGraphic : public Graphic {
public:
    bool maskable() const { return maskable_; }
    void maskable(bool m) { maskable_ = m; }
    static void Describe(TypeInfo<MaskableGraphic>& t);

private:
    bool maskable_ = true;
};

}  // namespace engine
