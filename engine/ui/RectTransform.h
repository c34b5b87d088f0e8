// RectTransform: the transform of a UI element. Its rectangle follows the
// parent's rectangle through anchors; the pivot is the element's origin.
//
// Scene files: an object with a "rect" entry gets a RectTransform. Every key is
// optional; the defaults are shown:
//   "rect": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
//            "anchoredPosition": [0, 0], "sizeDelta": [100, 100]}
// "pos" on such an object sets the anchored position (x, y) and the local z;
// "rot" and "scale" act as on any object. Anchored position and size delta are
// in canvas units (reference pixels), as are rect widths and heights.
//
// The model: with the parent's rect P (in the parent's local space),
//   size          = P.size * (anchorMax - anchorMin) + sizeDelta
//   localPosition = P.min + P.size * lerp(anchorMin, anchorMax, pivot) + anchoredPosition
//   rect          = (-pivot * size, size)            (local space, origin at the pivot)
// A RectTransform whose parent has no rect sees a zero rect at the origin.
// Writing localPosition (tweens, drags, world placement) moves the anchored
// position with it; changing the parent's size keeps the anchored position.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace engine {

class RectTransform : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    RectTransform();
    ~RectTransform() override;

    Vector2 anchorMin() const { return anchorMin_; }
    void anchorMin(Vector2 v);
    Vector2 anchorMax() const { return anchorMax_; }
    void anchorMax(Vector2 v);
    Vector2 pivot() const { return pivot_; }
    void pivot(Vector2 v);
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    void anchoredPosition(Vector2 v);
    Vector3 anchoredPosition3D() const { return {anchoredPosition_.x, anchoredPosition_.y, localPosition().z}; }
    void anchoredPosition3D(Vector3 v);
    Vector2 sizeDelta() const { return sizeDelta_; }
    void sizeDelta(Vector2 v);
    // Corners relative to the anchor corners (bottom left / top right).
    Vector2 offsetMin() const;
    void offsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void offsetMax(Vector2 v);

    // The rectangle in local space (origin at the pivot).
    Rect rect() const;
    // The parent's rect transform (null when the parent is a plain transform or none).
    RectTransform* parentRect() const;

    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // Corners in the order bottom left, top left, top right, bottom right.
    void GetLocalCorners(Vector3 out[4]) const;
    void GetWorldCorners(Vector3 out[4]) const;

    // Puts localPosition back on the anchors after the parent's rect changed or
    // the transform was attached without notice (scene reader, copier); then the
    // children, when this rect's size changed. The UI refreshes every rect
    // transform before input and before drawing; call it to read world
    // positions of freshly attached elements at once.
    void SyncLayout();
    // This element and every rect transform below it.
    void SyncTree();

    // While one is alive (the UI's refresh of every rect), each rect is worked out
    // once and kept until anchors, pivot, size or the hierarchy change.
    // Counts the changes of any rect's anchors, pivot, size or parent rect.
    static uint64_t changeCount();
    class KeepRectsScope {
    public:
        KeepRectsScope();
        ~KeepRectsScope();
        KeepRectsScope(const KeepRectsScope&) = delete;
        KeepRectsScope& operator=(const KeepRectsScope&) = delete;
    };

    static void Describe(TypeInfo<RectTransform>& t);

protected:
    void OnTransformChanged() override;
    void OnParentChanged() override;

private:
    Vector2 ComputeAnchorReference() const;
    // Writes localPosition from the anchored position and the current anchors.
    void ApplyAnchoredPosition();
    void CheckSize();
    void NotifySizeChanged();

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{0, 0};
    Vector2 sizeDelta_{100, 100};
    // The anchor reference point under which localPosition was last written or read.
    Vector2 anchorRef_{0, 0};
    Vector2 lastLocal_{0, 0};
    Vector2 lastSize_{100, 100};
    bool applying_ = false;
    // The rect kept inside a KeepRectsScope, with the counts it was worked out under.
    mutable Rect keptRect_;
    mutable uint64_t keptEpoch_ = 0, keptHierarchy_ = 0;
};

// Screen points and UI rectangles.
namespace RectTransformUtility {
// The screen point projected onto the rect's plane (through `cam`, or straight
// along z for overlay canvases when cam is null); false when the ray misses it.
bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const Camera* cam,
                                        Vector3& worldPoint);
// The same point in the rect's local space; false (and `localPoint` untouched) on a miss.
bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const Camera* cam,
                                        Vector2& localPoint);
bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint, const Camera* cam);
// A world point as a screen point (cam null: x, y as they are).
Vector2 WorldToScreenPoint(const Camera* cam, Vector3 worldPoint);
Ray ScreenPointToRay(const Camera* cam, Vector2 screenPoint);
}  // namespace RectTransformUtility

}  // namespace engine
