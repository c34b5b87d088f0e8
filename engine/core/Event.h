// Bindable events: listeners added by code (removed by identity) and persistent
// listeners from scene data (target, method by name, static or dynamic argument).
// Invoke runs every listener, whatever the owner's enabled state: persistent ones
// first, then code listeners in the order they were added.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Message.h"
#include "engine/core/Reflection.h"

namespace engine {

struct PersistentCall {
    Ref<Object> target;        // a component, or a GameObject
    std::string method;
    enum class Mode { EventArgs, Void, Object, Int, Float, String, Bool } mode = Mode::EventArgs;
    Ref<Object> objectArg;
    int intArg = 0;
    float floatArg = 0;
    std::string stringArg;
    bool boolArg = false;
};

namespace detail {
// Calls `call` with `eventArg` (used when the call takes the event's own argument).
void InvokePersistent(const PersistentCall& call, const MessageArg& eventArg);
void ReadPersistentCalls(std::vector<PersistentCall>& out, const Json& j, ReadContext& ctx);
void CopyPersistentCalls(std::vector<PersistentCall>& d, const std::vector<PersistentCall>& s, CopyContext& ctx);
void LogListenerException(const char* what);
}  // namespace detail

// Identity of a code listener, so that it can be removed again.
struct ListenerKey {
    const void* object = nullptr;
    char method[sizeof(void (ListenerKey::*)()) * 2] = {};
    size_t methodSize = 0;
    uint64_t serial = 0;  // for plain callables: the handle AddListener returned
    bool operator==(const ListenerKey& o) const {
        return object == o.object && serial == o.serial && methodSize == o.methodSize &&
               std::memcmp(method, o.method, methodSize) == 0;
    }
};

template <class... Args>
class Event {
public:
    using Fn = std::function<void(Args...)>;

    // A plain callable; returns the handle that removes it.
    uint64_t AddListener(Fn f) {
        ListenerKey k;
        k.serial = ++serial_;
        listeners_.push_back({k, std::move(f)});
        return k.serial;
    }
    void RemoveListener(uint64_t handle) {
        ListenerKey k;
        k.serial = handle;
        Remove(k);
    }
    // A method of an object: removed again with the same object and method.
    template <class C>
    void AddListener(C* obj, void (C::*m)(Args...)) {
        listeners_.push_back({KeyOf(obj, m), [obj, m](Args... a) { (obj->*m)(a...); }});
    }
    template <class C>
    void RemoveListener(C* obj, void (C::*m)(Args...)) { Remove(KeyOf(obj, m)); }
    // A free function: removed by the same pointer.
    void AddListener(void (*f)(Args...)) {
        ListenerKey k;
        k.object = reinterpret_cast<const void*>(f);
        listeners_.push_back({k, f});
    }
    void RemoveListener(void (*f)(Args...)) {
        ListenerKey k;
        k.object = reinterpret_cast<const void*>(f);
        Remove(k);
    }
    // Removes the code listeners; persistent ones stay.
    void RemoveAllListeners() { listeners_.clear(); }
    int GetListenerCount() const { return static_cast<int>(listeners_.size()); }
    int GetPersistentEventCount() const { return static_cast<int>(persistent_.size()); }
    std::vector<PersistentCall>& persistentCalls() { return persistent_; }
    const std::vector<PersistentCall>& persistentCalls() const { return persistent_; }

    void Invoke(Args... args) const {
        if (!persistent_.empty()) {
            MessageArg arg;
            if constexpr (sizeof...(Args) >= 1) arg = MakeMessageArg(std::get<0>(std::tie(args...)));
            auto calls = persistent_;
            for (auto& c : calls) detail::InvokePersistent(c, arg);
        }
        if (listeners_.empty()) return;
        auto snapshot = listeners_;  // listeners may add or remove listeners
        for (auto& l : snapshot) {
            try {
                l.fn(args...);
            } catch (const std::exception& e) {
                detail::LogListenerException(e.what());
            }
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

private:
    struct Listener {
        ListenerKey key;
        Fn fn;
    };
    template <class C, class M>
    static ListenerKey KeyOf(C* obj, M m) {
        static_assert(sizeof(M) <= sizeof(ListenerKey::method));
        ListenerKey k;
        k.object = obj;
        std::memcpy(k.method, &m, sizeof(M));
        k.methodSize = sizeof(M);
        return k;
    }
    void Remove(const ListenerKey& k) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
            if (it->key == k) { listeners_.erase(it); return; }
    }
    std::vector<Listener> listeners_;
    std::vector<PersistentCall> persistent_;
    uint64_t serial_ = 0;

    template <class T, class E> friend struct FieldTraits;
};

template <class... Args>
struct FieldTraits<Event<Args...>> {
    static void Read(Event<Args...>& e, const Json& j, ReadContext& ctx) {
        detail::ReadPersistentCalls(e.persistentCalls(), j, ctx);
    }
    static void Copy(Event<Args...>& d, const Event<Args...>& s, CopyContext& ctx) {
        detail::CopyPersistentCalls(d.persistentCalls(), s.persistentCalls(), ctx);
    }
};

}  // namespace engine
