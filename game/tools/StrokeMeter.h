// Counts a rub or a stroke by how far it goes. A touch screen reports a finger's
// stroke as many small moves and a window's mouse as a handful of long ones; a
// tool that counts its hover reports by the travel they make counts both alike.
#pragma once

#include "engine/core/Math.h"

namespace game {

class StrokeMeter {
public:
    // A new stroke: the next point is its first.
    void ForgetPoint() { known_ = false; }
    // The travel not yet counted is dropped.
    void Spend() { travel_ = 0; }
    void Reset() {
        ForgetPoint();
        Spend();
    }

    // Goes on to `at` and gives the move from the last point, flat (no z). False
    // on a stroke's first point, where there is no move yet.
    bool MoveTo(engine::Vector3 at, engine::Vector3& moved) {
        moved = known_ ? at - last_ : engine::Vector3();
        moved.z = 0;
        const bool had = known_;
        last_ = at;
        known_ = true;
        return had;
    }

    // Adds `travel` and takes out the whole steps of `step` it completes; the rest
    // waits for the next move.
    int TakeSteps(float travel, float step) {
        travel_ += travel;
        const int n = static_cast<int>(travel_ / step);
        travel_ -= static_cast<float>(n) * step;
        return n;
    }

private:
    engine::Vector3 last_;
    bool known_ = false;
    float travel_ = 0;
};

}  // namespace game
