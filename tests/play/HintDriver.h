// Plays a recipe the way a child who does what the game shows would. Each step
// it looks at the screen and does what is offered:
//   - nothing while an input blocker is up;
//   - an in-level popup's valve: held until its gauge is full (a gauge full at
//     once fails the test), then the popup closes;
//   - the tap hint: a tap where it points (held while its hold ring shows);
//   - the arc hint: a press where it points;
//   - the moving hand: watched for one pass, then a press at its start dragged
//     to its end; when the start lies on a UI tool, that tool is carried along
//     the path and moved to and fro over the end until the tool is done;
//   - the Next button;
//   - the first real icon of an open icon bar (never a group's none icon).
// Where the game offers nothing, the recipe test may tell the driver what to do
// (Tell); each such action counts as a told step.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class RectTransform;
class Transform;
namespace testing {
class Harness;
}
}  // namespace engine

namespace game {
class SlideRoundPopUp;
}

namespace playtest {

class HintDriver {
public:
    explicit HintDriver(engine::testing::Harness& h);

    // A told step: returns true when it acted (the game offered no hint for it).
    // Its action is recorded as "told " + what.
    using Told = std::function<bool()>;
    void Tell(Told told, std::string what = "step") { told_.push_back({std::move(told), std::move(what)}); }

    // One decision: does what the screen offers (several frames for a gesture),
    // or waits one frame. True when it acted.
    bool Step();
    // Steps until pred() holds; false when maxSeconds of game time pass first.
    bool PlayUntil(const std::function<bool()>& pred, float maxSeconds);

    int toldSteps() const { return toldSteps_; }
    // The told steps by what they were ("truck box 2", ...), with their counts.
    std::map<std::string, int> toldByKind() const;
    engine::testing::Harness& harness() { return h_; }
    // What the driver did, in order ("tap HandClickTip", "next", "icon cup_1", ...).
    const std::vector<std::string>& actions() const { return actions_; }
    // With drawnTaps set, the Next button and bar icons it taps must be reachable
    // where they are drawn (play::WhyNotTappable): each that is not is still
    // tapped, and the reason is kept in unreached().
    bool drawnTaps = false;
    const std::vector<std::string>& unreached() const { return unreached_; }
    // Called after each action (for example to take a screenshot).
    std::function<void(const std::string& action)> onAction;
    // Makes `dir` and saves a screenshot there at each Next ("01.png", "02.png", ...).
    void ShootEachNext(const std::string& dir);

    // Whether input is blocked now (an input blocker exists).
    static bool Blocked();

    // Gestures for told steps. Carries a UI tool from its place to `end` (a world
    // point) and moves it to and fro there until the tool is done.
    void DragTool(engine::GameObject* tool, engine::Vector3 end);
    // A press at `from`, slid to `to` (world points), and a release.
    void PressDrag(engine::Vector3 from, engine::Vector3 to);

private:
    bool Popup();
    bool TapHint();
    bool ArcHint();
    bool MovingHand();
    bool NextButton();
    bool IconBar();
    bool ToldStep();
    void Did(const std::string& what);
    void TapUi(engine::GameObject* go);
    void HoldWhile(engine::Vector2 screen, const std::function<bool()>& holding, float maxSeconds);

    engine::testing::Harness& h_;
    std::vector<std::pair<Told, std::string>> told_;
    std::vector<std::string> actions_;
    std::vector<std::string> unreached_;
    int toldSteps_ = 0;
    int barStill_ = 0;
    engine::Ref<engine::GameObject> lastGroup_;
    std::vector<engine::Ref<game::SlideRoundPopUp>> badValves_;  // valve popups already reported as faulty
    float lastChoice_ = 0;
};

// The told steps of the shared finale: the truck boxes after the first (the
// game points only at the first) are carried onto the truck door.
void TellFinale(HintDriver& driver);

// The told steps of the shared eat scene, which shows no hint: the pulsing
// tap-to-eat button is tapped, then the bite picture is bitten where its checker
// counts the bites (all over it, row by row, when it has no points). Once eaten
// the button offers eating again: the Next button is the way on.
void TellEating(HintDriver& driver);

}  // namespace playtest
