// Turning one item of a DrawList into rasteriser commands: its clip rectangle
// and its vertices in target pixels. Shared by immediate drawing and the
// cameras' submitted lists; `toPixel` maps a list position to target pixels.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/Raster.h"
#include "engine/render/Renderable.h"

namespace engine::detail {

// The item's clip in pixels, intersected with `bounds`; false when nothing is left.
template <class ToPixel>
bool ItemClip(const DrawItem& it, raster::IRect bounds, ToPixel toPixel, raster::IRect& out) {
    out = bounds;
    if (!it.hasClip) return true;
    Vector2 a = toPixel(Vector3(it.clip.x, it.clip.y, it.sortPoint.z));
    Vector2 b = toPixel(Vector3(it.clip.xMax(), it.clip.yMax(), it.sortPoint.z));
    raster::IRect r{static_cast<int>(std::lround(std::min(a.x, b.x))), static_cast<int>(std::lround(std::min(a.y, b.y))),
                    static_cast<int>(std::lround(std::max(a.x, b.x))), static_cast<int>(std::lround(std::max(a.y, b.y)))};
    out = out.Intersect(r);
    return !out.empty();
}

// What a draw's vertices tell before it is set up.
struct Reach {
    bool reaches = false;  // its triangles may cover a pixel centre of the clip
    bool clear = true;     // every vertex has alpha 0
};

// The reach of vertices `v` (target pixels) over `clip`, from their bounds:
// a triangle covers the pixels whose centres it holds, so bounds farther than
// half a pixel outside the clip cover none of them.
inline Reach ReachOf(const raster::ScreenVertex* v, size_t n, const raster::IRect& clip) {
    Reach r;
    float x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
    bool finite = true;
    for (size_t i = 0; i < n; ++i) {
        const raster::ScreenVertex& p = v[i];
        if (!(std::isfinite(p.x) && std::isfinite(p.y))) finite = false;
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
        r.clear = r.clear && p.c[3] == 0;
    }
    r.reaches = !finite || (x1 >= float(clip.x0) && x0 <= float(clip.x1) && y1 >= float(clip.y0) && y0 <= float(clip.y1));
    return r;
}

// Appends the item's vertices, in target pixels, to the command list, and
// tells their reach over `clip`.
template <class ToPixel>
Reach AppendItemVertices(raster::CommandList& cmds, const std::vector<DrawVertex>& verts, const DrawItem& it,
                         ToPixel toPixel, const raster::IRect& clip) {
    const size_t base = cmds.vertices.size();
    for (uint32_t v = 0; v < it.vertexCount; ++v) {
        const DrawVertex& dv = verts[it.firstVertex + v];
        raster::ScreenVertex sv;
        Vector2 p = toPixel(dv.position);
        sv.x = p.x;
        sv.y = p.y;
        sv.u = dv.uv.x;
        sv.v = dv.uv.y;
        sv.c[0] = dv.color.r;
        sv.c[1] = dv.color.g;
        sv.c[2] = dv.color.b;
        sv.c[3] = dv.color.a;
        cmds.vertices.push_back(sv);
    }
    return ReachOf(cmds.vertices.data() + base, it.vertexCount, clip);
}

// Appends the item's triangles to the command list's last draw; its vertices
// start at `base` in the list.
inline void AppendItemTriangles(raster::CommandList& cmds, uint32_t base, const std::vector<uint32_t>& idx,
                                const DrawItem& it) {
    for (uint32_t k = 0; k + 3 <= it.indexCount; k += 3)
        cmds.AddTriangle(base + idx[it.firstIndex + k] - it.firstVertex, base + idx[it.firstIndex + k + 1] - it.firstVertex,
                         base + idx[it.firstIndex + k + 2] - it.firstVertex);
}

}  // namespace engine::detail
