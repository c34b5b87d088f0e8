// The argument of a message by name: nothing, a value, or a scene object.
#pragma once

#include <any>
#include <string>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using element = T; };

struct MessageArg {
    bool has = false;
    bool isObject = false;
    Object* object = nullptr;  // when isObject
    std::any value;            // otherwise
};

template <class A>
MessageArg MakeMessageArg(A&& a) {
    using D = std::decay_t<A>;
    // `has` tells a message sent with a null object from one sent with nothing. The branches below
    // only choose where the payload goes.
    MessageArg m;
    m.has = true;
    if constexpr (std::is_pointer_v<D> && std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<D>>>) {
        m.isObject = true;
        // Constness is dropped so that one field serves const and non-const senders alike.
        m.object = const_cast<Object*>(static_cast<const Object*>(a));
    } else if constexpr (IsRef<D>::value) {
        m.isObject = true;
        // The handle is resolved here, so one whose object is gone sends the same argument as
        // nullptr.
        m.object = a.get();
    } else if constexpr (std::is_same_v<D, std::nullptr_t>) {
        m.isObject = true;
    } else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
        // Text is stored as std::string, so a handler taking std::string matches a literal, and
        // the argument doesn't depend on the sender's buffer.
        m.value = std::string(a);
    } else {
        m.value = D(std::forward<A>(a));
    }
    return m;
}

// Converts a message argument to a handler's parameter type; false when it does not fit.
template <class P>
bool ConvertMessageArg(const MessageArg& m, P& out) {
    using D = std::decay_t<P>;
    if constexpr (std::is_pointer_v<D> && std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<D>>>) {
        if (!m.isObject) return false;
        // Null fits any object parameter. Without this case the cast below would give null and be
        // reported as a mismatch.
        if (!m.object) { out = nullptr; return true; }
        out = dynamic_cast<D>(m.object);
        return out != nullptr;
    } else if constexpr (IsRef<D>::value) {
        using E = typename IsRef<D>::element;
        if (!m.isObject) return false;
        if (!m.object) { out = D(); return true; }
        E* p = dynamic_cast<E*>(m.object);
        if (!p) return false;
        out = D(p);
        return true;
    } else {
        if (m.isObject || !m.value.has_value()) return false;
        // any_cast matches the exact stored type, so nothing is converted here.
        if (auto* p = std::any_cast<D>(&m.value)) { out = *p; return true; }
        // Numbers stored as int, float, double or bool convert to any arithmetic parameter: 2.7f
        // reaches an int handler as 2. Other stored types, such as long, fit only their own type.
        if constexpr (std::is_arithmetic_v<D>) {
            if (auto* i = std::any_cast<int>(&m.value)) { out = static_cast<D>(*i); return true; }
            if (auto* f = std::any_cast<float>(&m.value)) { out = static_cast<D>(*f); return true; }
            if (auto* d = std::any_cast<double>(&m.value)) { out = static_cast<D>(*d); return true; }
            if (auto* b = std::any_cast<bool>(&m.value)) { out = static_cast<D>(*b); return true; }
        }
        return false;
    }
}

}  // namespace engine
