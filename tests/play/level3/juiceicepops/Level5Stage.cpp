/*
 * Drives the scene "Level5" for the tests beside it: the constructor loads the scene and picks the
 * recipe entry, and the other methods find objects by path, touch them where they are drawn and
 * report what came of it. Look-ups go through one path resolver, and a touch first waits until the
 * harness finds its target tappable. Waiting, touching and screenshots all run frames of the game,
 * so each call moves the scene on and the order of calls matters.
 */
#include "tests/play/level3/juiceicepops/Level5Stage.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/io/Scene.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/services/DisplaySpriteFrames.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/play/PlayHelpers.h"

namespace play {

// The entry is written after the load but before the first two frames run, so the recipe begins at
// it. If the controller is not found, view stays null and paths without a leading slash find
// nothing.
Level5Stage::Level5Stage(Step step) : h(GameOptions()) {
    engine::Screen::SetSize(768, 1136);
    h.LoadScene("Level5");
    if (engine::GameObject* gv = engine::GameObject::Find("GameView"))
        view = gv->GetComponent<game::Level3::GameViewController>();
    if (view) view->currentStep = step;
    h.Step(2);
}

// "/Canvas/HandUITip" splits into the root "Canvas" and the rest "HandUITip"; "/Canvas" alone
// returns the root itself. Without the leading slash the path starts at the view's own transform.
engine::GameObject* Level5Stage::Any(const std::string& path) const {
    const bool fromRoot = !path.empty() && path[0] == '/';
    if (fromRoot) {
        const std::string rest = path.substr(1);
        const size_t slash = rest.find('/');
        engine::GameObject* root = engine::GameObject::Find(rest.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        engine::Transform* t = root->transform()->Find(rest.substr(slash + 1));
        return t ? t->gameObject() : nullptr;
    }
    if (!view) return nullptr;
    engine::Transform* t = view->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

engine::GameObject* Level5Stage::Shown(const std::string& path) const {
    engine::GameObject* go = Any(path);
    return go && go->activeInHierarchy() ? go : nullptr;
}

namespace {
// Builds the path from the leaf up to the root and drops the leading slash, as in
// "Canvas/NextBtn"; null gives an empty string.
std::string Absolute(const engine::GameObject* go) {
    std::string p;
    for (engine::Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) p = "/" + t->gameObject()->name() + p;
    return p.empty() ? p : p.substr(1);
}
}  // namespace

bool Level5Stage::TapNext(float maxSeconds) {
    if (!WaitUntilTappable(h, "Canvas/NextBtn", maxSeconds)) return false;
    // The button pops in and takes taps once it has reached its size (0.5 s).
    h.RunFor(0.6f);
    return TapDrawn(h, "Canvas/NextBtn").empty();
}

bool Level5Stage::TapWhenReady(const std::string& path, float maxSeconds) {
    engine::GameObject* go = Any(path);
    if (!go) return false;
    const std::string abs = Absolute(go);
    if (!WaitUntilTappable(h, abs, maxSeconds)) {
        // A target that never becomes tappable also fails the test here with the reason, while a
        // path that finds nothing just returns false.
        ADD_FAILURE() << abs << ": " << WhyNotTappable(h, abs);
        return false;
    }
    return TapDrawn(h, abs).empty();
}

bool Level5Stage::PressWhenReady(const std::string& path, float seconds, float maxSeconds) {
    engine::GameObject* go = Any(path);
    if (!go) return false;
    const std::string abs = Absolute(go);
    if (!WaitUntilTappable(h, abs, maxSeconds)) return false;
    // The point is taken once, so the finger stays put even if the object moves during the hold.
    const engine::Vector2 p = h.ScreenPointOf(go);
    h.TouchDown(p);
    h.RunFor(seconds);
    h.TouchUp(p);
    h.Step();
    return true;
}

// Call this before the popup's opening sound plays: only a sound heard after the call counts as an
// opening. The time limit applies separately to the opening, the hold and the closing.
bool Level5Stage::TurnValve(float maxSeconds) {
    const std::string popup = "/Canvas/WaterRoundPopUp(Clone)";
    // The popup grows in from nothing after its opening sound.
    const int opens = Heard("UI/pop_up_open");
    auto opened = [&] {
        engine::GameObject* c = Shown(popup + "/Container");
        return c && Heard("UI/pop_up_open") > opens && c->transform()->localScale().x > 0.999f;
    };
    if (!h.RunUntil(opened, maxSeconds)) return false;
    h.Step(5);
    engine::GameObject* shown = Shown(popup);
    auto* valve = shown ? shown->GetComponent<game::SlideRoundPopUp>() : nullptr;
    if (!valve) return false;
    engine::GameObject* bg = Shown(popup + "/Container/Bg");
    auto* card = bg ? bg->GetComponent<engine::Image>() : nullptr;
    valveCard = card && card->sprite() ? card->sprite()->name() : "";
    Screenshot("level5_valve_" + valveCard);
    if (std::string why = play::HoldValve(h, valve, maxSeconds); !why.empty()) {
        ADD_FAILURE() << why;
        return false;
    }
    return h.RunUntil([&] { return !Shown(popup); }, maxSeconds);
}

int Level5Stage::PassesDone(const std::string& machine) const {
    int n = 0;
    for (int k = 1; k <= 3; ++k) {
        engine::GameObject* go = Any(machine + "/Progress/" + std::to_string(k));
        auto* frames = go ? go->GetComponent<game::DisplaySpriteFrames>() : nullptr;
        // Display index 1 is a mark shown done; a missing mark adds nothing.
        n += frames && frames->displayIndex == 1;
    }
    return n;
}

std::string Level5Stage::TapButtonThroughPasses(const std::string& machine, float maxSeconds) {
    return TapButtonUntilCounted(machine + "/On", [&] { return PassesDone(machine); }, 3, 0, maxSeconds);
}

std::string Level5Stage::TapButtonUntilCounted(const std::string& name, const std::function<int()>& counted, int taps,
                                               float after, float maxSeconds) {
    engine::GameObject* button = Any(name);
    if (!button) return name + ": no such button";
    const std::string path = Absolute(button);
    const int frames = static_cast<int>(maxSeconds * 60);
    int extra = static_cast<int>(after * 60);
    // The extra frames are used up only once enough taps have counted, since the left test
    // short-circuits: an after of 0.5 gives 30 more frames at 60 a second.
    for (int f = 0; f < frames && (counted() < taps || extra-- > 0); ++f) {
        h.Step();
        // Tries a tap on every 20th frame, a third of a second apart, and skips it while the
        // button is hidden.
        if (f % 20 != 0 || !button->activeInHierarchy()) continue;
        const engine::Vector2 at = h.ScreenPointOf(button);
        if (!WhyNotOnScreen(h, at).empty()) continue;
        auto* drawn = button->GetComponent<engine::SpriteRenderer>();
        const bool lit = drawn && drawn->color().a > 0.99f;
        // Asked before the tap, because the tap itself may grey the button.
        const std::string why = WhyNotTappable(h, path);
        if (lit && !why.empty()) return name + ": the button is drawn lit but " + why;
        const int before = counted();
        h.TapScreen(at);
        const int now = counted();
        if (lit && now != before + 1) return name + ": a tap on the lit button counted " + std::to_string(now - before);
        if (!lit && now != before) return name + ": a tap on the greyed button counted";
    }
    // Equality also catches taps counted beyond the wanted number.
    return counted() == taps ? "" : name + ": " + std::to_string(counted()) + " of its " + std::to_string(taps) +
                                        " taps came";
}

// Requests the frame before stepping so the step draws it; the game moves on by that one frame.
void Level5Stage::Screenshot(const std::string& name) {
    std::filesystem::create_directories("screens");
    engine::RenderSystem::RequestFrame();
    h.Step();
    engine::RenderSystem::SaveScreenshot("screens/" + name + ".png");
}

// Counts over the harness's whole sound list, so compare with an earlier count to detect a new
// sound.
int Level5Stage::Heard(const std::string& sound) const {
    int n = 0;
    for (auto& s : h.sounds())
        if (s.name == sound) ++n;
    return n;
}

}  // namespace play
