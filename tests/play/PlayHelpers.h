// Playing the real game in a harness, as a person would: start it from its first
// scene on the project's own content/, tap what is drawn where it is drawn, wait
// for pages. Shared by the page-path tests and the recipe tests.
//
//   engine::testing::Harness h(play::GameOptions());
//   play::Launch(h);
//   ASSERT_TRUE(play::WaitForPage(h, "HomePage"));
//   ASSERT_TRUE(play::WaitUntilTappable(h, "Canvas/btnPlay"));
//   ASSERT_EQ(play::TapDrawn(h, "Canvas/btnPlay"), "");
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/testing/Harness.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/gameview/SlideRoundPopUp.h"
#include "game/tools/TouchComponents.h"

namespace engine {
class GameObject;
}

namespace play {

// Harness options for the real game: the project's content/, the given platform
// ("android": the simulated phone, as the runner starts by default; or "desktop").
engine::testing::HarnessOptions GameOptions(const std::string& platform = "android");

// Starts the game as the runner does: the runner's screen size, build scene 0.
void Launch(engine::testing::Harness& h);

// The name of the active scene ("" when none).
std::string ActiveScene();

// Runs until `scene` is active and its page is live (no loading overlay is left).
bool WaitForPage(engine::testing::Harness& h, const std::string& scene, float maxSeconds = 30);

// An object of the loaded scenes by name or slash path, only when active.
engine::GameObject* Shown(const std::string& nameOrPath);

// Why a tap on the object (by name or slash path) would not reach it where it is
// drawn: "" when it would. Reasons: missing or inactive, off the screen, a
// full-screen advert or the loading overlay in front, another UI element on top, a
// button that takes no taps, a world object under UI or with no enabled collider,
// and where the object is not seen at its centre (WhyNotDrawnAt; a refusal the
// scene's table of expected refusals names is let through, and printed).
std::string WhyNotTappable(engine::testing::Harness& h, const std::string& nameOrPath);

// The object a press at a screen point (pixels, origin bottom left) reaches: the
// front UI element that takes rays there, else the front 2D collider under it;
// null when nothing takes it.
engine::GameObject* PressedAt(engine::testing::Harness& h, engine::Vector2 screen);

// Why a child could not see the point to press (pixels, origin bottom left): ""
// when they could. Reasons: off the screen, under the advert banner, a full-screen
// advert or the loading overlay in front.
std::string WhyNotOnScreen(engine::testing::Harness& h, engine::Vector2 screen);

// Why a child could not press `target` at the screen point as it is drawn: "" when
// they could. Besides WhyNotOnScreen: the target missing or inactive; drawn at
// alpha 0 (it and its children, or where it draws nothing, its parent); drawn
// wholly outside the camera; the point outside its drawn pixels (alpha 0 there);
// another drawn object in front of it at the point (the hint hand included). The
// frame is drawn to find out: the pixel at the point must change when the
// target's own pictures are left out.
std::string WhyNotDrawnAt(engine::testing::Harness& h, engine::GameObject* target, engine::Vector2 screen);

// Why a child could not see the hint hand `hand` whole: "" when every solid pixel
// of its own picture is seen (a hand fading in or out, at alpha below one half, is
// not looked at). Else which drawn object covers it (its own hold ring included)
// and how much of it: a few pixels that happen to match what lies under them
// (one in twenty-five) are not counted.
std::string WhyHintHandHidden(engine::testing::Harness& h, engine::GameObject* hand);

// Why a child could not make out the hint hand `hand` for its size: "" when its
// picture is drawn at least `minPixels` high on the screen (its own rect's height,
// whatever its turn), else how high it is drawn.
std::string WhyHintHandTooSmall(engine::GameObject* hand, float minPixels);

// Why the hint hand `hand` hides what it points at: "" when its own picture leaves
// the middle of `target`'s drawn pictures (its parent's, for a touch area) free,
// else which hand covers the middle of what.
std::string WhyHandCoversTarget(engine::testing::Harness& h, engine::GameObject* hand, engine::GameObject* target);

// The dark veils laid over the whole screen (a picture of one dark colour spanning
// most of the screen's height) that stop short of one of its edges, each as a
// line saying where it reaches; the shown ones only, or every one of the loaded
// scenes, shown or not. `veils` (when given) gets how many veils there are.
std::vector<std::string> VeilsShortOfTheScreen(engine::testing::Harness& h, bool includeInactive, int* veils = nullptr);

// Runs until WhyNotTappable is "" and the object has stayed in place for a few
// frames (true: it has stopped moving in), or the time runs out (false).
bool WaitUntilTappable(engine::testing::Harness& h, const std::string& nameOrPath, float maxSeconds = 15);

// Taps the object at the centre of where it is drawn. Returns "" when it did, or
// the reason it did not (WhyNotTappable), in which case nothing is pressed.
std::string TapDrawn(engine::testing::Harness& h, const std::string& nameOrPath);

// The simulated full-screen advert: closes it by pressing its close button when
// one is shown (true), waiting up to `maxSeconds` for one to appear.
bool CloseAdvertIfShown(engine::testing::Harness& h, float maxSeconds = 0);

// Draws the current frame and writes it as a PNG (false when it cannot be written).
bool Screenshot(engine::testing::Harness& h, const std::string& path);

// The colour drawn at a screen point (pixels, origin bottom left) in the frame as
// it stands now.
engine::Color ScreenPixel(engine::testing::Harness& h, engine::Vector2 screen);

// Holds the valve of an open crank or valve popup where it is drawn, as a child
// does, until its gauge is full; then lets go and waits for the popup to close.
// Returns "" when it did, else why not: no valve or gauge, a gauge full before the
// valve is held or after a single held frame (it must fill while held, over
// about 200 frames), a gauge not full within `maxSeconds`, a popup left open.
// Inline: the game tests' recipe players use it too, without the rest of these helpers.
// `beforePress` (when set) is told the valve and the screen point just before the press.
inline std::string HoldValve(engine::testing::Harness& h, game::SlideRoundPopUp* popup, float maxSeconds = 10,
                             const std::function<void(engine::GameObject*, engine::Vector2)>& beforePress = nullptr) {
    engine::Ref<game::SlideRoundPopUp> p = popup;
    if (!p) return "no valve popup";
    const std::string name = p->gameObject()->name();
    // The popup finds its valve and gauge when it starts to open.
    h.RunUntil([&] { return !p || (p->round && p->fillImage); }, 5);
    if (!p || !p->round || !p->fillImage) return name + ": the valve popup has no valve or no gauge";
    // A popup still opening (its container waits a moment, then moves in) is
    // pressed once the container has stood still for a fifth of a second.
    engine::Vector3 last = p->container ? p->container->position() : engine::Vector3{};
    int still = 0;
    h.RunUntil([&] {
        if (!p || !p->container) return true;
        const engine::Vector3 now = p->container->position();
        const bool moving = engine::tween::IsTweening(p->container.get()) || !(now == last);
        last = now;
        still = moving ? 0 : still + 1;
        return still >= 12;
    }, 3);
    if (!p || !p->fillImage || !p->round) return name + ": the valve popup went before its valve was held";
    engine::Ref<engine::Image> gauge = p->fillImage.get();
    const float full = p->maxFill;
    auto fill = [&] { return std::to_string(gauge->fillAmount()); };
    if (gauge->fillAmount() >= full) return name + ": the gauge is full before the valve is held (fill " + fill() + ")";
    const float before = gauge->fillAmount();
    const engine::Vector2 at = h.ScreenPointOf(p->round->gameObject());
    if (beforePress) beforePress(p->round->gameObject(), at);
    if (!p || !p->round || !gauge) return name + ": the valve popup went before its valve was held";
    h.TouchDown(at);
    h.Step();
    int held = 1;
    if (p && gauge && gauge->fillAmount() >= full) {
        h.TouchUp(at);
        h.Step();
        return name + ": the gauge filled at once, full after one held frame";
    }
    const int maxFrames = static_cast<int>(maxSeconds / h.frameTime());
    while (p && gauge && gauge->fillAmount() < full && held < maxFrames) {
        h.Step();
        ++held;
    }
    const bool filled = p && gauge && gauge->fillAmount() >= full;
    const std::string left = gauge ? fill() : "gone";
    h.TouchUp(at);
    h.Step();
    if (!filled && gauge && gauge->fillAmount() == before)
        return name + ": the press at (" + std::to_string(at.x) + ", " + std::to_string(at.y) +
               ") never reached the valve; the gauge stayed at " + left;
    if (!filled)
        return name + ": the gauge was not full after " + std::to_string(held) + " held frames (fill " + left + ")";
    if (!h.RunUntil([&] { return !p; }, 5)) return name + ": the popup stayed open after its gauge was full";
    return "";
}

// How many times the release of unused assets has run in this harness.
int UnusedAssetReleases(const engine::testing::Harness& h);

// Every error line logged so far, one a line ("" when none): for assertion messages.
std::string Errors(const engine::testing::Harness& h);

// From the launch to the home page with its intro over and Play live.
bool LaunchToHome(engine::testing::Harness& h);
// From a live home page, Play to the live map (closing the advert it shows).
bool HomeToMap(engine::testing::Harness& h);
// From a live map, the level icon `level` (1 to 6) to the live scene "Level<level>"
// (closing the advert that loading it may show).
bool MapToLevel(engine::testing::Harness& h, int level);

// A recipe played from the map: the saved counts its end is measured against,
// read on the live map before the level icon is tapped.
struct LevelOpening {
    std::string failed;  // "" when the scene "Level<level>" is live, else the page the way stopped at
    int plays = 0;       // "myplaytime"
    int completed = 0;   // "lv_complete_count"
};
// From the launch through home and the map to the live scene "Level<level>".
LevelOpening LaunchToLevel(engine::testing::Harness& h, int level);

}  // namespace play
