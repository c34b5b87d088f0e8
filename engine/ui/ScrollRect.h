// ScrollRect: moves a content rect inside a viewport by dragging, with inertia,
// and, when elastic, lets the content stretch past its bounds with a rubber
// band and springs it back. Its drag, late-update and rebuild steps are virtual
// and its state is protected, so that paged views can derive from it.
//
// Scene fields: "content" (ref RectTransform), "viewport" (ref; none = its own
// rect), "horizontal" (true), "vertical" (true), "movementType" (Unrestricted,
// Elastic, Clamped), "elasticity" (0.1 s), "inertia" (true),
// "decelerationRate" (0.135 per second), "scrollSensitivity" (1), "onValueChanged".
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Reflection.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class RectTransform;

// An axis-aligned box in a rect's local space (x/y only).
struct Bounds2 {
    Vector2 min, max;
    Vector2 size() const { return max - min; }
    Vector2 center() const { return (min + max) * 0.5f; }
};

class ScrollRect : public UIBehaviour,
                   public ICanvasElement,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    Event<Vector2> onValueChanged;

    RectTransform* content() const;
    void content(RectTransform* c);
    RectTransform* viewport() const;
    void viewport(RectTransform* v);
    // The viewport, or this object's rect when no viewport is set.
    RectTransform* viewRect() const;
    bool horizontal() const { return horizontal_; }
    void horizontal(bool h) { horizontal_ = h; }
    bool vertical() const { return vertical_; }
    void vertical(bool v) { vertical_ = v; }
    MovementType movementType() const { return movementType_; }
    void movementType(MovementType m) { movementType_ = m; }
    float elasticity() const { return elasticity_; }
    void elasticity(float e) { elasticity_ = e; }
    bool inertia() const { return inertia_; }
    void inertia(bool i) { inertia_ = i; }
    float decelerationRate() const { return decelerationRate_; }
    void decelerationRate(float d) { decelerationRate_ = d; }
    float scrollSensitivity() const { return scrollSensitivity_; }
    void scrollSensitivity(float s) { scrollSensitivity_ = s; }
    Vector2 velocity() const { return velocity_; }
    void velocity(Vector2 v) { velocity_ = v; }

    // 0 shows the content's left / bottom edge, 1 its right / top edge.
    Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void normalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() const;
    void horizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
    float verticalNormalizedPosition() const;
    void verticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }

    void StopMovement() { velocity_ = {0, 0}; }
    // Re-reads the viewport and content bounds.
    void UpdateBounds();

    // The rubber band: how far content stretched `overStretching` past the edge
    // of a view of `viewSize` actually moves.
    static float RubberDelta(float overStretching, float viewSize);

    void OnInitializePotentialDrag(PointerEventData* eventData) override;
    void OnBeginDrag(PointerEventData* eventData) override;
    void OnDrag(PointerEventData* eventData) override;
    void OnEndDrag(PointerEventData* eventData) override;
    void OnScroll(PointerEventData* eventData) override;
    void Rebuild(CanvasUpdate executing) override;
    void LateUpdate() override;

    static void Describe(TypeInfo<ScrollRect>& t);
    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;

protected:
    virtual void SetContentAnchoredPosition(Vector2 position);
    virtual void SetNormalizedPosition(float value, int axis);
    // How far the content must move (after moving it by `delta`) to be inside the view.
    Vector2 CalculateOffset(Vector2 delta) const;
    void UpdatePrevData();
    void SetDirty();
    bool IsDraggable(const PointerEventData* e) const;

    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    bool horizontal_ = true, vertical_ = true;
    MovementType movementType_ = MovementType::Elastic;
    float elasticity_ = 0.1f;
    bool inertia_ = true;
    float decelerationRate_ = 0.135f;
    float scrollSensitivity_ = 1.0f;

    Vector2 m_PointerStartLocalCursor;
    Vector2 m_ContentStartPosition;
    Bounds2 m_ViewBounds, m_ContentBounds;
    Vector2 velocity_;
    bool m_Dragging = false;
    Vector2 m_PrevPosition;
    Bounds2 m_PrevContentBounds, m_PrevViewBounds;
    bool m_HasRebuiltLayout = false;
};

}  // namespace engine
