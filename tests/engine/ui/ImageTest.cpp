// Image meshes: fill amounts, preserve aspect, native size, sliced borders; and UI tweens.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UITweens.h"
#include "tests/engine/ui/UiTestScene.h"
#include "engine/io/Scene.h"
#include "engine/io/SceneFile.h"
#include "engine/ui/Image.h"

using namespace engine;

namespace {
// Area covered by the image's triangles, and their bounds.
struct Cover {
    // The bounds start inside out, so the first vertex measured replaces all four. With no
    // vertices they stay that way, and xMax - xMin comes out hugely negative instead of 0.
    float area = 0;
    float xMin = 1e9f, xMax = -1e9f, yMin = 1e9f, yMax = -1e9f;
};
// Rebuilds the canvases first, so the geometry read back reflects the setters called just before.
// Callers need no frame step in between.
Cover Measure(Image* img) {
    Canvas::ForceUpdateCanvases();
    CanvasRenderer* cr = img->canvasRenderer();
    const auto& v = cr->vertices();
    const auto& idx = cr->indices();
    Cover c;
    // The bound adds to i instead of subtracting from size(), which is unsigned and would wrap on
    // an empty list. A fill of 0 may leave nothing to draw, and the area is then 0.
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        Vector3 a = v[idx[i]].position, b = v[idx[i + 1]].position, d = v[idx[i + 2]].position;
        // Half the absolute cross product of two edges, so winding does not matter. Overlapping
        // triangles count twice, which makes a doubled quad show up as too much area.
        c.area += std::fabs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    // The bounds take in every vertex, including one that no triangle uses.
    for (auto& p : v) {
        c.xMin = std::min(c.xMin, p.position.x);
        c.xMax = std::max(c.xMax, p.position.x);
        c.yMin = std::min(c.yMin, p.position.y);
        c.yMax = std::max(c.yMax, p.position.y);
    }
    return c;
}

// The sprite's rect is the whole texture, so the sizes expected in the tests are simply w and h.
Sprite* MakeSprite(int w, int h) {
    auto* tex = new Texture2D(w, h);
    return Sprite::Create(tex, {0, 0, float(w), float(h)}, {0.5f, 0.5f}, 100.0f);
}
}  // namespace

TEST(ImageTest, FillAmountsCoverTheRightShare) {
    engine::testing::Harness h;
    Canvas* canvas = uitest::MakeCanvas();
    Image* img = uitest::MakeImage("Bar", canvas->transform(), {0, 0}, {200, 100});
    img->type(Image::Type::Filled);
    const float full = 200 * 100;
    // Radial90 at 0.75 sweeps 67.5 of 90 degrees and leaves 22.5 empty. Along the 200 side that
    // gap rises to 200 * tan(22.5) = 82.8, which is below the height of 100, so it is a plain
    // triangle of about 8284 and the filled area is about 11716.
    const float kTan22 = std::tan(22.5f * Mathf::Deg2Rad);
    const struct {
        Image::FillMethod method;
        int origin;
        float amount;
        float area;
    } cases[] = {
        {Image::FillMethod::Horizontal, 0, 0.25f, full * 0.25f},
        {Image::FillMethod::Vertical, 1, 0.6f, full * 0.6f},
        {Image::FillMethod::Radial360, 0, 0.5f, full * 0.5f},
        {Image::FillMethod::Radial360, 2, 0.25f, full * 0.25f},  // a quarter turn from the top: one quadrant
        {Image::FillMethod::Radial360, 0, 1.0f, full},
        {Image::FillMethod::Radial180, 0, 0.5f, full * 0.5f},
        {Image::FillMethod::Radial90, 0, 1.0f, full},
        // From a corner of a 200 x 100 rect, 22.5 degrees off the long side.
        {Image::FillMethod::Radial90, 0, 0.75f, full - 0.5f * 200 * 200 * kTan22},
        {Image::FillMethod::Horizontal, 0, 0.0f, 0.0f},
    };
    // One image serves all cases, so each case sets all four fill properties and inherits nothing
    // from the one before.
    for (auto& c : cases) {
        img->fillMethod(c.method);
        img->fillOrigin(c.origin);
        img->fillClockwise(true);
        img->fillAmount(c.amount);
        // The tolerance is 2 square units out of 20000.
        EXPECT_NEAR(Measure(img).area, c.area, full * 1e-4f) << static_cast<int>(c.method) << " " << c.amount;
    }
    // Horizontal from the right keeps the right edge.
    img->fillMethod(Image::FillMethod::Horizontal);
    // Area alone cannot tell a left fill from a right one, so the bounds are checked. The rect
    // spans -100 to 100 and a quarter of it is 50 wide, which leaves 50 to 100.
    img->fillOrigin(1);
    img->fillAmount(0.25f);
    Cover c = Measure(img);
    EXPECT_NEAR(c.xMax, 100, 1e-3f);
    EXPECT_NEAR(c.xMin, 50, 1e-3f);
    img->fillAmount(3.0f);  // out-of-range values are clamped
    EXPECT_EQ(img->fillAmount(), 1.0f);
}

TEST(ImageTest, NativeSizePreserveAspectAndSlicedBorders) {
    engine::testing::Harness h;
    Canvas* canvas = uitest::MakeCanvas();
    Image* img = uitest::MakeImage("Pic", canvas->transform(), {0, 0}, {10, 10});
    img->sprite(MakeSprite(64, 32));
    // The rect starts at 10 x 10, so a call that did nothing would fail the size check.
    img->SetNativeSize();
    EXPECT_EQ(uitest::RT(img->gameObject())->sizeDelta(), Vector2(64, 32));
    EXPECT_NEAR(img->preferredWidth(), 64, 1e-4f);

    // The anchors coincide, so sizeDelta is the size itself. A 2:1 sprite in a 100 x 100 square is
    // limited by the width: 100 wide, 50 high.
    uitest::RT(img->gameObject())->sizeDelta({100, 100});
    img->preserveAspect(true);
    Cover c = Measure(img);
    EXPECT_NEAR(c.xMax - c.xMin, 100, 1e-3f);
    EXPECT_NEAR(c.yMax - c.yMin, 50, 1e-3f);

    // Sliced: nine quads, corners of fixed size.
    img->preserveAspect(false);
    img->type(Image::Type::Sliced);
    // The borders belong to the sprite and this call is not given the image, so the image is
    // marked dirty by hand before the update.
    SpriteBorders::Set(img->sprite(), {8, 8, 8, 8});
    img->SetVerticesDirty();
    Canvas::ForceUpdateCanvases();
    // Each quad is two triangles of three indices, 54 in all.
    EXPECT_EQ(img->canvasRenderer()->indices().size(), 9u * 6u);
    // This and the next check depend on the order in which the quad's vertices are added: 0 lies
    // on the outer edge, 2 on the inner one.
    EXPECT_NEAR(img->canvasRenderer()->vertices()[0].position.x, -50, 1e-3f);
    EXPECT_NEAR(img->canvasRenderer()->vertices()[2].position.x, -42, 1e-3f);  // the left border is 8 units
    img->fillCenter(false);
    // Without the centre the 8 unit frame remains: the inner square has a side of 100 - 8 - 8 =
    // 84, so the area is 10000 - 7056 = 2944.
    EXPECT_EQ(Measure(img).area, 100.0f * 100.0f - 84.0f * 84.0f);
}

TEST(ImageTest, UiTweensFadeMoveResizeAndDieWithTheirTarget) {
    engine::testing::Harness h;
    Canvas* canvas = uitest::MakeCanvas();
    Image* img = uitest::MakeImage("Pic", canvas->transform(), {0, 0}, {100, 100});
    auto* group = img->gameObject()->AddComponent<CanvasGroup>();
    RectTransform* rt = uitest::RT(img->gameObject());
    // All five tweens are linear and last 0.5 s, so after 0.25 s each should be about halfway. The
    // two fades do not clash: one drives the image's colour, the other the group's alpha.
    tween::Fade(img, 0.0f, 0.5f).SetEase(Ease::Linear);
    tween::Fade(group, 0.5f, 0.5f).SetEase(Ease::Linear);
    tween::AnchorPosX(rt, 38, 0.5f).SetRelative().SetEase(Ease::Linear);
    tween::SizeDelta(rt, {200, 50}, 0.5f).SetEase(Ease::Linear);
    tween::FillAmount(img, 0.0f, 0.5f).SetEase(Ease::Linear);
    rt->anchoredPosition({10, 5});  // before the start: the relative end counts from here
    h.Step(1);
    h.RunFor(0.25f);
    EXPECT_NEAR(img->color().a, 0.5f, 0.05f);
    EXPECT_NEAR(group->alpha(), 0.75f, 0.05f);
    // The x tween moves 38 units in 0.5 s, or 76 a second, so a tolerance of 2 allows about 0.026
    // s of frame rounding.
    EXPECT_NEAR(rt->anchoredPosition().x, 10 + 19, 2.0f);
    EXPECT_EQ(rt->anchoredPosition().y, 5.0f);  // a single-axis tween leaves the other alone
    // The total is now 0.55 s, past the end of the tweens, so the end values are checked tightly:
    // x is 10 + 38 = 48.
    h.RunFor(0.3f);
    EXPECT_NEAR(img->color().a, 0.0f, 1e-4f);
    EXPECT_NEAR(rt->anchoredPosition().x, 48, 1e-3f);
    EXPECT_EQ(rt->sizeDelta(), Vector2(200, 50));
    EXPECT_EQ(img->fillAmount(), 0.0f);

    bool completed = false;
    tween::Fade(img, 1.0f, 1.0f).OnComplete([&] { completed = true; });
    h.Step(2);
    // The fade has barely begun when its target goes. Running 1.5 s passes the time it would have
    // ended, so a tween still alive would complete or log an error.
    Object::Destroy(img->gameObject());
    h.RunFor(1.5f);
    EXPECT_FALSE(completed);
    EXPECT_EQ(h.ErrorCount(), 0);
}

TEST(ImageTest, CustomGraphicFillsItsOwnMeshAndTheCanvasRendererCanBeSetDirectly) {
    engine::testing::Harness h;
    Canvas* canvas = uitest::MakeCanvas();
    struct Triangle : public MaskableGraphic {
        int rebuilds = 0;
        // The base call does the real rebuild. Only the PreRender stage is counted, so calls for
        // other stages do not raise the number.
        void Rebuild(CanvasUpdate u) override {
            MaskableGraphic::Rebuild(u);
            if (u == CanvasUpdate::PreRender) ++rebuilds;
        }
        void OnPopulateMesh(VertexHelper& vh) override {
            vh.AddVert({0, 0, 0}, Color32(255, 0, 0), {0, 0});
            vh.AddVert({0, 50, 0}, Color32(255, 0, 0), {0, 1});
            vh.AddVert({50, 0, 0}, Color32(255, 0, 0), {1, 0});
            // The indices refer to the three vertices just added, which assumes the helper arrives
            // empty.
            vh.AddTriangle(0, 1, 2);
        }
    };
    auto* go = uitest::MakeUI("Custom", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    auto* tri = go->AddComponent<Triangle>();
    tri->raycastTarget(false);
    h.Step(1);
    EXPECT_EQ(tri->canvasRenderer()->indices().size(), 3u);
    EXPECT_EQ(tri->rebuilds, 1);
    h.Step(3);
    EXPECT_EQ(tri->rebuilds, 1);  // rebuilt only when dirty
    tri->SetVerticesDirty();
    h.Step(1);
    EXPECT_EQ(tri->rebuilds, 2);
    // Code may hand the canvas renderer a mesh of its own after the rebuild.
    Mesh mesh;
    mesh.vertices({{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}});
    mesh.triangles({0, 1, 2, 2, 3, 0});
    // No frame is stepped between here and the checks, so the graphic has no chance to replace the
    // mesh. Six indices also differ from its own three, so a mesh left over from the rebuild would
    // fail.
    tri->canvasRenderer()->SetMesh(&mesh);
    EXPECT_EQ(tri->canvasRenderer()->indices().size(), 6u);
    Mesh broken;
    broken.vertices({{0, 0, 0}});
    // Indices 1 and 2 point past the single vertex. The renderer must end up with no mesh, not
    // keep the square set before.
    broken.triangles({0, 1, 2});
    tri->canvasRenderer()->SetMesh(&broken);
    EXPECT_FALSE(tri->canvasRenderer()->hasMesh());
}

namespace {

// Scene data names the image's own "type" field when the entry names its
// component by "component".
TEST(ImageSceneTest, FilledImageFromSceneData) {
    engine::testing::Harness h;
    engine::Json file = engine::Json::parse(R"({"objects": [{"name": "gauge", "rect": {},
        "components": [{"component": "Image", "type": "Filled", "fillAmount": 0.25}]}]})");
    engine::SceneFileReport report;
    auto roots = engine::BuildObjects(file, engine::SceneManager::GetActiveScene(), nullptr, "gauge", &report);
    EXPECT_TRUE(report.problems.empty());
    // An assertion that stops the test, because roots[0] is read next.
    ASSERT_EQ(roots.size(), 1u);
    auto* img = roots[0]->GetComponent<engine::Image>();
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->type(), engine::Image::Type::Filled);
    EXPECT_FLOAT_EQ(img->fillAmount(), 0.25f);
}

}  // namespace
