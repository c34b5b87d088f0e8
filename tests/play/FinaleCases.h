// The recipe scenes opened at their decoration step, for tests of what comes after
// it (packing, the truck, the shop, the eat scene): each case names its scene and
// sets its view's step before the scene starts.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "game/levels/level1/icepops/GameViewController.h"
#include "game/levels/level1/fruitcup/GameViewController1.h"
#include "game/levels/level2/fruiticepops/GameViewController.h"
#include "game/levels/level2/farmcup/GameViewController1.h"
#include "game/levels/level3/juiceicepops/GameViewController.h"
#include "game/levels/level3/cupicecream/GameViewController1.h"

namespace play {

struct FinaleCase {
    const char* scene;
    std::function<void(engine::GameObject* view)> startAtDecoration;
};

inline void PrintTo(const FinaleCase& c, std::ostream* os) { *os << c.scene; }

template <class View>
std::function<void(engine::GameObject*)> StartAt(typename View::MakeStep step) {
    return [step](engine::GameObject* gv) {
        if (auto* v = gv->GetComponent<View>()) v->currentStep = step;
    };
}

// The three cup recipes, which end in the eat scene.
inline std::vector<FinaleCase> CupFinales() {
    return {{"Level2", StartAt<Level1::GameViewController1>(Level1::GameViewController1::MakeStep::Step8Dec)},
            {"Level4", StartAt<game::Level2::GameViewController1>(game::Level2::GameViewController1::MakeStep::Step11Dec)},
            {"Level6", StartAt<game::Level3::GameViewController1>(game::Level3::GameViewController1::MakeStep::Step11Dec)}};
}

// All six recipes.
inline std::vector<FinaleCase> AllFinales() {
    return {{"Level1", StartAt<Level1::GameViewController>(Level1::GameViewController::MakeStep::Step8Dec)},
            {"Level2", StartAt<Level1::GameViewController1>(Level1::GameViewController1::MakeStep::Step8Dec)},
            {"Level3", StartAt<game::Level2::GameViewController>(game::Level2::GameViewController::MakeStep::Step11Dec)},
            {"Level4", StartAt<game::Level2::GameViewController1>(game::Level2::GameViewController1::MakeStep::Step11Dec)},
            {"Level5", StartAt<game::Level3::GameViewController>(game::Level3::GameViewController::MakeStep::Step11Dec)},
            {"Level6", StartAt<game::Level3::GameViewController1>(game::Level3::GameViewController1::MakeStep::Step11Dec)}};
}

inline std::string FinaleName(const ::testing::TestParamInfo<FinaleCase>& i) { return i.param.scene; }

}  // namespace play
