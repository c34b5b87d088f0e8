// The UI's per-engine state: the canvases, every rect transform, the canvas
// update queues and the layout controllers, and the frame steps that keep them
// current:
//   Phase::FrameStart, order 50   the event system (EventSystem.h) refreshes the
//                                 canvases and routes this frame's touches;
//   Phase::AfterLateUpdate, 100   the canvas update: canvas placement, rect
//                                 refresh, layout pass, layout rebuild queue
//                                 (Prelayout, Layout, PostLayout), graphic
//                                 rebuild queue (PreRender, LatePreRender);
//   Phase::Render (draw sources)  camera and world-space canvases are drawn as
//                                 world items of their camera (sorted with
//                                 sprites by sorting layer, order, distance);
//                                 overlay canvases after the last camera.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Canvas;
class Component;
class Graphic;
class RectTransform;
class PointerEventData;
struct CameraView;
class DrawList;

// One graphic of a canvas as the draw and ray passes see it.
struct GraphicEntry {
    Graphic* graphic = nullptr;
    const Canvas* sortCanvas = nullptr;  // whose sorting layer and order it draws with
    float alpha = 1.0f;                  // product of the canvas groups over it
    bool hasClip = false;                // clipped by masks above it
    Rect clip;                           // world x/y (screen pixels on overlay canvases)
    int depth = 0;                       // draw index within its root canvas
    bool draw = true;                    // false: hit-tested but not drawn (a hidden mask graphic)
};

class UISystem {
public:
    UISystem();
    ~UISystem();
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    // The current engine's UI state (made on first use).
    static UISystem& Get();

    // Canvas placement and rect refresh: every root canvas takes the screen
    // size, scale and camera plane; every rect transform sits on its anchors.
    void RefreshCanvases();
    // The whole canvas update (what the AfterLateUpdate step runs).
    void CanvasUpdate();
    // Placement, rects and pending rebuilds, when something changed since the
    // last canvas update (drawing and ray queries call it).
    void EnsureUpToDate();

    // Root canvases that are active and enabled, in registration order.
    std::vector<Canvas*> ActiveRootCanvases();
    // The graphics under a root canvas in draw order (later draws on top);
    // sets each canvas renderer's absolute depth.
    void CollectGraphics(Canvas* root, std::vector<GraphicEntry>& out);

    // ---- registries (components call these) ----
    void AddRect(RectTransform* rt);
    void AddCanvas(Canvas* c);
    void RemoveCanvas(Canvas* c);
    void AddLayoutController(Component* c);
    void RemoveLayoutController(Component* c);
    void QueueLayout(ICanvasElement* e);
    void QueueGraphic(ICanvasElement* e);
    void Unqueue(ICanvasElement* e);
    void MarkLayoutDirty() { layoutDirty_ = true; }
    bool rebuildingLayout() const { return rebuildingLayout_; }
    bool rebuildingGraphics() const { return rebuildingGraphics_; }
    // Runs every frame before the canvas update until `step` returns false or
    // `owner` is gone (graphic colour fades).
    void AddFrameTask(Ref<Object> owner, std::function<bool()> step);
    // Runs the layout controllers now (LayoutRebuilder::ForceRebuildLayoutImmediate).
    void RunLayoutPass();

    // ---- pointer records, one per pointer id, alive as long as the engine ----
    PointerEventData* PointerRecord(int pointerId);
    PointerEventData* FindPointerRecord(int pointerId) const;

    // ---- drawing ----
    void SubmitWorld(const CameraView& view, DrawList& out);
    void SubmitOverlay(const CameraView& screen, DrawList& out);

private:
    void RunQueue(std::vector<Ref<Component>>& queue, bool layout);
    void SubmitCanvas(Canvas* root, DrawList& out);
    void Sweep();

    std::vector<Ref<RectTransform>> rects_;
    // What the last full refresh of the rects saw: while no rect, no part of the
    // hierarchy and no rect count has changed since, every rect is in place.
    uint64_t syncedRectChanges_ = 0, syncedHierarchy_ = 0;
    size_t syncedRects_ = size_t(-1);
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Ref<Component>> layoutControllers_;
    std::vector<Ref<Component>> layoutQueue_, graphicQueue_;
    struct FrameTask {
        Ref<Object> owner;
        std::function<bool()> step;  // false when done
    };
    std::vector<FrameTask> tasks_;
    struct PointerSlot {
        int id;
        std::unique_ptr<PointerEventData> data;
    };
    std::vector<PointerSlot> pointers_;
    bool rebuildingLayout_ = false, rebuildingGraphics_ = false;
    bool layoutDirty_ = true;
    bool fresh_ = true;  // canvases or rects made since the last update
    int lastRefreshFrame_ = -1;
    size_t rectsAtSweep_ = 0;
    std::vector<int> hooks_;
    int worldSource_ = 0, overlaySource_ = 0;
    std::vector<GraphicEntry> scratch_;
};

}  // namespace engine
