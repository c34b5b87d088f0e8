// A stack of full-screen input blockers, shown by template name around every
// animation that must not be interrupted. Remove always takes the newest layer.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace game {

class BlockLayer : public engine::Behaviour {
public:
    static std::vector<engine::Ref<BlockLayer>>& blocks();
    static void Show(const std::string& name);
    static void Remove(float delay);

    void Awake() override;
};

}  // namespace game
