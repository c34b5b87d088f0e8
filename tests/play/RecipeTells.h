// The steps of each recipe that the game shows no hint for, told to the hint
// driver: shared by the recipe play tests and the benchmark that plays them.
#pragma once

#include <map>
#include <string>

#include "tests/play/HintDriver.h"

namespace level6 {
struct CupPlayer;
}

namespace playtest {

// Level1: the knife shows no hint, the cut line on the fruit is the only sign.
void TellTheKnife(HintDriver& driver);

// Level4: the game points at the first pipe, egg and load only (the others are
// carried to where the first went), and its eat scene shows no hint. Each told
// step is counted by kind in `told` when given.
void TellFarmCup(HintDriver& driver, std::map<std::string, int>* told = nullptr);

// Level5: the truck's hint points from the first box only; the other two are carried.
void TellJuiceTruck(HintDriver& driver);

// Level6: the lid, the fruit bar, the volume cup's later scoops and the eat scene.
void TellCup(HintDriver& driver, level6::CupPlayer& child);

}  // namespace playtest
