// The game's event bus: events named by strings, listeners keyed by event name
// and argument signature. Emptied at every scene change by the loading overlay.
#pragma once

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

// A listener: an owner and one of its operations (equal when both are equal), or a
// free function. Subscribe and unsubscribe with equal listeners.
template <class... Args>
class Callback {
public:
    Callback() = default;
    template <class T>
    Callback(T* owner, void (T::*method)(Args...)) : owner_(owner), fn_(Bind(owner, method)) {
        static_assert(sizeof(method) <= sizeof(key_));
        std::memcpy(key_, &method, sizeof(method));
        keySize_ = sizeof(method);
    }
    Callback(void (*f)(Args...)) : owner_(reinterpret_cast<const void*>(f)), fn_(f) {}
    // A callable with an explicit identity (e.g. a lambda and the object it serves).
    Callback(const void* identity, std::function<void(Args...)> fn) : owner_(identity), fn_(std::move(fn)) {}

    explicit operator bool() const { return static_cast<bool>(fn_); }
    void operator()(Args... a) const { fn_(a...); }
    bool operator==(const Callback& o) const {
        return owner_ == o.owner_ && keySize_ == o.keySize_ && std::memcmp(key_, o.key_, keySize_) == 0;
    }

private:
    // An engine object is held by handle: a listener destroyed without removing itself
    // is skipped, never called on freed memory.
    template <class T>
    static std::function<void(Args...)> Bind(T* owner, void (T::*method)(Args...)) {
        if constexpr (std::is_base_of_v<engine::Object, T>) {
            engine::Ref<T> ref(owner);
            return [ref, method](Args... a) {
                if (T* o = ref.get()) (o->*method)(a...);
            };
        } else {
            return [owner, method](Args... a) { (owner->*method)(a...); };
        }
    }

    const void* owner_ = nullptr;
    char key_[2 * sizeof(void*)] = {};
    size_t keySize_ = 0;
    std::function<void(Args...)> fn_;
};

// The bus's two error types.
class GameException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace detail {
std::string TypeLabel(std::type_index t);

// What an argument travels as on the bus: a string literal (or any C string) as a
// std::string, so that it meets the listeners of strings; everything else as it is.
template <class T>
struct BusArg {
    using type = std::decay_t<T>;
};
template <>
struct BusArg<const char*> {
    using type = std::string;
};
template <>
struct BusArg<char*> {
    using type = std::string;
};
template <class T>
using BusArgT = typename BusArg<std::decay_t<T>>::type;

// Numbers travel as int or float: a double (an unmarked literal such as 0.5) would
// look for listeners of double, which the game never registers.
template <class... Args>
constexpr bool kBusArgsAccepted = !((std::is_same_v<std::decay_t<Args>, double> ||
                                     std::is_same_v<std::decay_t<Args>, long double>) || ...);

template <class... Args>
std::string SignatureName() {
    std::string s = "Callback<";
    bool first = true;
    ((s += (first ? "" : ", ") + TypeLabel(typeid(Args)), first = false), ...);
    return s + ">";
}

// One table of event names to listener lists, shared by the global bus and the
// per-object bus; Errors makes the exceptions each one raises.
template <class Errors>
class EventTable {
public:
    struct ListBase {
        std::type_index signature = typeid(void);
        std::string signatureName;
        virtual ~ListBase() = default;
        virtual size_t size() const = 0;
        std::string Describe() const { return signatureName + " x" + std::to_string(size()); }
    };
    template <class... Args>
    struct List : ListBase {
        std::vector<Callback<Args...>> listeners;
        size_t size() const override { return listeners.size(); }
    };

    template <class... Args>
    void Add(const std::string& eventType, Callback<Args...> handler) {
        auto& slot = table_[eventType];
        if (slot && slot->size() > 0 && !Is<Args...>(*slot))
            throw Errors::Listener("Attempting to add listener with inconsistent signature for event type " +
                                   eventType + ". Current listeners have type " + slot->signatureName +
                                   " and listener being added has type " + SignatureName<Args...>());
        // A new or empty list takes the handler's signature.
        if (!slot || !Is<Args...>(*slot)) slot = Make<Args...>();
        if (handler) static_cast<List<Args...>&>(*slot).listeners.push_back(std::move(handler));
    }

    template <class... Args>
    void Remove(const std::string& eventType, const Callback<Args...>& handler) {
        auto it = table_.find(eventType);
        if (it == table_.end()) return;
        if (it->second->size() == 0)
            throw Errors::Listener("Attempting to remove listener with for event type \"" + eventType +
                                   "\" but current listener is null.");
        if (!Is<Args...>(*it->second))
            throw Errors::Listener("Attempting to remove listener with inconsistent signature for event type " +
                                   eventType + ". Current listeners have type " + it->second->signatureName +
                                   " and listener being removed has type " + SignatureName<Args...>());
        auto& v = static_cast<List<Args...>&>(*it->second).listeners;
        for (auto r = v.rbegin(); r != v.rend(); ++r)
            if (*r == handler) {
                v.erase(std::next(r).base());
                break;
            }
        if (v.empty()) table_.erase(it);
    }

    template <class... Args>
    void Dispatch(const std::string& eventType, Args... args) {
        auto it = table_.find(eventType);
        if (it == table_.end()) return;
        if (it->second->size() == 0 || !Is<Args...>(*it->second)) throw Errors::Broadcast(eventType);
        // Listeners added or removed meanwhile count from the next dispatch.
        auto snapshot = static_cast<List<Args...>&>(*it->second).listeners;
        for (auto& cb : snapshot) cb(args...);
    }

    std::map<std::string, std::unique_ptr<ListBase>>& entries() { return table_; }

private:
    template <class... Args>
    static bool Is(const ListBase& l) {
        return l.signature == std::type_index(typeid(std::tuple<Args...>));
    }
    template <class... Args>
    static std::unique_ptr<ListBase> Make() {
        auto l = std::make_unique<List<Args...>>();
        l->signature = typeid(std::tuple<Args...>);
        l->signatureName = SignatureName<Args...>();
        return l;
    }
    std::map<std::string, std::unique_ptr<ListBase>> table_;
};
}  // namespace detail

class Messenger {
public:
    class ListenerException : public GameException {
    public:
        using GameException::GameException;
    };
    class BroadcastException : public GameException {
    public:
        using GameException::GameException;
    };
    struct Errors {
        static ListenerException Listener(const std::string& m) { return ListenerException(m); }
        static BroadcastException Broadcast(const std::string& eventType) {
            return BroadcastException("Broadcasting message \"" + eventType +
                                      "\" but listeners have a different signature than the broadcaster.");
        }
    };
    using Table = detail::EventTable<Errors>;

    template <class... Args>
    static void AddListener(const std::string& eventType, Callback<Args...> handler) {
        table().Add<Args...>(eventType, std::move(handler));
    }
    template <class T, class... Args>
    static void AddListener(const std::string& eventType, T* owner, void (T::*method)(Args...)) {
        AddListener<Args...>(eventType, Callback<Args...>(owner, method));
    }
    template <class... Args>
    static void RemoveListener(const std::string& eventType, Callback<Args...> handler) {
        table().Remove<Args...>(eventType, handler);
    }
    template <class T, class... Args>
    static void RemoveListener(const std::string& eventType, T* owner, void (T::*method)(Args...)) {
        RemoveListener<Args...>(eventType, Callback<Args...>(owner, method));
    }
    template <class... Args>
    static void DispatchEvent(const std::string& eventType, Args... args) {
        static_assert(detail::kBusArgsAccepted<Args...>, "the event bus carries float, not double: write 0.5f");
        table().Dispatch<detail::BusArgT<Args>...>(eventType, detail::BusArgT<Args>(args)...);
    }

    static void Cleanup();
    static void MarkAsPermanent(const std::string& eventType);
    static bool HasEventListener(const std::string& eventType);
    static void PrintEventTable();

private:
    static Table& table();
};

// Survives scene loads; empties the bus when it is disabled (at the end of the app).
class MessengerHelper : public engine::Behaviour {
public:
    void OnDisable() override;
};

// Counts the popups' pause and resume events: OnDirectorPause at the first pause,
// OnDirectorResume at the last resume.
class Director : public engine::Behaviour {
public:
    static inline const std::string EVENT_PAUSE = "DIRECTOR_ON_PAUSE_EVENT";
    static inline const std::string EVENT_RESUME = "DIRECTOR_ON_RESUME_EVENT";
    virtual void OnDirectorPause() = 0;
    virtual void OnDirectorResume() = 0;
    void OnEnable() override;
    void OnDisable() override;
    int pauseCount() const { return _pauseCount; }

protected:
    int _pauseCount = 0;

private:
    void _OnPause();
    void _OnResume();
    // The hooks without the count; nothing in the game calls them.
    void OnPause() { OnDirectorPause(); }
    void OnResume() { OnDirectorResume(); }
};

// A scheduling service whose operations do nothing; kept for the scenes that carry it.
class Scheduler : public engine::Behaviour {
public:
    struct ScheduleTarget {
        std::string key;
        float interval = 0.001f;
        int times = -1;
        std::function<void()> function;
    };
    static Scheduler* Instance();
    void Awake() override;
    bool CheckScheduler(const std::string&, const std::function<void()>&) { return true; }
    void Schedule(const std::string&, const std::function<void()>&) {}
    void Schedule(const std::string&, float, const std::function<void()>&) {}
    void Schedule(const std::string&, float, int, const std::function<void()>&) {}
    void Pause() {}
    void Resume() {}

private:
    std::map<std::string, ScheduleTarget> _scheduleFunctionsDic;
};

// A component with a bus of its own (same rules and texts; plain errors, and a
// dispatch clash raises the event name alone).
class MessengerBehaviour : public engine::Behaviour {
public:
    template <class... Args>
    void AddListener(const std::string& eventType, Callback<Args...> handler) {
        table_.Add<Args...>(eventType, std::move(handler));
    }
    template <class... Args>
    void RemoveListener(const std::string& eventType, Callback<Args...> handler) {
        table_.Remove<Args...>(eventType, handler);
    }
    template <class... Args>
    void DispatchEvent(const std::string& eventType, Args... args) {
        static_assert(detail::kBusArgsAccepted<Args...>, "the event bus carries float, not double: write 0.5f");
        table_.Dispatch<detail::BusArgT<Args>...>(eventType, detail::BusArgT<Args>(args)...);
    }
    void RemoveAllListeners() { table_ = {}; }

private:
    struct Errors {
        static std::runtime_error Listener(const std::string& m) { return std::runtime_error(m); }
        static std::runtime_error Broadcast(const std::string& eventType) { return std::runtime_error(eventType); }
    };
    detail::EventTable<Errors> table_;
};

}  // namespace game
