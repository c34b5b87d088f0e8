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

#include <string>

#include "engine/core/Math.h"
#include "engine/testing/Harness.h"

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
// button that takes no taps, a world object under UI or with no enabled collider.
std::string WhyNotTappable(engine::testing::Harness& h, const std::string& nameOrPath);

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
