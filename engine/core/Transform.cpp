/*
 * Keeps each node's local placement as the stored truth and derives world values from it lazily.
 * Setters write a local value, mark the matrix and rotation caches stale down the subtree, then
 * call OnTransformChanged; getters rebuild a stale cache by asking the parent first. World setters
 * convert into the parent's space and go through the local setters. Reparenting also moves the
 * subtree between scenes and updates its active state, so it depends on a strict order of steps.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <string_view>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/io/Scene.h"

namespace engine {

// Registered as properties so that scene reads and copies run the setters, which refresh the
// caches. The Euler hint is not carried over: a copy derives its angles from the quaternion.
void Transform::Describe(TypeInfo<Transform>& t) {
    t.Property("localPosition", &Transform::localPosition, &Transform::localPosition);
    t.Property("localRotation", &Transform::localRotation, &Transform::localRotation);
    t.Property("localScale", &Transform::localScale, &Transform::localScale);
}

REGISTER_COMPONENT(Component, Component);
REGISTER_COMPONENT(Behaviour, Component);
REGISTER_COMPONENT(Transform, Component);

namespace {
float Norm360(float a) {
    a = std::fmod(a, 360.0f);
    // fmod keeps the sign, so -90 becomes 270. A tiny negative such as -0.000001 rounds to exactly
    // 360 when 360 is added, which the next line turns into 0.
    if (a < 0) a += 360.0f;
    if (a >= 360.0f) a -= 360.0f;
    return a;
}
}  // namespace

void Transform::MarkDirty() {
    ++version_;
    // Must precede the early return: rotation() can refresh its own cache while the matrix stays
    // dirty.
    MarkRotationDirty();
    if (dirty_) return;  // a dirty node's subtree is dirty already
    dirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::MarkRotationDirty() {
    if (rotationDirty_) return;  // as for the matrix: its subtree is dirty already
    rotationDirty_ = true;
    for (Transform* c : children_) c->MarkRotationDirty();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
        // The recursion cleans ancestors before this node, which keeps the rule that a dirty node
        // has no clean descendants.
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        dirty_ = false;
    }
    return world_;
}

void Transform::localPosition(Vector3 p) {
    localPosition_ = p;
    MarkDirty();
    OnTransformChanged();
}

void Transform::localRotation(Quaternion q) {
    localRotation_ = q;
    // A new quaternion makes the remembered angles stale.
    hasEulerHint_ = false;
    MarkDirty();
    OnTransformChanged();
}

void Transform::localScale(Vector3 s) {
    localScale_ = s;
    MarkDirty();
    OnTransformChanged();
}

Vector3 Transform::localEulerAngles() const {
    if (hasEulerHint_) return eulerHint_;
    return localRotation_.eulerAngles();
}

void Transform::localEulerAngles(Vector3 e) {
    localRotation_ = Quaternion::Euler(e);
    // Keeps the angles as given, since a quaternion can yield a different equivalent triple; (0,
    // 0, -90) reads back as (0, 0, 270).
    eulerHint_ = {Norm360(e.x), Norm360(e.y), Norm360(e.z)};
    hasEulerHint_ = true;
    MarkDirty();
    OnTransformChanged();
}

Vector3 Transform::position() const {
    if (!parent_) return localPosition_;
    const Matrix4x4& m = localToWorldMatrix();
    return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

void Transform::position(Vector3 p) {
    localPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
    if (rotationDirty_) {
        worldRotation_ = parent_ ? (parent_->rotation() * localRotation_).normalized() : localRotation_;
        rotationDirty_ = false;
    }
    return worldRotation_;
}

void Transform::rotation(Quaternion q) {
    localRotation(parent_ ? (Quaternion::Inverse(parent_->rotation()) * q).normalized() : q);
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    // Multiplies scales per axis and ignores rotation: 3 under a parent of 2 gives 6.
    for (Transform* p = parent_; p; p = p->parent_) s = Vector3::Scale(s, p->localScale_);
    return s;
}

void Transform::Rotate(Vector3 e) {
    if (hasEulerHint_ && e.x == 0 && e.y == 0) {
        // Turns about z alone keep the readable angle (read back in [0, 360)).
        Vector3 h = eulerHint_;
        // With a hint of z = 350, turning by 20 gives 370, stored as 10.
        h.z += e.z;
        localEulerAngles(h);
        return;
    }
    localRotation((localRotation_ * Quaternion::Euler(e)).normalized());
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int i) const {
    if (i < 0 || i >= static_cast<int>(children_.size())) {
        Debug::LogError("Transform child out of bounds");
        return nullptr;
    }
    return children_[i];
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        auto& v = parent_->children_;
        return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
    }
    if (Scene* s = gameObject()->scene()) {
        auto& v = s->GetRootGameObjects();
        return static_cast<int>(std::find(v.begin(), v.end(), gameObject()) - v.begin());
    }
    return 0;
}

// Does nothing for a root. The index counts positions after removal: in [A, B, C], moving A to 2
// leaves [B, C], then gives [B, C, A].
void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& v = parent_->children_;
    auto it = std::find(v.begin(), v.end(), this);
    if (it == v.end()) return;
    v.erase(it);
    index = std::clamp(index, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + index, this);
    detail::HierarchyChanged();
    parent_->OnTransformChanged();
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

bool Transform::IsChildOf(const Transform* p) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == p) return true;
    return false;
}

// Each step takes the first child with a matching name and never backtracks to a later namesake.
// For "A/B", "A" is matched first, then "B" among its children.
Transform* Transform::Find(const std::string& path) const {
    const Transform* cur = this;
    size_t start = 0;
    while (cur && start <= path.size()) {
        size_t slash = path.find('/', start);
        const std::string_view part =
            std::string_view(path).substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject()->name() == part) {
                next = c;
                break;
            }
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(cur);
}

// Leaves the child's parent_ untouched; SetParent overwrites it right after.
void Transform::RemoveChild(Transform* c) {
    auto it = std::find(children_.begin(), children_.end(), c);
    if (it != children_.end()) children_.erase(it);
    detail::HierarchyChanged();
}

// Needs a non-null parent, and does not unlink from a former one.
void Transform::AttachRaw(Transform* p) {
    parent_ = p;
    p->children_.push_back(this);
    detail::HierarchyChanged();
    MarkDirty();
}

void Transform::DetachChildren() {
    // Iterates over a copy because SetParent erases from children_.
    std::vector<Transform*> kids = children_;
    for (Transform* c : kids) c->SetParent(nullptr, true);
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
    if (p == parent_) return;
    // IsChildOf counts the node itself, so this also refuses self-parenting and keeps the upward
    // walks finite.
    if (p && p->IsChildOf(this)) {
        Debug::LogError("SetParent: a transform cannot become a child of itself or its descendants");
        return;
    }
    GameObject* go = gameObject();
    // World values must be read before parent_ changes, as they are computed through the old
    // parent.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    if (parent_) parent_->RemoveChild(this);
    else if (go->scene()) go->scene()->RemoveRoot(go);
    parent_ = p;
    // Detaching to null keeps the current scene, where the object becomes a root.
    Scene* newScene = p ? p->gameObject()->scene() : go->scene();
    std::vector<Ref<GameObject>> tree;
    GameObject::PreOrderAll(go, tree);
    for (auto& r : tree) r->SetSceneRaw(newScene);
    if (p) p->children_.push_back(this);
    else if (newScene) newScene->AddRoot(go);
    detail::HierarchyChanged();
    MarkDirty();
    if (worldPositionStays) {
        position(wp);
        rotation(wr);
        Vector3 ps = p ? p->lossyScale() : Vector3::one();
        // Divides out the new parent's scale: world 6 under 2 gives local 3. On a zero axis the
        // world value is kept, avoiding division by zero.
        localScale({ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z});
    }
    OnParentChanged();
    // A root counts as having an active parent whenever it is in a scene.
    bool parentActive = p ? p->gameObject()->activeInHierarchy() : newScene != nullptr;
    go->UpdateActiveInHierarchy(parentActive);
}

}  // namespace engine
