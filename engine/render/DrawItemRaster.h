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

// Appends the item's vertices and triangles to the command list's last draw.
template <class ToPixel>
void AppendItemGeometry(raster::CommandList& cmds, const std::vector<DrawVertex>& verts,
                        const std::vector<uint32_t>& idx, const DrawItem& it, ToPixel toPixel) {
    const uint32_t base = static_cast<uint32_t>(cmds.vertices.size());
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
    for (uint32_t k = 0; k + 3 <= it.indexCount; k += 3)
        cmds.AddTriangle(base + idx[it.firstIndex + k] - it.firstVertex, base + idx[it.firstIndex + k + 1] - it.firstVertex,
                         base + idx[it.firstIndex + k + 2] - it.firstVertex);
}

}  // namespace engine::detail
