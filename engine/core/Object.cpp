/*
 * Ties an object's lifetime to the current engine, which registers it on construction, releases
 * its slot on destruction and resolves handles to it. With no current engine, handles resolve to
 * null, Destroy does nothing and DestroyNow deletes directly.
 */
#include "engine/core/Object.h"

#include <cstdlib>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

namespace engine {

Object::Object() {
    if (Engine* e = Engine::Current()) e->Register(this);
}

Object::~Object() {
    // An object that ends without Free (a local, a member) leaves no stale slot behind.
    if (Engine* e = Engine::Current()) e->Release(this);
}

void Object::DestroyNow() {
    if (Engine* e = Engine::Current()) e->Free(this);
    else delete this;
}

void Object::Destroy(Object* obj, float t) {
    if (!obj) return;
    Engine* e = Engine::Current();
    if (!e) return;
    e->MarkForDestroy(obj, t);
}

void Object::DestroyImmediate(Object* obj) {
    if (!obj) return;
    // Set before DestroyNow, so code run during the destruction already sees the object as marked.
    obj->markedForDestroy_ = true;
    obj->DestroyNow();
}

Object* ResolveObject(const ObjectId& id) {
    Engine* e = Engine::Current();
    return e ? e->Resolve(id) : nullptr;
}

void DeadRefAccess(const char* typeName) {
    Debug::LogError(std::string("Access to a destroyed or missing object through a handle of type ") + typeName);
    std::abort();
}

}  // namespace engine
