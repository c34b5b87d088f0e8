// Template members of GameObject and Component.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

namespace engine {

namespace detail {
void CollectChildren(const GameObject* go, bool includeInactive, const std::function<bool(Component*)>& visit);
void ForEachSceneObject(bool includeInactive, const std::function<bool(GameObject*)>& visit);

// A number for each class that components are looked up by.
int NextKind();
template <class T>
int KindOf() {
    static const int kind = NextKind();
    return kind;
}

// The component as a T (a component class or an interface), or null. The layout of
// an object of a given class is fixed, so dynamic_cast answers once for each
// registered component type and T, and the answer is kept on the type.
template <class T>
T* ComponentAs(Component* c) {
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else {
        const TypeDesc* d = c ? c->exactTypeDesc() : nullptr;
        if (!d) return dynamic_cast<T*>(c);
        const int kind = KindOf<T>();
        TypeDesc::KindAnswer a = d->AnswerFor(kind);
        if (a.known == 0) {
            T* t = dynamic_cast<T*>(c);
            a.known = t ? 1 : -1;
            if (t) a.offset = reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c);
            d->KeepAnswer(kind, a);
            return t;
        }
        if (a.known < 0) return nullptr;
        if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(c);
        else return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + a.offset);
    }
}
template <class T>
const T* ComponentAs(const Component* c) {
    return ComponentAs<T>(const_cast<Component*>(c));
}
}  // namespace detail

template <class T>
T* GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    T* c = new T();
    c->SetTypeDesc(detail::TypeDescOf<T>());
    AttachComponent(c, true);
    return c;
}

// A component as a T (a component class or an interface), or null: dynamic_cast's
// answer, asked once for each registered component type and kept.
template <class T>
T* ComponentCast(Component* c) { return detail::ComponentAs<T>(c); }
template <class T>
const T* ComponentCast(const Component* c) { return detail::ComponentAs<T>(c); }

template <class T>
T* GameObject::GetComponent() const {
    for (Component* c : components_)
        if (auto* t = detail::ComponentAs<T>(c)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (Component* c : components_)
        if (auto* t = detail::ComponentAs<T>(c)) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    detail::CollectChildren(this, includeInactive, [&](Component* c) {
        if (auto* t = detail::ComponentAs<T>(c)) { found = t; return false; }
        return true;
    });
    return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    detail::CollectChildren(this, includeInactive, [&](Component* c) {
        if (auto* t = detail::ComponentAs<T>(c)) out.push_back(t);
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

namespace detail {
// The answers of the look-ups by type while the hierarchy stands still: the
// first component of a kind (null for none) and all of them, in scene order.
// Null when no answer is kept (the slot to fill is passed back).
Component* const* KeptFirstOfKind(int key, Component**& slot);
const std::vector<Component*>* KeptAllOfKind(int key, std::vector<Component*>*& slot);
}  // namespace detail

template <class T>
T* GameObject::FindObjectOfType(bool includeInactive) {
    Component** slot = nullptr;
    if (Component* const* kept = detail::KeptFirstOfKind(detail::KindOf<T>() * 2 + (includeInactive ? 1 : 0), slot))
        return detail::ComponentAs<T>(*kept);
    T* found = nullptr;
    detail::ForEachSceneObject(includeInactive, [&](GameObject* go) {
        if (T* c = go->GetComponent<T>()) { found = c; return false; }
        return true;
    });
    if (slot) {
        if constexpr (std::is_base_of_v<Component, T>) *slot = found;
        else *slot = found ? dynamic_cast<Component*>(found) : nullptr;
    }
    return found;
}

template <class T>
std::vector<T*> GameObject::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    std::vector<Component*>* slot = nullptr;
    if (const std::vector<Component*>* kept =
            detail::KeptAllOfKind(detail::KindOf<T>() * 2 + (includeInactive ? 1 : 0), slot)) {
        out.reserve(kept->size());
        for (Component* c : *kept) out.push_back(detail::ComponentAs<T>(c));
        return out;
    }
    detail::ForEachSceneObject(includeInactive, [&](GameObject* go) {
        for (Component* c : go->components())
            if (T* t = detail::ComponentAs<T>(c)) {
                out.push_back(t);
                if (slot) slot->push_back(c);
            }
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
