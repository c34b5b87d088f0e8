/*
 * Draws on the CPU into the active render texture, or the screen when none is active. Rectangles,
 * stretched copies and Begin/End vertices become pixel-space triangles that go through Run, while
 * Geometry batches a whole draw list into one command list. Projection, pass material, current
 * colour and texture coordinate live in RenderWorld and persist between calls. Vertices count just
 * between Begin and End, and take the colour and coordinate set before them. A render texture is
 * marked changed after its pixels are written.
 */
#include "engine/render/Draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/DrawItemRaster.h"
#include "engine/render/Material.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Texture.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

// A null texture means the screen, which has no change mark to set.
struct ActiveTarget {
    raster::Target target;
    Texture* texture = nullptr;
};

// Has a side effect: asking for the screen flags it as touched, even if the caller then draws
// nothing.
ActiveTarget CurrentTarget() {
    auto& w = RenderWorld::Get();
    ActiveTarget a;
    if (RenderTexture* rt = w.active.get()) {
        rt->EnsureCreated();
        a.target = {rt->data(), rt->width(), rt->height()};
        a.texture = rt;
    } else {
        a.target = w.ScreenTarget();
        w.screenTouched = true;  // the next frame is drawn afresh, even if nothing else changed
    }
    return a;
}

// Drawing coordinates -> target pixels (x right, y up from the bottom).
Vector2 Project(const RenderWorld::Projection& p, const raster::Target& t, float x, float y) {
    // Pixel coordinates run down from the top while the target runs up, so y = 10 on a 480 high
    // target becomes 470.
    if (p.pixel) return {x, static_cast<float>(t.height) - y};
    // Normalised: nx in 0..1 left to right, ny in 0..1 top to bottom.
    float nx = p.ax * x + p.bx, ny = p.ay * y + p.by;
    return {nx * t.width, (1.0f - ny) * t.height};
}

// Fills `st` for one draw into the active target. A texture read by the draw
// that is the target itself is read from a snapshot (`copy`, taken once).
bool Prepare(const ActiveTarget& at, Material* mat, Texture* mainTex, const MaterialPropertyBlock* props,
             ShaderState& st, std::vector<uint32_t>& copy) {
    auto& w = RenderWorld::Get();
    if (!mat) mat = w.DefaultMaterial();
    const ShaderProgram* prog = mat->program();
    // False tells the caller to skip the draw: no program, no pixels or, below, no span function
    // from the shader.
    if (!prog || !at.target.pixels) return false;
    ShaderInput in;
    in.material = mat;
    in.block = props;
    in.mainTexture = mainTex;
    in.time = Time::time();
    prog->prepare(in, st);
    if (!st.span) return false;
    // Reading pixels while the same draw overwrites them would mix old and new values.
    if (at.texture)
        for (auto& tv : st.tex)
            if (tv.pixels && tv.pixels == at.texture->data()) {
                // Callers rasterise after their last Prepare, so one snapshot still shows the
                // target as it was before the batch.
                if (copy.empty()) {
                    // With the spare row a texture's store has (see Texture::HasSpareRow).
                    const size_t count = size_t(at.target.width) * at.target.height;
                    copy.assign(at.texture->data(), at.texture->data() + count);
                    copy.resize(count + size_t(at.target.width) + 1, 0u);
                }
                // The state now points into `copy`, so the caller must keep that vector alive and
                // unchanged until Execute returns.
                tv.pixels = copy.data();
                tv.spareRow = true;
            }
    return true;
}

void Run(const ActiveTarget& at, Material* mat, Texture* mainTex, const std::vector<raster::ScreenVertex>& verts,
         const std::vector<uint32_t>& tris) {
    // A draw that cannot change a pixel goes no further: off the target, or clear.
    const raster::IRect whole{0, 0, at.target.width, at.target.height};
    const detail::Reach reach = detail::ReachOf(verts.data(), verts.size(), whole);
    if (!reach.reaches) return;
    ShaderState st;
    std::vector<uint32_t> copy;
    // Prepare has to come first, since LeavesPixels judges the filled shader state.
    if (!Prepare(at, mat, mainTex, nullptr, st, copy) || LeavesPixels(st, reach.clear)) return;
    RenderWorld::ScratchLease lease(RenderWorld::Get());
    raster::CommandList& cmds = lease.commands();
    cmds.AddDraw(st, {0, 0, at.target.width, at.target.height});
    // The vertices replace the list's content, so the indices in `tris` count from 0 and need no
    // base offset.
    cmds.vertices = verts;
    for (size_t i = 0; i + 3 <= tris.size(); i += 3) cmds.AddTriangle(tris[i], tris[i + 1], tris[i + 2]);
    raster::Execute(at.target, cmds);
    if (at.texture) at.texture->MarkChanged();
}

}  // namespace

void Draw::PushProjection() {
    auto& w = RenderWorld::Get();
    w.projectionStack.push_back(w.projection);
}

void Draw::PopProjection() {
    auto& w = RenderWorld::Get();
    // An unmatched pop leaves the current projection as it is.
    if (w.projectionStack.empty()) return;
    w.projection = w.projectionStack.back();
    w.projectionStack.pop_back();
}

void Draw::PixelProjection() {
    auto& p = RenderWorld::Get().projection;
    p = {};
    p.pixel = true;
    p.unit = false;
}

// The order of bottom and top sets the direction of y. With bottom 600 and top 0, y = 150 gives ny
// = 0.25, a quarter down from the top; with bottom 0 and top 600 it gives 0.75.
void Draw::PixelProjection(float left, float right, float bottom, float top) {
    auto& p = RenderWorld::Get().projection;
    p = {};
    p.unit = false;
    // An empty range would divide by zero, so the projection keeps its default scale and offset.
    if (right == left || top == bottom) return;
    p.ax = 1.0f / (right - left);
    p.bx = -left / (right - left);
    p.ay = 1.0f / (bottom - top);
    p.by = -top / (bottom - top);
}

void Draw::UnitProjection() { RenderWorld::Get().projection = {}; }

void Draw::Clear(bool, bool clearColor, engine::Color color) {
    // The first flag has no effect. Leaving before CurrentTarget also keeps the screen from being
    // flagged as touched.
    if (!clearColor) return;
    ActiveTarget at = CurrentTarget();
    if (!at.target.pixels) return;
    std::fill(at.target.pixels, at.target.pixels + size_t(at.target.width) * at.target.height, PackRGBA(Color32(color)));
    if (at.texture) at.texture->MarkChanged();
}

void Draw::Texture(Rect r, engine::Texture* tex, Material* mat) { Texture(r, tex, Rect(0, 0, 1, 1), mat); }

void Draw::Texture(Rect r, engine::Texture* tex, Rect src, Material* mat) {
    if (!tex) return;
    auto& w = RenderWorld::Get();
    ActiveTarget at = CurrentTarget();
    Vector2 a = Project(w.projection, at.target, r.x, r.y);
    Vector2 b = Project(w.projection, at.target, r.xMax(), r.yMax());
    // Upright: the texture's top row goes to the rectangle's upper edge on the target.
    float left = a.x, right = b.x;
    // Project may flip y, so the two edges are sorted: in pixel projection on a 480 high target, y
    // 10 to 30 gives 470 and 450, hence low 450 and high 470. The x edges are not sorted, so a
    // projection running right to left mirrors the image.
    float low = std::min(a.y, b.y), high = std::max(a.y, b.y);
    std::vector<raster::ScreenVertex> v(4);
    auto set = [&](int i, float x, float y, float u, float vv) {
        v[i].x = x;
        v[i].y = y;
        v[i].u = u;
        v[i].v = vv;
    };
    set(0, left, low, src.x, src.y);
    set(1, right, low, src.xMax(), src.y);
    set(2, right, high, src.xMax(), src.yMax());
    set(3, left, high, src.x, src.yMax());
    Run(at, mat, tex, v, {0, 1, 2, 2, 3, 0});
}

void Draw::Copy(engine::Texture* src, RenderTexture* dst, Material* mat) {
    if (!src || !src->data()) return;
    raster::Target t;
    engine::Texture* dtex = nullptr;
    if (dst) {
        dst->EnsureCreated();
        t = {dst->data(), dst->width(), dst->height()};
        dtex = dst;
    } else {
        ActiveTarget at = CurrentTarget();
        t = at.target;
        dtex = at.texture;
    }
    // Copying a texture onto itself would change nothing without a material and is skipped with
    // one too.
    if (!t.pixels || t.pixels == src->data()) return;
    // Equal sizes and no material need no sampling, so the 4-byte pixels are copied directly.
    if (!mat && src->width() == t.width && src->height() == t.height) {
        std::memcpy(t.pixels, src->data(), size_t(t.width) * t.height * 4);
        if (dtex) dtex->MarkChanged();
        return;
    }
    std::vector<raster::ScreenVertex> v(4);
    const float W = float(t.width), H = float(t.height);
    // The corners are already target pixels, so the current projection does not affect a copy.
    const float xs[4] = {0, W, W, 0}, ys[4] = {0, 0, H, H}, us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        v[i].x = xs[i];
        v[i].y = ys[i];
        v[i].u = us[i];
        v[i].v = vs[i];
    }
    ActiveTarget at;
    at.target = t;
    at.texture = dtex;
    if (!mat) {
        // A straight stretched copy: opaque, no tint.
        auto& w = RenderWorld::Get();
        // Created on first use and kept in RenderWorld for later copies.
        if (!w.copyMaterial) {
            auto* m = new Material(Shader::Find("Unlit/Texture"));
            m->dontUnload = true;
            w.copyMaterial = Ref<Material>(m);
        }
        Run(at, w.copyMaterial.get(), src, v, {0, 1, 2, 2, 3, 0});
        return;
    }
    Run(at, mat, src, v, {0, 1, 2, 2, 3, 0});
}

// The pass is read in End, not per vertex, so the last one set before End applies to the whole
// batch. Null falls back to the default material in Prepare.
void Draw::SetPass(Material* m) { RenderWorld::Get().pass = Ref<Material>(m); }

void Draw::Begin(Primitive p) {
    auto& w = RenderWorld::Get();
    w.inBegin = true;
    w.primitive = static_cast<int>(p);
    // Vertices left from a Begin without End are dropped here.
    w.immediate.clear();
}

void Draw::Color(engine::Color c) { RenderWorld::Get().currentColor = Color32(c); }
void Draw::TexCoord(float u, float v) { RenderWorld::Get().currentUV = {u, v}; }

void Draw::Vertex(Vector3 p) {
    auto& w = RenderWorld::Get();
    // A vertex outside Begin and End is ignored.
    if (!w.inBegin) return;
    w.immediate.push_back({p, w.currentUV, w.currentColor});
}

void Draw::End() {
    auto& w = RenderWorld::Get();
    if (!w.inBegin) return;
    w.inBegin = false;
    ActiveTarget at = CurrentTarget();
    const auto& src = w.immediate;
    std::vector<raster::ScreenVertex> v(src.size());
    for (size_t i = 0; i < src.size(); ++i) {
        // Positions are projected here, so the projection in force at End counts, not the one at
        // each Vertex call. The z value is not used.
        Vector2 px = Project(w.projection, at.target, src[i].position.x, src[i].position.y);
        v[i].x = px.x;
        v[i].y = px.y;
        v[i].u = src[i].uv.x;
        v[i].v = src[i].uv.y;
        v[i].c[0] = src[i].color.r;
        v[i].c[1] = src[i].color.g;
        v[i].c[2] = src[i].color.b;
        v[i].c[3] = src[i].color.a;
    }
    std::vector<uint32_t> tris;
    const uint32_t n = static_cast<uint32_t>(v.size());
    switch (static_cast<Primitive>(w.primitive)) {
        case Primitive::Triangles:
            // Leftover vertices are dropped: 7 give two triangles and the last one is ignored.
            for (uint32_t i = 0; i + 3 <= n; i += 3) tris.insert(tris.end(), {i, i + 1, i + 2});
            break;
        case Primitive::TriangleStrip:
            // Each vertex from the third on closes a triangle with the two before it, so 5
            // vertices give 3 triangles.
            for (uint32_t i = 2; i < n; ++i) tris.insert(tris.end(), {i - 2, i - 1, i});
            break;
        case Primitive::Quads:
            // Each quad is split along its first diagonal; the second one gives 4, 5, 6 and 6, 7,
            // 4.
            for (uint32_t i = 0; i + 4 <= n; i += 4) tris.insert(tris.end(), {i, i + 1, i + 2, i + 2, i + 3, i});
            break;
    }
    // `src` refers to this list, so it must not be read past this point.
    w.immediate.clear();
    if (tris.empty()) return;
    Run(at, w.pass.get(), nullptr, v, tris);
}

}  // namespace engine

namespace engine {

void Draw::Geometry(const DrawList& list) {
    if (list.size() == 0) return;
    auto& w = RenderWorld::Get();
    ActiveTarget at = CurrentTarget();
    if (!at.target.pixels) return;
    const raster::IRect whole{0, 0, at.target.width, at.target.height};
    std::vector<uint32_t> copy;
    RenderWorld::ScratchLease lease(w);
    raster::CommandList& cmds = lease.commands();
    const auto& verts = list.vertices();
    const auto& idx = list.indices();
    for (const DrawItem& it : list.items()) {
        if (it.indexCount == 0) continue;
        auto toPixel = [&](Vector3 p) { return Project(w.projection, at.target, p.x, p.y); };
        raster::IRect clip;
        if (!detail::ItemClip(it, whole, toPixel, clip)) continue;
        // Where this item's vertices start in the shared list; its triangles are offset by it, and
        // a dropped item is rolled back to it.
        const uint32_t base = static_cast<uint32_t>(cmds.vertices.size());
        const detail::Reach reach = detail::AppendItemVertices(cmds, verts, it, toPixel, clip);
        ShaderState st;
        // The vertices are appended before the shader is prepared because the reach comes from
        // them, and items off the clip then skip that work.
        if (!reach.reaches || !Prepare(at, it.material, it.texture, it.properties, st, copy) ||
            LeavesPixels(st, reach.clear)) {
            // Takes back the vertices just appended: with base 40 and 4 added, the list returns to
            // 40 and the next item starts there.
            cmds.vertices.resize(base);
            continue;
        }
        cmds.AddDraw(st, clip);
        detail::AppendItemTriangles(cmds, base, idx, it);
    }
    // When all items were dropped, the target is neither rasterised nor marked changed.
    if (cmds.empty()) return;
    raster::Execute(at.target, cmds);
    if (at.texture) at.texture->MarkChanged();
}

}  // namespace engine
