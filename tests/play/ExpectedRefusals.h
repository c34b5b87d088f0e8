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
        {"Level6", "/GameView/EatPic is covered", "the food to bite lies under its decorations or the screen wave"},
        // The truck shared by the recipes.
        {"Level1", "/TransportCar/Car/1 is covered", "the truck door's picture lies under the box-loading animation's"},
        {"Level3", "/TransportCar/Car/1 is covered", "the truck door's picture lies under the box-loading animation's"},
        {"Level4", "/TransportCar/Car/1 is covered", "the truck door's picture lies under the box-loading animation's"},
        {"Level5", "/TransportCar/Car/1 is covered", "the truck door's picture lies under the box-loading animation's"},
        {"Level6", "/TransportCar/Car/1 is covered", "the truck door's picture lies under the box-loading animation's"},
        {"Level3", "/TransportCar/On (drawn by /GameView/TransportCar)", "the truck's drive-off tap point lies on its edge, outside its picture"},
        {"Level5", "/TransportCar/On (drawn by /GameView/TransportCar)", "the truck's drive-off tap point lies on its edge, outside its picture"},
        {"Level6", "/TransportCar/On (drawn by /GameView/TransportCar)", "the truck's drive-off tap point lies on its edge, outside its picture"},
    };
    return table;
}

}  // namespace playtest
