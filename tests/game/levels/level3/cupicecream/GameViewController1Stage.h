// The real "Level6" scene with the level-3 cup recipe entered at a chosen step,
// played by the child of tests/play/Level6Player.h.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/testing/Harness.h"
#include "game/levels/level3/cupicecream/GameViewController1.h"
#include "game/tools/InputUtil.h"
#include "tests/play/level3/cupicecream/Level6Player.h"

namespace gametest {

using Cup = game::Level3::GameViewController1;

struct CupHarness {
    engine::testing::Harness harness;
};

struct CupStage : CupHarness, level6::CupPlayer {
    Cup* view = nullptr;

    // Loads the scene with the recipe set to enter at `step`; the page starts it once
    // its pictures are preloaded and the loading overlay has gone.
    explicit CupStage(Cup::MakeStep step, std::function<void(Cup*)> before = nullptr) : CupPlayer(harness) {
        h.LoadScene("Level6");
        auto* gv = engine::GameObject::Find("GameView");
        view = gv ? gv->GetComponent<Cup>() : nullptr;
        if (!view) {
            ADD_FAILURE() << "no cup recipe on GameView";
            return;
        }
        view->currentStep = step;
        if (before) before(view);
        h.RunUntil([] { return !game::InputUtil::isOnUI(); }, 15);
        h.RunFor(0.6f);
        if (!view->tools) view->StartGame();  // a page that starts only its ice pops
    }
};

}  // namespace gametest
