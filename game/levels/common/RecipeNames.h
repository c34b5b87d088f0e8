// The engine names the recipe files use, and the game page's UI; a file (or a
// level's helper namespace) takes them with `using namespace game::recipe;`.
#pragma once

#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/services/SkeletonExtensions.h"

namespace game::recipe {

using engine::Ease;
using engine::Transform;
using engine::Vector3;
namespace tween = engine::tween;
using Skeletons = GameUtils::SkeletonExtensions;

// The UI controller of the running game page, or null when there is none.
inline BaseGameUIController* Ui() {
    GamePageManager* page = GamePageManager::gamePageInstance();
    return page ? page->baseGameUIController.get() : nullptr;
}

}  // namespace game::recipe
