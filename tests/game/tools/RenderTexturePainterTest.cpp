/*
 * Paints on small canvases through simulated screen positions and reads pixels and material values
 * back to pin down how the painter behaves. The tests choose a painter's type, pen and eraser flag
 * and then call Init, which builds the render texture, quad and materials from those settings.
 * Strokes run as Drawing calls that EndDraw closes, while ClickDraw leaves a single stamp. Canvas
 * pixels are read straight from the render texture; the last test renders a frame and reads the
 * framebuffer, so it also covers what the canvas material makes of that texture.
 */
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/time/Time.h"
#include "game/tools/RenderTexturePainter.h"
#include "tests/game/tools/PaintTestKit.h"

using engine::Color;
using engine::Vector3;
using game::PaintType;
using game::RenderTexturePainter;
using painttest::CanvasPixel;
using painttest::CountAlphaAbove;
using painttest::MakePainter;
using painttest::Screen;
namespace ids = engine::ShaderIDs;

namespace {

class RenderTexturePainterTest : public ::testing::Test {
protected:
    void SetUp() override {
        painttest::MakeMainCamera();
        pen = painttest::SolidTexture(10, 10, Color::white());
    }
    // A 200 x 100 canvas at the origin: world x -1..1, y -0.5..0.5.
    RenderTexturePainter* Canvas(PaintType type, bool vector = true) {
        // The painter is returned before Init, so a test can still set the eraser flag, source
        // texture or colours that Init reads. One world unit covers 100 canvas pixels and the
        // origin is pixel (100, 50), so world (-0.5, 0) is pixel (50, 50).
        auto* p = MakePainter("canvas", type, 200, 100);
        p->penTex = pen;
        p->useVectorGraphic = vector;
        return p;
    }
    Vector3 At(float x, float y) const { return Screen(h, {x, y, 0}); }
    engine::testing::Harness h;
    engine::Texture2D* pen = nullptr;
};

// The 512 x 512 request loses to the 300 x 200 source because useSourceTexSize is set. At 100
// pixels per unit the quad's half size is 300 / 2 / 100 = 1.5 by 200 / 2 / 100 = 1, which gives
// the corners below.
TEST_F(RenderTexturePainterTest, InitBuildsCanvasAndQuadFromSourceSize) {
    auto* p = MakePainter("canvas", PaintType::Scribble, 512, 512);
    p->useSourceTexSize = true;
    p->m_sourceTex = painttest::SolidTexture(300, 200, Color(0, 1, 0, 1));
    p->Init();
    ASSERT_TRUE(p->isInited());
    EXPECT_EQ(p->renderTexture()->width(), 300);
    EXPECT_EQ(p->renderTexture()->height(), 200);
    auto* mesh = p->gameObject()->GetComponent<engine::MeshFilter>()->sharedMesh();
    ASSERT_EQ(mesh->vertexCount(), 4);
    EXPECT_FLOAT_EQ(mesh->vertices()[0].x, 1.5f);
    EXPECT_FLOAT_EQ(mesh->vertices()[0].y, 1.0f);
    EXPECT_FLOAT_EQ(mesh->vertices()[2].x, -1.5f);
    EXPECT_EQ(mesh->triangles(), (std::vector<int>{0, 1, 2, 2, 3, 0}));
    auto* mat = p->canvasMat();
    EXPECT_EQ(p->gameObject()->GetComponent<engine::MeshRenderer>()->sharedMaterial(), mat);
    EXPECT_EQ(mat->shader()->name(), engine::Shader::Find("Scribble")->name());
    EXPECT_EQ(mat->GetTexture(ids::RenderTex), p->renderTexture());
    EXPECT_EQ(mat->GetTexture(ids::SourceTex), p->sourceTexture());
    EXPECT_FLOAT_EQ(mat->GetFloat(ids::Cutoff), 0.02f);
    // Scribble pen adds coverage: src alpha / one.
    EXPECT_EQ(p->penMat()->GetFloat(ids::BlendSrc), 5);
    EXPECT_EQ(p->penMat()->GetFloat(ids::BlendDst), 1);
    EXPECT_EQ(CountAlphaAbove(p, 0), 0);  // starts transparent
    // A second Init changes nothing.
    auto* rt = p->renderTexture();
    p->Init();
    EXPECT_EQ(p->renderTexture(), rt);
}

// The eraser flag matters as much as the type: None gets pen blend 5/10 on a transparent canvas,
// while None with the flag set gets 0/10 on an opaque one. The alpha of canvasColor and that of
// the pixels are separate things: line canvases report alpha 1 although their pixels start at 0.
TEST_F(RenderTexturePainterTest, CanvasMaterialAndPenPerPaintType) {
    struct Case {
        PaintType type;
        bool eraser;
        float canvasSrc, canvasDst, canvasCutoff;
        float penSrc, penDst, penCutoff;
        float canvasAlphaAfter;
    } cases[] = {
        {PaintType::DrawLine, false, 1, 10, 0, 1, 10, 1, 1},
        {PaintType::DrawColorfulLine, false, 1, 10, 0, 1, 10, 1, 1},
        {PaintType::None, false, 5, 10, 0.02f, 5, 10, 0.01f, 0},
        {PaintType::Scribble, false, 5, 10, 0.02f, 5, 1, 0.01f, 0},
        {PaintType::None, true, 5, 10, 0.02f, 0, 10, 0.01f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        auto* p = Canvas(c.type);
        p->isErase(c.eraser);  // before Init: only stored
        p->Init();
        auto* cm = p->canvasMat();
        auto* pm = p->penMat();
        EXPECT_EQ(cm->GetFloat(ids::BlendSrc), c.canvasSrc);
        EXPECT_EQ(cm->GetFloat(ids::BlendDst), c.canvasDst);
        EXPECT_FLOAT_EQ(cm->GetFloat(ids::Cutoff), c.canvasCutoff);
        EXPECT_EQ(pm->GetFloat(ids::BlendSrc), c.penSrc);
        EXPECT_EQ(pm->GetFloat(ids::BlendDst), c.penDst);
        EXPECT_FLOAT_EQ(pm->GetFloat(ids::Cutoff), c.penCutoff);
        EXPECT_FLOAT_EQ(p->canvasColor().a, c.canvasAlphaAfter);
        if (c.type != PaintType::Scribble) {
            EXPECT_EQ(cm->GetTexture(ids::MainTex), p->renderTexture());
        }
        // An eraser canvas starts opaque, the others transparent.
        EXPECT_EQ(CanvasPixel(p, 100, 50).a, c.eraser ? 255 : 0);
        // Destroyed at once, so the next row's canvas is not built beside this one.
        engine::Object::DestroyImmediate(p->gameObject());
    }
}

// Calling isErase after Init rewrites the pen material with values of its own. Passing false does
// not bring back what Init chose: DrawLine starts at 1/10 and goes to 5/10, and None goes from
// 5/10 with cutoff 0.01 to 5/5 with cutoff 0.
TEST_F(RenderTexturePainterTest, EraseSwitchSetsPenBlend) {
    struct Case {
        PaintType type;
        bool erase;
        float src, dst, cutoff;
    } cases[] = {
        {PaintType::DrawLine, true, 0, 10, 0},      {PaintType::DrawLine, false, 5, 10, 1},
        {PaintType::DrawColorfulLine, false, 5, 10, 1}, {PaintType::None, false, 5, 5, 0},
        {PaintType::Scribble, false, 5, 1, 0},
    };
    for (const Case& c : cases) {
        auto* p = Canvas(c.type);
        p->Init();
        p->isErase(c.erase);
        EXPECT_EQ(p->penMat()->GetFloat(ids::BlendSrc), c.src);
        EXPECT_EQ(p->penMat()->GetFloat(ids::BlendDst), c.dst);
        EXPECT_FLOAT_EQ(p->penMat()->GetFloat(ids::Cutoff), c.cutoff);
        engine::Object::DestroyImmediate(p->gameObject());
    }
}

// In vector mode Drawing paints the segment between the previous point and the new one, so the
// first call merely records where the stroke begins. EndDraw drops that point.
TEST_F(RenderTexturePainterTest, VectorStrokeDrawsAlongTheSegmentOnly) {
    auto* p = Canvas(PaintType::DrawLine);
    p->Init();
    // One call of a stroke, or two at the same point, draw nothing.
    p->Drawing(At(-0.5f, 0));
    p->Drawing(At(-0.5f, 0));
    p->EndDraw();
    EXPECT_EQ(CountAlphaAbove(p, 0), 0);

    p->Drawing(At(-0.5f, 0));
    p->Drawing(At(0.5f, 0));
    p->EndDraw();
    // Pixels (50, 50) .. (150, 50) with a radius of 5 pixels.
    {
        auto mid = CanvasPixel(p, 100, 50);
        EXPECT_EQ(mid.r, 255);
        EXPECT_EQ(mid.g, 0);
        EXPECT_EQ(mid.a, 255);
        EXPECT_GT(CanvasPixel(p, 52, 52).a, 0);  // inside the start disc
        EXPECT_EQ(CanvasPixel(p, 100, 60).a, 0);  // beyond the radius
        EXPECT_EQ(CanvasPixel(p, 30, 50).a, 0);   // before the start
    }
    // A new stroke starts where the finger is, not where the last one ended.
    const int before = CountAlphaAbove(p, 0);
    // This point is pixel (150, 20). Had EndDraw kept the old end at (150, 50), a 30 pixel line
    // would appear and the count would grow.
    p->Drawing(At(0.5f, -0.3f));
    EXPECT_EQ(CountAlphaAbove(p, 0), before);
}

// With vector mode off a stroke is a row of pen stamps, and on an eraser canvas they take alpha
// away. The flag is set before Init because Init fills the canvas.
TEST_F(RenderTexturePainterTest, StampedStrokeAndEraserCanvas) {
    auto* p = Canvas(PaintType::None, false);
    p->isErase(true);
    p->Init();
    ASSERT_EQ(CountAlphaAbove(p, 254), 200 * 100);
    p->Drawing(At(-0.5f, 0));
    p->Drawing(At(0.5f, 0));
    // Stamps of 10 x 10 every 0.2 pixels from x 50 up to (not including) 150.
    EXPECT_EQ(CanvasPixel(p, 100, 50).a, 0);
    // A stamp reaches 5 pixels around its centre. The first, at x 50, wipes from 45, so 46 is
    // clear; the last, just below 150, ends short of 155, so 156 stays. Row 56 is likewise outside
    // the wiped rows 45 to 55.
    EXPECT_EQ(CanvasPixel(p, 46, 50).a, 0);
    EXPECT_EQ(CanvasPixel(p, 100, 56).a, 255);
    EXPECT_EQ(CanvasPixel(p, 156, 50).a, 255);
}

// ClickDraw stamps the pen texture even though Canvas leaves vector mode on, and it needs no
// EndDraw. Afterwards no render texture may be left active.
TEST_F(RenderTexturePainterTest, ClickDrawStampsOnCanvasOnly) {
    auto* p = Canvas(PaintType::None);
    p->Init();
    p->ClickDraw(At(3, 3));  // wholly off the canvas
    EXPECT_EQ(CountAlphaAbove(p, 0), 0);
    p->ClickDraw(At(0, 0));
    EXPECT_EQ(CanvasPixel(p, 100, 50), engine::Color32(255, 0, 0, 255));
    EXPECT_EQ(CountAlphaAbove(p, 0), 100);  // one 10 x 10 stamp
    // brushScale sizes the stamp.
    p->ClearCanvas();
    p->brushScale = 2;
    p->ClickDraw(At(0, 0));
    EXPECT_EQ(CountAlphaAbove(p, 0), 400);
    EXPECT_EQ(engine::RenderTexture::active(), nullptr);
}

// The stroke builds up alpha, the coverage through which the source shows. ShowScribbleComplete
// puts the source picture on the whole canvas, so even the unpainted pixel (10, 90) turns blue;
// ResetCanvas empties the canvas and FillCanvas makes it opaque.
TEST_F(RenderTexturePainterTest, ScribbleRevealsTheSourceThroughItsCanvas) {
    auto* p = Canvas(PaintType::Scribble);
    p->sourceTexture(painttest::SolidTexture(200, 100, Color(0, 0, 1, 1)));
    p->Init();
    p->Drawing(At(-0.5f, 0));
    p->Drawing(At(0.5f, 0));
    EXPECT_GT(CanvasPixel(p, 100, 50).a, 200);  // coverage added
    EXPECT_EQ(CanvasPixel(p, 100, 80).a, 0);
    p->ShowScribbleComplete();
    EXPECT_EQ(CanvasPixel(p, 10, 90), engine::Color32(0, 0, 255, 255));
    p->ResetCanvas();
    EXPECT_EQ(CountAlphaAbove(p, 0), 0);
    p->FillCanvas();
    EXPECT_EQ(CanvasPixel(p, 0, 0).a, 255);
}

// The result depends on type and eraser flag: a line canvas stays untouched even with a source
// set, while an erasing Scribble canvas goes from opaque to empty.
TEST_F(RenderTexturePainterTest, ShowScribbleCompleteLeavesLineCanvasesAlone) {
    auto* p = Canvas(PaintType::DrawLine);
    p->sourceTexture(painttest::SolidTexture(200, 100, Color(0, 0, 1, 1)));
    p->Init();
    p->ShowScribbleComplete();
    EXPECT_EQ(CountAlphaAbove(p, 0), 0);

    auto* e = MakePainter("eraser", PaintType::Scribble, 20, 20, {3, 3, 0});
    e->isErase(true);
    e->Init();
    ASSERT_EQ(CanvasPixel(e, 5, 5).a, 255);
    e->ShowScribbleComplete();  // the eraser case wipes the whole picture
    EXPECT_EQ(CountAlphaAbove(e, 0), 0);
    EXPECT_EQ(engine::RenderTexture::active(), nullptr);
}

// While a stroke goes on, the pen colour moves toward paintColorful[ColorfulIndex]. The index
// starts at 1, steps to 2 and wraps to 0, so the first entry is the last to be reached.
TEST_F(RenderTexturePainterTest, ColorfulLineCyclesFromIndexOne) {
    auto* p = Canvas(PaintType::DrawColorfulLine);
    p->paintColorful = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1)};
    p->penColor(Color(1, 1, 1, 1));
    p->Init();
    std::vector<int> indexes;
    for (int frame = 0; frame < 90; ++frame) {
        p->Drawing(At(-0.9f + frame * 0.01f, 0));
        if (indexes.empty() || indexes.back() != p->ColorfulIndex()) indexes.push_back(p->ColorfulIndex());
        h.Step();
        if (frame == 30) {
            EXPECT_GT(p->penColor().g, 0.6f);  // approaching colour 1 (green)
        }
    }
    EXPECT_EQ(indexes, (std::vector<int>{1, 2}));
    for (int frame = 0; frame < 60; ++frame) {
        p->Drawing(At(0.6f, 0));
        h.Step();
    }
    EXPECT_EQ(p->ColorfulIndex(), 0);
}

// A cycle that starts at index 1 finds no such entry in a list of one. The pen must stay blue as
// set and not drift toward the red entry.
TEST_F(RenderTexturePainterTest, ColorfulLineWithOneColourKeepsThePenColour) {
    auto* p = Canvas(PaintType::DrawColorfulLine);
    p->paintColorful = {Color(1, 0, 0, 1)};
    p->penColor(Color(0, 0, 1, 1));
    p->Init();
    for (int frame = 0; frame < 60; ++frame) {
        p->Drawing(At(-0.9f + frame * 0.01f, 0));
        h.Step();
    }
    EXPECT_FLOAT_EQ(p->penColor().b, 1.0f);
    EXPECT_FLOAT_EQ(p->penColor().r, 0.0f);
}

TEST_F(RenderTexturePainterTest, SettersAndDispose) {
    auto* p = Canvas(PaintType::None);
    // Sizes below 2 are refused and the old values stay.
    p->canvasWidth(1);
    p->canvasHeight(0);
    EXPECT_EQ(p->canvasWidth(), 200);
    EXPECT_EQ(p->canvasHeight(), 100);
    p->Init();
    p->canvasAlpha(0.25f);
    EXPECT_FLOAT_EQ(p->canvasMat()->GetFloat(ids::Alpha), 0.25f);
    p->sortingOrder(7);
    EXPECT_EQ(p->gameObject()->GetComponent<engine::MeshRenderer>()->sortingOrder(), 7);

    // A Ref turns null once its object is destroyed, so these two show that Dispose destroys the
    // texture and material and does not merely let go of them.
    engine::Ref<engine::RenderTexture> rt = p->renderTexture();
    engine::Ref<engine::Material> mat = p->canvasMat();
    p->Dispose();
    EXPECT_FALSE(p->isInited());
    EXPECT_FALSE(rt);
    EXPECT_FALSE(mat);
    EXPECT_EQ(p->gameObject()->GetComponent<engine::MeshRenderer>(), nullptr);
    EXPECT_EQ(p->gameObject()->GetComponent<engine::MeshFilter>(), nullptr);
    // Drawing on a disposed canvas is harmless; a later Init builds anew.
    p->Drawing(At(0, 0));
    p->ClickDraw(At(0, 0));
    p->Init();
    ASSERT_NE(p->renderTexture(), nullptr);
    EXPECT_NE(p->gameObject()->GetComponent<engine::MeshRenderer>(), nullptr);

    // Auto init on the first frame, auto dispose at destruction.
    auto* a = MakePainter("auto", PaintType::None, 20, 20, {3, 0, 0});
    a->isAutoInit = true;
    h.Step();
    ASSERT_TRUE(a->isInited());
    engine::Ref<engine::RenderTexture> art = a->renderTexture();
    engine::Object::Destroy(a->gameObject());
    h.Step();
    EXPECT_FALSE(art);
}

}  // namespace

namespace {

// Reads one pixel of the last rendered frame from a row-major buffer, at index y * width + x. The
// position is cut to whole pixels and not range checked, so it must lie on screen. Call
// RenderFrameNow after a change, or the old picture is read.
engine::Color32 ScreenPixel(engine::Vector2 s) {
    const int x = static_cast<int>(s.x), y = static_cast<int>(s.y);
    return engine::UnpackRGBA(engine::RenderSystem::framebuffer()[static_cast<size_t>(y) * engine::RenderSystem::framebufferWidth() + x]);
}

// The black background shows wherever a canvas is transparent, as at world (0, 0.3), 30 pixels
// above the stroke. The second canvas is centred at y 2 and spans 1.5 to 2.5, so it does not
// overlap the first.
TEST_F(RenderTexturePainterTest, QuadShowsTheCanvasOnScreen) {
    engine::Camera::main()->backgroundColor = Color(0, 0, 0, 1);
    // A revealing canvas shows its source only where it was painted.
    auto* p = Canvas(PaintType::Scribble);
    p->sourceTexture(painttest::SolidTexture(200, 100, Color(0, 0, 1, 1)));
    p->Init();
    p->Drawing(At(-0.5f, 0));
    p->Drawing(At(0.5f, 0));
    engine::RenderSystem::RenderFrameNow();
    EXPECT_EQ(ScreenPixel(h.WorldToScreen({0, 0, 0})), engine::Color32(0, 0, 255, 255));
    EXPECT_EQ(ScreenPixel(h.WorldToScreen({0, 0.3f, 0})), engine::Color32(0, 0, 0, 255));
    // Fading "_Alpha" out fades the whole canvas.
    p->canvasAlpha(0);
    engine::RenderSystem::RenderFrameNow();
    EXPECT_EQ(ScreenPixel(h.WorldToScreen({0, 0, 0})), engine::Color32(0, 0, 0, 255));

    // An eraser canvas shows its colour except where it was wiped.
    auto* e = MakePainter("frost", PaintType::None, 200, 100, {0, 2, 0});
    e->penTex = pen;
    e->canvasColor(Color(1, 1, 1, 1));
    e->isErase(true);
    e->Init();
    e->ClickDraw(At(0, 2));
    engine::RenderSystem::RenderFrameNow();
    EXPECT_EQ(ScreenPixel(h.WorldToScreen({0.5f, 2, 0})), engine::Color32(255, 255, 255, 255));
    EXPECT_EQ(ScreenPixel(h.WorldToScreen({0, 2, 0})), engine::Color32(0, 0, 0, 255));
}

}  // namespace
