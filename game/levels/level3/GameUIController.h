// The UI of the level-3 recipe scenes: the shared game UI with nothing added.
#pragma once

#include "game/gameview/BaseGameUIController.h"

namespace game::Level3 {

class GameUIController : public BaseGameUIController {
public:
    static void Describe(engine::TypeInfo<GameUIController>& t) { (void)t; }
};

}  // namespace game::Level3
