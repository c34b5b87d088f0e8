// GameObject: a named scene object with a tag, a layer, an active flag, a
// Transform and an ordered list of components.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Message.h"
#include "engine/core/Object.h"

namespace engine {

class Scene;
class Transform;

namespace detail {
// Counts changes to what the scene look-ups see (objects placed, moved, renamed,
// re-tagged, switched on or off, destroyed; components added or removed; scenes
// loaded). Look-ups keep their answers while it stands still.
extern uint64_t g_hierarchyVersion;
inline void HierarchyChanged() { ++g_hierarchyVersion; }
}  // namespace detail

class GameObject final : public Object {
public:
    // Creates an empty, active object at the root of the active scene.
    static GameObject* Create(const std::string& name = "New Game Object");
    // Creates an object whose transform is of the registered type `transformType`
    // (e.g. "RectTransform" for UI objects).
    static GameObject* CreateWithTransform(const std::string& name, const std::string& transformType);

    GameObject* AsGameObject() override { return this; }
    using Object::AsGameObject;

    Transform* transform() const { return transform_; }
    const std::string& tag() const { return tag_; }
    void tag(std::string t) {
        tag_ = std::move(t);
        detail::HierarchyChanged();
    }
    void name(std::string n) override {
        Object::name(std::move(n));
        detail::HierarchyChanged();
    }
    using Object::name;
    bool CompareTag(const std::string& t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void layer(int l) { layer_ = l; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);

    Scene* scene() const { return scene_; }

    // Adds a component; its Awake (and OnEnable) run inside this call when the
    // object is active in the hierarchy.
    template <class T> T* AddComponent();
    // Adds a registered component by type name; null when the name is unknown.
    Component* AddComponent(const std::string& typeName);

    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    Component* GetComponentByTypeName(const std::string& typeName) const;
    const std::vector<Component*>& components() const { return components_; }

    // Active objects only; "A/B" is a path whose first part is any object, "/A/B"
    // starts at a root object. Null when nothing matches.
    static GameObject* Find(const std::string& nameOrPath);
    static GameObject* FindWithTag(const std::string& tag);
    static GameObject* FindGameObjectWithTag(const std::string& tag) { return FindWithTag(tag); }
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);
    template <class T> static T* FindObjectOfType(bool includeInactive = false);
    template <class T> static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

    // Calls the method on every Behaviour of this object that has it. Inactive
    // objects receive nothing.
    void SendMessage(const std::string& method, SendMessageOptions opt = SendMessageOptions::RequireReceiver);
    template <class A>
    void SendMessage(const std::string& method, A&& arg, SendMessageOptions opt = SendMessageOptions::RequireReceiver) {
        SendMessageArg(method, MakeMessageArg(std::forward<A>(arg)), opt);
    }
    void SendMessageArg(const std::string& method, const MessageArg& arg, SendMessageOptions opt);
    // The same for this object and every descendant.
    void BroadcastMessage(const std::string& method, SendMessageOptions opt = SendMessageOptions::DontRequireReceiver);
    template <class A>
    void BroadcastMessage(const std::string& method, A&& arg, SendMessageOptions opt = SendMessageOptions::DontRequireReceiver) {
        BroadcastMessageArg(method, MakeMessageArg(std::forward<A>(arg)), opt);
    }
    void BroadcastMessageArg(const std::string& method, const MessageArg& arg, SendMessageOptions opt);

    // ---- internal: used by the copier and the scene reader ----
    void AttachComponent(Component* c, bool runLifecycle);
    void RemoveComponent(Component* c);
    // An object outside every scene (not awake), with a transform of the same type as `like`.
    static GameObject* CreateDetached(const std::string& name, const Transform* like);
    void SetActiveSelfRaw(bool v);
    void SetSceneRaw(Scene* s);
    // Puts a detached tree under `parent` (or at the root of `scene`, default the
    // active one), runs beforeWake, then wakes it.
    static void PlaceAndWakeDeferred(GameObject* root, Transform* parent, Scene* scene,
                                     const std::function<void()>& beforeWake);
    static void PreOrderAll(GameObject* go, std::vector<Ref<GameObject>>& out);
    // Replaces the transform of a detached object (the scene reader's rect transforms).
    void AdoptTransform(Transform* t);

protected:
    void DestroyNow() override;

private:
    friend class Engine;
    friend class Transform;
    friend class Scene;
    GameObject() = default;
    void UpdateActiveInHierarchy(bool parentActive);
    void CollectActiveChange(bool parentActive, std::vector<Ref<GameObject>>& out);

    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    Transform* transform_ = nullptr;
    std::vector<Component*> components_;
    Scene* scene_ = nullptr;
};

// Deep copy of a template or live object (children, components, their registered
// fields), with references inside the copied tree pointing to the copies. The copy
// is awake at once when active. Its name is the original's with "(Clone)".
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
template <class T, class = std::enable_if_t<std::is_base_of_v<Component, T>>>
T* Instantiate(const T* original, Transform* parent = nullptr, bool worldPositionStays = false);

// The copy of Instantiate before it is placed: outside every scene and not awake.
GameObject* CloneDetached(const GameObject* original);

// Moves a root object (and its children) into the scene that survives scene loads.
void DontDestroyOnLoad(Object* obj);

}  // namespace engine

#include "engine/core/GameObject.inl"
