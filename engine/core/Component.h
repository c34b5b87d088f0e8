// Component: lives on one GameObject. Behaviour: a component with an enabled flag,
// the lifecycle calls, routines, delayed calls by name and messages.
#pragma once

#include <any>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/time/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider2D;
struct Collision2D;
struct TypeDesc;
template <class T> class TypeInfo;

enum class SendMessageOptions { RequireReceiver, DontRequireReceiver };

class Component : public Object {
public:
    Component* AsComponent() override { return this; }
    using Object::AsComponent;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const;
    void name(std::string n) override;
    using Object::name;

    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    // The registered type of this component (null for unregistered classes).
    const TypeDesc* typeDesc() const { return typeDesc_; }
    std::string typeName() const;

    // Behaviours and other components that can be switched off answer true when on.
    virtual bool isEnabledFlag() const { return true; }

    // Internal: the copier and scene reader set the type before the component is attached.
    void SetTypeDesc(const TypeDesc* d) {
        typeDesc_ = d;
        descExact_ = kUnknown;
    }
    // The registered type when it is this component's own class (not a base's): the
    // key under which look-ups by type keep their answers. Null otherwise.
    const TypeDesc* exactTypeDesc() const {
        if (descExact_ == kUnknown) descExact_ = CheckDescExact() ? kYes : kNo;
        return descExact_ == kYes ? typeDesc_ : nullptr;
    }

protected:
    // Called on the component after its object is destroyed or it is removed.
    virtual void OnComponentDestroyed() {}
    void DestroyNow() override;

private:
    friend class GameObject;
    friend class Engine;
    friend class Transform;
    bool CheckDescExact() const;
    enum : unsigned char { kUnknown, kYes, kNo };
    GameObject* gameObject_ = nullptr;
    const TypeDesc* typeDesc_ = nullptr;
    mutable unsigned char descExact_ = kUnknown;
};

class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void enabled(bool e);
    bool isActiveAndEnabled() const;
    bool isEnabledFlag() const override { return enabled_; }

    // Lifecycle calls, in this order: Awake, OnEnable, Start, (FixedUpdate, Update,
    // LateUpdate)*, OnDisable, OnDestroy.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() { skipFixed_ = true; }
    virtual void Update() { skipUpdate_ = true; }
    virtual void LateUpdate() { skipLate_ = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    virtual void OnApplicationFocus(bool) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationQuit() {}

    // Physics contacts.
    virtual void OnTriggerEnter2D(Collider2D*) {}
    virtual void OnTriggerStay2D(Collider2D*) {}
    virtual void OnTriggerExit2D(Collider2D*) {}
    virtual void OnCollisionEnter2D(Collision2D*) {}
    virtual void OnCollisionStay2D(Collision2D*) {}
    virtual void OnCollisionExit2D(Collision2D*) {}
    // Presses on this object's collider by the primary pointer.
    virtual void OnMouseDown() {}
    virtual void OnMouseDrag() {}
    virtual void OnMouseUp() {}
    virtual void OnMouseUpAsButton() {}

    // Routines. A routine runs at once up to its first wait; it ends when this
    // object is deactivated or destroyed. Starting on an inactive object fails.
    Coroutine StartCoroutine(Routine r);
    Coroutine StartCoroutine(const std::string& methodName);
    Coroutine StartCoroutine(const std::string& methodName, std::any arg);
    void StopCoroutine(const Coroutine& c);
    void StopCoroutine(const std::string& methodName);
    void StopAllCoroutines();

    // Delayed calls of this component's own registered methods, in game time.
    void Invoke(const std::string& methodName, float delay);
    void InvokeRepeating(const std::string& methodName, float delay, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(const std::string& methodName);
    bool IsInvoking(const std::string& methodName) const;
    bool IsInvoking() const;

    // Messages by method name to this component's object.
    void SendMessage(const std::string& method, SendMessageOptions opt = SendMessageOptions::RequireReceiver) const;
    template <class A>
    void SendMessage(const std::string& method, A&& arg, SendMessageOptions opt = SendMessageOptions::RequireReceiver) const;

    // Internal: sets the flag without lifecycle calls (objects not yet awake).
    void SetEnabledRaw(bool e) { enabled_ = e; }

private:
    friend class Engine;
    friend class GameObject;
    friend class Component;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool startQueued_ = false;
    bool destroyCalled_ = false;
    size_t loopIndex_ = 0;

public:
    // Set by the default FixedUpdate/Update/LateUpdate so that the frame loop
    // stops calling overrides that do not exist.
    bool skipFixed_ = false, skipUpdate_ = false, skipLate_ = false;
};

}  // namespace engine
