#include <gtest/gtest.h>

#include <cmath>

#include "engine/io/Resources.h"
#include "game/tools/PaintCompleteChecker.h"
#include "tests/game/TempContent.h"
#include "tests/game/tools/PaintTestKit.h"

using engine::Color;
using engine::Vector2;
using engine::Vector3;
using game::PaintCompleteChecker;
using game::ScribbleCheckData;

namespace {

// A 20 x 10 grid of points 0.1 apart over a 2 x 1 unit canvas at the origin.
ScribbleCheckData* GridData() {
    auto* d = new ScribbleCheckData();
    d->canvasWidth = 200;
    d->canvasHeight = 100;
    d->gridSize = {10, 10};
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) d->checkPoints.push_back({-0.95f + 0.1f * x, -0.45f + 0.1f * y});
    return d;
}

class PaintCompleteCheckerTest : public ::testing::Test {
protected:
    void SetUp() override {
        painttest::MakeMainCamera();
        painter = painttest::MakePainter("canvas", game::PaintType::Scribble, 200, 100);
        painter->penTex = painttest::SolidTexture(10, 10, Color::white());  // brush 0.05 units: cover radius 0.0375
        checker = painter->gameObject()->AddComponent<PaintCompleteChecker>();
        data = GridData();
        checker->checkData = data;
        checker->canResetData = true;
        h.Step();  // Start: finds the painter, resets
    }
    Vector3 At(float x, float y) const { return painttest::Screen(h, {x, y, 0}); }
    engine::testing::Harness h;
    game::RenderTexturePainter* painter = nullptr;
    PaintCompleteChecker* checker = nullptr;
    ScribbleCheckData* data = nullptr;
};

TEST_F(PaintCompleteCheckerTest, ProgressCountsCoveredPoints) {
    EXPECT_EQ(checker->painter(), painter);
    EXPECT_NEAR(checker->lerpSize().x, 0.05f, 1e-6f);
    EXPECT_EQ(checker->Progress(), 0.0f);
    for (int i = 0; i < 150; ++i) checker->ClickDraw(At(data->checkPoints[i].x, data->checkPoints[i].y));
    EXPECT_FLOAT_EQ(checker->Progress(), 0.75f);
    EXPECT_EQ(checker->coveredCount(), 150);
    // canResetData: the asset keeps its points, and Reset starts again from all of them.
    EXPECT_EQ(data->checkPoints.size(), 200u);
    checker->Reset();
    EXPECT_EQ(checker->Progress(), 0.0f);
    EXPECT_EQ(checker->totalCount(), 200);
}

TEST_F(PaintCompleteCheckerTest, CoverRadiusIsStrict) {
    const float r = 0.0375f;
    checker->ClickDraw(At(-0.95f + r * 1.02f, -0.45f));  // just outside the radius
    EXPECT_EQ(checker->coveredCount(), 0);
    checker->ClickDraw(At(-0.95f + r * 0.98f, -0.45f));
    EXPECT_EQ(checker->coveredCount(), 1);
}

// An eraser over a picture whose left half is empty: only the points where the
// picture shows count, and a stamp takes every point its pen covers.
TEST_F(PaintCompleteCheckerTest, AnEraserCountsWhatItsPictureShowsAndWhatItsPenTakes) {
    auto* picture = new engine::Texture2D(200, 100);
    std::vector<Color> pixels(200 * 100, Color(1, 0, 0, 1));
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) pixels[size_t(y) * 200 + x] = Color(0, 0, 0, 0);
    picture->SetPixels(pixels);
    picture->Apply();
    painter->isErase(true);
    painter->sourceTexture(picture);
    EXPECT_EQ(checker->Progress(), 0.0f);
    int drawn = 0;
    for (const Vector2& p : data->checkPoints)
        // Beside the point, beyond the mirrored brush's radius (0.0375) but under the pen (0.05).
        if (p.x > 0 && ++drawn <= 50) checker->ClickDraw(At(p.x + 0.045f, p.y));
    EXPECT_FLOAT_EQ(checker->Progress(), 0.5f);  // 50 of the 100 drawn points
    for (const Vector2& p : data->checkPoints)
        if (p.x < 0) checker->ClickDraw(At(p.x, p.y));  // nothing to take away there
    EXPECT_FLOAT_EQ(checker->Progress(), 0.5f);
    for (const Vector2& p : data->checkPoints) checker->ClickDraw(At(p.x, p.y));
    EXPECT_EQ(checker->Progress(), 1.0f);
    // A picture that shows nothing anywhere is counted by all the points.
    checker->Reset();
    painter->sourceTexture(painttest::SolidTexture(4, 4, Color(0, 0, 0, 0)));
    checker->ClickDraw(At(data->checkPoints[0].x, data->checkPoints[0].y));
    EXPECT_NEAR(checker->Progress(), 1.0f / 200, 1e-6f);
}

TEST_F(PaintCompleteCheckerTest, StrokesCoverAlongTheSegmentAndReverseUncovers) {
    checker->Drawing(At(-0.95f, -0.45f));  // first call only starts the stroke
    EXPECT_EQ(checker->coveredCount(), 0);
    checker->Drawing(At(0.96f, -0.45f));  // along the bottom row of 20 points
    checker->EndDraw();
    EXPECT_EQ(checker->coveredCount(), 20);
    EXPECT_FLOAT_EQ(checker->Progress(), 0.1f);
    // A new stroke does not join on to the old one.
    checker->Drawing(At(-0.95f, 0.45f));
    EXPECT_EQ(checker->coveredCount(), 20);
    checker->EndDraw();
    // Reverse stroke over half the row moves those points back.
    checker->Drawing(At(-0.95f, -0.45f), nullptr, true);
    checker->Drawing(At(0.0f, -0.45f), nullptr, true);
    EXPECT_EQ(checker->coveredCount(), 10);
    EXPECT_FLOAT_EQ(checker->Progress(), 0.05f);
}

TEST_F(PaintCompleteCheckerTest, WithoutResetDataAResetKeepsWhatIsLeftButTheAssetKeepsAllItsPoints) {
    checker->canResetData = false;
    checker->Reset();
    for (int i = 0; i < 50; ++i) checker->ClickDraw(At(data->checkPoints[i].x, data->checkPoints[i].y));
    EXPECT_EQ(data->checkPoints.size(), 200u);  // the authored grid is never consumed
    EXPECT_FLOAT_EQ(checker->Progress(), 0.25f);
    checker->Reset();
    EXPECT_EQ(checker->totalCount(), 150);
    EXPECT_EQ(checker->Progress(), 0.0f);
    // Another canvas on the same asset (a later scene, a second mould) counts every point.
    auto* other = painttest::MakePainter("other", game::PaintType::Scribble, 200, 100, {0, 3, 0});
    auto* c = other->gameObject()->AddComponent<PaintCompleteChecker>();
    c->checkData = data;
    h.Step();
    EXPECT_EQ(c->totalCount(), 200);
}

TEST_F(PaintCompleteCheckerTest, NoBrushOrNoDataCoversNothingAndEnds) {
    painter->penTex = nullptr;
    auto* bare = painttest::MakePainter("bare", game::PaintType::Scribble, 200, 100, {0, 3, 0});
    auto* c = bare->gameObject()->AddComponent<PaintCompleteChecker>();
    c->checkData = GridData();
    h.Step();
    EXPECT_EQ(c->lerpSize().x, 0.0f);
    c->Drawing(At(-1, 3));
    c->Drawing(At(1, 3));  // must end although the brush has no size
    c->ClickDraw(At(-0.95f, 2.55f));
    EXPECT_EQ(c->coveredCount(), 0);

    auto* empty = painttest::MakePainter("empty", game::PaintType::Scribble, 200, 100, {0, -3, 0});
    auto* e = empty->gameObject()->AddComponent<PaintCompleteChecker>();
    h.Step();
    EXPECT_EQ(e->GetGridsDic(), nullptr);
    EXPECT_EQ(e->Progress(), 1.0f);  // nothing to cover: covered, never not-a-number
    auto* none = new ScribbleCheckData();
    auto* blank = painttest::MakePainter("blank", game::PaintType::Scribble, 200, 100, {3, -3, 0});
    auto* b = blank->gameObject()->AddComponent<PaintCompleteChecker>();
    b->checkData = none;
    h.Step();
    b->Reset();
    EXPECT_EQ(b->Progress(), 1.0f);
    EXPECT_EQ(h.CountLogs("the check data has no points"), 1);
}

TEST_F(PaintCompleteCheckerTest, GridsDictionaryKeysAndCells) {
    auto* d = new ScribbleCheckData();
    d->gridSize = {20, 10};
    d->checkPoints = {{0.5f, -0.25f}, {1.0f, 2.0f}, {0.5f, -0.25f}};
    checker->checkData = d;
    auto grid = checker->GetGridsDic();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->size(), 2u);
    ASSERT_TRUE(grid->count("0.5+-0.25"));
    ASSERT_TRUE(grid->count("1+2"));
    engine::Rect r = grid->at("0.5+-0.25");
    EXPECT_FLOAT_EQ(r.x, 0.4f);
    EXPECT_FLOAT_EQ(r.y, -0.3f);
    EXPECT_FLOAT_EQ(r.width, 0.2f);
    EXPECT_FLOAT_EQ(r.height, 0.1f);
    EXPECT_EQ(game::FloatKeyText(0.1f), "0.1");
    EXPECT_EQ(game::FloatKeyText(1e-5f), "1E-05");
}

TEST(ScribbleCheckDataTest, LoadsFromAuthoredFile) {
    gametest::TempContent content;
    content.Write("Resources/Check/cake.asset.json",
                  R"({"canvasWidth": 300, "canvasHeight": 200, "gridSize": [30, 20],
                      "checkPoints": [[0.1, 0.2], [-0.5, 0.75]]})");
    engine::testing::Harness h(content.Options());
    auto* d = engine::Resources::Load<ScribbleCheckData>("Check/cake");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->canvasWidth, 300);
    EXPECT_EQ(d->gridSize.x, 30);
    ASSERT_EQ(d->checkPoints.size(), 2u);
    EXPECT_FLOAT_EQ(d->checkPoints[1].y, 0.75f);
    EXPECT_EQ(engine::Resources::Load<ScribbleCheckData>("Check/cake"), d);
    EXPECT_EQ(engine::Resources::Load<ScribbleCheckData>("Check/missing"), nullptr);
}

}  // namespace
