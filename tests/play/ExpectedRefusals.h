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
        {"Level1", "/Mark: the point", "the cut swipes' hint runs beside the cane sticks' red cut marks, not across them"},
        {"Level1", "/Make/Harvest/Pile/", "the cut pieces lie one over another: the piece the hint starts on is under another"},
        {"Level1", "/AddTo/Milk/On: the point", "the milk can's tap hint shows while the can is still off the screen"},
        {"Level1", "CutFruit(Clone): the point", "the fruit-cutting slide hint runs where the fruit is not drawn"},
        // The fruit cup.
        {"Level2", "_tree/slots/", "a fruit the hint points at lies under another fruit on its tree"},
        // The fruit ice pops.
        // The juice ice pops.
        // The cup ice cream.
    };
    return table;
}

}  // namespace playtest
