/*
 * Drives a draggable tool with simulated touches and checks its events, sounds, hints, mirroring
 * and click handling. CanvasDrag moves the object while BaseTool reacts to pick-up, release and
 * return, and the fixture records the tool's events in order so that missing or doubled ones stand
 * out. A tool that has been dropped must be sent home before it can be picked up again at its
 * starting point. A second fixture puts a tool inside a paged bar and checks which of the two gets
 * a swipe.
 */
#include "game/tools/BaseTool.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Image.h"
#include "game/services/AudioManager.h"
#include "game/services/PageView.h"
#include "game/tools/CanvasDrag.h"
#include "tests/game/tools/ToolTestScene.h"
#include "tests/TestUi.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using game::BaseTool;
using game::CanvasDrag;

namespace {

class BaseToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every sound path assigned below needs a clip, so that playing it leaves an entry for
        // Count to find.
        for (const char* s : {"tool/pick", "tool/loop", "tool/voice", "tool/end", "tool/click"}) h.AddClip(s, 0.3f);
        go = stage.UI("Knife", {0, -3});
        drag = go->AddComponent<CanvasDrag>();
        tool = go->AddComponent<BaseTool>();
        tool->tool_default_Image = go->GetComponent<engine::Image>();
        tool->startDragSoundPath = "tool/pick";
        tool->dragingToolSoundPath = "tool/loop";
        tool->startDragVoicePath = "tool/voice";
        tool->endDragSoundPath = "tool/end";
        tool->clickToolSoundPath = "tool/click";
        tip = GameObject::Create("Tip");
        // Starts hidden, so a visible hint can only come from a pick-up.
        tip->SetActive(false);
        tool->draggingTip = tip;
        tool->m_OnToolStart.AddListener([this] { log.push_back("start"); });
        tool->m_OnToolEnd.AddListener([this] { log.push_back("end"); });
        tool->m_OnToolClick.AddListener([this] { log.push_back("click"); });
        // Runs one frame after all the fields are set, before any test touches the tool.
        h.Step();
    }
    Vector2 S(float x, float y) const { return h.WorldToScreen({x, y, 0}); }
    // Counts how often a clip of this name was played, not whether it is still sounding.
    int Count(const std::string& name) const {
        int n = 0;
        for (auto& s : h.sounds()) n += s.name == name;
        return n;
    }
    // Presses at the tool's home, so it works only while the tool is there. The five frames give
    // the drag time to follow before the release.
    void PickAndDrop(Vector2 to) {
        h.TouchDown(S(0, -3));
        h.Step();
        h.TouchMove(to);
        h.Step(5);
        h.TouchUp(to);
        h.Step();
    }

    engine::testing::Harness h;
    tooltest::Stage stage;
    GameObject* go = nullptr;
    GameObject* tip = nullptr;
    CanvasDrag* drag = nullptr;
    BaseTool* tool = nullptr;
    std::vector<std::string> log;
};

TEST_F(BaseToolTest, PickUpSoundsEachTimeAndTheVoiceOnlyTheFirstTime) {
    PickAndDrop(S(1, 1));
    // Without this the tool would still lie where it was dropped, and the second press would miss
    // it.
    drag->BackPosition(CanvasDrag::DragBackEffect::Immediately, 0);
    PickAndDrop(S(1, 1));
    EXPECT_EQ(Count("tool/pick"), 2);
    EXPECT_EQ(Count("tool/loop"), 2);
    EXPECT_EQ(Count("tool/voice"), 1);
    EXPECT_TRUE(tool->m_dragingToolSoundId.empty());  // the loop stops at each release
}

TEST_F(BaseToolTest, EndIsRaisedAtTheReleaseAndAgainAtAReturnHome) {
    PickAndDrop(S(1, 1));
    EXPECT_EQ(log, (std::vector<std::string>{"start", "end"}));
    // A release away from home raises the event but plays no end sound; the sound belongs to the
    // return.
    EXPECT_EQ(Count("tool/end"), 0);
    drag->BackPosition();
    // No frame is stepped after BackPosition, so the second end is raised within the call itself.
    EXPECT_EQ(log, (std::vector<std::string>{"start", "end", "end"}));
    EXPECT_EQ(Count("tool/end"), 1);
    EXPECT_FALSE(tool->m_isDragTool);
}

TEST_F(BaseToolTest, AutoBackReleaseRaisesEndOnce) {
    drag->releaseAutoBack = true;
    PickAndDrop(S(1, 1));
    // Here the release also starts the way home. The two causes must give one event, not the two
    // seen when the return is a separate step.
    EXPECT_EQ(log, (std::vector<std::string>{"start", "end"}));
    EXPECT_EQ(Count("tool/end"), 1);
}

TEST_F(BaseToolTest, DraggingHintsHideAfterTheirTimeAndANewPickUpRestartsIt) {
    h.TouchDown(S(0, -3));
    h.Step();
    EXPECT_TRUE(tip->activeSelf());
    h.RunFor(2.0f);
    h.TouchUp(S(0, -3));
    h.Step();
    h.TouchDown(S(0, -3));  // restarts the 3 s
    h.Step();
    // About 4 s have passed since the first pick-up but only 2 s since the second. The hint would
    // already be gone if the first timer were still running.
    h.RunFor(2.0f);
    EXPECT_TRUE(tip->activeSelf());
    // Takes the second pick-up to about 3.1 s, just past the limit.
    h.RunFor(1.1f);
    EXPECT_FALSE(tip->activeSelf());  // still held, hint gone
}

TEST_F(BaseToolTest, ReleaseNearThePressWithTheFingerAtRestIsAClick) {
    // A tool picked up at touch-down gets its pointer marked as dragging.
    engine::PointerEventData e;
    e.dragging = true;
    e.pressPosition = {100, 100};
    struct Case {
        float pixels;
        float lastDelta;
        bool click;
    } cases[] = {{0, 0, true}, {11, 0, true}, {12, 0, false}, {5, 1.0f, true}, {5, 1.1f, false}};
    for (const Case& c : cases) {
        // Emptied for every case, so one click cannot stand in for the next.
        log.clear();
        e.position = {100 + c.pixels, 100};
        e.delta = {c.lastDelta, 0};
        tool->OnPointerClick(&e);
        EXPECT_EQ(log == std::vector<std::string>{"click"}, c.click) << c.pixels << " " << c.lastDelta;
    }
    e.dragging = false;  // no drag at all: always a click
    // 300 pixels from the press, far outside the limit, which applies only to a pointer marked as
    // dragging.
    e.position = {400, 100};
    log.clear();
    tool->OnPointerClick(&e);
    EXPECT_EQ(log, (std::vector<std::string>{"click"}));
    EXPECT_GT(Count("tool/click"), 0);
}

TEST_F(BaseToolTest, EdgeFlipMirrorsInTheBandsOnly) {
    // The look is a child image (the drag's own scale tweens act on the tool object).
    GameObject* look = stage.UI("Look", {0, -3}, {100, 100}, go->transform());
    tool->tool_default_Image = look->GetComponent<engine::Image>();
    // The image was swapped after the fixture's first frame, so the scale that mirroring starts
    // from is set by hand to match the new one.
    tool->m_cacheToolScale = {1, 1, 1};
    tool->canEdgeFlip = true;
    // The scaleX lambda below reads this member, so it now watches the child and not the tool.
    go = look;
    const float y = S(0, -3).y;
    h.TouchDown(S(0, -3));
    h.Step();
    auto scaleX = [&] { return go->transform()->localScale().x; };
    h.TouchMove({10, y});
    h.Step();
    EXPECT_FLOAT_EQ(scaleX(), -1.0f);
    h.TouchMove({384, y});
    h.Step();
    // The middle of the screen changes nothing: the tool stays mirrored from the left band until
    // it reaches the right one.
    EXPECT_FLOAT_EQ(scaleX(), -1.0f);
    h.TouchMove({760, y});
    h.Step();
    EXPECT_FLOAT_EQ(scaleX(), 1.0f);
}

TEST_F(BaseToolTest, JumpIgnoresASecondClick) {
    tool->enableClickAnim = true;
    drag->dragOnPointerDown = false;  // a plain click, no pick-up
    h.TapScreen(S(0, -3));
    EXPECT_EQ(log, (std::vector<std::string>{"click"}));
    // The tool switches itself off for the length of the jump, and this is what makes it ignore
    // the second tap.
    EXPECT_FALSE(tool->enabled());
    h.TapScreen(S(0, -3));
    EXPECT_EQ(log.size(), 1u);
    // Long enough for the jump to end and switch both components on again.
    h.RunFor(0.5f);
    EXPECT_TRUE(tool->enabled());
    EXPECT_TRUE(drag->enabled());
    h.TapScreen(S(0, -3));
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(BaseToolTest, CancelDragSendsTheToolHomeAndKeepsDraggingOff) {
    // With nothing held, cancelling must not turn dragging off, or a stray call would lock the
    // tool.
    tool->CancelDrag();  // at rest: nothing
    EXPECT_TRUE(drag->canDrag());
    h.TouchDown(S(0, -3));
    h.Step();
    h.TouchMove(S(2, 2));
    h.Step(3);
    tool->CancelDrag();
    EXPECT_FALSE(drag->canDrag());
    // The end event comes from the cancel itself, while the finger is still down.
    EXPECT_EQ(log, (std::vector<std::string>{"start", "end"}));
    h.TouchUp(S(2, 2));
    h.Step();
    h.TapScreen(S(0, -3));  // a plain click now, no pick-up
    EXPECT_EQ(std::count(log.begin(), log.end(), "start"), 1);
    // Dragging does not come back by itself after a cancel; the caller has to allow it again.
    tool->SetDragEnable(true);
    h.TapScreen(S(0, -3));
    EXPECT_EQ(std::count(log.begin(), log.end(), "start"), 2);
}

TEST_F(BaseToolTest, UpwardSwipeTest) {
    engine::PointerEventData e;
    struct Case {
        Vector2 to;
        float dy;
        bool valid;
    } cases[] = {
        {{0, 100}, 5, true}, {{50, 100}, 5, true}, {{100, 50}, 5, false}, {{0, -100}, -5, false}, {{0, 100}, -1, false},
    };
    for (const Case& c : cases) {
        e.pressPosition = {0, 0};
        e.position = c.to;
        e.delta = {0, c.dy};
        EXPECT_EQ(tool->DragValidCheck(&e), c.valid) << c.to.x << "," << c.to.y;
    }
}

}  // namespace

namespace {

// A tool bar that is a paged scroll view: three 400-unit pages on an overlay canvas.
class BaseToolPageViewTest : public ::testing::Test {
protected:
    // Builds the canvas, raycaster and event system that touches need, then the bar with a tool on
    // its first page. Listeners go on last, once the bar is active.
    void SetUp() override {
        auto* canvasGo = GameObject::CreateWithTransform("Canvas", "RectTransform");
        canvasGo->AddComponent<engine::Canvas>();
        canvasGo->AddComponent<engine::GraphicRaycaster>();
        GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        auto* viewRt = testkit::UiRect("Bar", canvasGo->transform(), {0.5f, 0.5f}, {0, 0}, {400, 300});
        // Kept inactive until its content and scroll settings are assigned, so PageView does not
        // wake half set up.
        viewRt->gameObject()->SetActive(false);
        viewRt->gameObject()->AddComponent<engine::Image>();
        auto* content = testkit::UiRect("Content", viewRt, {0.5f, 0.5f}, {0, 0}, {1200, 300});
        engine::RectTransform* first = nullptr;
        for (int i = 0; i < 3; ++i) {
            // The pages are centred at 200, 600 and 1000 from the left edge of the content, which
            // fills its 1200 units without gaps.
            auto* p = testkit::UiRect("Page", content, {0, 0.5f}, {200.0f + 400.0f * i, 0}, {400, 300});
            if (!first) first = p;
        }
        auto* toolRt = testkit::UiRect("Pen", first, {0.5f, 0.5f}, {0, 0}, {200, 200});
        toolRt->gameObject()->AddComponent<engine::Image>();
        drag = toolRt->gameObject()->AddComponent<CanvasDrag>();
        // A press alone must not pick the tool up here, or the bar would have no chance to take
        // the swipe.
        drag->dragOnPointerDown = false;
        tool = toolRt->gameObject()->AddComponent<BaseTool>();
        view = viewRt->gameObject()->AddComponent<game::PageView>();
        view->content(content);
        view->vertical(false);
        view->movementType(engine::ScrollRect::MovementType::Unrestricted);
        viewRt->gameObject()->SetActive(true);
        tool->m_OnToolStart.AddListener([this] { ++starts; });
        h.Step(2);
    }
    int starts = 0;
    engine::testing::Harness h;
    CanvasDrag* drag = nullptr;
    BaseTool* tool = nullptr;
    game::PageView* view = nullptr;
};

TEST_F(BaseToolPageViewTest, SwipeOnAToolWhoseDraggingIsOffScrollsTheBar) {
    tool->SetDragEnable(false);
    // A quick swipe of 100 units is a quarter of a page, yet it is enough to turn to the next one.
    h.DragScreen({500, 568}, {400, 568}, 0.1f);
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(view->currentPage(), 1);
}

TEST_F(BaseToolPageViewTest, RealToolDragLeavesTheBarOnItsPage) {
    // Moves straight up, which the tool accepts as its own drag, so the bar must not scroll along
    // with it.
    h.DragScreen({384, 568}, {384, 900}, 0.3f);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(view->currentPage(), 0);
    EXPECT_TRUE(tool->m_isDragTool);  // no pointer hits until the tool is home
    drag->BackPosition(CanvasDrag::DragBackEffect::Immediately, 0);
    EXPECT_FALSE(tool->m_isDragTool);
}

}  // namespace
