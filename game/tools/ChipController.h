// A pile of chips (slices or pieces) stacked on top of each other, bottom first:
// chip k rests at local (0, 0.2 k, -0.1 (k + 1)). Hidden chips are handed out
// again before new ones are made; the pile can be tidied and made to wobble.
#pragma once

#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/time/Routine.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class ChipController : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Transform>> chips;      // the pile, bottom first
    std::unordered_map<engine::ObjectId, engine::Vector3, engine::ObjectIdHash> posDic;   // each chip's resting local position
    engine::Ref<engine::GameObject> chipPerfab;
    float shakescale = 0.1f;

    // The first hidden chip (unchanged), or a new chip on top of the pile.
    engine::GameObject* AddAChip();
    // Puts the object on top of the pile, hidden, for a later AddAChip.
    void AddAthing(engine::GameObject* thing);
    // Takes the chip out of the pile and destroys it.
    void RemoveAChip(engine::Transform* chip);
    // Puts every chip at its index's place; ends one frame later.
    engine::Routine SortChips();
    // Drops the bottom chip of an over-full pile (over 20), then dips the chips
    // top first, 0.02 s apart.
    engine::Routine UpDownShake();
    void LeftRightShake() {}

    static engine::Vector3 LayoutPosition(int index);

    static void Describe(engine::TypeInfo<ChipController>& t);

private:
    void PruneDead();
    void RebuildPositions();
    void Record(engine::Transform* chip);
};

}  // namespace game
