// The one live instance of a component service (one per engine): `Instance()`
// makes the service's object when none exists, and the set-up in `Awake` lets a
// second instance remove itself.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/PerEngine.h"

namespace game {

template <class T>
engine::Ref<T>& SingletonRef() {
    struct Slot {
        engine::Ref<T> instance;
    };
    return engine::PerEngine<Slot>().instance;
}

// The live instance, or a new object named `objectName` carrying a new T.
template <class T>
T* SingletonInstance(const std::string& objectName = "New Game Object") {
    engine::Ref<T>& r = SingletonRef<T>();
    if (!r) engine::GameObject::Create(objectName)->AddComponent<T>();
    return r.get();
}

// For Awake: false when another instance lives (this one's object is then
// destroyed); otherwise names the object, registers this one and, when
// `persistent`, keeps its object across scene loads.
template <class T>
bool ClaimSingleton(T* self, const std::string& objectName, bool persistent = true) {
    engine::Ref<T>& r = SingletonRef<T>();
    if (r && r.get() != self) {
        engine::Object::Destroy(self->gameObject());
        return false;
    }
    self->gameObject()->name(objectName);
    r = self;
    if (persistent) engine::DontDestroyOnLoad(self->gameObject());
    return true;
}

}  // namespace game
