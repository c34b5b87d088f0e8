// Presses the recipe scenes still refuse as a child sees them (a target off the
// screen, under another picture, ...): each a fault of its scene, to be mended
// there. The hint driver records a refused press whose scene matches and whose
// reason contains `part`, in place of failing the test; an entry no run meets any
// more is printed, to be removed.
#pragma once

#include <vector>

namespace playtest {

struct ExpectedRefusal {
    const char* scene;  // the active scene at the press ("Level2")
    const char* part;   // a part of the reason
    const char* why;    // what a child meets there
};

inline const std::vector<ExpectedRefusal>& ExpectedRefusals() {
    static const std::vector<ExpectedRefusal> table = {
        // The ice pops.
        // The fruit cup.
        // The fruit ice pops.
        // The juice ice pops.
        // The cup ice cream.
    };
    return table;
}

}  // namespace playtest
