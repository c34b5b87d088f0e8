/*
 * Checks a makeup brush that paints on a temporary canvas during a drag and transfers the result
 * to the face layer on release. Starting a drag prepares the layer and creates one temporary
 * canvas for each target layer, with the makeup picture as its source. Ending the drag stamps the
 * strokes into the layer and destroys the temporary canvas. Some tests go through simulated
 * touches, while others call the begin and end handlers directly when no stroke is needed.
 */
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "game/flow/BasePageManager.h"
#include "game/tools/CanvasDrag.h"
#include "game/tools/MakeupTool.h"
#include "tests/game/tools/PaintTestKit.h"
#include "tests/game/tools/ToolTestScene.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using game::BaseTool;
using game::MakeupTool;
using game::PaintType;
using game::RenderTexturePainter;
namespace ids = engine::ShaderIDs;

namespace {

// A 200 x 100 face layer at the origin and a blush brush on the tool bar.
class MakeupToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        layer = painttest::MakePainter("Cheek", PaintType::None, 200, 100);
        // The temporary canvas is later expected to take over this sorting order.
        layer->m_SortingOrder = 4;
        auto* go = stage.UI("Blush", {-2, -3});
        go->AddComponent<game::CanvasDrag>();
        tool = go->AddComponent<MakeupTool>();
        tool->painterCanvas = layer;
        tool->penTex = painttest::SolidTexture(10, 10, Color::white());
        tool->sourceTex = painttest::SolidTexture(200, 100, Color(1, 0, 0, 1));
        tool->m_OnToolStart.AddListener([this] { log.push_back("start"); });
        tool->m_OnToolEnd.AddListener([this] { log.push_back("end"); });
        h.Step();
    }
    Vector2 S(float x, float y) const { return h.WorldToScreen({x, y, 0}); }
    int Count(const std::string& w) const { return static_cast<int>(std::count(log.begin(), log.end(), w)); }
    // Pick the brush up, bring it onto the cheek and sweep along y = 0.
    void Sweep() {
        // The caller must have pressed the brush at (-2, -3) first. This leg ends at (-0.6, 0),
        // and stepping after each move lets the tool see every position.
        for (int i = 1; i <= 40; ++i) {
            h.TouchMove(S(-2 + 1.4f * i / 40, -3 + 3.0f * i / 40));
            h.Step();
        }
        // The path runs from x = -0.6 to about 0.6, inside a layer that spans -1 to 1. The finger
        // stays down, so the caller decides when to release.
        for (int i = 0; i < 100; ++i) {
            h.TouchMove(S(-0.6f + (i % 2 ? 0.01f : 0.0f) + 1.2f * i / 100, 0));
            h.Step();
        }
    }

    // Members are destroyed in reverse order: the stage goes before the harness, and the log
    // outlives both, so the listeners that write to it never find it gone.
    std::vector<std::string> log;
    engine::testing::Harness h;
    tooltest::Stage stage;
    RenderTexturePainter* layer = nullptr;
    MakeupTool* tool = nullptr;
};

TEST_F(MakeupToolTest, StrokesRevealTheMakeupOnATempCanvasAndStampItIntoTheLayer) {
    h.TouchDown(S(-2, -3));
    h.Step();
    EXPECT_EQ(BaseTool::currentTool().get(), tool);
    ASSERT_TRUE(layer->isInited());
    // The layer is an eraser only while the drag lasts; after the release it is expected to be
    // back to normal.
    EXPECT_TRUE(layer->isErase());
    EXPECT_FLOAT_EQ(layer->brushScale, 0.9f);
    EXPECT_FLOAT_EQ(layer->penMat()->GetFloat(ids::Cutoff), 0.99f);
    EXPECT_EQ(layer->penColor(), Color::white());
    // One press raises the start event twice, and one release raises the end event twice, so
    // listeners must tolerate a repeated call.
    EXPECT_EQ(Count("start"), 2);

    auto* temp = tool->m_tempPainterCanvas.get();
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(temp->gameObject()->name(), "temp paint canvas");
    EXPECT_EQ(temp->paintType, PaintType::Scribble);
    EXPECT_EQ(temp->sourceTexture(), tool->sourceTex.get());
    EXPECT_EQ(temp->renderTexture()->width(), 200);
    EXPECT_EQ(temp->sortingOrder(), 4);
    // Both canvases share a sorting order, so this small step in depth is what puts the strokes in
    // front of the layer.
    EXPECT_NEAR(temp->transform()->position().z, -0.0001f, 1e-6f);
    EXPECT_EQ(temp->gameObject()->GetComponent<engine::MeshFilter>()->sharedMesh(),
              layer->gameObject()->GetComponent<engine::MeshFilter>()->sharedMesh());
    EXPECT_EQ(tool->m_tempPainterCanvas2.get(), nullptr);

    Sweep();
    EXPECT_EQ(painttest::CountAlphaAbove(layer, 0), 0);  // nothing is laid before the release
    EXPECT_GT(painttest::CountAlphaAbove(temp, 0), 0);
    // The reference is taken while the canvas still exists. It does not keep the texture alive and
    // tests false once the texture is destroyed.
    engine::Ref<engine::RenderTexture> tempRt = temp->renderTexture();
    h.TouchUp(S(0.6f, 0));
    h.Step();

    EXPECT_FALSE(tool->m_tempPainterCanvas);
    EXPECT_FALSE(tempRt);  // the temporary canvas released its texture
    EXPECT_FALSE(layer->isErase());
    EXPECT_EQ(Count("end"), 2);
    // The strokes now show red on the layer, where they were drawn.
    const auto mid = painttest::CanvasPixel(layer, 100, 50);
    EXPECT_EQ(mid.r, 255);
    EXPECT_EQ(mid.g, 0);
    EXPECT_GT(mid.a, 200);
    // At 100 pixels per unit this pixel lies 0.4 units above the stroke, and the next one at x =
    // -0.95, left of where the sweep begins.
    EXPECT_EQ(painttest::CanvasPixel(layer, 100, 10).a, 0);
    EXPECT_EQ(painttest::CanvasPixel(layer, 5, 50).a, 0);
}

TEST_F(MakeupToolTest, ScribbleLayerStartsFromABlankPictureAndSecondLayerGetsItsOwnTemp) {
    layer->paintType = PaintType::Scribble;
    auto* second = painttest::MakePainter("Lips", PaintType::None, 200, 100, {0, 0, 0.5f});
    tool->painterCanvas2 = second;
    auto* lipstick = painttest::SolidTexture(200, 100, Color(1, 0, 1, 1));
    // The table is static and is searched by the tool's path, so the key has to match
    // sourceTexPath2 exactly.
    game::BasePageManager::loadedTexture2D()["Makeup/lips"] = lipstick;
    tool->sourceTexPath2 = "Makeup/lips";

    h.TouchDown(S(-2, -3));
    h.Step();
    // A scribble layer that has no picture gets a transparent one of the canvas size, so nothing
    // shows on it before the first stamp.
    auto* blank = dynamic_cast<engine::Texture2D*>(layer->sourceTexture());
    ASSERT_NE(blank, nullptr);
    EXPECT_NE(blank, tool->sourceTex.get());
    EXPECT_EQ(blank->width(), 200);
    EXPECT_EQ(blank->GetPixel(10, 10).a, 0.0f);
    ASSERT_TRUE(tool->m_tempPainterCanvas2);
    EXPECT_EQ(tool->m_tempPainterCanvas2->sourceTexture(), lipstick);
    EXPECT_TRUE(second->isErase());
    Sweep();
    h.TouchUp(S(0.6f, 0));
    h.Step();
    EXPECT_FALSE(tool->m_tempPainterCanvas2);
    // Blue tells the two pictures apart: the lipstick is magenta, while the first layer's makeup
    // is pure red.
    EXPECT_EQ(painttest::CanvasPixel(second, 100, 50).b, 255);

    // The next drag sets the layer's picture again from the tool.
    tool->OnDragToolBegin(tool->m_drag.get(), nullptr);
    EXPECT_EQ(layer->sourceTexture(), tool->sourceTex.get());
    tool->OnDragToolEnd(tool->m_drag.get(), nullptr);
    EXPECT_FALSE(tool->m_tempPainterCanvas);
}

TEST_F(MakeupToolTest, ALayerWithoutAMakeupPictureKeepsItsOwnAndTheLogSaysWhy) {
    auto* own = painttest::SolidTexture(200, 100, Color(0, 1, 0, 1));
    layer->sourceTexture(own);
    // With no texture set directly, the tool falls back to looking up the path.
    tool->sourceTex = nullptr;
    tool->sourceTexPath = "Makeup/blush";  // the page preloaded no such texture
    tool->OnDragToolBegin(tool->m_drag.get(), nullptr);
    ASSERT_TRUE(layer->isInited());
    EXPECT_EQ(layer->sourceTexture(), own) << "a missing picture must not clear the layer's own";
    EXPECT_EQ(h.CountLogs("MakeupTool Blush: no texture \"Makeup/blush\" among the page's preloaded textures"), 1)
        << "one line a drag, naming the key";
    // The drag is ended before the next one begins, so that each has its own temporary canvas to
    // clean up.
    tool->OnDragToolEnd(tool->m_drag.get(), nullptr);

    tool->sourceTexPath.clear();  // neither a texture nor a key
    tool->OnDragToolBegin(tool->m_drag.get(), nullptr);
    EXPECT_EQ(layer->sourceTexture(), own);
    EXPECT_TRUE(h.HasLog("MakeupTool Blush: no makeup picture"));
    tool->OnDragToolEnd(tool->m_drag.get(), nullptr);
    EXPECT_FALSE(tool->m_tempPainterCanvas);
}

TEST_F(MakeupToolTest, ReleaseWithoutATempCanvasIsHarmless) {
    // No drag was begun, so there is nothing to stamp. The end events are still raised and the
    // layer stays uninitialised.
    tool->OnDragToolEnd(tool->m_drag.get(), nullptr);
    EXPECT_EQ(Count("end"), 2);
    EXPECT_FALSE(layer->isInited());
}

}  // namespace
