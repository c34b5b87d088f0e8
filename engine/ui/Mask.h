// Masks: RectMask2D clips the maskable graphics below it to its rectangle;
// Mask does the same with the rectangle of the graphic on its object and can
// hide that graphic itself (showMaskGraphic false). Both refuse UI rays outside
// their rectangle while enabled. Clipping is by the axis-aligned bounds of the
// mask's rectangle on the canvas plane, which is what the scroll views and
// lists of the game need; nested masks intersect.
//
// Scene fields: RectMask2D "padding" [left, bottom, right, top]; Mask "showMaskGraphic" (true).
#pragma once

#include "engine/core/Reflection.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class RectMask2D : public UIBehaviour, public ICanvasRaycastFilter {
public:
    // Insets of the clip rect from the rectangle: left, bottom, right, top.
    Vector4 padding() const { return padding_; }
    void padding(Vector4 p) { padding_ = p; }
    // The clip rectangle in world x/y (screen pixels on overlay canvases).
    Rect canvasRect() const;
    bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) override;
    static void Describe(TypeInfo<RectMask2D>& t);

private:
    Vector4 padding_{0, 0, 0, 0};
};

class Mask : public UIBehaviour, public ICanvasRaycastFilter {
public:
    bool showMaskGraphic() const { return showMaskGraphic_; }
    void showMaskGraphic(bool s) { showMaskGraphic_ = s; }
    // A mask works with a graphic on its object.
    bool MaskEnabled() const;
    Rect canvasRect() const;
    bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) override;
    static void Describe(TypeInfo<Mask>& t);

private:
    bool showMaskGraphic_ = true;
};

// The world x/y bounds of a rect transform's rectangle, shrunk by padding.
Rect WorldRectBounds(const RectTransform* rt, Vector4 padding = {0, 0, 0, 0});

}  // namespace engine
