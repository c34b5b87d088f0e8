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
}  // namespace detail

template <class T>
T& PerEngine() {
    if (void* p = detail::PerEngineFind(typeid(T))) return *static_cast<T*>(p);
    return *static_cast<T*>(detail::PerEngineAdd(typeid(T), new T(), [](void* p) { delete static_cast<T*>(p); }));
}

}  // namespace engine
