/*
 * Drives the scribble, clean and eraser tools by simulated touches and checks the paint left on a
 * canvas, the progress of the point checker and the events raised. Selecting the scribble tool
 * hands its pen and source texture to the painter and initialises it. Finger moves then become
 * strokes, the checker counts the points they cover, and progress above completeRate raises the
 * completion event. The fixture logs events as strings, so that their order and number can be
 * compared.
 */
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/ui/Image.h"
#include "game/services/ChangeSkin.h"
#include "game/services/PaintCanvasLink.h"
#include "game/tools/CanvasDrag.h"
#include "game/tools/PaintCompleteChecker.h"
#include "game/tools/ScribbleTool.h"
#include "tests/game/tools/PaintTestKit.h"
#include "tests/game/tools/ToolTestScene.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using game::BaseTool;
using game::CanvasDrag;
using game::PaintCompleteChecker;
using game::RenderTexturePainter;
using game::ScribbleMode;
using game::ScribbleTool;
using painttest::CanvasPixel;
using painttest::CountAlphaAbove;

namespace {

// A 200 x 100 food picture at the world origin (x -1..1, y -0.5..0.5) with a
// checker of two points, and a pen on the tool bar below it.
class ScribbleToolTest : public ::testing::Test {
protected:
    // The two check points fall on canvas pixels (50, 50) and (150, 50), so a stroke over one half
    // of the picture gives progress 0.5, which already exceeds the completeRate of 0.4. The
    // painter is left uninitialised, because the tool does that when it is selected. The final
    // Step gives the new components a frame before any touch.
    void SetUp() override {
        for (const char* s : {"tool/start", "tool/loop", "tool/end"}) h.AddClip(s, 0.5f);
        pen = painttest::SolidTexture(10, 10, Color::white());
        painter = painttest::MakePainter("Food", game::PaintType::Scribble, 200, 100);
        checker = painter->gameObject()->AddComponent<PaintCompleteChecker>();
        data = new game::ScribbleCheckData();
        data->checkPoints = {{-0.5f, 0}, {0.5f, 0}};
        checker->checkData = data;
        checker->canResetData = true;
        hand = stage.UI("Hand", {3, 3}, {40, 40})->GetComponent<engine::Image>();
        hand->gameObject()->SetActive(false);
        auto* go = stage.UI("Pen", {-2, -3});
        go->AddComponent<CanvasDrag>();
        tool = go->AddComponent<ScribbleTool>();
        tool->painterCanvas = painter;
        tool->check = checker;
        tool->penTex = pen;
        tool->sourceTex = painttest::SolidTexture(200, 100, Color(0, 0, 1, 1));
        tool->hand = hand;
        tool->completeRate = 0.4f;
        tool->startDragSoundPath = "tool/start";
        tool->dragingToolSoundPath = "tool/loop";
        tool->endDragSoundPath = "tool/end";
        tool->m_OnToolStart.AddListener([this] { log.push_back("start"); });
        tool->m_OnToolEnd.AddListener([this] { log.push_back("end"); });
        tool->OnCheckComplete.AddListener([this] { log.push_back("complete"); });
        h.Step();
    }
    Vector2 S(float x, float y) const { return h.WorldToScreen({x, y, 0}); }
    // From the tool's home at (2, -3) to (-0.5, 0) in half a second, two seconds
    // of rubbing there, then the finger lifts.
    void RubAtCentreAndLift() {
        // The caller must already hold the finger down on a tool at (2, -3); this helper does not
        // press. At i = 30 the position is 2 - 2.5 = -0.5 and -3 + 3 = 0. The rubbing then shifts
        // by 0.01 units, one canvas pixel, on every other frame so that the finger keeps moving.
        for (int i = 1; i <= 30; ++i) {
            h.TouchMove(S(2 - 2.5f * i / 30, -3 + 3.0f * i / 30));
            h.Step();
        }
        for (int i = 0; i < 120; ++i) {
            h.TouchMove(S(-0.5f + (i % 2 ? 0.01f : 0.0f), 0));
            h.Step();
        }
        h.TouchUp(S(-0.5f, 0));
        h.Step();
    }
    int Count(const std::string& what) const { return static_cast<int>(std::count(log.begin(), log.end(), what)); }
    // A finger stroke over the picture in small moves.
    void Stroke(Vector2 from, Vector2 to, int steps = 20) {
        // Each touch gets its own step so that the tools see it. From x -0.8 to -0.2 the default
        // 20 moves are 0.03 units each, or 3 canvas pixels.
        h.TouchDown(S(from.x, from.y));
        h.Step();
        for (int i = 1; i <= steps; ++i) {
            const float k = static_cast<float>(i) / steps;
            h.TouchMove(S(from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k));
            h.Step();
        }
        h.TouchUp(S(to.x, to.y));
        h.Step();
    }

    // Members are destroyed in reverse order of declaration, so this has to stay above the
    // harness.
    std::vector<std::string> log;  // outlives the objects: tools still report while torn down
    engine::testing::Harness h;
    tooltest::Stage stage;
    engine::Texture2D* pen = nullptr;
    RenderTexturePainter* painter = nullptr;
    PaintCompleteChecker* checker = nullptr;
    game::ScribbleCheckData* data = nullptr;
    engine::Image* hand = nullptr;
    ScribbleTool* tool = nullptr;
};

// The 8 pixel press stays under the threshold and leaves no paint and no end event. The stroke
// from canvas pixel 20 to 80 covers the check point at 50 and adds start, complete and end in that
// order. An empty m_dragingToolSoundId shows that the loop sound was let go on lift.
TEST_F(ScribbleToolTest, TapSelectsAndPaintsWhereTheFingerMoves) {
    tool->hand = nullptr;  // paint straight at the finger
    EXPECT_FALSE(painter->isInited());
    tool->OnClickTool();
    EXPECT_EQ(BaseTool::currentTool().get(), tool);
    ASSERT_TRUE(painter->isInited());
    EXPECT_EQ(painter->sourceTexture(), tool->sourceTex.get());
    EXPECT_EQ(painter->penTex.get(), pen);

    // A press that moves 10 pixels or less paints nothing and ends nothing.
    h.TouchDown(S(-0.5f, 0));
    h.Step();
    h.TouchMove(S(-0.5f, 0) + Vector2{8, 0});
    h.Step();
    h.TouchUp(S(-0.5f, 0) + Vector2{8, 0});
    h.Step();
    EXPECT_EQ(CountAlphaAbove(painter, 0), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    EXPECT_FALSE(h.Heard("tool/end"));

    Stroke({-0.8f, 0}, {-0.2f, 0});
    EXPECT_GT(CanvasPixel(painter, 50, 50).a, 0);
    EXPECT_EQ(CanvasPixel(painter, 150, 50).a, 0);
    EXPECT_TRUE(h.Heard("tool/loop"));
    EXPECT_TRUE(h.Heard("tool/end"));
    EXPECT_TRUE(tool->m_dragingToolSoundId.empty());
    // Half the points: 0.5 > 0.4 completes.
    EXPECT_FLOAT_EQ(checker->Progress(), 0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "start", "complete", "end"}));
    // Completion is raised once per painting.
    Stroke({0.2f, 0}, {0.8f, 0});
    EXPECT_EQ(Count("complete"), 1);
}

// Progress equal to the rate is not enough: one point of two gives 0.5 against 0.5, and the second
// point's 1.0 completes. After that m_SendComplete blocks a repeat until it is cleared, and the
// checker's Reset lets the points count afresh.
TEST_F(ScribbleToolTest, CompletionNeedsProgressAboveTheRate) {
    tool->hand = nullptr;
    tool->completeRate = 0.5f;
    tool->OnClickTool();
    Stroke({-0.8f, 0}, {-0.2f, 0});
    EXPECT_FLOAT_EQ(checker->Progress(), 0.5f);
    EXPECT_EQ(Count("complete"), 0);
    Stroke({0.2f, 0}, {0.8f, 0});
    EXPECT_EQ(Count("complete"), 1);
    tool->m_SendComplete = false;  // the game view clears it after a painting
    checker->Reset();
    Stroke({-0.8f, 0}, {0.8f, 0});
    EXPECT_EQ(Count("complete"), 2);
}

TEST_F(ScribbleToolTest, HandFollowsTheFingerOnlyOnTopAndDeselectingStopsPainting) {
    tool->OnClickTool();
    EXPECT_TRUE(hand->gameObject()->activeSelf());
    EXPECT_EQ(hand->color().a, 0.0f);
    h.RunFor(0.6f);
    EXPECT_FLOAT_EQ(hand->color().a, 1.0f);

    Stroke({-0.8f, 0}, {-0.2f, 0});
    EXPECT_NEAR(hand->transform()->position().x, -0.2f, 0.02f);
    EXPECT_GT(CanvasPixel(painter, 50, 50).a, 0);

    // Another element on top of the hand: the finger moves, nothing is painted.
    stage.UI("Popup", {4, 4});
    // The popup sits at (4, 4), away from both hand and stroke, so it is the sibling order, not an
    // overlap, that stops the paint.
    Stroke({0.2f, 0}, {0.8f, 0});
    EXPECT_EQ(CanvasPixel(painter, 150, 50).a, 0);

    // A second tap deselects: the hand fades out and later touches paint nothing.
    hand->transform()->SetAsLastSibling();
    // The hand is back on top first, so the missing paint below is due to the deselection alone.
    tool->OnClickTool();
    EXPECT_EQ(BaseTool::currentTool().get(), nullptr);
    h.RunFor(0.6f);
    EXPECT_FALSE(hand->gameObject()->activeSelf());
    Stroke({0.2f, 0}, {0.8f, 0});
    EXPECT_EQ(CanvasPixel(painter, 150, 50).a, 0);
}

TEST_F(ScribbleToolTest, DragPenPaintsWhileDraggedAndEndsTwice) {
    tool->scribbleMode = ScribbleMode::DragPen;
    h.TouchDown(S(-2, -3));
    h.Step();
    EXPECT_EQ(BaseTool::currentTool().get(), tool);
    ASSERT_TRUE(painter->isInited());
    // Bring the pen onto the picture, then sweep it across.
    for (int i = 1; i <= 40; ++i) {
        h.TouchMove(S(-2 + 1.0f * i / 40, -3 + 3.0f * i / 40));
        h.Step();
    }
    // Sweeps from the picture's left edge to about x 0.6, over both check points. The 0.01 jitter
    // on odd frames makes the moves uneven, about 0.023 and 0.003 units in turn, but they still go
    // right.
    for (int i = 0; i < 120; ++i) {
        h.TouchMove(S(-1 + (i % 2 ? 0.01f : 0.0f) + 1.6f * i / 120, 0));
        h.Step();
    }
    log.clear();
    h.TouchUp(S(0.6f, 0));
    h.Step();
    EXPECT_GT(CountAlphaAbove(painter, 0), 0);
    EXPECT_GT(checker->Progress(), 0.0f);
    EXPECT_FALSE(painter->isDrawing());
    EXPECT_EQ(Count("end"), 2);  // the base's and the pen's own
}

// The fade takes 0.02 off the alpha per step and disposes of the canvas on the 50th. The second
// call, ten steps in, puts alpha back to 1. The next step gives 0.98 and not 0.96, which shows
// that one fade is running and not two.
TEST_F(ScribbleToolTest, ResetStatusFadesTheCanvasOutOnceAndDeselects) {
    tool->OnClickTool();
    tool->m_SendComplete = true;
    tool->ResetStatus();
    h.Step(10);
    tool->ResetStatus();  // restarts the one fade from alpha 1
    EXPECT_EQ(BaseTool::currentTool().get(), nullptr);
    EXPECT_FALSE(tool->m_SendComplete);
    EXPECT_EQ(painter->canvasAlpha(), 1.0f);
    h.Step(1);
    EXPECT_NEAR(painter->canvasAlpha(), 0.98f, 1e-5f);
    h.Step(48);
    ASSERT_TRUE(painter->isInited());
    EXPECT_NEAR(painter->canvasAlpha(), 0.02f, 1e-4f);
    h.Step(1);
    EXPECT_FALSE(painter->isInited());
    // keepStatus leaves the canvas alone.
    tool->OnClickTool();
    tool->keepStatus = true;
    tool->ResetStatus();
    // 60 steps exceed the 50 a fade needs, so a canvas still initialised here was not faded.
    h.Step(60);
    EXPECT_TRUE(painter->isInited());
}

// The sponge stands at (2, -3), where RubAtCentreAndLift starts. Its press switches the painter to
// erasing and hands over penScale; the lift switches erasing off. The way in crosses the bottom
// edge near x -0.08, so pixel (190, 10), at world (0.9, -0.4), keeps its paint.
TEST_F(ScribbleToolTest, CleanToolErasesAndLeavesDrawingModeAtTheEnd) {
    tool->OnClickTool();
    painter->ShowScribbleComplete();  // everything painted
    ASSERT_EQ(CanvasPixel(painter, 50, 50).a, 255);
    auto* go = stage.UI("Sponge", {2, -3});
    go->AddComponent<CanvasDrag>();
    auto* clean = go->AddComponent<game::ScribbleCleanTool>();
    clean->painterCanvas = {painter};
    clean->penScale = 2;
    clean->m_OnToolEnd.AddListener([this] { log.push_back("cleanEnd"); });
    h.Step();
    h.TouchDown(S(2, -3));
    h.Step();
    EXPECT_TRUE(painter->isErase());
    EXPECT_EQ(painter->brushScale, 2.0f);
    EXPECT_EQ(BaseTool::currentTool().get(), nullptr);  // the pen was deselected
    RubAtCentreAndLift();
    EXPECT_EQ(CanvasPixel(painter, 50, 50).a, 0);
    EXPECT_EQ(CanvasPixel(painter, 190, 10).a, 255);
    EXPECT_FALSE(painter->isErase());
    EXPECT_EQ(Count("cleanEnd"), 2);
}

// The eraser tool expects canvases that are already prepared: it does not initialise the idle one,
// and after the lift it leaves the erase flag set, unlike the clean tool.
TEST_F(ScribbleToolTest, EraserToolWipesInitialisedEraserCanvasesOnly) {
    auto* wipe = painttest::MakePainter("Frost", game::PaintType::None, 200, 100);
    wipe->isErase(true);
    wipe->penTex = pen;
    wipe->Init();
    auto* idle = painttest::MakePainter("Idle", game::PaintType::None, 200, 100);
    auto* go = stage.UI("Eraser", {2, -3});
    go->AddComponent<CanvasDrag>();
    auto* eraser = go->AddComponent<game::EarserTool>();
    eraser->painterCanvas = {wipe, idle};
    h.Step();
    h.TouchDown(S(2, -3));
    h.Step();
    RubAtCentreAndLift();
    EXPECT_EQ(CanvasPixel(wipe, 50, 50).a, 0);
    EXPECT_TRUE(wipe->isErase());
    EXPECT_FALSE(idle->isInited());
}

TEST_F(ScribbleToolTest, SkinChangerReachesPaintersAndPens) {
    // Other suites may have linked stand-ins in this process.
    RenderTexturePainter::LinkPaintCanvas();
    ScribbleTool::InstallSkinHooks();
    auto hooks = game::ChangeSkin::paintToolHooks();
    ASSERT_NE(hooks.setScribbleSource, nullptr);
    auto* pic = painttest::SolidTexture(300, 200, Color(0, 1, 0, 1));
    hooks.setScribbleSource(tool, pic);
    EXPECT_EQ(tool->sourceTex.get(), pic);
    ASSERT_TRUE(game::PaintCanvasLink::Installed());
    EXPECT_EQ(game::PaintCanvasLink::FindPainter(painter->gameObject()), painter);
    game::PaintCanvasLink::SetSource(painter, pic);
    EXPECT_EQ(painter->sourceTexture(), pic);
    game::ChangeSkin::GetInstance()->ChangeCanvas(painter, 64, 1);
    EXPECT_EQ(painter->canvasWidth(), 64);
    EXPECT_EQ(painter->canvasHeight(), 100);  // below 2: refused

    // With this flag on, Init would take the 300 x 200 size of the new source instead of the
    // canvas size set above.
    painter->useSourceTexSize = false;
    painter->Init();
    bool called = false;
    game::ChangeSkin::GetInstance()->PaintOver(tool, painter, [&] { called = true; });
    // No step runs between the call and this check, so the callback has to come before PaintOver
    // returns.
    EXPECT_TRUE(called);
    EXPECT_FALSE(tool->m_drag->canDrag());
    EXPECT_EQ(CountAlphaAbove(painter, 0), 0);  // filled, then reset
}

}  // namespace
