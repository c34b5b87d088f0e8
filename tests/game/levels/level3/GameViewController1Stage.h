// The real "Level6" scene with the level-3 cup recipe entered at a chosen step,
// and the few moves a child makes in it: tap what the game arms, turn a crank
// popup, hold a machine, drag a tool over its target, press Next.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/testing/Harness.h"
#include "engine/ui/RectTransform.h"
#include "engine/tween/Tween.h"
#include "game/gameview/SlideRoundPopUp.h"
#include "game/tools/InputUtil.h"
#include "game/tools/TouchComponents.h"
#include "game/levels/level3/GameViewController1.h"

namespace gametest {

using Cup = game::Level3::GameViewController1;

struct CupStage {
    engine::testing::Harness h;
    Cup* view = nullptr;

    explicit CupStage(Cup::MakeStep step, bool start = true) {
        h.LoadScene("Level6");
        // The page preloads its pictures and the loading overlay goes.
        h.RunUntil([] { return !game::InputUtil::isOnUI(); }, 15);
        h.RunFor(0.6f);
        auto* gv = engine::GameObject::Find("GameView");
        view = gv ? gv->GetComponent<Cup>() : nullptr;
        if (!view) {
            ADD_FAILURE() << "no cup recipe on GameView";
            return;
        }
        view->currentStep = step;
        if (start) view->StartGame();
    }

    static engine::GameObject* Obj(const std::string& path) {
        auto* root = engine::GameObject::Find(path.substr(0, path.find('/')));
        if (!root) return nullptr;
        if (path.find('/') == std::string::npos) return root;
        auto* t = root->transform()->Find(path.substr(path.find('/') + 1));
        return t ? t->gameObject() : nullptr;
    }
    static engine::GameObject* Make(const std::string& path) { return Obj("GameView/Make/" + path); }
    static engine::GameObject* Tool(const std::string& path) { return Obj("Canvas/Tools/" + path); }
    static bool Shown(engine::GameObject* go) { return go && go->activeInHierarchy(); }

    static bool Armed(engine::GameObject* go) {
        if (!go || !go->activeInHierarchy()) return false;
        auto* c = go->GetComponent<engine::Collider2D>();
        return c && c->enabled();
    }
    // Waits until the target is armed and taps it; false when it never is.
    bool TapWhenArmed(engine::GameObject* go, float maxSeconds = 20) {
        if (!go || !h.RunUntil([go] { return Armed(go); }, maxSeconds)) return false;
        h.Tap(go);
        return true;
    }
    bool HoldWhenArmed(engine::GameObject* go, float seconds, float maxSeconds = 20) {
        if (!go || !h.RunUntil([go] { return Armed(go); }, maxSeconds)) return false;
        h.Hold(go, seconds);
        return true;
    }

    static game::SlideRoundPopUp* Popup() {
        auto* canvas = engine::GameObject::Find("Canvas");
        return canvas ? canvas->GetComponentInChildren<game::SlideRoundPopUp>() : nullptr;
    }
    // Turns the valve of the crank popup until it closes itself.
    bool Crank(float maxSeconds = 10) {
        if (!h.RunUntil([] { return Popup() != nullptr; }, maxSeconds)) return false;
        h.RunFor(1.0f);  // the popup opens
        auto* popup = Popup();
        auto* round = popup ? popup->transform()->Find("Container/Round") : nullptr;
        if (!round) return false;
        h.Hold(round->gameObject(), 4.0f);
        return h.RunUntil([] { return Popup() == nullptr; }, maxSeconds);
    }

    static engine::GameObject* NextBtn() { return Obj("Canvas/NextBtn"); }
    static bool NextOffered() {
        auto* b = NextBtn();
        auto* touch = b ? b->GetComponent<game::UITouchScale>() : nullptr;
        return b && b->activeInHierarchy() && touch && touch->enabled() && !engine::tween::IsTweening(b->transform());
    }
    // Waits for the Next button and taps it; the wave then runs the next step.
    bool Next(float maxSeconds = 30) {
        if (!h.RunUntil([] { return NextOffered(); }, maxSeconds)) return false;
        h.RunFor(0.3f);
        h.Tap(NextBtn());
        h.RunFor(1.5f);
        return true;
    }

    // Drags a canvas tool from where it rests over `target`, moving there and back
    // `strokes` times (each move frame over the target is one hover report).
    bool DragTool(engine::GameObject* tool, engine::GameObject* target, float seconds = 1, int strokes = 1,
                  float maxSeconds = 20) {
        if (!tool || !target) return false;
        if (!h.RunUntil([tool] { return tool->activeInHierarchy() && !engine::tween::IsTweening(tool); }, maxSeconds))
            return false;
        h.RunFor(0.2f);
        engine::Vector2 from = h.ScreenPointOf(tool), to = h.ScreenPointOf(target);
        h.TouchDown(from);
        h.Step(1);
        const int frames = std::max(2, static_cast<int>(seconds * 60));
        for (int i = 1; i <= frames; ++i) {
            h.TouchMove(engine::Vector2::LerpUnclamped(from, to, std::min(1.0f, 2.0f * i / frames)));
            h.Step(1);
        }
        for (int s = 0; s < strokes; ++s)
            for (int i = 0; i < 60; ++i) {
                float wiggle = (i % 2 ? 6.0f : -6.0f);
                h.TouchMove(to + engine::Vector2(wiggle, wiggle));
                h.Step(1);
            }
        h.TouchUp(to);
        h.Step(1);
        return true;
    }

    int Count(const std::string& sound) const {
        int n = 0;
        for (auto& s : h.sounds()) n += s.name == sound;
        return n;
    }
    std::string Errors() const {
        std::string out;
        for (auto& l : h.logs())
            if (l.type == engine::LogType::Error) out += l.text + "\n";
        return out;
    }
};

}  // namespace gametest
