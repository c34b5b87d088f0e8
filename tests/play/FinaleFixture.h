// A recipe scene opened at its decoration step and handed to the hint driver, for
// the tests of what comes after it (packing, the truck, the shop, the eat scene):
// the scene is loaded, its view set at the decoration, and the driver told the
// steps the game shows no hint for from there on.
#pragma once

#include <optional>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/testing/Harness.h"
#include "tests/play/FinaleCases.h"
#include "tests/play/HintDriver.h"
#include "tests/play/PlayHelpers.h"
#include "tests/play/RecipeTells.h"
#include "tests/play/level3/cupicecream/Level6Player.h"

namespace play {

// What the driver is told: every step from the decoration to the end (the
// recipe's own and the shared finale's), or the shared finale's only.
enum class Told { FromDecoration, FinaleOnly };

// The case's scene loaded with its view at the decoration step: the view, or
// nullptr when the scene has none.
inline engine::GameObject* OpenAtDecoration(engine::testing::Harness& h, const FinaleCase& c) {
    h.LoadScene(c.scene);
    engine::GameObject* gv = engine::GameObject::Find("GameView");
    if (gv) c.startAtDecoration(gv);
    return gv;
}

// The opened scene with its driver and the child who plays the cup's own steps.
// Nothing is told when the scene has no view.
struct DecorationPlay {
    DecorationPlay(engine::testing::Harness& h, const FinaleCase& c, Told told = Told::FromDecoration)
        : gv(OpenAtDecoration(h, c)), driver(h), cup(h) {
        if (!gv) return;
        if (told == Told::FinaleOnly)
            playtest::TellFinale(driver);
        else
            playtest::TellFromDecoration(driver, cup, c.scene);
    }

    engine::GameObject* const gv;
    playtest::HintDriver driver;
    level6::CupPlayer cup;
};

// A test of one recipe's finale: OpenAtDecoration() opens the case's scene and
// fails the test when it has no view; `gv` and `driver` are then the scene's.
class FinaleTest : public ::testing::TestWithParam<FinaleCase> {
protected:
    void OpenAtDecoration(Told told = Told::FromDecoration) {
        play_.emplace(h, GetParam(), told);
        gv = play_->gv;
        driver = &play_->driver;
        ASSERT_NE(gv, nullptr) << GetParam().scene << " has no GameView";
    }

    engine::testing::Harness h{GameOptions()};
    engine::GameObject* gv = nullptr;
    playtest::HintDriver* driver = nullptr;

private:
    std::optional<DecorationPlay> play_;
};

}  // namespace play
