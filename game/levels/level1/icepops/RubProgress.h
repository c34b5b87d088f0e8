// Shows a rubbing tool's work as it happens: the piece it is cutting off moves a
// little away from the whole and tilts with each stroke, so that by the stroke
// that cuts it off it stands clearly apart.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace Level1 {

inline constexpr float kLoosenDistance = 0.3f;  // world units, over all the strokes of one piece
inline constexpr float kLoosenDegrees = 18.0f;

// One stroke of `strokes` on `piece`, a child of the whole it comes off.
inline void LoosenPiece(engine::Transform* piece, int strokes) {
    if (!piece || strokes <= 0) return;
    const engine::Vector3 p = piece->localPosition();
    const engine::Vector2 flat{p.x, p.y};
    const engine::Vector2 away = flat.magnitude() > 1e-4f ? flat.normalized() : engine::Vector2{-1, 0};
    const float step = kLoosenDistance / float(strokes);
    piece->localPosition({p.x + away.x * step, p.y + away.y * step, p.z});
    engine::Vector3 r = piece->localEulerAngles();
    piece->localEulerAngles({r.x, r.y, r.z + (away.x < 0 ? kLoosenDegrees : -kLoosenDegrees) / float(strokes)});
}

}  // namespace Level1
