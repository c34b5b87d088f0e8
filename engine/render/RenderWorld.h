// Internal per-engine state of the render module.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Raster.h"
#include "engine/render/Renderable.h"

namespace engine {

class Camera;
class Material;
class RenderTexture;
class Renderer;

struct RenderWorld {
    RenderWorld();
    ~RenderWorld();
    static RenderWorld& Get();
    // Null when this engine has none (yet, or any more).
    static RenderWorld* Find();

    // The screen.
    std::vector<uint32_t> framebuffer;
    int fbWidth = 0, fbHeight = 0;
    int renderedFrame = -1;     // Time frame count of the last full frame drawn
    int framesRendered = 0;
    bool requested = false;
    bool everyFrame = false;
    // Windowed frames are drawn only where their picture would differ from the one
    // the framebuffer holds. A FrameKey records, command by command, all the
    // picture depends on (state, texture versions, triangles) and the rows the
    // command can touch; commands that differ from the shown frame's mark their
    // rows, old and new, to be drawn again. `screenTouched` marks immediate
    // drawing onto the screen since the last frame (the next is drawn whole).
    struct FrameKey {
        std::vector<unsigned char> bytes;
        std::vector<size_t> ends;              // each command's end in `bytes`
        std::vector<std::pair<int, int>> rows;  // each command's rows [first, last)
        int width = 0, height = 0;
        bool valid = false;
        void Clear() {
            bytes.clear();
            ends.clear();
            rows.clear();
            valid = false;
        }
    };
    FrameKey frameKey, shownKey;
    bool screenTouched = false;
    int changedY0 = 0, changedY1 = 0;  // rows changed since the window last took them
    void EnsureFramebuffer();
    raster::Target ScreenTarget();

    // Registries, in creation order.
    std::vector<Renderer*> renderers;
    std::vector<Camera*> cameras;
    uint64_t nextSerial = 1;
    struct Source {
        int id;
        int order;
        RenderHooks::WorldSource world;
        RenderHooks::OverlaySource overlay;
    };
    std::vector<Source> worldSources, overlaySources;
    int nextSourceId = 1;

    Ref<RenderTexture> active;
    Ref<Material> defaultMaterial;
    Ref<Material> copyMaterial;
    Material* DefaultMaterial();

    // Immediate drawing.
    struct Projection {
        // drawing (x, y) -> top-left pixels: px = ax * x + bx, py = ay * y + by; `pixel`
        // marks a projection whose extents follow the target's size.
        float ax = 1, bx = 0, ay = -1, by = 1;
        bool unit = true;
        bool pixel = false;
    };
    Projection projection;
    std::vector<Projection> projectionStack;
    Ref<Material> pass;
    int primitive = 0;
    bool inBegin = false;
    std::vector<DrawVertex> immediate;
    Color32 currentColor{255, 255, 255, 255};
    Vector2 currentUV;

    int hookId = 0;

    // Reused buffers. A draw source may itself draw (immediately, or a nested
    // Camera::Render), so each level of nesting has its own pair.
    struct Scratch {
        DrawList list;
        raster::CommandList commands;
    };
    std::vector<std::unique_ptr<Scratch>> scratch;
    int scratchDepth = 0;
    std::vector<std::unique_ptr<Scratch>> framePasses;  // one a camera, then the overlay
    class ScratchLease {
    public:
        explicit ScratchLease(RenderWorld& w) : w_(w) {
            if (static_cast<int>(w.scratch.size()) <= w.scratchDepth) w.scratch.push_back(std::make_unique<Scratch>());
            s_ = w.scratch[w.scratchDepth++].get();
            s_->list.Clear();
            s_->commands.Clear();
        }
        ~ScratchLease() { --w_.scratchDepth; }
        ScratchLease(const ScratchLease&) = delete;
        ScratchLease& operator=(const ScratchLease&) = delete;
        DrawList& list() { return s_->list; }
        raster::CommandList& commands() { return s_->commands; }

    private:
        RenderWorld& w_;
        Scratch* s_;
    };
};

// Renders one camera's view into a target (shared by the frame and Camera::Render).
void RenderCamera(Camera* cam, const raster::Target& target, bool screen);
// The commands of one camera's view of a target (false when it draws nothing), and of the overlay.
bool BuildCameraCommands(Camera* cam, const raster::Target& target, DrawList& list, raster::CommandList& cmds);
void BuildOverlayCommands(const raster::Target& target, DrawList& list, raster::CommandList& cmds);
// Turns a draw list into raster commands through a world -> pixel mapping.
struct PixelMapping {
    Matrix4x4 worldToClip;  // then clip -> pixels over the viewport rect
    float vx = 0, vy = 0, vw = 1, vh = 1;
    bool identity = false;  // positions are pixels already
};
void BuildCommands(DrawList& list, const PixelMapping& map, const raster::IRect& viewport, raster::CommandList& out,
                   const float pixelToWorld[6], bool sortByDepth, const CameraView* view);

}  // namespace engine
