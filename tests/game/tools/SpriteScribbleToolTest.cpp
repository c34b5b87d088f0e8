/*
 * Checks the scribble tool, which turns dragging a brush sprite into strokes on several canvases.
 * A first test goes through real touches: the drag changes the brush's look, plays sounds, paints
 * and reports progress. A second stamps the checkers directly and calls the drag action by hand,
 * which gives exact coverage figures for the finish rule. Each canvas has a checker whose points
 * decide its share.
 */
#include <gtest/gtest.h>

#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/tools/PaintCompleteChecker.h"
#include "game/tools/SpriteDrag.h"
#include "game/tools/SpriteScribbleTool.h"
#include "tests/game/tools/PaintTestKit.h"
#include "tests/game/tools/ToolTestScene.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using game::PaintCompleteChecker;
using game::RenderTexturePainter;
using game::SpriteDrag;
using game::SpriteScribbleTool;

namespace {

engine::Sprite* MakeSprite(const std::string& name) {
    auto* s = engine::Sprite::Create(painttest::SolidTexture(10, 10, Color::white()), engine::Rect(0, 0, 10, 10),
                                     {0.5f, 0.5f}, 100);
    s->name(name);
    return s;
}

// Two canvases at the origin, each with its own checker; a brush sprite above them.
class SpriteScribbleToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registered under the same paths as the tool's two sound fields, so that Heard can find
        // them.
        h.AddClip("tool/start", 0.3f);
        h.AddClip("tool/loop", 1.0f);
        // Two canvases are needed to tell "every canvas is done" from "one canvas is done".
        for (int i = 0; i < 2; ++i) {
            auto* p = painttest::MakePainter("Canvas" + std::to_string(i), game::PaintType::None, 200, 100);
            p->penTex = painttest::SolidTexture(10, 10, Color::white());
            p->isAutoInit = true;
            auto* c = p->gameObject()->AddComponent<PaintCompleteChecker>();
            c->checkData = new game::ScribbleCheckData();
            c->canResetData = true;
            painters.push_back(p);
            checkers.push_back(c);
        }
        brush = tooltest::Stage::Box("Brush", {0, 2, 0}, {0.5f, 0.5f});
        renderer = brush->AddComponent<engine::SpriteRenderer>();
        rest = MakeSprite("rest");
        renderer->sprite(rest);
        drag = brush->AddComponent<SpriteDrag>();
        tool = brush->AddComponent<SpriteScribbleTool>();
        tool->painters = {painters[0], painters[1]};
        tool->usedSprite = MakeSprite("used");
        tool->tip = GameObject::Create("tip");
        tool->draggingTip = GameObject::Create("draggingTip");
        tool->draggingTip->SetActive(false);
        tool->startDragSoundPath = "tool/start";
        tool->dragingToolSoundPath = "tool/loop";
        tool->onComplete = [this] { log.push_back("complete"); };
        tool->onProgress = [this](float p) { progress.push_back(p); };
    }
    // Points at the canvas centre (covered by one stamp there) and far away.
    void Grid(int i, int near, int far) {
        auto* d = checkers[i]->checkData.get();
        // The share of near points sets what one centre stamp is worth: 19 near and 1 far give 19
        // / 20 = 0.95. Reset comes last, once the new points are in place.
        d->checkPoints.assign(near, Vector2{0, 0});
        d->checkPoints.insert(d->checkPoints.end(), far, Vector2{5, 5});
        checkers[i]->Reset();
    }
    Vector3 Screen(float x, float y) const { return painttest::Screen(h, {x, y, 0}); }

    // Both lists stand before the harness and so are destroyed after it, which keeps them valid
    // for tool callbacks raised during teardown.
    std::vector<std::string> log;
    std::vector<float> progress;
    engine::testing::Harness h;
    tooltest::Stage stage;
    std::vector<RenderTexturePainter*> painters;
    std::vector<PaintCompleteChecker*> checkers;
    GameObject* brush = nullptr;
    engine::SpriteRenderer* renderer = nullptr;
    engine::Sprite* rest = nullptr;
    SpriteDrag* drag = nullptr;
    SpriteScribbleTool* tool = nullptr;
};

TEST_F(SpriteScribbleToolTest, DraggingPaintsEveryCanvasWithTheUsedLook) {
    h.Step();
    Grid(0, 1, 1);
    Grid(1, 1, 1);
    h.TouchDown(h.WorldToScreen({0, 2, 0}));
    h.Step(2);
    EXPECT_EQ(renderer->sprite(), tool->usedSprite.get());
    EXPECT_FALSE(tool->tip->activeSelf());
    EXPECT_TRUE(tool->draggingTip->activeSelf());
    EXPECT_TRUE(h.Heard("tool/start"));
    EXPECT_TRUE(h.Heard("tool/loop"));
    // The two moves carry the brush through y = 0 from x = -0.5 to 0.3, so the stroke crosses the
    // centre where the near points are.
    h.TouchMove(h.WorldToScreen({-0.5f, 0, 0}));
    h.Step(60);
    h.TouchMove(h.WorldToScreen({0.3f, 0, 0}));
    h.Step(60);
    for (auto* p : painters) EXPECT_GT(painttest::CanvasPixel(p, 100, 50).a, 0);
    ASSERT_FALSE(progress.empty());
    // Each canvas has one of its two points covered, so the mean is 0.5, and the report adds 0.1
    // to it.
    EXPECT_NEAR(progress.back(), 0.1f + 0.5f, 1e-5f);  // the centre points are covered
    h.TouchUp(h.WorldToScreen({0.3f, 0, 0}));
    h.Step();
    EXPECT_EQ(renderer->sprite(), rest);
    for (auto* p : painters) EXPECT_FALSE(p->isDrawing());
    EXPECT_TRUE(log.empty());
}

TEST_F(SpriteScribbleToolTest, DoneOnlyWhenEveryCanvasReachesTheRate) {
    h.Step();
    Grid(0, 19, 1);  // 0.95 after one stamp at the centre
    Grid(1, 17, 3);  // 0.85
    for (auto* c : checkers) c->ClickDraw(Screen(0, 0));
    // Puts the drag target away from both groups of points, so calling the action below adds no
    // coverage of its own.
    drag->dragTarget = GameObject::Create("far")->transform();
    drag->dragTarget->position({-3, -3, 0});
    tool->OnDragAction(drag);
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_NEAR(progress[0], 1.0f, 1e-5f);  // 0.1 + mean 0.9
    // The first canvas has 0.95, but the second has only 0.85 and holds the finish back. A high
    // mean is not enough.
    EXPECT_TRUE(log.empty());

    // Covers the three far points of the second canvas, raising it from 17 / 20 to 20 / 20. The
    // first stays at 0.95, which is enough.
    checkers[1]->ClickDraw(Screen(5, 5));
    // The tip and the enlarged scale are set by hand, so the checks below can see that finishing
    // undoes both.
    tool->draggingTip->SetActive(true);
    brush->transform()->localScale({1.3f, 1.3f, 1});
    tool->OnDragAction(drag);
    EXPECT_EQ(progress.size(), 1u);  // no report on the finishing move
    EXPECT_EQ(log, (std::vector<std::string>{"complete"}));
    EXPECT_FALSE(drag->canDrag());
    EXPECT_EQ(brush->transform()->localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(renderer->sprite(), rest);
    EXPECT_FALSE(tool->draggingTip->activeSelf());
}

}  // namespace
