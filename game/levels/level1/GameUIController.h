// The UI controller of the level-1 recipe scenes, on "Canvas": the base's bars,
// buttons, hand tips and name-built messages, nothing of its own.
#pragma once

#include "engine/core/Reflection.h"
#include "game/gameview/BaseGameUIController.h"

namespace Level1 {

class GameUIController : public game::BaseGameUIController {
public:
    void Awake() override;
    static void Describe(engine::TypeInfo<GameUIController>& t);
};

}  // namespace Level1
