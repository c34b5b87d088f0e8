// The ice-pop scene "Level1" loaded in a harness, started at a chosen step and
// played by the hint driver (with the knife and the finale's boxes told).
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/testing/Harness.h"
#include "engine/tween/Tween.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/levels/level1/icepops/GameViewController.h"
#include "game/tools/CanvasDrag.h"
#include "tests/play/HintDriver.h"

namespace icepoptest {

using Step = Level1::GameViewController::MakeStep;

struct IcePopStage {
    engine::testing::Harness h;
    Level1::GameViewController* view = nullptr;
    playtest::HintDriver driver{h};

    // Where a dragged tool stands for the point it reports hovers from (its
    // cutting edge, else its middle) to lie on `target`.
    static engine::Vector3 ToolOver(engine::GameObject* tool, engine::Vector3 target) {
        auto* drag = tool->GetComponent<game::CanvasDrag>();
        if (!drag || !drag->triggerPos) return target;
        const engine::Vector3 off = drag->triggerPos->position() - tool->transform()->position();
        return {target.x - off.x, target.y - off.y, target.z};
    }

    explicit IcePopStage(Step start = Step::Step1Milking) {
        h.LoadScene("Level1");
        view = engine::GameObject::Find("GameView")->GetComponent<Level1::GameViewController>();
        view->currentStep = start;
        playtest::TellFinale(driver);
    }

    // An object by its path from a root ("/GameView/Make/Moulds/1"), inactive ones too.
    engine::GameObject* Obj(const std::string& path) const {
        const std::string p = path[0] == '/' ? path.substr(1) : path;
        const auto slash = p.find('/');
        engine::GameObject* root = engine::GameObject::Find(p.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        engine::Transform* t = root->transform()->Find(p.substr(slash + 1));
        return t ? t->gameObject() : nullptr;
    }
    game::BaseGameUIController* Ui() const {
        return Obj("Canvas")->GetComponent<game::BaseGameUIController>();
    }
    bool NextShown() const {
        auto* next = Ui()->btnNext.get();
        return next && next->gameObject()->activeInHierarchy() && next->localScale().x > 0.5f;
    }
    // Plays by the hints until pred holds (false after maxSeconds).
    template <class P>
    bool PlayUntil(P pred, float maxSeconds = 120) {
        return driver.PlayUntil(pred, maxSeconds);
    }
    int Count(const std::string& sound) const {
        int n = 0;
        for (auto& s : h.sounds())
            if (s.name == sound) ++n;
        return n;
    }
};

}  // namespace icepoptest
