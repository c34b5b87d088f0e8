/*
 * Places a UI rectangle within its parent's rectangle and keeps local position, anchored position
 * and size in step. A setter stores its value, drops the kept rects where sizes are affected,
 * writes the local position if it depends on the value, and then has a size change passed on to
 * components and child rects. Direct writes of the local position come back through
 * OnTransformChanged and update the anchored position instead. The utility functions at the end
 * carry screen points onto a rect's plane.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UISystem.h"

namespace engine {

REGISTER_COMPONENT(RectTransform, Transform);

void RectTransform::Describe(TypeInfo<RectTransform>& t) {
    // The anchored position comes last: it is placed against the anchors read before it.
    t.Property("anchorMin", &RectTransform::anchorMin, &RectTransform::anchorMin);
    t.Property("anchorMax", &RectTransform::anchorMax, &RectTransform::anchorMax);
    t.Property("pivot", &RectTransform::pivot, &RectTransform::pivot);
    t.Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::sizeDelta);
    t.Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::anchoredPosition);
}

namespace {
bool Same(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }

// Rects are kept only while a KeepRectsScope is alive; every change of a rect's
// anchors, pivot or size moves the epoch on, which drops every kept rect (a
// parent's size is part of its children's).
int g_keepRects = 0;
// Starts at 1 while keptEpoch_ starts at 0, so a rect never worked out can't pass for a kept one.
uint64_t g_rectEpoch = 1;
uint64_t g_rectChanges = 0;
// Call this after storing a field and before reading any rect, or a kept rect from before the
// change is used.
void RectsChanged() {
    ++g_rectEpoch;
    ++g_rectChanges;
}
}  // namespace

uint64_t RectTransform::changeCount() { return g_rectChanges; }

RectTransform::KeepRectsScope::KeepRectsScope() {
    ++g_keepRects;
    // Drops rects kept by an earlier scope. Scopes may nest; an inner one only costs working some
    // rects out again.
    ++g_rectEpoch;
}

RectTransform::KeepRectsScope::~KeepRectsScope() {
    --g_keepRects;
    ++g_rectEpoch;
}

RectTransform::RectTransform() { UISystem::Get().AddRect(this); }

RectTransform::~RectTransform() = default;

RectTransform* RectTransform::parentRect() const { return ComponentCast<RectTransform>(parent()); }

// Recurses up the parents for their sizes; without a parent rect the size is sizeDelta alone. With
// a parent 800 wide, anchors 0 and 1, sizeDelta -20 and pivot 0.5, the width is 780 and x is -390.
Rect RectTransform::rect() const {
    const bool keep = g_keepRects > 0;
    if (keep && keptEpoch_ == g_rectEpoch && keptHierarchy_ == detail::g_hierarchyVersion) return keptRect_;
    Vector2 ps;
    if (RectTransform* p = parentRect()) ps = p->rect().size();
    Vector2 size{ps.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x, ps.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    const Rect r{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    if (keep) {
        keptRect_ = r;
        keptEpoch_ = g_rectEpoch;
        keptHierarchy_ = detail::g_hierarchyVersion;
    }
    return r;
}

// The point in the parent's space that anchoredPosition is measured from. A parent 800 wide with
// pivot 0.5 starts at x = -400; anchors 0 and 1 with an own pivot of 0.25 give -400 + 800 * 0.25 =
// -200.
Vector2 RectTransform::ComputeAnchorReference() const {
    RectTransform* p = parentRect();
    if (!p) return {0, 0};
    Rect pr = p->rect();
    Vector2 a{anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x,
              anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y};
    return {pr.x + pr.width * a.x, pr.y + pr.height * a.y};
}

void RectTransform::ApplyAnchoredPosition() {
    anchorRef_ = ComputeAnchorReference();
    Vector3 lp = localPosition();
    lp.x = anchorRef_.x + anchoredPosition_.x;
    lp.y = anchorRef_.y + anchoredPosition_.y;
    // Stored before the write, with applying_ raised around it, so that OnTransformChanged doesn't
    // take this write for someone else's move.
    lastLocal_ = {lp.x, lp.y};
    applying_ = true;
    Transform::localPosition(lp);
    applying_ = false;
}

void RectTransform::OnTransformChanged() {
    if (applying_) return;
    Vector3 lp = localPosition();
    // A notice that leaves x and y alone, such as a write of z, must stop here: the parent may
    // have been resized since the last sync, and measuring against its new rect would alter the
    // anchored position.
    if (lp.x == lastLocal_.x && lp.y == lastLocal_.y) return;
    // Someone placed the element directly: the anchored position follows.
    anchorRef_ = ComputeAnchorReference();
    anchoredPosition_ = {lp.x - anchorRef_.x, lp.y - anchorRef_.y};
    lastLocal_ = {lp.x, lp.y};
}

void RectTransform::OnParentChanged() {
    RectsChanged();
    SyncLayout();
}

// An unchanged reference means localPosition still fits. The size is checked even then: a parent
// growing around a centred pivot leaves a stretched, centred child's reference at 0 but widens the
// child.
void RectTransform::SyncLayout() {
    if (!Same(ComputeAnchorReference(), anchorRef_)) ApplyAnchoredPosition();
    CheckSize();
}

void RectTransform::SyncTree() {
    SyncLayout();
    for (Transform* c : children())
        if (auto* r = ComponentCast<RectTransform>(c)) r->SyncTree();
}

void RectTransform::CheckSize() {
    Vector2 s = rect().size();
    if (Same(s, lastSize_)) return;
    // Stored before anyone is told, so a handler that syncs this rect again finds no change and
    // the recursion ends.
    lastSize_ = s;
    NotifySizeChanged();
    for (Transform* c : children())
        if (auto* r = ComponentCast<RectTransform>(c)) r->SyncLayout();
}

void RectTransform::NotifySizeChanged() {
    GameObject* go = gameObject();
    if (!go) return;
    // A handler may destroy the object or add and remove components, hence the copy and the test
    // of self on each pass.
    Ref<GameObject> self(go);
    std::vector<Ref<Component>> comps(go->components().begin(), go->components().end());
    for (auto& c : comps) {
        if (!self) return;
        if (auto* ui = ComponentCast<UIBehaviour>(c.get())) ui->OnRectTransformDimensionsChange();
    }
}

void RectTransform::anchorMin(Vector2 v) {
    anchorMin_ = v;
    RectsChanged();
    ApplyAnchoredPosition();
    CheckSize();
}

void RectTransform::anchorMax(Vector2 v) {
    anchorMax_ = v;
    RectsChanged();
    ApplyAnchoredPosition();
    CheckSize();
}

void RectTransform::pivot(Vector2 v) {
    pivot_ = v;
    RectsChanged();
    ApplyAnchoredPosition();
    // The rect moves around the pivot: children see a new parent rect.
    lastSize_ = {NAN, NAN};
    // NaN differs even from itself, so CheckSize sees a change although the size is the same.
    CheckSize();
}

void RectTransform::anchoredPosition(Vector2 v) {
    anchoredPosition_ = v;
    ApplyAnchoredPosition();
}

void RectTransform::anchoredPosition3D(Vector3 v) {
    anchoredPosition_ = {v.x, v.y};
    Vector3 lp = localPosition();
    lp.z = v.z;
    applying_ = true;
    Transform::localPosition(lp);
    applying_ = false;
    // Comes after z is written, because it keeps the z it finds.
    ApplyAnchoredPosition();
}

// The anchor reference doesn't depend on this element's own size, so the local position needs no
// update.
void RectTransform::sizeDelta(Vector2 v) {
    sizeDelta_ = v;
    RectsChanged();
    CheckSize();
}

Vector2 RectTransform::offsetMin() const {
    return {anchoredPosition_.x - sizeDelta_.x * pivot_.x, anchoredPosition_.y - sizeDelta_.y * pivot_.y};
}

Vector2 RectTransform::offsetMax() const {
    return {anchoredPosition_.x + sizeDelta_.x * (1 - pivot_.x), anchoredPosition_.y + sizeDelta_.y * (1 - pivot_.y)};
}

// Moves the lower left corner and holds the upper right one. With position 10, size delta 100 and
// pivot 0.5 the offsets are -40 and 60; setting -20 gives d = 20, size delta 80 and position 20,
// so the offsets become -20 and 60.
void RectTransform::offsetMin(Vector2 v) {
    Vector2 d = v - offsetMin();
    sizeDelta_ = sizeDelta_ - d;
    RectsChanged();
    anchoredPosition_ = anchoredPosition_ + Vector2{d.x * (1 - pivot_.x), d.y * (1 - pivot_.y)};
    ApplyAnchoredPosition();
    CheckSize();
}

void RectTransform::offsetMax(Vector2 v) {
    Vector2 d = v - offsetMax();
    sizeDelta_ = sizeDelta_ + d;
    RectsChanged();
    anchoredPosition_ = anchoredPosition_ + Vector2{d.x * pivot_.x, d.y * pivot_.y};
    ApplyAnchoredPosition();
    CheckSize();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = static_cast<int>(axis);
    Vector2 ps;
    if (RectTransform* p = parentRect()) ps = p->rect().size();
    Vector2 sd = sizeDelta_;
    // Solves the size formula for sizeDelta: 300 wide in a parent of 800 with anchors 0 and 1
    // needs 300 - 800 = -500.
    sd[i] = size - ps[i] * (anchorMax_[i] - anchorMin_[i]);
    sizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool end = edge == Edge::Top || edge == Edge::Right;
    float anchor = end ? 1.0f : 0.0f;
    anchorMin_[axis] = anchor;
    anchorMax_[axis] = anchor;
    sizeDelta_[axis] = size;
    RectsChanged();
    // The pivot's distance from the edge. At the right edge, inset 10, size 100 and pivot 0.5 give
    // -10 - 50 = -60, which puts the element's right side at -10.
    float p = end ? -inset - size * (1 - pivot_[axis]) : inset + size * pivot_[axis];
    anchoredPosition_[axis] = p;
    ApplyAnchoredPosition();
    CheckSize();
}

void RectTransform::GetLocalCorners(Vector3 out[4]) const {
    Rect r = rect();
    out[0] = {r.xMin(), r.yMin(), 0};
    out[1] = {r.xMin(), r.yMax(), 0};
    out[2] = {r.xMax(), r.yMax(), 0};
    out[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    // Corners of a stale layout would be wrong, so this const call may move the element and notify
    // its components.
    const_cast<RectTransform*>(this)->SyncLayout();
    GetLocalCorners(out);
    const Matrix4x4& m = localToWorldMatrix();
    for (int i = 0; i < 4; ++i) out[i] = m.MultiplyPoint3x4(out[i]);
}

// ------------------------------------------------------------------ utility

namespace RectTransformUtility {

Ray ScreenPointToRay(const Camera* cam, Vector2 sp) {
    if (cam) return cam->ScreenPointToRay({sp.x, sp.y, 0});
    return Ray({sp.x, sp.y, -100.0f}, {0, 0, 1});
}

bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 sp, const Camera* cam, Vector3& world) {
    world = Vector3::zero();
    if (!rect) return false;
    const_cast<RectTransform*>(rect)->SyncLayout();
    Ray ray = ScreenPointToRay(cam, sp);
    Vector3 normal = rect->rotation() * Vector3::back();
    Vector3 origin = rect->position();
    float denom = Vector3::Dot(ray.direction, normal);
    if (std::fabs(denom) < 1e-6f) return false;
    float t = Vector3::Dot(origin - ray.origin, normal) / denom;
    if (t < 0) return false;
    world = ray.GetPoint(t);
    return true;
}

bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 sp, const Camera* cam, Vector2& local) {
    Vector3 w;
    if (!ScreenPointToWorldPointInRectangle(rect, sp, cam, w)) return false;
    Vector3 l = rect->InverseTransformPoint(w);
    local = {l.x, l.y};
    return true;
}

bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 sp, const Camera* cam) {
    // A rect shrunk to nothing (a button that pops in from scale 0) covers no
    // point; its inverse placement would send any point somewhere arbitrary.
    if (rect) {
        const Vector3 s = rect->lossyScale();
        if (s.x == 0 || s.y == 0) return false;
    }
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, sp, cam, local)) return false;
    Rect r = rect->rect();
    // All four edges count as inside, so a point on a border shared by two rects hits both.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

Vector2 WorldToScreenPoint(const Camera* cam, Vector3 p) {
    if (!cam) return {p.x, p.y};
    Vector3 s = cam->WorldToScreenPoint(p);
    return {s.x, s.y};
}

}  // namespace RectTransformUtility

}  // namespace engine
