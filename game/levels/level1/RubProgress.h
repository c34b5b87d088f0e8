// Shows a rubbing tool's work as it happens: the piece it is cutting off moves a
// little away from the whole and tilts with each stroke, so that by the stroke
// that cuts it off it stands clearly apart.
#pragma once

#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace Level1 {

inline constexpr float kLoosenDistance = 0.3f;  // world units, over all the strokes of one piece
inline constexpr float kLoosenDegrees = 18.0f;

// One stroke of `strokes` on `piece`, a child of the whole it comes off.
inline void LoosenPiece(engine::Transform* piece, int strokes) {
    if (!piece || strokes <= 0) return;
    engine::Vector3 p = piece->localPosition();
    engine::Vector3 away{p.x, p.y, 0};
    const float len = std::sqrt(away.x * away.x + away.y * away.y);
    away = len > 1e-4f ? engine::Vector3{away.x / len, away.y / len, 0} : engine::Vector3{-1, 0, 0};
    const float step = kLoosenDistance / float(strokes);
    piece->localPosition({p.x + away.x * step, p.y + away.y * step, p.z});
    engine::Vector3 r = piece->localEulerAngles();
    piece->localEulerAngles({r.x, r.y, r.z + (away.x < 0 ? kLoosenDegrees : -kLoosenDegrees) / float(strokes)});
}

}  // namespace Level1
