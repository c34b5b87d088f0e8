// How a decoration copy (a sticker, a fruit piece) lands on an ice pop: it may
// be dragged only inside its zone, and it settles at a random point near its
// parent with a sparkle, the magic voice and a wobble.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace game {

class BaseGameViewController;

// Lands `copy` (child of `parent`) for `view`: dragged only within `zone`'s box
// (anywhere without one), at its own size, at most 0.5 from 0.5 above `parent`.
void LandDecorationCopy(BaseGameViewController* view, engine::GameObject* copy, engine::Transform* parent,
                        engine::Transform* zone);

}  // namespace game
