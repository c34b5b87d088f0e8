// Transform: position, rotation and scale of a GameObject, and its place in the
// hierarchy (parent, ordered children).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Transform : public Component {
public:
    Transform* parent() const { return parent_; }
    // Keeps the world placement by default.
    void SetParent(Transform* p, bool worldPositionStays = true);
    void parent(Transform* p) { SetParent(p, true); }
    Transform* root() const;

    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* p) const;
    // Child by name or "A/B/C" path; inactive children included; null when none.
    Transform* Find(const std::string& path) const;
    void DetachChildren();

    Vector3 localPosition() const { return localPosition_; }
    void localPosition(Vector3 p);
    Quaternion localRotation() const { return localRotation_; }
    void localRotation(Quaternion q);
    Vector3 localScale() const { return localScale_; }
    void localScale(Vector3 s);
    // Euler angles in degrees, read back in [0, 360).
    Vector3 localEulerAngles() const;
    void localEulerAngles(Vector3 e);

    Vector3 position() const;
    void position(Vector3 p);
    Quaternion rotation() const;
    void rotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void eulerAngles(Vector3 e) { rotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;

    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 forward() const { return rotation() * Vector3::forward(); }

    void Translate(Vector3 d) { position(position() + d); }
    void Rotate(Vector3 eulerDelta);                 // about own axes
    void Rotate(float x, float y, float z) { Rotate(Vector3{x, y, z}); }

    Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }
    Vector3 InverseTransformVector(Vector3 v) const { return worldToLocalMatrix().MultiplyVector(v); }

    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

    // Counts changes of this transform or any ancestor; renderers and physics use
    // it to see whether they must re-read the placement.
    uint64_t version() const { return version_; }

    static void Describe(TypeInfo<Transform>& t);

    // ---- internal ----
    // Appends this (detached) transform to `p`'s children, without lifecycle or placement.
    void AttachRaw(Transform* p);
    void MarkDirty();

protected:
    // For RectTransform and other subclasses that react to changes.
    virtual void OnTransformChanged() {}
    virtual void OnParentChanged() {}

private:
    friend class GameObject;
    friend class Engine;
    void RemoveChild(Transform* c);

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    mutable Matrix4x4 world_;
    mutable bool dirty_ = true;
    // The world rotation, kept until this transform or an ancestor changes.
    mutable Quaternion worldRotation_;
    mutable bool rotationDirty_ = true;
    void MarkRotationDirty();
    bool hasEulerHint_ = false;
    Vector3 eulerHint_;
    uint64_t version_ = 1;
};

}  // namespace engine
