#include "game/gameview/BaseGameViewController.h"

#include "engine/core/Reflection.h"
#include "game/flow/GamePageManager.h"

namespace game {

void BaseGameViewController::OnGameDone() {
    if (GamePageManager* page = GamePageManager::gamePageInstance()) page->SetLevelComplete();
}

void BaseGameViewController::Describe(engine::TypeInfo<BaseGameViewController>& t) {
    t.Field("eatPicPop", &BaseGameViewController::eatPicPop);
}

REGISTER_COMPONENT(game::BaseGameViewController, game::BaseView);

}  // namespace game
