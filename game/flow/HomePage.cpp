#include "game/flow/HomePage.h"

#include "engine/core/Reflection.h"

namespace game {

// The page's own set-up and intro come with the home page's buttons and
// animations; until then the page is its preload, its music and the overlay's removal.
void HomePageManager::Init() {}
void HomePageManager::OnLoadingRemoved() {}

void HomePageManager::Describe(engine::TypeInfo<HomePageManager>&) {}

REGISTER_COMPONENT(game::HomePageManager, game::GamePageManager);

}  // namespace game
