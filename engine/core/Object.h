// Object: base of everything the engine owns, and Ref<T>: the weak, generational
// handle through which game code holds scene objects, components and assets.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class Engine;
class GameObject;
class Component;

struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 = no object
    uint32_t engineSerial = 0;
    bool valid() const { return generation != 0; }
    bool operator==(const ObjectId& o) const {
        return index == o.index && generation == o.generation && engineSerial == o.engineSerial;
    }
    bool operator!=(const ObjectId& o) const { return !(*this == o); }
};

struct ObjectIdHash {
    size_t operator()(const ObjectId& id) const { return (size_t(id.index) << 32) ^ id.generation ^ (size_t(id.engineSerial) << 20); }
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return id_; }
    int GetInstanceID() const { return static_cast<int>(id_.index); }
    const std::string& name() const { return name_; }
    virtual void name(std::string n) { name_ = std::move(n); }

    // Marks the object for destruction at the end of the frame (or after `t`
    // seconds of game time). Until then it still answers.
    static void Destroy(Object* obj, float t = 0.0f);
    // Destroys at once; for components, assets and objects the caller owns.
    static void DestroyImmediate(Object* obj);

    bool IsMarkedForDestroy() const { return markedForDestroy_; }
    // The object as a scene object or a component (null when it is not one),
    // without a dynamic_cast.
    virtual GameObject* AsGameObject() { return nullptr; }
    const GameObject* AsGameObject() const { return const_cast<Object*>(this)->AsGameObject(); }
    virtual Component* AsComponent() { return nullptr; }
    const Component* AsComponent() const { return const_cast<Object*>(this)->AsComponent(); }
    // Assets this asset needs (a sprite's texture), so that unloading keeps them.
    virtual void CollectDependencies(std::vector<ObjectId>&) const {}

    // Asset objects (textures, sprites, clips, templates...) are not part of any scene.
    bool isAsset = false;
    // Resource-owned assets are released only by the resource system.
    bool dontUnload = false;

protected:
    // Called by Destroy when the object's time has come; the default frees it.
    virtual void DestroyNow();

private:
    friend class Engine;
    friend class ObjectTable;
    ObjectId id_;
    std::string name_;
    bool markedForDestroy_ = false;
};

// Looks the handle up in the current engine's object table; null when the object
// is gone or belongs to an engine that no longer exists.
Object* ResolveObject(const ObjectId& id);
[[noreturn]] void DeadRefAccess(const char* typeName);

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* p) : id_(p ? p->id() : ObjectId{}) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& o) : id_(o.id()) {}

    T* get() const {
        if (!id_.valid()) return nullptr;
        return static_cast<T*>(ResolveObject(id_));
    }
    T* operator->() const {
        T* p = get();
        if (!p) DeadRefAccess(typeid(T).name());
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }
    const ObjectId& id() const { return id_; }
    void reset() { id_ = {}; }

    template <class U>
    Ref<U> As() const { return Ref<U>(dynamic_cast<U*>(get())); }

    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator!=(const Ref& o) const { return !(*this == o); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator!=(std::nullptr_t) const { return get() != nullptr; }
    bool operator==(const T* p) const { return get() == p; }
    bool operator!=(const T* p) const { return get() != p; }

    // Raw id, for the copier and scene reader (which may point a handle at an
    // object that is not fully constructed yet).
    static Ref FromId(ObjectId id) { Ref r; r.id_ = id; return r; }

private:
    ObjectId id_;
};

}  // namespace engine
