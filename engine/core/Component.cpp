/*
 * Connects components to the engine that runs them. Calls for tags, names and messages go to the
 * owning object, while routines and delayed calls go to the current Engine with this behaviour as
 * their owner. Switching a behaviour on or off reaches the engine's lifecycle code only once it is
 * awake on an active object. The routine and delayed-call methods need a current engine.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

namespace engine {

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(const std::string& t) const { return gameObject_->CompareTag(t); }
// The object gets a copy first, because the second call moves the string away.
void Component::name(std::string n) {
    if (gameObject_) gameObject_->name(n);
    Object::name(std::move(n));
}
bool Component::CheckDescExact() const {
    // typeid(*this) is the class at run time, so a derived object carrying its base's description
    // answers false here. exactTypeDesc() keeps the answer until the description is set again.
    return typeDesc_ && typeDesc_->type == std::type_index(typeid(*this));
}

std::string Component::typeName() const { return typeDesc_ ? typeDesc_->name : std::string(typeid(*this).name()); }

void Behaviour::enabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    Engine* eng = Engine::Current();
    // Before Awake, or on an inactive object, only the flag changes; Engine::Activate reads it
    // when the object comes up.
    if (!eng || !gameObject() || !gameObject()->activeInHierarchy() || !awoken_) return;
    if (e) eng->Activate(this);
    else eng->Deactivate(this);
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject() && gameObject()->activeInHierarchy();
}

Coroutine Behaviour::StartCoroutine(Routine r) { return Engine::Current()->StartRoutine(this, std::move(r)); }

Coroutine Behaviour::StartCoroutine(const std::string& methodName) { return StartCoroutine(methodName, std::any()); }

Coroutine Behaviour::StartCoroutine(const std::string& methodName, std::any arg) {
    std::vector<const MessageDesc*> handlers;
    if (typeDesc()) typeDesc()->CollectMessages(methodName, handlers);
    MessageArg m;
    if (arg.has_value()) {
        m.has = true;
        m.value = std::move(arg);
    }
    for (const MessageDesc* h : handlers) {
        // Arity must match the argument: with a value only one-parameter handlers qualify, without
        // one only those taking none.
        if (!h->returnsRoutine || h->arity != (m.has ? 1 : 0)) continue;
        // The handler starts the routine through StartRoutineOn under this name.
        Engine* e = Engine::Current();
        // StartRoutine takes this name as the routine's method, which is how StopCoroutine by name
        // finds it later.
        e->nextRoutineName = methodName;
        e->lastStarted = Coroutine();
        if (h->call(this, m)) return e->lastStarted;
        // This handler refused the call, so the name is cleared before an unrelated routine can
        // pick it up.
        e->nextRoutineName.clear();
    }
    Debug::LogError("Coroutine '" + methodName + "' couldn't be started!");
    return {};
}

void Behaviour::StopCoroutine(const Coroutine& c) { Engine::Current()->StopRoutine(c); }
void Behaviour::StopCoroutine(const std::string& methodName) { Engine::Current()->StopRoutines(this, &methodName); }
void Behaviour::StopAllCoroutines() { Engine::Current()->StopRoutines(this); }

void Behaviour::Invoke(const std::string& methodName, float delay) {
    Engine::Current()->AddInvoke(this, methodName, delay, 0);
}
void Behaviour::InvokeRepeating(const std::string& methodName, float delay, float repeatRate) {
    Engine::Current()->AddInvoke(this, methodName, delay, repeatRate);
}
void Behaviour::CancelInvoke() { Engine::Current()->CancelInvokes(this, nullptr); }
void Behaviour::CancelInvoke(const std::string& methodName) { Engine::Current()->CancelInvokes(this, &methodName); }
bool Behaviour::IsInvoking(const std::string& methodName) const { return Engine::Current()->IsInvoking(this, &methodName); }
bool Behaviour::IsInvoking() const { return Engine::Current()->IsInvoking(this, nullptr); }

void Behaviour::SendMessage(const std::string& method, SendMessageOptions opt) const {
    gameObject()->SendMessage(method, opt);
}

}  // namespace engine
