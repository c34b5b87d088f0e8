// Plays a recipe the way a child who does what the game shows would. Each step
// it looks at the screen and does what is offered:
//   - nothing while an input blocker is up;
//   - an in-level popup's valve: held until the popup closes;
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

namespace playtest {

class HintDriver {
public:
    explicit HintDriver(engine::testing::Harness& h);

    // A told step: returns true when it acted (the game offered no hint for it).
    using Told = std::function<bool()>;
    void Tell(Told told) { told_.push_back(std::move(told)); }

    // One decision: does what the screen offers (several frames for a gesture),
    // or waits one frame. True when it acted.
    bool Step();
    // Steps until pred() holds; false when maxSeconds of game time pass first.
    bool PlayUntil(const std::function<bool()>& pred, float maxSeconds);

    int toldSteps() const { return toldSteps_; }
    // What the driver did, in order ("tap HandClickTip", "next", "icon cup_1", ...).
    const std::vector<std::string>& actions() const { return actions_; }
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
    void HoldWhile(engine::Vector2 screen, const std::function<bool()>& holding, float maxSeconds);

    engine::testing::Harness& h_;
    std::vector<Told> told_;
    std::vector<std::string> actions_;
    int toldSteps_ = 0;
    int barStill_ = 0;
    engine::Ref<engine::GameObject> lastGroup_;
    float lastChoice_ = 0;
};

// The told steps of the shared finale: the truck boxes after the first (the
// game points only at the first) are carried onto the truck door.
void TellFinale(HintDriver& driver);

}  // namespace playtest
