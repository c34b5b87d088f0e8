/*
 * Maps points between world, viewport and screen space, builds the view and projection matrices,
 * and starts rendering to a texture or the screen. World points pass through the inverse camera
 * transform, then are divided by the half extents of the view at their depth; the pixel rectangle
 * links viewport to screen. Enabled cameras register themselves in a list held by RenderWorld,
 * from which allCameras and main read. The matrices, rectangles and extents are worked out afresh
 * on each call, so changed fields take effect at once.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Texture.h"

namespace engine {

RenderTexture* Camera::targetTexture() const { return targetTextureRef.get(); }
void Camera::targetTexture(RenderTexture* rt) { targetTextureRef = Ref<RenderTexture>(rt); }

// The serial is given on the first enabling and kept, with 0 meaning none yet. With cameras 1, 2
// and 3 listed, disabling and enabling 2 puts it back between 1 and 3. The search first keeps a
// second call from listing the camera twice.
void Camera::OnEnable() {
    auto& w = RenderWorld::Get();
    if (std::find(w.cameras.begin(), w.cameras.end(), this) == w.cameras.end()) {
        if (!serial_) serial_ = w.nextSerial++;
        // Keep creation order, whatever the order of enabling.
        auto it = std::upper_bound(w.cameras.begin(), w.cameras.end(), serial_,
                                   [](uint64_t s, Camera* c) { return s < c->serial_; });
        w.cameras.insert(it, this);
    }
}

// Does nothing when there is no world or the camera is not listed, so the destructor can call it
// after a normal disable.
void Camera::OnDisable() {
    if (RenderWorld* w = RenderWorld::Find()) {
        auto it = std::find(w->cameras.begin(), w->cameras.end(), this);
        if (it != w->cameras.end()) w->cameras.erase(it);
    }
}

// Without this the world's list could keep a pointer to a destroyed camera.
Camera::~Camera() { OnDisable(); }

// Returns a fresh list, so a caller may enable or disable cameras while walking it.
std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    RenderWorld* w = RenderWorld::Find();
    if (!w) return out;
    for (Camera* c : w->cameras)
        if (c && c->isActiveAndEnabled()) out.push_back(c);
    return out;
}

// With several tagged cameras the earliest created wins; depth plays no part.
Camera* Camera::main() {
    for (Camera* c : allCameras())
        if (c->gameObject() && c->gameObject()->CompareTag("MainCamera")) return c;
    return nullptr;
}

Rect Camera::pixelRect() const {
    float tw, th;
    if (RenderTexture* rt = targetTexture()) {
        tw = float(rt->width());
        th = float(rt->height());
    } else {
        tw = float(Screen::width());
        th = float(Screen::height());
    }
    // Edges are clamped, not the size, so a rectangle hanging over the side is cropped. With x
    // -0.25 and width 0.5 the edges become 0 and 0.25: 200 pixels on an 800 pixel target.
    float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
    float x1 = std::clamp(rect.xMax(), 0.0f, 1.0f), y1 = std::clamp(rect.yMax(), 0.0f, 1.0f);
    return Rect(x0 * tw, y0 * th, std::max(0.0f, x1 - x0) * tw, std::max(0.0f, y1 - y0) * th);
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

float Camera::aspect() const {
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

// The scale is fixed at one, so a scaled camera object does not shrink or stretch the view.
Matrix4x4 Camera::worldToCameraMatrix() const {
    Transform* t = transform();
    if (!t) return Matrix4x4::identity();
    return Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one()).inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    Matrix4x4 m;
    const float a = aspect();
    // Equal planes would divide by zero below: near and far both 0.3 give f = 0.301.
    const float n = nearClipPlane, f = std::max(farClipPlane, nearClipPlane + 1e-3f);
    if (orthographic) {
        const float s = std::max(std::fabs(orthographicSize), 1e-6f);
        m.at(0, 0) = 1.0f / (s * a);
        m.at(1, 1) = 1.0f / s;
        // Depth n maps to -1 and f to 1.
        m.at(2, 2) = 2.0f / (f - n);
        m.at(2, 3) = -(f + n) / (f - n);
    } else {
        const float k = 1.0f / std::tan(std::clamp(fieldOfView, 1.0f, 179.0f) * Mathf::Deg2Rad * 0.5f);
        m.at(0, 0) = k / a;
        m.at(1, 1) = k;
        m.at(2, 2) = (f + n) / (f - n);
        m.at(2, 3) = -2.0f * f * n / (f - n);
        // Puts the view depth in w. At z = n the third row gives -n, which becomes -1 after the
        // divide; at z = f it gives f, which becomes 1.
        m.at(3, 2) = 1.0f;
        m.at(3, 3) = 0.0f;
    }
    return m;
}

namespace {
// Camera space: x right, y up, z forward. Half extents of the view at depth z.
void HalfExtents(const Camera& c, float z, float& hx, float& hy) {
    // An orthographic view has the same extents at every depth. In perspective they grow with z:
    // 60 degrees at depth 10 gives hy of about 5.77, and depth 0 gives 0, which
    // WorldToViewportPoint must guard against.
    if (c.orthographic) {
        hy = c.orthographicSize;
    } else {
        hy = z * std::tan(std::clamp(c.fieldOfView, 1.0f, 179.0f) * Mathf::Deg2Rad * 0.5f);
    }
    hx = hy * c.aspect();
}
}  // namespace

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 c = worldToCameraMatrix().MultiplyPoint3x4(world);
    float hx, hy;
    HalfExtents(*this, c.z, hx, hy);
    float nx = hx != 0 ? c.x / hx : 0.0f, ny = hy != 0 ? c.y / hy : 0.0f;
    // Moves -1..1 to 0..1: with size 5, a point 2.5 above the axis has ny = 0.5 and lands at 0.75.
    return {(nx + 1.0f) * 0.5f, (ny + 1.0f) * 0.5f, c.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 vp) const {
    float hx, hy;
    HalfExtents(*this, vp.z, hx, hy);
    Vector3 c{(vp.x * 2.0f - 1.0f) * hx, (vp.y * 2.0f - 1.0f) * hy, vp.z};
    Transform* t = transform();
    if (!t) return c;
    return Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one()).MultiplyPoint3x4(c);
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    Rect r = pixelRect();
    // The rectangle's origin is taken off because screen points count from the target's corner,
    // not the camera's. An empty rectangle answers 0.
    return {r.width > 0 ? (s.x - r.x) / r.width : 0.0f, r.height > 0 ? (s.y - r.y) / r.height : 0.0f, s.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

// The ray starts on the near plane. Orthographic rays all run along the camera's forward axis;
// perspective ones take their direction from the same viewport point one unit deeper.
Ray Camera::ViewportPointToRay(Vector3 vp) const {
    Vector3 a = ViewportToWorldPoint(Vector3(vp.x, vp.y, nearClipPlane));
    if (orthographic) return Ray(a, transform() ? transform()->forward() : Vector3::forward());
    Vector3 b = ViewportToWorldPoint(Vector3(vp.x, vp.y, nearClipPlane + 1.0f));
    return Ray(a, b - a);
}

Ray Camera::ScreenPointToRay(Vector3 s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

CameraView Camera::View() const {
    CameraView v;
    v.camera = const_cast<Camera*>(this);
    v.cullingMask = cullingMask;
    v.pixelWidth = pixelWidth();
    v.pixelHeight = pixelHeight();
    if (Transform* t = transform()) {
        v.position = t->position();
        v.forward = t->forward();
    }
    float hx, hy;
    HalfExtents(*this, std::max(nearClipPlane, 1.0f), hx, hy);
    v.worldRect = Rect(v.position.x - hx, v.position.y - hy, hx * 2, hy * 2);
    // A perspective view has no single world rectangle, so a huge one stands in and the extents
    // above go unused.
    if (!orthographic) v.worldRect = Rect(-1e30f, -1e30f, 2e30f, 2e30f);
    return v;
}

void Camera::Render() {
    if (!gameObject()) return;
    if (RenderTexture* rt = targetTexture()) {
        // The store must exist before data() is read; MarkChanged follows once the pixels are
        // drawn.
        rt->EnsureCreated();
        RenderCamera(this, {rt->data(), rt->width(), rt->height()}, false);
        rt->MarkChanged();
    } else {
        RenderCamera(this, RenderWorld::Get().ScreenTarget(), true);
    }
}

void Camera::Describe(TypeInfo<Camera>& t) {
    t.Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("rect", &Camera::rect)
        .Field("targetTexture", &Camera::targetTextureRef);
    t.Message("Render", &Camera::Render);
}

REGISTER_COMPONENT(Camera, Behaviour);

}  // namespace engine
