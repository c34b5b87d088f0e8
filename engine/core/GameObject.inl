// Template members of GameObject and Component.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

namespace engine {

namespace detail {
void CollectChildren(const GameObject* go, bool includeInactive, const std::function<bool(Component*)>& visit);
void ForEachSceneObject(bool includeInactive, const std::function<bool(GameObject*)>& visit);
}  // namespace detail

template <class T>
T* GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    T* c = new T();
    c->typeDesc_ = detail::TypeDescOf<T>();
    AttachComponent(c, true);
    return c;
}

template <class T>
T* GameObject::GetComponent() const {
    for (Component* c : components_)
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (Component* c : components_)
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    detail::CollectChildren(this, includeInactive, [&](Component* c) {
        if (auto* t = dynamic_cast<T*>(c)) { found = t; return false; }
        return true;
    });
    return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    detail::CollectChildren(this, includeInactive, [&](Component* c) {
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return true;
    });
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (Transform* t = transform_; t; t = t->parent()) {
        GameObject* go = t->gameObject();
        if (!go->activeInHierarchy() && go != this) continue;
        if (T* c = go->GetComponent<T>()) return c;
    }
    return nullptr;
}

template <class T>
T* GameObject::FindObjectOfType(bool includeInactive) {
    T* found = nullptr;
    detail::ForEachSceneObject(includeInactive, [&](GameObject* go) {
        if (T* c = go->GetComponent<T>()) { found = c; return false; }
        return true;
    });
    return found;
}

template <class T>
std::vector<T*> GameObject::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    detail::ForEachSceneObject(includeInactive, [&](GameObject* go) {
        for (T* c : go->GetComponents<T>()) out.push_back(c);
        return true;
    });
    return out;
}

template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> std::vector<T*> Component::GetComponents() const { return gameObject_->GetComponents<T>(); }
template <class T> T* Component::GetComponentInChildren(bool inc) const { return gameObject_->GetComponentInChildren<T>(inc); }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool inc) const {
    return gameObject_->GetComponentsInChildren<T>(inc);
}
template <class T> T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }

template <class A>
void Behaviour::SendMessage(const std::string& method, A&& arg, SendMessageOptions opt) const {
    gameObject()->SendMessage(method, std::forward<A>(arg), opt);
}

template <class T, class>
T* Instantiate(const T* original, Transform* parent, bool worldPositionStays) {
    if (!original) return nullptr;
    const GameObject* src = original->gameObject();
    // Position of the component within its object and type, to find its copy.
    int index = 0;
    for (Component* c : src->components()) {
        if (c == original) break;
        ++index;
    }
    GameObject* copy = Instantiate(src, parent, worldPositionStays);
    if (!copy || index >= static_cast<int>(copy->components().size())) return nullptr;
    return dynamic_cast<T*>(copy->components()[index]);
}

}  // namespace engine
