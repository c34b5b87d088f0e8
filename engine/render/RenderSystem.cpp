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
    if (Engine* e = Engine::Current())
        hookId = e->AddHook(Phase::Render, 0, [this] {
            if (everyFrame || requested) {
                requested = false;
                RenderSystem::RenderFrameNow();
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
    vertexCount = std::max(0, vertexCount);
    item.firstVertex = static_cast<uint32_t>(vertices_.size());
    item.vertexCount = static_cast<uint32_t>(vertexCount);
    item.firstIndex = static_cast<uint32_t>(indices_.size());
    item.sequence = static_cast<uint32_t>(items_.size());
    int kept = 0;
    for (int i = 0; i + 3 <= indexCount; i += 3) {
        if (indices[i] < 0 || indices[i + 1] < 0 || indices[i + 2] < 0 || indices[i] >= vertexCount ||
            indices[i + 1] >= vertexCount || indices[i + 2] >= vertexCount)
            continue;
        for (int k = 0; k < 3; ++k) indices_.push_back(item.firstVertex + static_cast<uint32_t>(indices[i + k]));
        kept += 3;
    }
    item.indexCount = static_cast<uint32_t>(kept);
    items_.push_back(item);
    vertices_.resize(vertices_.size() + size_t(vertexCount));
    return vertexCount ? vertices_.data() + item.firstVertex : nullptr;
}

DrawVertex* DrawList::AddQuad(const DrawItem& item) {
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
    int id = w.nextSourceId++;
    w.worldSources.push_back({id, 0, std::move(fn), nullptr});
    return id;
}

int RenderHooks::AddOverlaySource(int order, OverlaySource fn) {
    auto& w = RenderWorld::Get();
    int id = w.nextSourceId++;
    RenderWorld::Source s{id, order, nullptr, std::move(fn)};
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
    drop(w.worldSources);
    drop(w.overlaySources);
}

// ---------------------------------------------------------------- building commands

namespace {

inline float Dot3(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

void BuildCommands(DrawList& list, const PixelMapping& map, const raster::IRect& viewport, raster::CommandList& out,
                   const float pixelToWorld[6], bool sortByDepth, const CameraView* view) {
    auto& items = list.items();
    std::vector<float> depth(items.size(), 0.0f);
    if (sortByDepth && view)
        for (size_t i = 0; i < items.size(); ++i) depth[i] = Dot3(items[i].sortPoint - view->position, view->forward);
    std::vector<uint32_t> order(items.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const DrawItem& x = items[a];
        const DrawItem& y = items[b];
        if (x.sortingLayer != y.sortingLayer) return x.sortingLayer < y.sortingLayer;
        if (x.sortingOrder != y.sortingOrder) return x.sortingOrder < y.sortingOrder;
        if (sortByDepth && depth[a] != depth[b]) return depth[a] > depth[b];  // farther first
        return false;
    });

    auto& world = RenderWorld::Get();
    const float now = Time::time();
    const auto& verts = list.vertices();
    const auto& idx = list.indices();
    auto toPixel = [&](const Vector3& p) -> Vector2 {
        if (map.identity) return {p.x, p.y};
        const Matrix4x4& m = map.worldToClip;
        float cx = m.at(0, 0) * p.x + m.at(0, 1) * p.y + m.at(0, 2) * p.z + m.at(0, 3);
        float cy = m.at(1, 0) * p.x + m.at(1, 1) * p.y + m.at(1, 2) * p.z + m.at(1, 3);
        float cw = m.at(3, 0) * p.x + m.at(3, 1) * p.y + m.at(3, 2) * p.z + m.at(3, 3);
        if (cw != 1.0f && cw > 1e-6f) {
            cx /= cw;
            cy /= cw;
        }
        return {map.vx + (cx + 1.0f) * 0.5f * map.vw, map.vy + (cy + 1.0f) * 0.5f * map.vh};
    };

    for (uint32_t oi : order) {
        const DrawItem& it = items[oi];
        if (it.indexCount == 0) continue;
        Material* mat = it.material ? it.material : world.DefaultMaterial();
        const ShaderProgram* prog = mat->program();
        if (!prog) continue;
        ShaderInput in;
        in.material = mat;
        in.block = it.properties;
        in.mainTexture = it.texture;
        in.time = now;
        ShaderState st;
        prog->prepare(in, st);
        if (!st.span) continue;
        std::copy(pixelToWorld, pixelToWorld + 6, st.pixelToWorld);
        raster::IRect clip;
        if (!detail::ItemClip(it, viewport, toPixel, clip)) continue;
        out.AddDraw(st, clip);
        detail::AppendItemGeometry(out, verts, idx, it, toPixel);
    }
}

// ---------------------------------------------------------------- cameras

void RenderCamera(Camera* cam, const raster::Target& target, bool screen) {
    (void)screen;
    if (!cam || !target.pixels) return;
    auto& w = RenderWorld::Get();
    CameraView view = cam->View();
    view.pixelWidth = static_cast<int>(std::lround(cam->rect.width * target.width));
    view.pixelHeight = static_cast<int>(std::lround(cam->rect.height * target.height));
    Rect pr = cam->pixelRect();
    raster::IRect viewport{static_cast<int>(std::lround(pr.x)), static_cast<int>(std::lround(pr.y)),
                           static_cast<int>(std::lround(pr.xMax())), static_cast<int>(std::lround(pr.yMax()))};
    viewport = viewport.Intersect({0, 0, target.width, target.height});
    if (viewport.empty()) return;

    RenderWorld::ScratchLease lease(w);
    raster::CommandList& cmds = lease.commands();
    DrawList& list = lease.list();
    // Renderers may be created or destroyed by nothing here, but copy the list so
    // that a source adding a renderer cannot invalidate the loop.
    std::vector<Renderer*> renderers = w.renderers;
    const bool cull = cam->orthographic && cam->transform()->rotation() == Quaternion::identity();
    for (Renderer* r : renderers) {
        if (!r || !r->enabled()) continue;
        GameObject* go = r->gameObject();
        if (!go || !go->activeInHierarchy() || !view.Sees(go->layer())) continue;
        if (cull) {
            Bounds b = r->bounds();
            Vector3 mn = b.min(), mx = b.max();
            if (b.extents != Vector3::zero() &&
                (mx.x < view.worldRect.x || mn.x > view.worldRect.xMax() || mx.y < view.worldRect.y ||
                 mn.y > view.worldRect.yMax()))
                continue;
        }
        size_t before = list.size();
        r->Submit(view, list);
        if (list.size() > before) r->SetVisible(true);
    }
    auto sources = w.worldSources;
    for (auto& s : sources)
        if (s.world) s.world(view, list);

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
        Vector3 o = cam->ScreenToWorldPoint(Vector3(0, 0, cam->nearClipPlane));
        Vector3 ax = cam->ScreenToWorldPoint(Vector3(1, 0, cam->nearClipPlane));
        Vector3 ay = cam->ScreenToWorldPoint(Vector3(0, 1, cam->nearClipPlane));
        // Screen points count from the camera's own pixel rect on its target.
        p2w[1] = ax.x - o.x;
        p2w[2] = ay.x - o.x;
        p2w[4] = ax.y - o.y;
        p2w[5] = ay.y - o.y;
        p2w[0] = o.x - p2w[1] * pr.x - p2w[2] * pr.y;
        p2w[3] = o.y - p2w[4] * pr.x - p2w[5] * pr.y;
    }
    BuildCommands(list, map, viewport, cmds, p2w, true, &view);
    raster::Execute(target, cmds);
}

void RenderOverlay(const raster::Target& target) {
    auto& w = RenderWorld::Get();
    if (w.overlaySources.empty()) return;
    RenderWorld::ScratchLease lease(w);
    DrawList& list = lease.list();
    CameraView view;
    view.pixelWidth = target.width;
    view.pixelHeight = target.height;
    view.worldRect = Rect(0, 0, float(target.width), float(target.height));
    auto sources = w.overlaySources;
    for (auto& s : sources)
        if (s.overlay) s.overlay(view, list);
    raster::CommandList& cmds = lease.commands();
    PixelMapping map;
    map.identity = true;
    const float p2w[6] = {0, 1, 0, 0, 0, 1};
    BuildCommands(list, map, {0, 0, target.width, target.height}, cmds, p2w, false, nullptr);
    raster::Execute(target, cmds);
}

// ---------------------------------------------------------------- RenderSystem

void RenderSystem::RequestFrame() { RenderWorld::Get().requested = true; }

void RenderSystem::RenderFrameNow() {
    auto& w = RenderWorld::Get();
    raster::Target screen = w.ScreenTarget();
    std::fill(w.framebuffer.begin(), w.framebuffer.end(), 0xFF000000u);
    for (Renderer* r : w.renderers)
        if (r) r->SetVisible(false);
    std::vector<Camera*> cams = Camera::allCameras();
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) {
        bool ta = a->targetTexture() != nullptr, tb = b->targetTexture() != nullptr;
        if (ta != tb) return ta;  // cameras drawing into textures first
        return a->depth < b->depth;
    });
    for (Camera* c : cams) {
        if (RenderTexture* rt = c->targetTexture()) {
            rt->EnsureCreated();
            RenderCamera(c, {rt->data(), rt->width(), rt->height()}, false);
            rt->MarkChanged();
        } else {
            RenderCamera(c, screen, true);
        }
    }
    RenderOverlay(screen);
    w.renderedFrame = Time::frameCount();
    ++w.framesRendered;
}

void RenderSystem::EnsureFrameRendered() {
    auto& w = RenderWorld::Get();
    if (w.renderedFrame != Time::frameCount() || w.framebuffer.empty()) RenderFrameNow();
}

int RenderSystem::framesRendered() { return RenderWorld::Get().framesRendered; }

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

void RenderSystem::presentEveryFrame(bool on) { RenderWorld::Get().everyFrame = on; }
bool RenderSystem::presentEveryFrame() { return RenderWorld::Get().everyFrame; }

void RenderSystem::threadCount(int n) { raster::SetThreadCount(n); }
int RenderSystem::threadCount() { return raster::ThreadCount(); }

bool RenderSystem::SaveScreenshot(const std::string& path) {
    EnsureFrameRendered();
    auto& w = RenderWorld::Get();
    std::string png = EncodePNG(w.framebuffer.data(), w.fbWidth, w.fbHeight, false);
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
    std::copy(w.framebuffer.begin(), w.framebuffer.end(), t->data());
    t->Apply();
    return t;
}

}  // namespace engine
