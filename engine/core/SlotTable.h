// Tables of slots addressed by index with a list of freed indexes: the engine's
// object table and the tween pool. A freed slot is reused before the table grows.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// The index of a slot for a new entry: the last freed one, else a new default slot at the end.
template <class Slot>
uint32_t TakeSlot(std::vector<Slot>& slots, std::vector<uint32_t>& freeSlots) {
    if (!freeSlots.empty()) {
        const uint32_t idx = freeSlots.back();
        freeSlots.pop_back();
        return idx;
    }
    slots.emplace_back();
    return static_cast<uint32_t>(slots.size() - 1);
}

}  // namespace engine
