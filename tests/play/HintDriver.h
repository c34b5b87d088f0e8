// Plays a recipe the way a child who does what the game shows would. Each step
// it looks at the screen and does what is offered:
//   - nothing while an input blocker is up;
//   - an in-level popup's valve: held until its gauge is full (a gauge full at
//     once fails the test), then the popup closes;
//   - the tap hint: a tap where it points (held while its hold ring shows; on the
//     eat scene's bite picture while its bite tool is out, a bite checked where
//     the picture is drawn);
//   - the arc hint: a press where it points;
//   - the moving hand: watched for one pass, then a press at its start dragged
//     to its end; when the start lies on a UI tool, that tool is carried along
//     the path and moved to and fro over the end until the tool is done;
//   - the Next button;
//   - the first real icon of an open icon bar (never a group's none icon).
// Each hint hand it acts on must be seen whole: a hand with anything drawn over
// it is refused as "see the hint"; a tapping hand whose body lies over the middle
// of what it points at, as "see what the hint points at"; a dark veil shown over
// the screen that stops short of an edge, as "see the screen".
// Where the game offers nothing, the recipe test may tell the driver what to do
// (Tell); each such action counts as a told step, and prints what it did and why
// the game shows no cue for it.
//
// Every press (tap, hold, slide, drag; told steps' too, through TapObject, TapAt,
// PressDrag and DragTool) is first checked as a child would see it
// (play::WhyNotDrawnAt): the point on the screen, inside the drawn picture of the
// object the press reaches, nothing drawn in front of it there (the hint hand
// included). A refused press fails the test with the reason and a screenshot,
// unless the scene's refusal is expected (ExpectRefused, or the table of
// ExpectedRefusals.h); the press is made either way, so the run goes on.
//
// Each action's frame, as it was when the action began, goes into a contact sheet
// of the recipe: screenshots/contact/<scene>.png beside the test program, written
// when the run has gone back to the map, by the recipe's own play test (whose
// suite is named after the scene).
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
    // Writes the contact sheet (when the run reached the map) and prints the
    // expected refusals met and those no longer met.
    ~HintDriver();
    HintDriver(const HintDriver&) = delete;
    HintDriver& operator=(const HintDriver&) = delete;

    // A told step: returns true when it acted (the game offered no hint for it).
    // Its action is recorded as "told " + what; `why` says why the game shows no
    // cue for it, printed with each told action.
    using Told = std::function<bool()>;
    void Tell(Told told, std::string what = "step", std::string why = "") {
        told_.push_back({std::move(told), std::move(what), std::move(why)});
    }

    // A refusal this run expects (a fault of the scene, mended elsewhere): a press
    // whose reason contains `part` is recorded, not failed.
    void ExpectRefused(std::string part) { expected_.push_back(std::move(part)); }
    // The refusals met, expected ones included ("Level2: ... : reason").
    const std::vector<std::string>& refused() const { return refused_; }
    // The refusals met that failed the test.
    int unexpectedRefusals() const { return unexpected_; }
    // Whether a refused press fails the test (true); false records it only.
    bool failOnRefusal = true;
    // Whether presses are checked and frames kept for the contact sheet (true);
    // off for the benchmark, which measures the game's own work, not the check's
    // extra frames. The Next and bar taps still follow drawnTaps.
    bool checkPresses = true;

    // Checks a press at `screen` on the object it reaches as a child would see it
    // (see above); "" when accepted, else the reason (already reported).
    std::string CheckPress(engine::Vector2 screen, const std::string& what);
    // The same for a press on `target` itself.
    std::string CheckPressOn(engine::GameObject* target, engine::Vector2 screen, const std::string& what);
    // A slide: its start on the screen, and seen there or somewhere along it; its end on the screen.
    std::string CheckSlide(engine::Vector2 from, engine::Vector2 to, const std::string& what);
    // The end of a slide or a drag must lie where the child can see it.
    std::string CheckEnd(engine::Vector2 screen, const std::string& what);
    // The hint hand shown must be seen whole (play::WhyHintHandHidden): nothing
    // drawn over it, its own ring and arrows included. A covered hand is refused
    // as "see the hint".
    void CheckHand(engine::GameObject* hand);
    // The hand's body must lie beside what it points at (the object a press at
    // `point` reaches), never over its middle (play::WhyHandCoversTarget); a
    // hand over it is refused as "see what the hint points at".
    void CheckHandBeside(engine::GameObject* hand, engine::Vector2 point);

    // Told taps, checked: on an object where it is drawn, or at a world point (on
    // the object the press reaches there, or on `on` when given).
    void TapObject(engine::GameObject* go);
    void TapAt(engine::Vector3 world, engine::GameObject* on = nullptr);
    // Told bites at world points on the food `on`, where a child sees it (each
    // followed by `stepsAfter` frames) while going() holds; where it is seen at none
    // of them, all are bitten and the refusal is reported.
    void Bites(const std::vector<engine::Vector3>& points, engine::GameObject* on, int stepsAfter,
               const std::function<bool()>& going);
    // No input blocker and no loading overlay: the child can act.
    static bool Idle();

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
    // The Next button and bar icons it taps must be reachable where they are drawn
    // (play::WhyNotTappable); each that is not is still tapped, its reason kept in
    // unreached() and reported as a refusal.
    bool drawnTaps = true;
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
    void CheckRingsAt(engine::Transform* tip, engine::Vector2 point);
    std::string Refuse(const std::string& why, const std::string& what);
    std::string Seen(const std::function<std::string()>& check);
    void Snapshot();
    void WriteContactSheet();
    void HoldWhile(engine::Vector2 screen, const std::function<bool()>& holding, float maxSeconds);

    engine::testing::Harness& h_;
    struct ToldKind {
        Told act;
        std::string what, why;
    };
    std::vector<ToldKind> told_;
    std::vector<std::string> expected_;
    std::vector<std::string> expectedMet_;
    std::vector<std::string> refused_;
    int unexpected_ = 0;
    int valveShots_ = 0;
    std::string scene_;  // the recipe scene the run began in
    // The contact sheet: each action's frame, small, and its label.
    struct Thumb {
        std::vector<uint32_t> pixels;
        std::string label;
    };
    std::vector<Thumb> thumbs_;
    std::vector<uint32_t> pending_;  // the frame of the action now beginning
    bool reachedMap_ = false;
    std::vector<std::string> actions_;
    std::vector<std::string> unreached_;
    std::vector<std::string> veilsReported_;
    int toldSteps_ = 0;
    int barStill_ = 0;
    engine::Ref<engine::GameObject> lastGroup_;
    std::vector<engine::Ref<game::SlideRoundPopUp>> badValves_;  // valve popups already reported as faulty
    float lastChoice_ = 0;
};

// The told steps of the shared finale: none now, every step of it has a hint;
// kept so that each recipe's test names the finale it plays.
void TellFinale(HintDriver& driver);

}  // namespace playtest
