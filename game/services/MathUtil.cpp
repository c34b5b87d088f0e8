/*
 * Normalises rectangles and tests them for overlap.
 */
#include "game/services/MathUtil.h"

namespace game {

void MathUtil::FlipNegative(engine::Rect& r) {
    if (r.width < 0) {
        // The origin moves to the opposite edge: x 10 with width -4 becomes x 6 with width 4.
        r.x += r.width;
        r.width = -r.width;
    }
    if (r.height < 0) {
        r.y += r.height;
        r.height = -r.height;
    }
}

bool MathUtil::Intersect(engine::Rect& a, engine::Rect& b) {
    FlipNegative(a);
    FlipNegative(b);
    return a.xMax() > b.xMin() && a.xMin() < b.xMax() && a.yMin() < b.yMax() && a.yMax() > b.yMin();
}

}  // namespace game
