// Per-engine state: the game's static fields live here, one instance per engine,
// created on first use and destroyed with the engine, so that every test starts
// with a fresh world.
#pragma once

#include <memory>
#include <typeindex>

namespace engine {

namespace detail {
void* PerEngineFind(std::type_index t);
void* PerEngineAdd(std::type_index t, void* p, void (*del)(void*));
// A number for each type of per-engine state, under which the current engine
// keeps where its instance is (no search by type).
int NextPerEngineSlot();
void* PerEngineFindSlot(int slot, std::type_index t);
}  // namespace detail

template <class T>
int PerEngineSlot() {
    static const int slot = detail::NextPerEngineSlot();
    return slot;
}

// The current engine's instance when it has one (null otherwise), never made here.
template <class T>
T* PerEngineIfAny() {
    return static_cast<T*>(detail::PerEngineFindSlot(PerEngineSlot<T>(), typeid(T)));
}

template <class T>
T& PerEngine() {
    if (void* p = detail::PerEngineFindSlot(PerEngineSlot<T>(), typeid(T))) return *static_cast<T*>(p);
    return *static_cast<T*>(detail::PerEngineAdd(typeid(T), new T(), [](void* p) { delete static_cast<T*>(p); }));
}

}  // namespace engine
