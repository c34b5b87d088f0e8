// The steps of each recipe that the game shows no hint for, told to the hint
// driver: shared by the recipe play tests and the benchmark that plays them.
#pragma once

#include <map>
#include <functional>
#include <string>
#include <vector>

#include "tests/play/HintDriver.h"

namespace level6 {
struct CupPlayer;
}

namespace playtest {

class CueFollower;

// Level4: the game points at the first pipe, egg and load only (the others are
// carried to where the first went), and its eat scene shows no hint. Each told
// step is counted by kind in `told` when given. With `cues` the driver follows
// the glow that marks each pipe after the first; without, those are told too.
void TellFarmCup(HintDriver& driver, std::map<std::string, int>* told = nullptr, CueFollower* cues = nullptr);

// Steps where the game shows a drawn cue but no hint hand: the driver follows
// what is drawn (a faint place to go, the icons of a bar, the eat scene's pulsing
// button and its food). A followed cue is not a told step; each is counted by kind
// and printed with the cue it followed.
class CueFollower {
public:
    using Act = std::function<bool()>;
    void Add(Act act, std::string what, std::string cue) { cues_.push_back({std::move(act), std::move(what), std::move(cue)}); }
    // Like HintDriver::PlayUntil, trying the cues before each step of the driver.
    bool PlayUntil(HintDriver& driver, const std::function<bool()>& pred, float maxSeconds);
    const std::map<std::string, int>& followed() const { return followed_; }
    int count() const;

private:
    struct Cue {
        Act act;
        std::string what, cue;
    };
    std::vector<Cue> cues_;
    std::map<std::string, int> followed_;
};

// Level6: the lid, the fruit bar, the volume cup's later scoops and the eat scene.
// Each shows a drawn cue: with `cues` the driver follows them there; without,
// they are told steps.
void TellCup(HintDriver& driver, level6::CupPlayer& child, CueFollower* cues = nullptr);

// What the driver is told from a recipe scene's decoration step to its end: the
// farm cup's own steps, or the cup's (Level6) and the shared finale's.
void TellFromDecoration(HintDriver& driver, level6::CupPlayer& child, const std::string& scene);

}  // namespace playtest
