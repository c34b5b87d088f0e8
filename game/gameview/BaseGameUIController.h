// The base of every recipe UI controller, on the scene object "Canvas".
#pragma once

#include "engine/core/Component.h"

namespace game {

class BaseGameUIController : public engine::Behaviour {
public:
    bool hideSecondBarAutoShowFirstBar = false;  // closing a second bar brings the first back

    static void Describe(engine::TypeInfo<BaseGameUIController>& t);
};

}  // namespace game
