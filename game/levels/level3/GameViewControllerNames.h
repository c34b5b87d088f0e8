// The engine names the files of the level-3 ice-pop recipe use.
#pragma once

#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "game/services/SkeletonExtensions.h"

namespace game::Level3::pops {

using engine::Ease;
using engine::Transform;
using engine::Vector3;
namespace tween = engine::tween;
using Skeletons = GameUtils::SkeletonExtensions;

}  // namespace game::Level3::pops
