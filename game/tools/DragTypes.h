// Types shared by the drag components and the tools built on them: the array of
// colliders that hover and drop messages carry, and a list of predicates that
// may refuse a drag (every subscriber runs; the last one subscribed decides).
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {
class Collider2D;
}

namespace game {

// The argument of the hover and drop messages sent to a drag's own object.
// Receivers declare their handler with exactly this parameter type.
using ColliderArray = std::vector<engine::Collider2D*>;

template <class... Args>
class PredicateList {
public:
    using Fn = std::function<bool(Args...)>;

    // A plain callable; returns the handle that removes it.
    uint64_t Add(Fn f) {
        entries_.push_back({++serial_, nullptr, std::move(f)});
        return serial_;
    }
    // A member predicate: removed again by the same object (all of its entries).
    template <class C>
    void Add(C* obj, bool (C::*m)(Args...)) {
        entries_.push_back({++serial_, obj, [obj, m](Args... a) { return (obj->*m)(a...); }});
    }
    void Remove(uint64_t handle) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->serial == handle) { entries_.erase(it); return; }
    }
    // Removes the predicates subscribed with this object.
    void RemoveOwner(const void* owner) {
        std::erase_if(entries_, [owner](const Entry& e) { return owner && e.owner == owner; });
    }
    void Clear() { entries_.clear(); }
    bool HasSubscribers() const { return !entries_.empty(); }
    int Count() const { return static_cast<int>(entries_.size()); }

    // Runs every predicate in subscription order; the last result counts (true when empty).
    bool Check(Args... args) const {
        bool result = true;
        auto snapshot = entries_;  // a predicate may unsubscribe itself
        for (auto& e : snapshot) result = e.fn(args...);
        return result;
    }

private:
    struct Entry {
        uint64_t serial;
        const void* owner;
        Fn fn;
    };
    std::vector<Entry> entries_;
    uint64_t serial_ = 0;
};

}  // namespace game
