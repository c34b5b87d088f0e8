// The engine names the recipe files use; a file (or a level's helper namespace)
// takes them with `using namespace game::recipe;`.
#pragma once

#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "game/services/SkeletonExtensions.h"

namespace game::recipe {

using engine::Ease;
using engine::Transform;
using engine::Vector3;
namespace tween = engine::tween;
using Skeletons = GameUtils::SkeletonExtensions;

}  // namespace game::recipe
