// The real scene "Level5" in a harness, started at a chosen recipe entry, with the
// look-ups and the screenshots its tests share.
#pragma once

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/testing/Harness.h"
#include "game/levels/level3/juiceicepops/GameViewController.h"

namespace play {

struct Level5Stage {
    using Step = game::Level3::GameViewController::MakeStep;

    engine::testing::Harness h;
    game::Level3::GameViewController* view = nullptr;

    // Loads "Level5" on the runner's screen and starts the recipe at `step`.
    explicit Level5Stage(Step step = Step::Step1Watermelon);

    // An active object by slash path under "GameView" (or from the root with a leading "/").
    engine::GameObject* Shown(const std::string& path) const;
    bool IsShown(const std::string& path) const { return Shown(path) != nullptr; }
    // The object by slash path, active or not.
    engine::GameObject* Any(const std::string& path) const;

    // Runs until the Next button can be tapped, then taps it (false when it never came).
    bool TapNext(float maxSeconds = 20);
    // Runs until the object is tappable where it is drawn, then taps it.
    bool TapWhenReady(const std::string& path, float maxSeconds = 20);
    // Presses the object where it is drawn and keeps the finger down for `seconds`.
    bool PressWhenReady(const std::string& path, float seconds, float maxSeconds = 20);
    // Holds the crank of the valve popup, once it has opened, until the popup closes.
    bool TurnValve(float maxSeconds = 12);
    // The picture the last valve popup showed on its card ("ui3" for water).
    std::string valveCard;
    // Plays a machine's three passes as a child who keeps tapping its button where it
    // is drawn, a tap every third of a second: a tap while the button is drawn lit must
    // count a pass at once (its next pass mark turns done), a tap while it is greyed
    // must count none, and a lit button must be tappable. "" when so, else the first
    // fault; false `done` when the three passes never came.
    std::string TapButtonThroughPasses(const std::string& machine, float maxSeconds = 40);
    // The same for any button: `counted` tells how many of its taps have counted so
    // far, and the child taps on until `taps` have, and for `after` seconds more.
    std::string TapButtonUntilCounted(const std::string& button, const std::function<int()>& counted, int taps,
                                      float after = 0, float maxSeconds = 40);
    // The machine's pass marks shown done (0..3).
    int PassesDone(const std::string& machine) const;
    // Writes the screen into the build folder as screens/<name>.png.
    void Screenshot(const std::string& name);
    int Heard(const std::string& sound) const;
};

}  // namespace play
