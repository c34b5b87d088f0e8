/*
 * Turns cameras, renderers and registered draw sources into pixels. A pass collects DrawItems in a
 * DrawList, BuildCommands sorts, clips and projects them into a raster command list, and
 * raster::Execute draws that list. DrawFrame builds the commands of its passes, cameras first and
 * the overlay last, before it draws a pixel; so it can compare them with the key of the shown
 * frame and redraw only the rows that differ. The framebuffer, the keys, the sources and the range
 * of changed rows sit in the per-engine RenderWorld, which the RenderSystem and RenderHooks
 * functions share.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/PerEngine.h"
#include "engine/input/Input.h"
#include "engine/io/Project.h"
#include "engine/io/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/DrawItemRaster.h"
#include "engine/render/Material.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Texture.h"
#include "engine/time/Time.h"

namespace engine {

// ---------------------------------------------------------------- RenderWorld

RenderWorld::RenderWorld() {
    // Without a current engine no hook is added, and frames are then drawn only by direct calls.
    if (Engine* e = Engine::Current())
        hookId = e->AddHook(Phase::Render, 0, [this] {
            // A request wins over the everyFrame path and draws the whole frame even if nothing
            // changed. The flag drops before drawing, so a request made during the frame holds for
            // the next run of the hook.
            if (requested) {
                requested = false;
                RenderSystem::RenderFrameNow();
            } else if (everyFrame) {
                RenderSystem::RenderFrameIfChanged();
            }
        });
}

RenderWorld::~RenderWorld() = default;

RenderWorld& RenderWorld::Get() { return PerEngine<RenderWorld>(); }

RenderWorld* RenderWorld::Find() {
    if (!Engine::Current()) return nullptr;
    return static_cast<RenderWorld*>(detail::PerEngineFind(typeid(RenderWorld)));
}

void RenderWorld::EnsureFramebuffer() {
    int w = std::max(1, Screen::width()), h = std::max(1, Screen::height());
    // A change of size discards the picture for opaque black and may move the buffer, so pointers
    // taken earlier must not be kept across it. DrawFrame sees the new size against shownKey and
    // draws all rows.
    if (w != fbWidth || h != fbHeight || framebuffer.size() != size_t(w) * h) {
        fbWidth = w;
        fbHeight = h;
        framebuffer.assign(size_t(w) * h, 0xFF000000u);
    }
}

raster::Target RenderWorld::ScreenTarget() {
    EnsureFramebuffer();
    return {framebuffer.data(), fbWidth, fbHeight};
}

Material* RenderWorld::DefaultMaterial() {
    // Created on first use, then shared by the items that bring no material of their own.
    if (!defaultMaterial) {
        auto* m = new Material(Shader::Find("Sprites/Default"));
        m->name("Sprites-Default");
        m->dontUnload = true;
        defaultMaterial = Ref<Material>(m);
    }
    return defaultMaterial.get();
}

// ---------------------------------------------------------------- DrawList

DrawVertex* DrawList::Add(const DrawItem& item0, int vertexCount, const int* indices, int indexCount) {
    DrawItem item = item0;
    // A negative count is taken as zero, which also makes the index check below drop every
    // triangle.
    vertexCount = std::max(0, vertexCount);
    item.firstVertex = static_cast<uint32_t>(vertices_.size());
    item.vertexCount = static_cast<uint32_t>(vertexCount);
    item.firstIndex = static_cast<uint32_t>(indices_.size());
    item.sequence = static_cast<uint32_t>(items_.size());
    int kept = 0;
    for (int i = 0; i + 3 <= indexCount; i += 3) {
        // One bad index drops its whole triangle, so the stored indices stay inside this item's
        // vertices. With 4 vertices, {0, 1, 4} is left out and {0, 1, 2} is kept.
        if (indices[i] < 0 || indices[i + 1] < 0 || indices[i + 2] < 0 || indices[i] >= vertexCount ||
            indices[i + 1] >= vertexCount || indices[i + 2] >= vertexCount)
            continue;
        // Indices arrive counted from the item's own first vertex and are stored counted from the
        // list's start: with firstVertex 8, {0, 1, 2} becomes {8, 9, 10}.
        for (int k = 0; k < 3; ++k) indices_.push_back(item.firstVertex + static_cast<uint32_t>(indices[i + k]));
        kept += 3;
    }
    item.indexCount = static_cast<uint32_t>(kept);
    items_.push_back(item);
    vertices_.resize(vertices_.size() + size_t(vertexCount));
    // The caller fills the vertices through this pointer, and must do so before the next Add,
    // which may reallocate the vector.
    return vertexCount ? vertices_.data() + item.firstVertex : nullptr;
}

DrawVertex* DrawList::AddQuad(const DrawItem& item) {
    // The four corners must come in order around the outline: the two triangles share the diagonal
    // from corner 0 to corner 2.
    static const int quad[6] = {0, 1, 2, 2, 3, 0};
    return Add(item, 4, quad, 6);
}

void DrawList::Clear() {
    items_.clear();
    vertices_.clear();
    indices_.clear();
}

bool CameraView::Sees(const GameObject* go) const { return go && Sees(go->layer()); }

// ---------------------------------------------------------------- hooks

int RenderHooks::AddWorldSource(WorldSource fn) {
    auto& w = RenderWorld::Get();
    // Both kinds of source draw their ids from one counter, so an id is unique across the two
    // lists and RemoveSource needs no hint which one to search.
    int id = w.nextSourceId++;
    w.worldSources.push_back({id, 0, std::move(fn), nullptr});
    return id;
}

int RenderHooks::AddOverlaySource(int order, OverlaySource fn) {
    auto& w = RenderWorld::Get();
    int id = w.nextSourceId++;
    RenderWorld::Source s{id, order, nullptr, std::move(fn)};
    // upper_bound places a new source after those of equal order, so ties run as registered:
    // adding order 5 to {0, 5, 5, 9} inserts it just before the 9.
    auto it = std::upper_bound(w.overlaySources.begin(), w.overlaySources.end(), order,
                               [](int o, const RenderWorld::Source& x) { return o < x.order; });
    w.overlaySources.insert(it, std::move(s));
    return id;
}

void RenderHooks::RemoveSource(int id) {
    auto& w = RenderWorld::Get();
    auto drop = [id](std::vector<RenderWorld::Source>& v) {
        v.erase(std::remove_if(v.begin(), v.end(), [id](const RenderWorld::Source& s) { return s.id == id; }), v.end());
    };
    // An id found in neither list removes nothing.
    drop(w.worldSources);
    drop(w.overlaySources);
}

// ---------------------------------------------------------------- building commands

namespace {

inline float Dot3(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// A picture drawn at under half its size is sampled from the level of its
// mipmap chain whose texels come nearest to one a pixel without going under:
// fewer texels read, and none skipped between pixels. The level follows the
// least shrunk of the draw's triangles, along the axis shrunk the least. Only
// draws of the whole picture take it: a sprite cut from a sheet would take in
// its neighbours' texels at its edges.
void PickMipLevel(raster::Command& cmd, const raster::CommandList& list, const Texture& tex) {
    ShaderState& st = cmd.state;
    TextureView& tv = st.tex[0];
    // Only a bilinear view still on the texture's own pixels, drawn by the span StandardSpan gives
    // for this state, is switched; a view that points elsewhere keeps what it has.
    if (!tv.valid() || !tv.bilinear || tv.pixels != tex.data() || st.span != StandardSpan(st)) return;
    // The huge start value means "no triangle measured"; the test after the loop turns it away.
    float texelsPerPixel = 1e30f;
    float u0 = 1e30f, u1 = -1e30f, v0 = 1e30f, v1 = -1e30f;
    const size_t n = list.vertices.size();
    for (uint32_t i = 0; i + 3 <= cmd.indexCount; i += 3) {
        const uint32_t* at = list.indices.data() + cmd.firstIndex + i;
        if (at[0] >= n || at[1] >= n || at[2] >= n) continue;
        const raster::ScreenVertex &a = list.vertices[at[0]], &b = list.vertices[at[1]], &c = list.vertices[at[2]];
        for (const raster::ScreenVertex* p : {&a, &b, &c}) {
            u0 = std::min(u0, p->u);
            u1 = std::max(u1, p->u);
            v0 = std::min(v0, p->v);
            v1 = std::max(v1, p->v);
        }
        const float area = raster::SignedArea(a, b, c);
        // Written as a negation so that a NaN area is skipped too, along with slivers whose 1 /
        // area would blow up. Their corners have already counted towards the u and v extent.
        if (!(std::fabs(area) > 1e-6f)) continue;
        // Texel steps for a pixel to the right and a pixel up.
        float dudx, dudy, dvdx, dvdy;
        raster::PlaneGradient(a, b, c, 1.0f / area, a.u, b.u, c.u, dudx, dudy);
        raster::PlaneGradient(a, b, c, 1.0f / area, a.v, b.v, c.v, dvdx, dvdy);
        dudx *= tv.width;
        dudy *= tv.width;
        dvdx *= tv.height;
        dvdy *= tv.height;
        // The shorter of the two texel steps, one pixel right and one pixel up. A picture 1024
        // texels wide and high on 256 x 256 pixels steps 1/256 * 1024 = 4 texels either way.
        const float along = std::sqrt(std::min(dudx * dudx + dvdx * dvdx, dudy * dudy + dvdy * dvdy));
        if (std::isfinite(along)) texelsPerPixel = std::min(texelsPerPixel, along);
    }
    if (!(texelsPerPixel >= 2.0f) || texelsPerPixel > 1e29f) return;
    const float halfU = 0.5f / tv.width, halfV = 0.5f / tv.height;
    // The corners must reach within half a texel of each edge to count as the whole picture: for
    // 256 texels, u0 at most 0.00195 and u1 at least 0.99805.
    if (u0 > halfU || u1 < 1 - halfU || v0 > halfV || v1 < 1 - halfV) return;
    // Rounding down keeps at least one texel a pixel: 5.6 texels a pixel has log2 2.49, so level 2
    // is asked for, which leaves 5.6 / 4 = 1.4.
    const int want = std::min(14, static_cast<int>(std::floor(std::log2(texelsPerPixel))));
    const uint32_t* pixels;
    int w, h;
    if (tex.MipLevel(want, pixels, w, h) == 0) return;
    tv.pixels = pixels;
    tv.width = w;
    tv.height = h;
    tv.spareRow = true;
}

}  // namespace

// Appends to `out` without clearing it, so a clear the caller added beforehand still runs before
// the draws. Draw order is sorting layer, then sorting order, then depth where asked for, then
// submission.
void BuildCommands(DrawList& list, const PixelMapping& map, const raster::IRect& viewport, raster::CommandList& out,
                   const float pixelToWorld[6], bool sortByDepth, const CameraView* view) {
    auto& items = list.items();
    std::vector<float> depth(items.size(), 0.0f);
    // Distance along the view direction, not straight-line distance; without a view the depths
    // stay 0 and decide nothing.
    if (sortByDepth && view)
        for (size_t i = 0; i < items.size(); ++i) depth[i] = Dot3(items[i].sortPoint - view->position, view->forward);
    std::vector<uint32_t> order(items.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts indices and leaves the items in place. The sort must be stable, since items that tie
    // on every key are drawn in the order they were submitted.
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const DrawItem& x = items[a];
        const DrawItem& y = items[b];
        if (x.sortingLayer != y.sortingLayer) return x.sortingLayer < y.sortingLayer;
        if (x.sortingOrder != y.sortingOrder) return x.sortingOrder < y.sortingOrder;
        if (sortByDepth && depth[a] != depth[b]) return depth[a] > depth[b];  // farther first
        return false;
    });

    auto& world = RenderWorld::Get();
    // Read once, so the draws of one pass share the same time.
    const float now = Time::time();
    const auto& verts = list.vertices();
    const auto& idx = list.indices();
    auto toPixel = [&](const Vector3& p) -> Vector2 {
        if (map.identity) return {p.x, p.y};
        const Matrix4x4& m = map.worldToClip;
        float cx = m.at(0, 0) * p.x + m.at(0, 1) * p.y + m.at(0, 2) * p.z + m.at(0, 3);
        float cy = m.at(1, 0) * p.x + m.at(1, 1) * p.y + m.at(1, 2) * p.z + m.at(1, 3);
        float cw = m.at(3, 0) * p.x + m.at(3, 1) * p.y + m.at(3, 2) * p.z + m.at(3, 3);
        // Divides by w only where it changes something and is clearly positive; a point level with
        // or behind the eye is not divided.
        if (cw != 1.0f && cw > 1e-6f) {
            cx /= cw;
            cy /= cw;
        }
        // Maps clip -1..1 onto the camera's pixel rect: with vx 0 and vw 800, cx of -1, 0 and 1
        // gives 0, 400 and 800.
        return {map.vx + (cx + 1.0f) * 0.5f * map.vw, map.vy + (cy + 1.0f) * 0.5f * map.vh};
    };

    for (uint32_t oi : order) {
        const DrawItem& it = items[oi];
        if (it.indexCount == 0) continue;
        Material* mat = it.material ? it.material : world.DefaultMaterial();
        const ShaderProgram* prog = mat->program();
        if (!prog) continue;
        raster::IRect clip;
        if (!detail::ItemClip(it, viewport, toPixel, clip)) continue;
        // A draw that cannot change a pixel goes no further: one off the view
        // before its program is asked, one that would blend clear pixels after.
        const uint32_t base = static_cast<uint32_t>(out.vertices.size());
        const detail::Reach reach = detail::AppendItemVertices(out, verts, it, toPixel, clip);
        if (!reach.reaches) {
            out.vertices.resize(base);
            continue;
        }
        ShaderInput in;
        in.material = mat;
        in.block = it.properties;
        in.mainTexture = it.texture;
        in.time = now;
        ShaderState st;
        prog->prepare(in, st);
        // A program that sets no span draws nothing, so its item is undone as well.
        if (!st.span || LeavesPixels(st, reach.clear)) {
            out.vertices.resize(base);
            continue;
        }
        std::copy(pixelToWorld, pixelToWorld + 6, st.pixelToWorld);
        out.AddDraw(st, clip);
        // AddDraw has to come first, since AddTriangle counts indices on the newest command. The
        // mip choice comes last because it reads this command's finished triangles.
        detail::AppendItemTriangles(out, base, idx, it);
        if (const Texture* tex = in.TextureOf(ShaderIDs::MainTex)) PickMipLevel(out.commands.back(), out, *tex);
    }
}

// ---------------------------------------------------------------- cameras

bool BuildCameraCommands(Camera* cam, const raster::Target& target, DrawList& list, raster::CommandList& cmds) {
    // On false nothing has been added to either list, and the caller skips the pass.
    if (!cam || !target.pixels) return false;
    auto& w = RenderWorld::Get();
    CameraView view = cam->View();
    view.pixelWidth = static_cast<int>(std::lround(cam->rect.width * target.width));
    view.pixelHeight = static_cast<int>(std::lround(cam->rect.height * target.height));
    Rect pr = cam->pixelRect();
    // Rounds the edges and not the sizes, so neighbouring cameras meet without a gap or overlap: a
    // shared edge at 400.5 becomes 401 for both.
    raster::IRect viewport{static_cast<int>(std::lround(pr.x)), static_cast<int>(std::lround(pr.y)),
                           static_cast<int>(std::lround(pr.xMax())), static_cast<int>(std::lround(pr.yMax()))};
    viewport = viewport.Intersect({0, 0, target.width, target.height});
    if (viewport.empty()) return false;

    // Renderers may be created or destroyed by nothing here, but copy the list so
    // that a source adding a renderer cannot invalidate the loop.
    std::vector<Renderer*> renderers = w.renderers;
    // worldRect is an upright box, so it can be compared with bounds only for an unrotated
    // orthographic camera; for other cameras each enabled, active renderer on a seen layer
    // submits.
    const bool cull = cam->orthographic && cam->transform()->rotation() == Quaternion::identity();
    for (Renderer* r : renderers) {
        if (!r || !r->enabled()) continue;
        GameObject* go = r->gameObject();
        if (!go || !go->activeInHierarchy() || !view.Sees(go->layer())) continue;
        if (cull) {
            Bounds b = r->bounds();
            Vector3 mn = b.min(), mx = b.max();
            // Bounds with zero extents are not culled. Bounds that just touch the view's edge
            // still count as inside.
            if (b.extents != Vector3::zero() &&
                (mx.x < view.worldRect.x || mn.x > view.worldRect.xMax() || mx.y < view.worldRect.y ||
                 mn.y > view.worldRect.yMax()))
                continue;
        }
        size_t before = list.size();
        r->Submit(view, list);
        // Visible means that some camera got items from it this frame; DrawFrame resets the flag
        // before the first camera.
        if (list.size() > before) r->SetVisible(true);
    }
    // Iterates over a copy, so a source may add or remove sources while it runs.
    auto sources = w.worldSources;
    for (auto& s : sources)
        if (s.world) s.world(view, list);

    // The clear goes ahead of the draws and covers just this camera's viewport. Skybox is filled
    // with the background colour too, and the other clear modes keep what earlier passes drew.
    if (cam->clearFlags == CameraClearFlags::SolidColor || cam->clearFlags == CameraClearFlags::Skybox)
        cmds.AddClear(viewport, PackRGBA(Color32(cam->backgroundColor)));
    PixelMapping map;
    map.worldToClip = cam->projectionMatrix() * cam->worldToCameraMatrix();
    map.vx = pr.x;
    map.vy = pr.y;
    map.vw = pr.width;
    map.vh = pr.height;
    float p2w[6];
    {
        // Three points, the origin and one pixel right and up from it, fix the linear map from
        // pixel to world x and y.
        Vector3 o = cam->ScreenToWorldPoint(Vector3(0, 0, cam->nearClipPlane));
        Vector3 ax = cam->ScreenToWorldPoint(Vector3(1, 0, cam->nearClipPlane));
        Vector3 ay = cam->ScreenToWorldPoint(Vector3(0, 1, cam->nearClipPlane));
        // Screen points count from the camera's own pixel rect on its target.
        p2w[1] = ax.x - o.x;
        p2w[2] = ay.x - o.x;
        p2w[4] = ax.y - o.y;
        p2w[5] = ay.y - o.y;
        // Moves the origin from the camera's rect to the target's corner. With pr.x 100, a step of
        // 0.01 and o.x -4, p2w[0] is -5, and target pixel 100 gives -5 + 1 = -4 again.
        p2w[0] = o.x - p2w[1] * pr.x - p2w[2] * pr.y;
        p2w[3] = o.y - p2w[4] * pr.x - p2w[5] * pr.y;
    }
    BuildCommands(list, map, viewport, cmds, p2w, true, &view);
    return true;
}

void RenderCamera(Camera* cam, const raster::Target& target, bool screen) {
    auto& w = RenderWorld::Get();
    // Leased lists leave framePasses alone, and the lease has to last until Execute has read the
    // commands.
    RenderWorld::ScratchLease lease(w);
    if (!BuildCameraCommands(cam, target, lease.list(), lease.commands())) return;
    raster::Execute(target, lease.commands());
    if (screen) w.screenTouched = true;  // drawn outside the frame: the next frame draws afresh
}

void BuildOverlayCommands(const raster::Target& target, DrawList& list, raster::CommandList& cmds) {
    auto& w = RenderWorld::Get();
    if (w.overlaySources.empty()) return;
    CameraView view;
    view.pixelWidth = target.width;
    view.pixelHeight = target.height;
    view.worldRect = Rect(0, 0, float(target.width), float(target.height));
    auto sources = w.overlaySources;
    for (auto& s : sources)
        if (s.overlay) s.overlay(view, list);
    PixelMapping map;
    map.identity = true;
    // Overlay vertices are already target pixels, so world x and y equal the pixel's own. Depth
    // plays no part here: sorting layer, sorting order and then source order decide.
    const float p2w[6] = {0, 1, 0, 0, 0, 1};
    BuildCommands(list, map, {0, 0, target.width, target.height}, cmds, p2w, false, nullptr);
}

namespace {

// Appends the values one command's pixels depend on to a frame key, with the rows it can touch.
struct KeyWriter {
    RenderWorld::FrameKey& key;
    template <class T>
    void Put(const T& v) {
        // Values are compared as raw bytes. Equal values with different bytes, such as 0 and -0,
        // cost a needless redraw but cannot hide a change.
        const auto* b = reinterpret_cast<const unsigned char*>(&v);
        key.bytes.insert(key.bytes.end(), b, b + sizeof(T));
    }
    template <class T>
    void PutArray(const T* v, size_t n) {
        const auto* b = reinterpret_cast<const unsigned char*>(v);
        key.bytes.insert(key.bytes.end(), b, b + n * sizeof(T));
    }
    // Adds exactly one entry to `ends` and one to `rows`, so index i means the same command in
    // both. Fields go in one by one, which keeps struct padding out of the key.
    void PutCommand(size_t pass, const raster::CommandList& list, const raster::Command& c) {
        Put(pass);
        Put(c.isClear);
        Put(c.clip);
        Put(c.clearColor);
        int y0 = c.clip.y0, y1 = c.clip.y1;
        if (!c.isClear) {
            const ShaderState& st = c.state;
            Put(st.span);
            for (const TextureView& t : st.tex) {
                Put(t.pixels);
                Put(t.width);
                Put(t.height);
                Put(t.repeat);
                Put(t.bilinear);
                Put(t.version);
            }
            Put(st.src);
            Put(st.dst);
            PutArray(st.tint, 4);
            Put(st.cutoff);
            Put(st.alpha);
            PutArray(st.p, 16);
            PutArray(st.pixelToWorld, 6);
            // Time enters the key only for shaders that read it; otherwise each frame would differ
            // and nothing could be skipped.
            Put(st.readsTime ? st.time : 0.0f);
            // The triangles themselves, whatever their vertices' numbers in the list.
            static_assert(sizeof(raster::ScreenVertex) == 8 * sizeof(float), "vertices are compared as bytes");
            Put(c.indexCount);
            float lo = 1e30f, hi = -1e30f;
            const raster::ScreenVertex none{};
            for (uint32_t i = 0; i < c.indexCount; ++i) {
                const uint32_t at = list.indices[c.firstIndex + i];
                // An index past the vertices is written as a default vertex, so no memory outside
                // the list is read.
                const raster::ScreenVertex& v = at < list.vertices.size() ? list.vertices[at] : none;
                Put(v);
                lo = std::min(lo, v.y);
                hi = std::max(hi, v.y);
            }
            // A row is drawn when its centre lies inside; a row either side spares rounding.
            if (c.indexCount == 0 || !(lo <= hi)) {
                y0 = y1 = 0;
            } else {
                // Clamped before the cast, as converting a float beyond int's range is undefined.
                // For lo 10.3 and hi 20.6 the rows are [9, 22), cut to the clip.
                y0 = std::max(y0, static_cast<int>(std::clamp(std::floor(lo), -1e9f, 1e9f)) - 1);
                y1 = std::min(y1, static_cast<int>(std::clamp(std::ceil(hi), -1e9f, 1e9f)) + 1);
            }
        }
        key.ends.push_back(key.bytes.size());
        // The range may come out empty or reversed for a command off the screen; DrawFrame ignores
        // such ranges.
        key.rows.emplace_back(std::max(0, y0), std::min(key.height, y1));
    }
};

// Whether command i of two keys is the same.
bool SameCommand(const RenderWorld::FrameKey& a, const RenderWorld::FrameKey& b, size_t i) {
    // A command's bytes start where the previous one ended: with ends {120, 300}, command 1 is
    // bytes 120 to 299. Lengths are compared first, so std::equal stays within both.
    const size_t a0 = i ? a.ends[i - 1] : 0, b0 = i ? b.ends[i - 1] : 0;
    return a.ends[i] - a0 == b.ends[i] - b0 &&
           std::equal(a.bytes.begin() + a0, a.bytes.begin() + a.ends[i], b.bytes.begin() + b0);
}

// Draws the frame; when `unlessSame`, only the rows whose picture would differ
// from the framebuffer's are drawn again, and a frame that would look the same
// is not drawn at all. False when nothing was drawn.
bool DrawFrame(bool unlessSame) {
    auto& w = RenderWorld::Get();
    raster::Target screen = w.ScreenTarget();
    for (Renderer* r : w.renderers)
        if (r) r->SetVisible(false);
    std::vector<Camera*> cams = Camera::allCameras();
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) {
        bool ta = a->targetTexture() != nullptr, tb = b->targetTexture() != nullptr;
        // Textures are drawn before the cameras that may sample them, and within each group the
        // lower depth goes first.
        if (ta != tb) return ta;  // cameras drawing into textures first
        return a->depth < b->depth;
    });
    // A camera drawing into a texture changes what the others sample each frame: such frames are drawn whole.
    bool textureTargets = false;
    for (Camera* c : cams)
        if (RenderTexture* rt = c->targetTexture()) {
            rt->EnsureCreated();
            textureTargets = true;
        }

    // Every pass's commands first, then the pixels.
    while (w.framePasses.size() < cams.size() + 1) w.framePasses.push_back(std::make_unique<RenderWorld::Scratch>());
    std::vector<raster::Target> targets(cams.size() + 1, screen);
    std::vector<bool> drawn(cams.size() + 1, false);
    for (size_t i = 0; i <= cams.size(); ++i) {
        RenderWorld::Scratch& pass = *w.framePasses[i];
        pass.list.Clear();
        pass.commands.Clear();
        if (i == cams.size()) {
            BuildOverlayCommands(screen, pass.list, pass.commands);
            drawn[i] = true;
            continue;
        }
        if (RenderTexture* rt = cams[i]->targetTexture()) targets[i] = {rt->data(), rt->width(), rt->height()};
        drawn[i] = BuildCameraCommands(cams[i], targets[i], pass.list, pass.commands);
    }

    // The rows to draw: all of them, unless this frame can be told from the shown one.
    int y0 = 0, y1 = screen.height;
    RenderWorld::FrameKey& key = w.frameKey;
    key.Clear();
    if (unlessSame && !textureTargets) {
        key.width = screen.width;
        key.height = screen.height;
        KeyWriter writer{key};
        for (size_t i = 0; i <= cams.size(); ++i)
            if (drawn[i])
                for (const raster::Command& c : w.framePasses[i]->commands.commands)
                    writer.PutCommand(i, w.framePasses[i]->commands, c);
        key.valid = true;
        const RenderWorld::FrameKey& shown = w.shownKey;
        // Commands are paired by index, so the counts must match. When any of these tests fails,
        // y0 and y1 keep the full height.
        if (!w.screenTouched && shown.valid && shown.width == key.width && shown.height == key.height &&
            shown.ends.size() == key.ends.size()) {
            // Starts as a reversed, empty range that the differing commands widen.
            y0 = screen.height;
            y1 = 0;
            for (size_t i = 0; i < key.ends.size(); ++i) {
                if (SameCommand(shown, key, i)) continue;
                // Both the old and the new rows are needed: the old ones to uncover what was
                // there, the new ones to draw it. A move from rows [10, 20) to [40, 50) redraws
                // [10, 50).
                for (const auto& r : {shown.rows[i], key.rows[i]})
                    if (r.first < r.second) {
                        y0 = std::min(y0, r.first);
                        y1 = std::max(y1, r.second);
                    }
            }
            // Nothing differs, so shownKey stays as it is. The frame still counts as rendered,
            // which keeps EnsureFrameRendered from drawing it again.
            if (y0 >= y1) {
                w.renderedFrame = Time::frameCount();
                return false;
            }
        }
    }

    // The screen starts black, unless its first pass begins by clearing all of it.
    bool cleared = false;
    // Only the first screen pass that has commands matters; if its first command clears the whole
    // screen, the black fill would be wasted work.
    for (size_t i = 0; i <= cams.size() && !cleared; ++i) {
        if (!drawn[i] || targets[i].pixels != screen.pixels) continue;
        const auto& first = w.framePasses[i]->commands.commands;
        if (first.empty()) continue;
        const raster::IRect& r = first.front().clip;
        cleared = first.front().isClear && r.x0 <= 0 && r.y0 <= 0 && r.x1 >= screen.width && r.y1 >= screen.height;
        break;
    }
    if (!cleared)
        std::fill(w.framebuffer.begin() + ptrdiff_t(y0) * screen.width,
                  w.framebuffer.begin() + ptrdiff_t(y1) * screen.width, 0xFF000000u);
    for (size_t i = 0; i <= cams.size(); ++i) {
        if (!drawn[i]) continue;
        // y0 and y1 are screen rows and mean nothing in a texture, so texture targets are drawn in
        // full.
        if (targets[i].pixels == screen.pixels) {
            raster::Execute(screen, w.framePasses[i]->commands, y0, y1);
        } else {
            raster::Execute(targets[i], w.framePasses[i]->commands);
            cams[i]->targetTexture()->MarkChanged();
        }
    }
    std::swap(w.shownKey, key);  // not valid when this frame was drawn without a key: the next one is drawn whole
    w.screenTouched = false;
    // Rows gather over several frames until TakeChangedRows collects them. An empty range is
    // replaced and not merged, since merging {0, 0} with [40, 50) would give [0, 50).
    if (w.changedY0 >= w.changedY1) {
        w.changedY0 = y0;
        w.changedY1 = y1;
    } else {
        w.changedY0 = std::min(w.changedY0, y0);
        w.changedY1 = std::max(w.changedY1, y1);
    }
    w.renderedFrame = Time::frameCount();
    ++w.framesRendered;
    return true;
}

}  // namespace

// ---------------------------------------------------------------- RenderSystem

void RenderSystem::RequestFrame() { RenderWorld::Get().requested = true; }

// Draws without writing a key, so the next RenderFrameIfChanged has nothing to compare with and
// draws the whole frame as well.
void RenderSystem::RenderFrameNow() { DrawFrame(false); }

bool RenderSystem::RenderFrameIfChanged() { return DrawFrame(true); }

// Hands over the rows changed since the last call and resets them, so two readers would each miss
// rows the other took. False means no rows are waiting.
bool RenderSystem::TakeChangedRows(int& y0, int& y1) {
    auto& w = RenderWorld::Get();
    w.EnsureFramebuffer();
    y0 = std::max(0, w.changedY0);
    // The framebuffer may have shrunk since the rows were noted, so the range is cut to its
    // present height.
    y1 = std::min(w.fbHeight, w.changedY1);
    w.changedY0 = w.changedY1 = 0;
    return y0 < y1;
}

void RenderSystem::EnsureFrameRendered() {
    auto& w = RenderWorld::Get();
    // Draws at most once for a given frame count, so several captures in one frame share the same
    // picture.
    if (w.renderedFrame != Time::frameCount() || w.framebuffer.empty()) RenderFrameNow();
}

int RenderSystem::framesRendered() { return RenderWorld::Get().framesRendered; }

// The pointer holds only until a change of screen size makes EnsureFramebuffer reassign the
// buffer.
const uint32_t* RenderSystem::framebuffer() {
    auto& w = RenderWorld::Get();
    w.EnsureFramebuffer();
    return w.framebuffer.data();
}
int RenderSystem::framebufferWidth() {
    auto& w = RenderWorld::Get();
    w.EnsureFramebuffer();
    return w.fbWidth;
}
int RenderSystem::framebufferHeight() {
    auto& w = RenderWorld::Get();
    w.EnsureFramebuffer();
    return w.fbHeight;
}

// Read by the render hook, so it takes effect the next time that phase runs.
void RenderSystem::presentEveryFrame(bool on) { RenderWorld::Get().everyFrame = on; }
bool RenderSystem::presentEveryFrame() { return RenderWorld::Get().everyFrame; }

void RenderSystem::threadCount(int n) { raster::SetThreadCount(n); }
int RenderSystem::threadCount() { return raster::ThreadCount(); }

bool RenderSystem::SaveScreenshot(const std::string& path) {
    EnsureFrameRendered();
    auto& w = RenderWorld::Get();
    std::string png = EncodePNG(w.framebuffer.data(), w.fbWidth, w.fbHeight, false);
    // An empty encoding counts as failure, so no file is written for it.
    if (png.empty() || !WriteFileAtomic(path, png)) {
        Debug::LogError("Screenshot: could not write " + path);
        return false;
    }
    return true;
}

Texture2D* ScreenCapture::CaptureScreenshotAsTexture() {
    RenderSystem::EnsureFrameRendered();
    auto& w = RenderWorld::Get();
    auto* t = new Texture2D(w.fbWidth, w.fbHeight, TextureFormat::RGBA32, false);
    // Relies on the framebuffer holding exactly fbWidth x fbHeight pixels, which EnsureFramebuffer
    // keeps true.
    std::copy(w.framebuffer.begin(), w.framebuffer.end(), t->data());
    t->Apply();
    return t;
}

}  // namespace engine
