// The rasteriser: textured, vertex-coloured triangles in target pixels, shaded
// span by span, drawn in horizontal bands on worker threads. Internal to the
// render module; other modules submit DrawItems (Renderable.h).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/render/Shader.h"

namespace engine::raster {

// A pixel buffer with bottom-up rows.
struct Target {
    uint32_t* pixels = nullptr;
    int width = 0, height = 0;
};

struct IRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    IRect Intersect(const IRect& o) const;
};

// A vertex in target pixels (x right, y up; pixel (i, j) covers [i, i+1] x [j, j+1]).
struct ScreenVertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
    float c[4] = {255, 255, 255, 255};
};

// Twice the area of triangle (a b c), positive when it turns anticlockwise.
inline float SignedArea(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c) {
    return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
}

// How a value given at the corners of triangle (a b c) changes over one pixel
// to the right (dx) and one up (dy); `inv` is 1 / SignedArea(a, b, c).
inline void PlaneGradient(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, float inv, float fa,
                          float fb, float fc, float& dx, float& dy) {
    const float d1 = fb - fa, d2 = fc - fa;
    dx = (d1 * (c.y - a.y) - d2 * (b.y - a.y)) * inv;
    dy = (d2 * (b.x - a.x) - d1 * (c.x - a.x)) * inv;
}

struct Command {
    ShaderState state;
    IRect clip;
    uint32_t firstIndex = 0, indexCount = 0;  // triangles as index triples into the list's vertices
    uint32_t clearColor = 0;
    bool isClear = false;                     // fills `clip` with clearColor instead of drawing
};

class CommandList {
public:
    // Adds a draw whose triangles are filled in through the returned index vector.
    Command& AddDraw(const ShaderState& st, const IRect& clip);
    void AddClear(const IRect& rect, uint32_t color);
    uint32_t AddVertex(const ScreenVertex& v) {
        vertices.push_back(v);
        return static_cast<uint32_t>(vertices.size() - 1);
    }
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
        indices.push_back(a);
        indices.push_back(b);
        indices.push_back(c);
        commands.back().indexCount += 3;
    }
    void Clear() { commands.clear(); vertices.clear(); indices.clear(); }
    bool empty() const { return commands.empty(); }

    std::vector<Command> commands;
    std::vector<ScreenVertex> vertices;
    std::vector<uint32_t> indices;
};

// Draws one triangle, limited to `clip`.
void DrawTriangle(const Target& t, const ShaderState& st, const ScreenVertex& a, const ScreenVertex& b,
                  const ScreenVertex& c, const IRect& clip);
// Runs the list in order; bands of rows go to the worker threads when the work is
// large enough. The result does not depend on the number of threads.
void Execute(const Target& t, const CommandList& list);
// The same for the rows [y0, y1) alone; those rows come out as a full run draws them.
void Execute(const Target& t, const CommandList& list, int y0, int y1);
void FillRect(const Target& t, const IRect& r, uint32_t color);

// Worker bands: calls fn(band) for band in [0, bands) on the pool and the calling thread.
void ParallelFor(int bands, const std::function<void(int)>& fn);
void SetThreadCount(int n);
int ThreadCount();

}  // namespace engine::raster
