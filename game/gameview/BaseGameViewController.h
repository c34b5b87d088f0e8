// The base of every recipe view controller, on the scene object "GameView".
#pragma once

#include "engine/core/GameObject.h"
#include "game/flow/BaseView.h"

namespace game {

class BaseGameViewController : public BaseView {
public:
    engine::Ref<engine::GameObject> eatPicPop;  // carries the eating-picture capture

    // A recipe is finished: completes the level on the current page.
    virtual void OnGameDone();

    static void Describe(engine::TypeInfo<BaseGameViewController>& t);
};

}  // namespace game
