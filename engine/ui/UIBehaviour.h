// The base of UI components and the small interfaces the canvas uses to talk
// to them: raycast filters, canvas rebuild elements and layout elements.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

class Camera;
class RectTransform;

class UIBehaviour : public Behaviour {
public:
    bool IsActive() const { return isActiveAndEnabled(); }
    // The object's rect transform (null on a plain transform).
    RectTransform* rectTransform() const;
    // Called when the rect's size changed (own size delta or anchors, or the parent's size).
    virtual void OnRectTransformDimensionsChange() {}
};

// A component that may veto a UI ray hit on its object's graphic or on graphics
// below it. Filters are asked whatever their enabled state; canvas groups and
// masks look at their own.
class ICanvasRaycastFilter {
public:
    virtual ~ICanvasRaycastFilter() = default;
    virtual bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) = 0;
};

// The phases of the canvas update that runs after LateUpdate, before drawing.
enum class CanvasUpdate { Prelayout = 0, Layout = 1, PostLayout = 2, PreRender = 3, LatePreRender = 4 };

// Something the canvas update rebuilds: registered through
// CanvasUpdateRegistry, rebuilt once per phase of the next canvas update.
class ICanvasElement {
public:
    virtual ~ICanvasElement() = default;
    virtual void Rebuild(CanvasUpdate executing) = 0;
    virtual void LayoutComplete() {}
    virtual void GraphicUpdateComplete() {}
};

namespace CanvasUpdateRegistry {
// `element` must be a Component (the queue holds it by handle). Duplicates are ignored.
void RegisterCanvasElementForLayoutRebuild(ICanvasElement* element);
void RegisterCanvasElementForGraphicRebuild(ICanvasElement* element);
void UnRegisterCanvasElementForRebuild(ICanvasElement* element);
bool IsRebuildingLayout();
bool IsRebuildingGraphics();
}  // namespace CanvasUpdateRegistry

// Layout: elements report minimum, preferred and flexible sizes; controllers
// (groups, fitters) set rect sizes and positions. A layout pass runs in every
// canvas update (and on LayoutRebuilder::ForceRebuildLayoutImmediate).
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const { return 0; }
    virtual float preferredWidth() const { return 0; }
    virtual float flexibleWidth() const { return -1; }
    virtual float minHeight() const { return 0; }
    virtual float preferredHeight() const { return 0; }
    virtual float flexibleHeight() const { return -1; }
    virtual int layoutPriority() const { return 0; }
};

class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};
// Controls the rects of its children.
class ILayoutGroup : public ILayoutController {};
// Controls its own rect.
class ILayoutSelfController : public ILayoutController {};
// An element that layout groups leave alone.
class ILayoutIgnorer {
public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool ignoreLayout() const = 0;
};

}  // namespace engine
