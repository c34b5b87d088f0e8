/*
 * Drives the real scene for the step tests: the constructor loads it at a chosen recipe entry, and
 * each gesture then waits, up to a time limit, until its target can take the touch before sending
 * it. The waits go through Armed or a similar check, which leaves its last reason in lastWhy, so a
 * test can print why a gesture timed out. Gestures return false instead of failing the test,
 * except that Crank also reports why the hold failed. Most run a few more frames after the touch
 * so the game can react before the caller looks.
 */
#include "tests/play/level2/fruiticepops/Level3Stage.h"

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/BlockLayer.h"
#include "game/gameview/SlideRoundPopUp.h"
#include "game/tools/TouchComponents.h"
#include "tests/play/PlayHelpers.h"

namespace level3 {

using engine::GameObject;

Stage::Stage(Step step, const std::function<void()>& prepare) : h(play::GameOptions()) {
    h.LoadScene("Level3");
    GameObject* gv = Find("GameView");
    view = gv ? gv->GetComponent<game::Level2::GameViewController>() : nullptr;
    // Set after the load, which creates the controller, and before any frame runs here, so the
    // recipe starts at this entry. `prepare` follows for the same reason: it can change the loaded
    // scene ahead of the start.
    if (view) view->currentStep = step;
    if (prepare) prepare();
    // The recipe has started once it has found its tools (StartGame ran).
    h.RunUntil([this] { return view && view->tools; }, 10);
    h.Step(1);
}

// Only the first name is looked up globally; the rest is resolved from that root's transform.
// "GameView/Make/Color" finds "GameView", then "Make/Color" below it. A path without a slash
// returns the root itself, and a missing part gives null.
GameObject* Stage::Find(const std::string& path) {
    const size_t slash = path.find('/');
    GameObject* root = GameObject::Find(path.substr(0, slash));
    if (!root || slash == std::string::npos) return root;
    engine::Transform* t = root->transform()->Find(path.substr(slash + 1));
    return t ? t->gameObject() : nullptr;
}

bool Stage::Active(const std::string& path) {
    GameObject* g = Find(path);
    return g && g->activeInHierarchy();
}

bool Stage::Blocked() { return GameObject::FindObjectOfType<game::BlockLayer>() != nullptr; }

// Not a pure query: it may close an advert and it rewrites lastWhy, which ends up empty exactly
// when the result is true.
bool Stage::Armed(const std::string& path) {
    play::CloseAdvertIfShown(h, 0);
    if (Blocked()) {
        lastWhy = "input is blocked";
        return false;
    }
    lastWhy = play::WhyNotTappable(h, path);
    return lastWhy.empty();
}

bool Stage::TapWhenArmed(const std::string& path, float maxSeconds) {
    if (!h.RunUntil([&] { return Armed(path); }, maxSeconds)) return false;
    h.Tap(Find(path));
    h.Step(2);
    return true;
}

bool Stage::TapWhenArmedAt(const std::string& path, engine::Vector3 offset, float maxSeconds) {
    auto ready = [&] {
        play::CloseAdvertIfShown(h, 0);
        engine::GameObject* go = Find(path);
        if (Blocked() || !go) {
            lastWhy = go ? "input is blocked" : path + " is missing";
            return false;
        }
        auto* c = go->GetComponent<engine::Collider2D>();
        if (!c || !c->enabled()) {
            lastWhy = path + " takes no taps";
            return false;
        }
        // Tests the offset point, not the centre, because that is where the tap below lands.
        lastWhy = play::WhyNotDrawnAt(h, go, h.WorldToScreen(go->transform()->position() + offset));
        return lastWhy.empty();
    };
    if (!h.RunUntil(ready, maxSeconds)) return false;
    h.Tap(Find(path)->transform()->position() + offset);
    h.Step(2);
    return true;
}

bool Stage::PressWhenArmed(const std::string& path, float hold, float maxSeconds) {
    if (!h.RunUntil([&] { return Armed(path); }, maxSeconds)) return false;
    h.Hold(Find(path), hold);
    h.Step(2);
    return true;
}

bool Stage::Next(float maxSeconds) {
    // The button takes taps once it has grown in.
    if (!h.RunUntil([&] { return Armed("Canvas/NextBtn") && !engine::tween::IsTweening(Find("Canvas/NextBtn")->transform()); },
                    maxSeconds))
        return false;
    h.Step(2);
    // TapDrawn answers with a reason, so an empty string means the tap was made.
    return play::TapDrawn(h, "Canvas/NextBtn").empty();
}

bool Stage::Icon(const std::string& name, float maxSeconds) {
    if (!h.RunUntil([&] { return Armed(name); }, maxSeconds)) return false;
    h.Step(3);
    if (!play::TapDrawn(h, name).empty()) return false;
    h.Step(2);
    return true;
}

bool Stage::DragWhenArmed(const std::string& path, engine::Vector3 to, float seconds, float maxSeconds) {
    if (!h.RunUntil([&] { return Armed(path); }, maxSeconds)) return false;
    h.Drag(Find(path), to, seconds);
    h.Step(2);
    return true;
}

bool Stage::Crank(float maxSeconds) {
    game::SlideRoundPopUp* popup = nullptr;
    if (!h.RunUntil([&] { return (popup = GameObject::FindObjectOfType<game::SlideRoundPopUp>()) != nullptr; }, maxSeconds))
        return false;
    // The popup may be destroyed while frames run, so the reference is checked again after the
    // wait.
    engine::Ref<game::SlideRoundPopUp> ref(popup);
    h.RunFor(1.2f);  // the popup opens
    if (!ref) return false;
    if (std::string why = play::HoldValve(h, ref.get(), maxSeconds); !why.empty()) {
        ADD_FAILURE() << why;
        return false;
    }
    return true;
}

bool Stage::DragTool(const std::string& path, engine::Vector3 to, const std::function<bool()>& done, float maxSeconds) {
    if (!h.RunUntil([&] { return Armed(path); }, maxSeconds)) return false;
    h.RunFor(1.0f);
    GameObject* tool = Find(path);
    const engine::Vector2 from = h.ScreenPointOf(tool);
    const engine::Vector2 end = h.WorldToScreen(to);
    h.TouchDown(from);
    h.Step(2);
    for (int i = 1; i <= 20; ++i) {
        h.TouchMove(from + (end - from) * (i / 20.0f));
        h.Step();
    }
    // The finger keeps moving 4 pixels either side of the end point, one move per check, so the
    // tool goes on receiving drag input until `done` holds. This wait has its own 5 second limit,
    // apart from maxSeconds.
    bool ok = h.RunUntil([&] {
        static int k = 0;
        h.TouchMove(end + engine::Vector2((k++ % 2) ? 4.0f : -4.0f, 0));
        return done();
    }, 5);
    // Released on time-out too, so no touch stays down for the next gesture.
    h.TouchUp(end);
    h.Step(2);
    return ok;
}

void Stage::Shot(const std::string& name) {
    engine::RenderSystem::SaveScreenshot("Level3_" + name + ".png");
}

std::string Stage::Errors() const { return play::Errors(h); }

}  // namespace level3
