// The real scene "Level3" started at a chosen entry of the fruit ice-pop recipe,
// with the few gestures a child makes in it: taps on armed targets, the Next
// button, drags along the hint, holding a popup's crank. Every wait is bounded.
#pragma once

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/testing/Harness.h"
#include "game/levels/level2/fruiticepops/GameViewController.h"

namespace level3 {

using Step = game::Level2::GameViewController::MakeStep;

struct Stage {
    engine::testing::Harness h;
    game::Level2::GameViewController* view = nullptr;

    // Loads "Level3" with `currentStep` set to `step` and runs until the recipe has
    // started (the page's input block is gone).
    // `prepare` runs before the recipe starts (to leave what earlier steps would have).
    explicit Stage(Step step, const std::function<void()>& prepare = nullptr);

    static engine::GameObject* Find(const std::string& path);  // by scene path, active or not
    static bool Active(const std::string& path);
    static bool Blocked();
    bool Armed(const std::string& path);  // a tap would reach it now (closes an advert in the way)
    std::string lastWhy;  // why the last Armed was false

    // Runs until `path` is armed and taps it (press and release). False on time-out.
    bool TapWhenArmed(const std::string& path, float maxSeconds = 20);
    // The same at a point `offset` (world units) from its centre, where it is seen
    // there (a hint hand may lie over its centre).
    bool TapWhenArmedAt(const std::string& path, engine::Vector3 offset, float maxSeconds = 20);
    // Runs until `path` is armed and presses it down, then releases after `hold`.
    bool PressWhenArmed(const std::string& path, float hold = 0.1f, float maxSeconds = 20);
    // Runs until the Next button takes taps, and taps it.
    bool Next(float maxSeconds = 20);
    // Runs until an icon of the open bottom bar takes taps, and taps it.
    bool Icon(const std::string& name, float maxSeconds = 20);
    // Runs until `path` is armed and drags it to the world point over `seconds`.
    bool DragWhenArmed(const std::string& path, engine::Vector3 to, float seconds = 0.6f, float maxSeconds = 20);
    // Holds the crank of the open popup until it has closed.
    bool Crank(float maxSeconds = 30);
    // A UI tool dragged onto a world point and moved there until `done`.
    bool DragTool(const std::string& path, engine::Vector3 to, const std::function<bool()>& done, float maxSeconds = 20);
    bool RunUntil(const std::function<bool()>& pred, float maxSeconds = 20) { return h.RunUntil(pred, maxSeconds); }
    // Writes what the screen shows into the build folder as Level3_<name>.png.
    void Shot(const std::string& name);
    std::string Errors() const;
};

}  // namespace level3
