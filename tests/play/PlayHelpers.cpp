/*
 * Plays the game in a simulated host as a person would and says in words why something on the
 * screen cannot be seen or tapped; an empty string means nothing stands in the way. A tap by path
 * passes state checks, then the input raycast, then a drawn check that leaves the object's
 * pictures out of the frame and looks for a change in the pixel. The page helpers build on these
 * and run in order, from launch to home, map and level. The screen, framebuffer, overlay and
 * active scene are global engine state, so whatever a check hides it must show again, and a frame
 * drawn with something hidden must be drawn afresh.
 */
#include "tests/play/PlayHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/PlatformOverlay.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/render/Texture.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/flow/Loading.h"
#include "tests/play/ExpectedRefusals.h"

using engine::GameObject;
using engine::testing::Harness;

namespace play {

namespace {

// The runner's headless screen.
constexpr int kScreenW = 768, kScreenH = 1136;

// The line the engine logs each time it releases the assets nothing refers to.
constexpr const char* kReleaseLine = "Resources: released ";

// Climbs from the hit towards the root, so a touch that lands on a button's label counts as the
// button, while a hit on the button's parent does not. A null hit gives false.
bool IsSelfOrChild(const GameObject* hit, const GameObject* obj) {
    for (engine::Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == obj) return true;
    return false;
}

// Puts names in front while climbing, so the path reads from the root: btnPlay under Canvas gives
// "/Canvas/btnPlay". A null object gives an empty string.
std::string Describe(const GameObject* go) {
    std::string path;
    for (engine::Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        path = "/" + t->gameObject()->name() + path;
    return path;
}

// The screen rectangle (pixels, origin bottom left) a UI element covers.
engine::Rect ScreenRectOf(engine::RectTransform* rt) {
    // Pending layout is applied first; otherwise the corners could still be those from before the
    // last change.
    engine::Canvas::ForceUpdateCanvases();
    engine::Vector3 c[4];
    rt->GetWorldCorners(c);
    engine::Canvas* canvas = rt->gameObject()->GetComponentInParent<engine::Canvas>();
    // Without an event camera the world corners are taken as screen pixels as they stand.
    engine::Camera* cam = canvas ? canvas->rootCanvas()->eventCamera() : nullptr;
    // The bounds start inside out, so the first corner replaces all four. Taking the minimum and
    // maximum also keeps the rectangle upright when the element is rotated or mirrored.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (auto& w : c) {
        engine::Vector3 s = cam ? cam->WorldToScreenPoint(w) : w;
        x0 = std::min(x0, s.x);
        y0 = std::min(y0, s.y);
        x1 = std::max(x1, s.x);
        y1 = std::max(y1, s.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// ---- what is drawn where ---------------------------------------------------------------------

// One component that puts pixels on the screen: a UI graphic, a renderer
// (sprites, particles, meshes) or a skeleton.
struct Drawer {
    // The object, with one of the three pointers below set and the others null. WholeAlpha,
    // SetDrawn and AlphaAt pick their way of working by which pointer is set.
    GameObject* go = nullptr;
    engine::Graphic* graphic = nullptr;
    engine::Renderer* renderer = nullptr;
    engine::SkeletonComponent* skeleton = nullptr;
};

// Tests the components' own switches and not whether the object is active: DrawersOf has checked
// that before it calls. An object with several drawing components gives one entry for each.
void AddDrawers(GameObject* go, std::vector<Drawer>& out) {
    for (engine::Graphic* g : go->GetComponents<engine::Graphic>())
        if (g->enabled()) out.push_back({go, g, nullptr, nullptr});
    for (engine::Renderer* r : go->GetComponents<engine::Renderer>())
        if (r->enabled()) out.push_back({go, nullptr, r, nullptr});
    for (engine::SkeletonComponent* k : go->GetComponents<engine::SkeletonComponent>())
        if (k->enabled() && k->rendererEnabled) out.push_back({go, nullptr, nullptr, k});
}

// The drawers of `root` and its active children.
std::vector<Drawer> DrawersOf(GameObject* root) {
    // Walks the tree with its own stack. An inactive object is dropped together with its whole
    // branch, so an inactive root gives an empty list. The order is that of the walk and says
    // nothing about what is in front.
    std::vector<Drawer> out;
    std::vector<engine::Transform*> todo{root->transform()};
    while (!todo.empty()) {
        engine::Transform* t = todo.back();
        todo.pop_back();
        if (!t->gameObject()->activeInHierarchy()) continue;
        AddDrawers(t->gameObject(), out);
        for (engine::Transform* c : t->children()) todo.push_back(c);
    }
    return out;
}

// Every active drawer of the loaded scenes.
std::vector<Drawer> AllDrawers() {
    // Grouped by kind (graphics, renderers, skeletons), not sorted by depth. Callers looking for
    // the front drawer therefore leave them out one at a time and watch the pixel.
    std::vector<Drawer> out;
    for (engine::Graphic* g : GameObject::FindObjectsOfType<engine::Graphic>())
        if (g->isActiveAndEnabled()) out.push_back({g->gameObject(), g, nullptr, nullptr});
    for (engine::Renderer* r : GameObject::FindObjectsOfType<engine::Renderer>())
        if (r->enabled() && r->gameObject()->activeInHierarchy()) out.push_back({r->gameObject(), nullptr, r, nullptr});
    for (engine::SkeletonComponent* k : GameObject::FindObjectsOfType<engine::SkeletonComponent>())
        if (k->isActiveAndEnabled() && k->rendererEnabled) out.push_back({k->gameObject(), nullptr, nullptr, k});
    return out;
}

// The alpha the drawer draws with as a whole (its colour, its canvas groups).
float WholeAlpha(const Drawer& d) {
    // A graphic with no mesh, or one that is culled, puts nothing on the screen and counts as 0.
    // Otherwise the factors multiply: a colour alpha of 0.5 in a group at 0.5, with the canvas
    // renderer at 1, gives 0.25.
    if (d.graphic) {
        engine::CanvasRenderer* cr = d.graphic->canvasRenderer();
        if (!cr || !cr->hasMesh() || cr->cull()) return 0;
        return d.graphic->color().a * cr->GetAlpha() * engine::CanvasGroup::GroupAlpha(d.go);
    }
    if (auto* sr = engine::ComponentCast<engine::SpriteRenderer>(d.renderer))
        return sr->sprite() && sr->sprite()->texture() ? sr->color().a : 0.0f;
    if (d.skeleton) return d.skeleton->color().a;
    // Renderers other than sprites have no single alpha to read here, so they count as fully
    // drawn; AlphaAt finds their real alpha from the vertex colours.
    return 1;
}

// Sets whether the drawer draws, as a switch the drawing reads each frame (no
// enable or disable callbacks run).
void SetDrawn(const Drawer& d, bool drawn) {
    if (d.graphic && d.graphic->canvasRenderer()) d.graphic->canvasRenderer()->cull(!drawn);
    if (d.renderer) d.renderer->enabled(drawn);
    if (d.skeleton) d.skeleton->rendererEnabled = drawn;
}

// The alpha of the texture pixel at uv (nearest), 1 where it cannot be read.
float TextureAlpha(engine::Texture* tex, engine::Vector2 uv) {
    // An unreadable texture counts as opaque, which leaves the triangles alone to decide whether a
    // point is covered.
    auto* t2 = dynamic_cast<engine::Texture2D*>(tex);
    if (!t2 || !t2->isReadable() || t2->width() <= 0 || t2->height() <= 0) return 1;
    // At a width of 256, u 0.5 gives column 128, and u 1.0 gives 256, which is clamped to 255.
    // Coordinates outside 0..1 take the edge pixel; they do not wrap.
    const int x = std::clamp(static_cast<int>(uv.x * t2->width()), 0, t2->width() - 1);
    const int y = std::clamp(static_cast<int>(uv.y * t2->height()), 0, t2->height() - 1);
    return t2->GetPixel(x, y).a;
}

// Where a triangle in screen points covers `p`: the weights of its corners.
bool Barycentric(engine::Vector2 p, engine::Vector2 a, engine::Vector2 b, engine::Vector2 c, float& wa, float& wb, float& wc) {
    // Twice the triangle's signed area. For a (0,0), b (10,0), c (0,10) it is 100, and the point
    // (2,3) gets the weights 0.5, 0.2 and 0.3. Near zero the triangle is a line, and dividing by
    // it would give useless weights.
    const float d = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
    if (std::fabs(d) < 1e-6f) return false;
    wa = ((b.y - c.y) * (p.x - c.x) + (c.x - b.x) * (p.y - c.y)) / d;
    wb = ((c.y - a.y) * (p.x - c.x) + (a.x - c.x) * (p.y - c.y)) / d;
    wc = 1 - wa - wb;
    // A little slack below zero, so that a point on the edge shared by two triangles does not fall
    // between them through rounding.
    constexpr float e = -1e-4f;
    return wa >= e && wb >= e && wc >= e;
}

// The alpha a drawer puts at a screen point, from its own triangles and texture,
// before anything in front of it: 0 outside it. `screenBox` (when given) gets the
// screen rectangle its triangles span.
float AlphaAt(const Drawer& d, engine::Vector2 p, engine::Rect* screenBox = nullptr) {
    // Collects the drawer's triangles in screen points, whichever kind it is, then tests the point
    // against them. The early returns for a missing mesh or camera leave the screen box as the
    // caller made it, so callers start from an empty one.
    std::vector<engine::Vector2> pts, uvs;
    std::vector<float> alphas;
    std::vector<int> tris;
    std::vector<engine::Texture*> texes;  // each vertex's texture
    engine::Texture* tex = nullptr;
    float whole = WholeAlpha(d);
    if (d.graphic) {
        engine::CanvasRenderer* cr = d.graphic->canvasRenderer();
        if (!cr || !cr->hasMesh()) return 0;
        engine::Canvas* canvas = d.graphic->canvas();
        engine::Camera* cam = canvas ? canvas->rootCanvas()->eventCamera() : nullptr;
        const engine::Matrix4x4& m = d.graphic->transform()->localToWorldMatrix();
        for (const engine::UIVertex& v : cr->vertices()) {
            const engine::Vector3 w = m.MultiplyPoint3x4(v.position);
            const engine::Vector3 s = cam ? cam->WorldToScreenPoint(w) : w;
            pts.push_back({s.x, s.y});
            uvs.push_back(v.uv0);
            alphas.push_back(v.color.a / 255.0f);
        }
        tris = cr->indices();
        tex = cr->GetTexture();
    } else {
        // Renderers and skeletons: the triangles they hand the camera this frame.
        engine::Camera* cam = engine::Camera::main();
        if (!cam) return 0;
        const engine::CameraView view = cam->View();
        // The drawer submits into a private list, so its triangles can be read without drawing a
        // frame.
        engine::DrawList list;
        if (d.renderer) d.renderer->Submit(view, list);
        else if (d.skeleton) d.skeleton->Submit(view, list);
        for (const engine::DrawItem& item : list.items()) {
            // The list's indices count from the start of the list, while the points gathered here
            // have their own numbering. With 40 points already gathered and an item whose first
            // vertex is 100, index 103 becomes 40 + 3 = 43.
            const int base = static_cast<int>(pts.size());
            for (uint32_t i = 0; i < item.vertexCount; ++i) {
                const engine::DrawVertex& v = list.vertices()[item.firstVertex + i];
                const engine::Vector3 sp = cam->WorldToScreenPoint(v.position);
                pts.push_back({sp.x, sp.y});
                uvs.push_back(v.uv);
                alphas.push_back(v.color.a / 255.0f);
                // Items may use different textures, so the texture is kept beside each vertex and
                // a triangle takes that of its first corner. For graphics this list stays empty
                // and their one texture is used.
                texes.push_back(item.texture);
            }
            for (uint32_t i = 0; i < item.indexCount; ++i)
                tris.push_back(base + static_cast<int>(list.indices()[item.firstIndex + i] - item.firstVertex));
        }
        whole = 1;  // the vertex colours carry it
    }
    // The box spans the vertices wherever the point lies, so a caller that wants just the box
    // passes a point far off the screen.
    if (screenBox) {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (auto& q : pts) {
            x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
        }
        *screenBox = pts.empty() ? engine::Rect() : engine::Rect(x0, y0, x1 - x0, y1 - y0);
    }
    // Overlapping triangles of one drawer are not blended; the strongest alpha at the point
    // counts. That is enough to tell whether the drawer puts something there.
    float best = 0;
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const int a = tris[i], b = tris[i + 1], c = tris[i + 2];
        // Triangles that refer to vertices outside the gathered points are skipped, so a broken
        // mesh cannot make the lookups below read out of range.
        if (a < 0 || b < 0 || c < 0 || a >= int(pts.size()) || b >= int(pts.size()) || c >= int(pts.size())) continue;
        float wa, wb, wc;
        if (!Barycentric(p, pts[a], pts[b], pts[c], wa, wb, wc)) continue;
        const engine::Vector2 uv = uvs[a] * wa + uvs[b] * wb + uvs[c] * wc;
        const float va = alphas[a] * wa + alphas[b] * wb + alphas[c] * wc;
        best = std::max(best, TextureAlpha(texes.empty() ? tex : texes[a], uv) * va * whole);
    }
    return best;
}

// The colour of the framebuffer pixel at a screen point, the frame drawn now.
uint32_t DrawnPixel(engine::Vector2 p) {
    // Draws a whole frame on each call, so it is costly in a loop. A point outside the framebuffer
    // gives 0.
    engine::RenderSystem::RenderFrameNow();
    const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    const int w = engine::RenderSystem::framebufferWidth(), hgt = engine::RenderSystem::framebufferHeight();
    if (x < 0 || y < 0 || x >= w || y >= hgt) return 0;
    // Rows are counted from the bottom, like screen points: at a width of 768, the point (10, 2)
    // is entry 2 * 768 + 10 = 1546.
    return engine::RenderSystem::framebuffer()[size_t(y) * w + x];
}

// The pixel at `p` with the drawers left out.
uint32_t PixelWithout(const std::vector<Drawer>& ds, engine::Vector2 p) {
    // The drawers are switched back on after the draw, but the framebuffer still holds the frame
    // without them. Callers draw once more before someone else reads the screen.
    for (const Drawer& d : ds) SetDrawn(d, false);
    const uint32_t px = DrawnPixel(p);
    for (const Drawer& d : ds) SetDrawn(d, true);
    return px;
}

std::string Point(engine::Vector2 p) {
    char s[48];
    std::snprintf(s, sizeof s, "(%.0f, %.0f)", p.x, p.y);
    return s;
}

}  // namespace

// Touches go to the UI first: the front raycast hit wins, and the 2D colliders under the point are
// asked when no UI element was hit. Null means that nothing takes the touch, or that there is no
// main camera.
GameObject* PressedAt(Harness& h, engine::Vector2 screen) {
    (void)h;
    std::vector<engine::RaycastResult> hits;
    engine::EventSystem::RaycastAllAt(screen, hits);
    if (!hits.empty()) return hits.front().gameObject.get();
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return nullptr;
    const engine::Vector3 w = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
    auto under = engine::Physics2D::OverlapPointAll({w.x, w.y});
    return under.empty() ? nullptr : under.front()->gameObject();
}

// Reasons that concern the screen and not the object. Full covers are tested before the point
// itself, so the message names the advert or the loading overlay first. The right and top edges
// are exclusive: on a 768 wide screen, x = 768 is already off.
std::string WhyNotOnScreen(Harness& h, engine::Vector2 p) {
    (void)h;
    auto& overlay = engine::platform::PlatformOverlay::Get();
    if (overlay.fullScreenShowing()) return "a full-screen advert covers the screen";
    if (game::Loading::current()) return "the loading overlay covers the screen";
    if (p.x < 0 || p.y < 0 || p.x >= engine::Screen::width() || p.y >= engine::Screen::height())
        return "the point " + Point(p) + " is off the screen";
    if (overlay.bannerVisible() &&
        engine::platform::PlatformOverlay::BannerRect(engine::Screen::width(), engine::Screen::height()).Contains(p))
        return "the point " + Point(p) + " lies under the advert banner";
    return "";
}

// Goes from cheap to costly: state, then geometry and alpha, then frames drawn with and without
// the target. The early steps give a precise reason (alpha 0, outside the camera, outside the
// drawn pixels) where the pixel comparison could merely say that nothing changed.
std::string WhyNotDrawnAt(Harness& h, GameObject* target, engine::Vector2 p) {
    if (!target || !target->activeInHierarchy())
        return (target ? Describe(target) : std::string("the target")) + " is missing or inactive";
    if (std::string why = WhyNotOnScreen(h, p); !why.empty()) return Describe(target) + ": " + why;
    // What a child sees of the target: its own pictures and its children's; an
    // object that draws nothing itself (a touch area) stands for its parent's.
    GameObject* seen = target;
    std::vector<Drawer> own = DrawersOf(seen);
    // Climbs at most two parents and stops at the first whose branch draws something. That whole
    // branch then stands for the target, siblings included.
    for (int up = 0; up < 2 && own.empty() && seen->transform()->parent(); ++up) {
        seen = seen->transform()->parent()->gameObject();
        own = DrawersOf(seen);
    }
    const std::string name = Describe(target) + (seen == target ? "" : " (drawn by " + Describe(seen) + ")");
    if (own.empty()) return name + " draws nothing";
    bool anyAlpha = false;
    bool inCamera = false;
    float alphaHere = 0;
    const engine::Rect screenRect(0, 0, float(engine::Screen::width()), float(engine::Screen::height()));
    for (const Drawer& d : own) {
        // Invisible drawers are left out of the geometry too, so a faded picture that spans the
        // point does not count as drawn there.
        if (WholeAlpha(d) <= 0) continue;
        anyAlpha = true;
        engine::Rect box;
        const float a = AlphaAt(d, p, &box);
        // One visible drawer whose box touches the screen is enough; the point itself is judged by
        // the alpha.
        inCamera = inCamera || box.Overlaps(screenRect);
        alphaHere = a < 0 ? std::max(alphaHere, 1.0f) : std::max(alphaHere, a);
    }
    if (!anyAlpha) return name + " is drawn at alpha 0";
    if (!inCamera) return name + " is drawn outside the camera";
    if (alphaHere <= 0) return name + ": the point " + Point(p) + " lies outside its drawn pixels";
    // Seen at the point when the pixel there changes without the target's pictures.
    // (Drawn without them first, so that the frame left on the screen is the whole one.)
    const uint32_t without = PixelWithout(own, p);
    const uint32_t with = DrawnPixel(p);
    if (without != with) return "";
    // Hidden: by the front drawer at the point, the one whose absence shows more.
    std::vector<GameObject*> ownObjects;
    // Excluded by object and not by component, so that the target's own pictures are not named as
    // its cover.
    for (const Drawer& d : own) ownObjects.push_back(d.go);
    std::string front;
    for (const Drawer& d : AllDrawers()) {
        if (std::find(ownObjects.begin(), ownObjects.end(), d.go) != ownObjects.end()) continue;
        const float a = AlphaAt(d, p);
        if (a == 0 || WholeAlpha(d) <= 0) continue;
        // With two opaque pictures stacked over the target, leaving out the rear one changes
        // nothing and leaving out the front one does, so the front one is named. If no single
        // drawer makes a difference, the message falls back to general words.
        if (PixelWithout({d}, p) != with) {
            front = Describe(d.go);
            break;
        }
    }
    DrawnPixel(p);  // the frame as it is, for whoever reads the screen next
    return name + " is covered at " + Point(p) + " by " + (front.empty() ? std::string("something drawn in front of it") : front);
}

// Compares the hand with the middle of what the target shows, not with its touch area. A missing
// or inactive hand or target gives an empty string, since there is nothing to cover.
std::string WhyHandCoversTarget(Harness& h, GameObject* hand, GameObject* target) {
    (void)h;
    if (!hand || !target || !hand->activeInHierarchy() || !target->activeInHierarchy()) return "";
    // The target as a child sees it: its own pictures, or its parent's for a touch area.
    GameObject* seen = target;
    std::vector<Drawer> own = DrawersOf(seen);
    for (int up = 0; up < 2 && own.empty() && seen->transform()->parent(); ++up) {
        seen = seen->transform()->parent()->gameObject();
        own = DrawersOf(seen);
    }
    bool any = false;
    engine::Rect drawn;
    for (const Drawer& d : own) {
        if (WholeAlpha(d) <= 0) continue;
        engine::Rect box;
        // The far point lies outside the drawing on purpose: the call is made for the box, and its
        // alpha is ignored.
        AlphaAt(d, {-1e6f, -1e6f}, &box);
        if (box.width <= 0 || box.height <= 0) continue;
        if (!any) drawn = box;
        else {
            // Grows the rectangle to hold both boxes: x 10..50 joined with x 40..90 gives x
            // 10..90, whose middle is 50.
            const float x0 = std::min(drawn.xMin(), box.xMin()), y0 = std::min(drawn.yMin(), box.yMin());
            const float x1 = std::max(drawn.xMax(), box.xMax()), y1 = std::max(drawn.yMax(), box.yMax());
            drawn = engine::Rect(x0, y0, x1 - x0, y1 - y0);
        }
        any = true;
    }
    if (!any) return "";
    const engine::Vector2 middle = drawn.center();
    for (const Drawer& d : DrawersOf(hand)) {
        if (d.go != hand) continue;  // the hand's own picture, not the rings it carries
        // More than half opaque counts as covering, so a soft edge or a faint shadow over the
        // middle is let through.
        if (AlphaAt(d, middle) > 0.5f)
            return "the hint hand " + Describe(hand) + " covers the middle " + Point(middle) + " of " + Describe(seen);
    }
    return "";
}

// Compares two whole frames, with and without the hand, in place of drawing a pair of frames for
// each pixel. A hand that is inactive, mostly faded or without solid pixels on the screen gives an
// empty string.
std::string WhyHintHandHidden(Harness& h, GameObject* hand) {
    (void)h;
    if (!hand || !hand->activeInHierarchy()) return "";
    engine::Graphic* g = hand->GetComponent<engine::Graphic>();
    if (!g || !g->isActiveAndEnabled()) return "";
    const Drawer self{hand, g, nullptr, nullptr};
    // A hand still fading in (or out) is looked at once it is plainly drawn.
    if (WholeAlpha(self) < 0.5f) return "";
    engine::Rect box;
    AlphaAt(self, {-1e6f, -1e6f}, &box);
    // Clamped to the screen because the pixels become framebuffer indices below. A hand wholly off
    // the screen leaves an empty range, hence no solid pixels and no complaint.
    const int x0 = std::max(0, int(std::floor(box.x))), y0 = std::max(0, int(std::floor(box.y)));
    const int x1 = std::min(engine::Screen::width() - 1, int(std::ceil(box.xMax())));
    const int y1 = std::min(engine::Screen::height() - 1, int(std::ceil(box.yMax())));
    // The hand's solid pixels, every second one.
    std::vector<engine::Vector2> solid;
    for (int y = y0; y <= y1; y += 2)
        for (int x = x0; x <= x1; x += 2) {
            // The half moves the sample to the pixel's centre; the cast to an index further down
            // cuts it off again, so 10.5 reads column 10.
            const engine::Vector2 p{x + 0.5f, y + 0.5f};
            if (AlphaAt(self, p) >= 0.6f) solid.push_back(p);
        }
    if (solid.empty()) return "";
    // Where the hand is seen, the pixel changes when it is left out.
    engine::RenderSystem::RenderFrameNow();
    const int w = engine::RenderSystem::framebufferWidth();
    // A copy, because the next frame is drawn into the framebuffer and would overwrite these
    // pixels before they are compared.
    const std::vector<uint32_t> with(engine::RenderSystem::framebuffer(),
                                     engine::RenderSystem::framebuffer() + size_t(w) * engine::RenderSystem::framebufferHeight());
    SetDrawn(self, false);
    engine::RenderSystem::RenderFrameNow();
    const uint32_t* without = engine::RenderSystem::framebuffer();
    std::vector<engine::Vector2> hidden;
    for (const engine::Vector2& p : solid) {
        const size_t i = size_t(p.y) * w + size_t(p.x);
        if (with[i] == without[i]) hidden.push_back(p);
    }
    SetDrawn(self, true);
    // A few pixels the same colour as what lies under them are not a cover.
    if (hidden.size() * 25 <= solid.size()) {
        // The last frame was drawn without the hand, so it is drawn again for the next reader of
        // the screen.
        engine::RenderSystem::RenderFrameNow();
        return "";
    }
    // The front drawer over the middle of the hidden part: the one whose absence shows more.
    const engine::Vector2 at = hidden[hidden.size() / 2];
    const uint32_t here = DrawnPixel(at);
    std::string front;
    for (const Drawer& d : AllDrawers()) {
        if (d.graphic == g || AlphaAt(d, at) == 0 || WholeAlpha(d) <= 0) continue;
        if (PixelWithout({d}, at) != here) {
            front = Describe(d.go);
            break;
        }
    }
    DrawnPixel(at);
    char part[64];
    std::snprintf(part, sizeof part, "%zu of %zu of its pixels", hidden.size(), solid.size());
    return "the hint hand " + Describe(hand) + " is covered (" + part + ", at " + Point(at) + ") by " +
           (front.empty() ? std::string("something drawn in front of it") : front);
}

// Needs no frame: it measures the hand's rectangle through the main camera. A missing or inactive
// hand, a transform that is no UI rectangle or a missing camera gives an empty string.
std::string WhyHintHandTooSmall(GameObject* hand, float minPixels) {
    if (!hand || !hand->activeInHierarchy()) return "";
    auto* rect = engine::ComponentCast<engine::RectTransform>(hand->transform());
    engine::Camera* cam = engine::Camera::main();
    if (!rect || !cam) return "";
    engine::Vector3 c[4];
    rect->GetWorldCorners(c);
    const engine::Vector3 a = cam->WorldToScreenPoint(c[0]), b = cam->WorldToScreenPoint(c[1]);
    // The length of the edge between two neighbouring corners, so turning the hand does not change
    // the result: from (100, 100) to (130, 140) it is 50 px, where the difference in y alone would
    // say 40.
    const float high = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
    if (high >= minPixels) return "";
    char part[96];
    std::snprintf(part, sizeof part, " is drawn %.0f px high (at least %.0f px)", high, minPixels);
    return "the hint hand " + Describe(hand) + part;
}

namespace {

// A veil: a picture of one dark colour (a fridge's dark inside is not so dark).
bool IsVeil(engine::Sprite* s) {
    // Judged by the one pixel in the middle of the sprite's own part of its texture. The brightest
    // channel decides: (0.1, 0.1, 0.15) at alpha 0.6 is a veil, but one channel at 0.3 rules it
    // out. A texture that cannot be read is not taken for a veil.
    if (!s || !s->texture() || !s->texture()->isReadable()) return false;
    const engine::Rect r = s->rect();
    const engine::Color c = s->texture()->GetPixel(int(r.x + r.width / 2), int(r.y + r.height / 2));
    return std::max({c.r, c.g, c.b}) < 0.2f && c.a > 0.25f;
}

// The screen rectangle a world box covers (pixels, origin bottom left).
engine::Rect BoxOnScreen(engine::Camera* cam, engine::Vector3 mn, engine::Vector3 mx) {
    // Two opposite corners are projected and then sorted, so the result keeps a positive size even
    // if the projection swaps them.
    const engine::Vector3 a = cam->WorldToScreenPoint(mn), b = cam->WorldToScreenPoint(mx);
    return engine::Rect::MinMaxRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

}  // namespace

// Returns one message for each veil that leaves a strip of the screen open. The optional counter
// also includes those that do cover it, so a caller can tell "no fault" from "no veil found". With
// includeInactive, veils not yet shown are measured as well.
std::vector<std::string> VeilsShortOfTheScreen(Harness& h, bool includeInactive, int* veils) {
    (void)h;
    std::vector<std::string> out;
    if (veils) *veils = 0;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return out;
    const float w = float(engine::Screen::width()), hgt = float(engine::Screen::height());
    // Shared by sprites and images. On a screen 1136 high, pictures lower than about 682 px are
    // passed over as ordinary dark art. The edges get half a pixel of slack for rounding: at a
    // width of 768, a right edge at 767.6 passes and one at 767.4 does not.
    auto check = [&](GameObject* go, engine::Rect r) {
        // Those that span most of the screen's height are the screen's veils.
        if (r.height < 0.6f * hgt) return;
        if (veils) ++*veils;
        if (r.xMin() <= 0.5f && r.yMin() <= 0.5f && r.xMax() >= w - 0.5f && r.yMax() >= hgt - 0.5f) return;
        char span[128];
        std::snprintf(span, sizeof span, "covers x %.0f..%.0f, y %.0f..%.0f of %.0fx%.0f", r.xMin(), r.xMax(), r.yMin(),
                      r.yMax(), w, hgt);
        out.push_back("the veil " + Describe(go) + " stops short of the screen's edge: it " + span);
    };
    for (auto* sr : GameObject::FindObjectsOfType<engine::SpriteRenderer>(includeInactive)) {
        if (!IsVeil(sr->sprite())) continue;
        // What cannot be seen now is skipped, unless inactive objects were asked for; then the
        // present alpha does not matter either.
        if (!includeInactive && (!sr->enabled() || !sr->gameObject()->activeInHierarchy() || sr->color().a <= 0.05f)) continue;
        const engine::Bounds b = sr->bounds();
        check(sr->gameObject(), BoxOnScreen(cam, b.min(), b.max()));
    }
    // The image corners read below depend on the layout, so it is brought up to date once before
    // the loop.
    engine::Canvas::ForceUpdateCanvases();
    for (auto* img : GameObject::FindObjectsOfType<engine::Image>(includeInactive)) {
        if (!IsVeil(img->sprite())) continue;
        if (!includeInactive && (!img->isActiveAndEnabled() || WholeAlpha({img->gameObject(), img, nullptr, nullptr}) <= 0.05f))
            continue;
        auto* rt = engine::ComponentCast<engine::RectTransform>(img->transform());
        engine::Canvas* canvas = nullptr;  // its objects may be inactive yet
        // Climbs by hand to the nearest canvas, whether or not the objects on the way are active.
        // An image whose canvas has no event camera is skipped, as its corners could not be
        // projected.
        for (engine::Transform* t = img->transform(); t && !canvas; t = t->parent())
            canvas = t->gameObject()->GetComponent<engine::Canvas>();
        engine::Camera* ec = canvas ? canvas->rootCanvas()->eventCamera() : nullptr;
        if (!rt || !ec) continue;
        engine::Vector3 c[4];
        rt->GetWorldCorners(c);
        engine::Vector3 mn = c[0], mx = c[0];
        for (auto& p : c) mn = engine::Vector3::Min(mn, p), mx = engine::Vector3::Max(mx, p);
        check(img->gameObject(), BoxOnScreen(ec, mn, mx));
    }
    return out;
}

// Draws a fresh frame first, so the colour is that of the present state and not of the last step.
// A point outside the framebuffer gives the clear colour.
engine::Color ScreenPixel(Harness& h, engine::Vector2 screen) {
    (void)h;
    engine::RenderSystem::RenderFrameNow();
    int x = static_cast<int>(screen.x), y = static_cast<int>(screen.y);
    if (x < 0 || y < 0 || x >= engine::RenderSystem::framebufferWidth() || y >= engine::RenderSystem::framebufferHeight())
        return engine::Color::clear();
    uint32_t p = engine::RenderSystem::framebuffer()[size_t(y) * engine::RenderSystem::framebufferWidth() + x];
    return engine::UnpackRGBA(p);
}

engine::testing::HarnessOptions GameOptions(const std::string& platform) {
    engine::testing::HarnessOptions o;
    o.platform = platform;
    return o;
}

// The screen size is set before the first scene loads, so that its pages are laid out for that
// size. The step lets the game run one frame; reaching the home page takes further waiting.
void Launch(Harness& h) {
    engine::Screen::SetSize(kScreenW, kScreenH);
    engine::SceneManager::LoadScene(0);
    h.Step();
}

// Empty when no scene is active, so callers can compare names without a null check.
std::string ActiveScene() {
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    return s ? s->name() : "";
}

// Both conditions are needed: the new scene can be active while the loading overlay still covers
// it, and taps would then be refused.
bool WaitForPage(Harness& h, const std::string& scene, float maxSeconds) {
    return h.RunUntil([&] { return ActiveScene() == scene && !game::Loading::current(); }, maxSeconds);
}

// Gives null both for an object that is not found and for one switched off by itself or by a
// parent, so callers need one test.
GameObject* Shown(const std::string& nameOrPath) {
    GameObject* go = GameObject::Find(nameOrPath);
    return go && go->activeInHierarchy() ? go : nullptr;
}

namespace {

// The drawn check of a tap by name: a refusal the scene's table expects (a fault of
// the scene, mended there) is let through, and printed once.
std::string DrawnUnlessExpected(Harness& h, GameObject* go, engine::Vector2 p) {
    // A refusal is let through when the active scene matches a table entry exactly and the message
    // contains that entry's text; other refusals are returned unchanged.
    std::string why = WhyNotDrawnAt(h, go, p);
    if (why.empty()) return why;
    const std::string scene = ActiveScene();
    for (const playtest::ExpectedRefusal& e : playtest::ExpectedRefusals())
        if (scene == e.scene && why.find(e.part) != std::string::npos) {
            // Lives as long as the process, so a test that polls the same refusal frame after
            // frame prints it once.
            static std::vector<std::string> told;
            if (std::find(told.begin(), told.end(), why) == told.end()) {
                told.push_back(why);
                std::printf("drawn check: expected refusal (%s): %s: %s\n", e.why, scene.c_str(), why.c_str());
            }
            return "";
        }
    return why;
}

// WhyNotTappable, with the drawn check (which draws the frame) or without it.
std::string WhyNotReached(Harness& h, const std::string& nameOrPath, bool drawn) {
    // The order matters for the message: covers of the whole screen come before the object's own
    // position, and input before drawing. The drawn check comes last because it renders several
    // frames.
    GameObject* go = Shown(nameOrPath);
    if (!go) return "\"" + nameOrPath + "\" is missing or inactive";
    if (engine::platform::PlatformOverlay::Get().fullScreenShowing()) return "a full-screen advert covers the screen";
    if (game::Loading::current()) return "the loading overlay covers the screen";
    engine::Vector2 p = h.ScreenPointOf(go);
    if (p.x < 0 || p.y < 0 || p.x >= engine::Screen::width() || p.y >= engine::Screen::height())
        return Describe(go) + " is drawn off the screen";
    auto& overlay = engine::platform::PlatformOverlay::Get();
    if (overlay.bannerVisible() &&
        engine::platform::PlatformOverlay::BannerRect(engine::Screen::width(), engine::Screen::height()).Contains(p))
        return Describe(go) + " lies under the advert banner";
    std::vector<engine::RaycastResult> hits;
    engine::EventSystem::RaycastAllAt(p, hits);
    // UI objects and world objects part here. A UI object must be the front raycast hit itself,
    // while for a world object a UI hit at the point means it is covered.
    if (auto* rt = dynamic_cast<engine::RectTransform*>(go->transform())) {
        // A child sees the whole button: none of it may lie under the banner.
        engine::Rect r = ScreenRectOf(rt);
        // The point tested above is a single one, so the lower edge is compared as well. With the
        // banner's top at y 100, a button spanning y 90..150 is refused although its middle at 120
        // is free.
        if (overlay.bannerVisible() && r.y < engine::platform::PlatformOverlay::BannerRect(
                                                  engine::Screen::width(), engine::Screen::height()).yMax())
            return Describe(go) + " lies partly under the advert banner";
        if (hits.empty() || !IsSelfOrChild(hits.front().gameObject.get(), go))
            return Describe(go) + " is covered by " + (hits.empty() ? std::string("nothing that takes touches")
                                                                    : Describe(hits.front().gameObject.get()));
        // An object without a Selectable passes this test; one that has it must be enabled and
        // interactable.
        if (auto* s = go->GetComponent<engine::Selectable>(); s && (!s->enabled() || !s->IsInteractable()))
            return Describe(go) + " takes no taps now";
        return drawn ? DrawnUnlessExpected(h, go, p) : "";
    }
    if (!hits.empty()) return Describe(go) + " lies under the UI element " + Describe(hits.front().gameObject.get());
    auto* col = go->GetComponent<engine::Collider2D>();
    if (!col || !col->enabled()) return Describe(go) + " has no enabled collider";
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return "no main camera";
    engine::Vector3 w = cam->ScreenToWorldPoint({p.x, p.y, 0});
    auto under = engine::Physics2D::OverlapPointAll({w.x, w.y});
    // The front collider must be this object's own: a collider of another object in front would
    // take the touch, even that of a child.
    if (under.empty() || under.front() != col)
        return Describe(go) + " is covered by " +
               (under.empty() ? std::string("nothing") : Describe(under.front()->gameObject()));
    return drawn ? DrawnUnlessExpected(h, go, p) : "";
}

}  // namespace

std::string WhyNotTappable(Harness& h, const std::string& nameOrPath) { return WhyNotReached(h, nameOrPath, true); }

bool WaitUntilTappable(Harness& h, const std::string& nameOrPath, float maxSeconds) {
    // As a child waits for a button to stop moving: tappable in the same place
    // for a few frames running.
    constexpr int kSteadyFrames = 3;
    // Frames in a row at the same place. The start value of last lies off the screen, where no
    // accepted point can be, so the first good frame counts as 1.
    int steady = 0;
    engine::Vector2 last{-1, -1};
    return h.RunUntil(
        [&] {
            // The cheap test without drawing runs on each poll. Its empty answer also means that
            // Shown below finds the object.
            if (!WhyNotReached(h, nameOrPath, false).empty()) {
                steady = 0;
                return false;
            }
            engine::Vector2 p = h.ScreenPointOf(Shown(nameOrPath));
            // Compared with the frame before: points 0.2 px apart raise the count, a jump of 5 px
            // sets it back to 1.
            steady = (p - last).magnitude() < 0.5f ? steady + 1 : 1;
            last = p;
            // Once still, it must also be seen where it is (which draws the frame).
            if (steady >= kSteadyFrames && !WhyNotReached(h, nameOrPath, true).empty()) steady = 0;
            return steady >= kSteadyFrames;
        },
        maxSeconds);
}

// Checks and taps with no game time in between, so the answer still holds when the tap lands. On a
// refusal nothing is tapped and the reason is returned.
std::string TapDrawn(Harness& h, const std::string& nameOrPath) {
    std::string why = WhyNotTappable(h, nameOrPath);
    if (!why.empty()) return why;
    h.Tap(Shown(nameOrPath));
    return "";
}

// False has two meanings: no advert came within the time, or one is still up after the tap.
// Callers for whom an advert is optional ignore the result.
bool CloseAdvertIfShown(Harness& h, float maxSeconds) {
    auto& overlay = engine::platform::PlatformOverlay::Get();
    if (!h.RunUntil([&] { return overlay.fullScreenShowing(); }, maxSeconds)) return false;
    engine::Rect r = engine::platform::PlatformOverlay::CloseButtonRect(engine::Screen::width(), engine::Screen::height());
    h.TapScreen(r.center());
    return !overlay.fullScreenShowing();
}

// The frame is requested before the step, so that the step draws it and the saved picture shows
// the present state.
bool Screenshot(Harness& h, const std::string& path) {
    engine::RenderSystem::RequestFrame();
    h.Step();
    return engine::RenderSystem::SaveScreenshot(path);
}

// A running total over the harness's log, not a count since the last page: the tests expect 1 on
// the home page, 2 on the map and 3 in a level.
int UnusedAssetReleases(const Harness& h) { return h.CountLogs(kReleaseLine); }

// Collects just the entries of type Error, one to a line, so a test can compare the result with an
// empty string and see the texts when it fails.
std::string Errors(const Harness& h) {
    std::string out;
    for (auto& l : h.logs())
        if (l.type == engine::LogType::Error) out += l.text + "\n";
    return out;
}

// Reaching the page is not enough: Play must also stand still and be seen, which can take until
// the page's intro is over.
bool LaunchToHome(Harness& h) {
    Launch(h);
    return WaitForPage(h, "HomePage", 20) && WaitUntilTappable(h, "Canvas/btnPlay", 15);
}

// Expects Play to be tappable already and does not wait for it; LaunchToHome or WaitUntilTappable
// has to come first.
bool HomeToMap(Harness& h) {
    if (!TapDrawn(h, "Canvas/btnPlay").empty()) return false;
    // The cross-promotion advert comes with Play; a child closes it.
    CloseAdvertIfShown(h, 3);
    // The result of closing the advert is not used, since a platform may show none. An advert that
    // stayed up would show itself in the steps that follow.
    return WaitForPage(h, "MapPage", 20);
}

// Starts from the map with its overlay gone. The icon may still be moving, so it is waited for and
// then tapped by its number.
bool MapToLevel(Harness& h, int level) {
    std::string icon = "MapView/Cotainer/content/Levels/" + std::to_string(level);
    if (!WaitUntilTappable(h, icon, 15) || !TapDrawn(h, icon).empty()) return false;
    std::string scene = "Level" + std::to_string(level);
    bool reached = h.RunUntil(
        [&] {
            auto& overlay = engine::platform::PlatformOverlay::Get();
            // An advert may come at some moment on the way to the level, so it is looked for on
            // each poll; left open, it would keep covering the page.
            if (overlay.fullScreenShowing()) CloseAdvertIfShown(h);
            return ActiveScene() == scene && !game::Loading::current();
        },
        30);
    return reached;
}

// Runs the whole way from launch to a level and stops at the first stage that fails, which the
// failed text names. It stays unset when the level was reached.
LevelOpening LaunchToLevel(Harness& h, int level) {
    LevelOpening o;
    if (!LaunchToHome(h)) {
        o.failed = "the home page was not reached";
    } else if (!HomeToMap(h)) {
        o.failed = "the map was not reached";
    } else {
        // Both counters are read on the map, before the level opens, so a test can compare them
        // with the values after playing. If an earlier stage failed they keep their defaults.
        o.plays = engine::PlayerPrefs::GetInt("myplaytime", 0);
        o.completed = engine::PlayerPrefs::GetInt("lv_complete_count", 0);
        if (!MapToLevel(h, level)) o.failed = "Level" + std::to_string(level) + " was not reached from the map";
    }
    return o;
}

}  // namespace play
