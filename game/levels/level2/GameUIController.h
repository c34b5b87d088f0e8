// The UI of the level-2 recipe scenes: the shared game UI, nothing more.
#pragma once

#include "game/gameview/BaseGameUIController.h"

namespace game::Level2 {

class GameUIController : public BaseGameUIController {
public:
    static void Describe(engine::TypeInfo<GameUIController>& t) { (void)t; }
};

}  // namespace game::Level2
