/*
 * Drives off-screen rendering and pixel access through small pictures whose edges fall on known
 * pixels, so that an error of one pixel or a flipped axis shows. A camera, Draw calls or a copy
 * fill a RenderTexture, and the result is read from its stored pixels, bottom row first, or
 * through ReadPixels into a Texture2D. The active target is state shared by Draw and ReadPixels: a
 * test sets it before such calls and leaves it null at its end. Projections are pushed and popped
 * in pairs around pixel drawing. The frame tests use the screen instead and count rendered frames.
 */
#include <gtest/gtest.h>

#include "RenderTestUtil.h"
#include "engine/render/Draw.h"
#include "engine/render/Material.h"
#include "engine/testing/Harness.h"
#include "engine/time/Routine.h"

using engine::Color32;
using engine::Draw;
using engine::RenderTexture;
using engine::Texture2D;

namespace {
const Color32 kRed(255, 0, 0, 255), kClear(0, 0, 0, 0), kWhiteClear(255, 255, 255, 0);
}

TEST(RenderTextureTest, CameraRendersIntoItsTargetAndReadPixelsReadsItBack) {
    engine::testing::Harness h;
    engine::Camera* cam = rtest::MakeCamera(100.0f);
    auto* rt = new RenderTexture(16, 16, 24);
    cam->targetTexture(rt);
    cam->orthographicSize = 0.08f;  // 16 px over 0.16 units: 100 px per unit on the texture
    cam->backgroundColor = engine::Color(1, 1, 1, 0);
    // The sprite is 0.08 units wide and centred at -0.04, so it spans -0.08 to 0, which is columns
    // 0 to 7 of the target. Column 7 must be red and column 8 background.
    rtest::SpriteAt(rtest::Solid(8, 16, kRed), {-0.04f, 0, 0});
    cam->Render();

    // ReadPixels takes its pixels from the active target, so the texture has to be active until
    // the read is done.
    RenderTexture::active(rt);
    auto* read = new Texture2D(16, 16);
    read->ReadPixels(engine::Rect(0, 0, 16, 16), 0, 0);
    read->Apply();
    RenderTexture::active(nullptr);
    EXPECT_EQ(rtest::TexPixel(read, 2, 8), kRed);
    EXPECT_EQ(rtest::TexPixel(read, 7, 15), kRed);
    // The background keeps its white colour channels even at alpha 0, so this differs from kClear.
    EXPECT_EQ(rtest::TexPixel(read, 8, 8), kWhiteClear);
    EXPECT_EQ(read->GetPixel(14, 3), engine::Color(1, 1, 1, 0));
    // A rectangle partly outside the source keeps only what lies inside.
    auto* part = new Texture2D(4, 4);
    RenderTexture::active(rt);
    // Source columns -2 to 1 map to destination columns 0 to 3: the first two have no source, and
    // column 2 receives source column 0.
    part->ReadPixels(engine::Rect(-2, 0, 4, 4), 0, 0);
    RenderTexture::active(nullptr);
    EXPECT_EQ(rtest::TexPixel(part, 0, 0), kClear) << "outside the source: left as it was";
    EXPECT_EQ(rtest::TexPixel(part, 2, 0), kRed);
    EXPECT_EQ(rt->depth(), 24);
    // A negative depth falls back to 24, while an explicit 0 stays 0.
    EXPECT_EQ((new RenderTexture(4, 4, -3))->depth(), 24);
    EXPECT_EQ((new RenderTexture(4, 4, 0))->depth(), 0);
}

TEST(RenderTextureTest, PixelProjectionHasItsOriginAtTheTopLeft) {
    engine::testing::Harness h;
    auto* rt = new RenderTexture(8, 8);
    Texture2D* red = rtest::Solid(1, 1, kRed);
    RenderTexture::active(rt);
    Draw::Clear(true, true, engine::Color(0, 0, 0, 0));
    Draw::PushProjection();
    Draw::PixelProjection();
    Draw::Texture(engine::Rect(0, 0, 2, 3), red);  // x 0..2, y 0..3 from the top
    // A strip of two triangles covering the bottom-right 2 x 2 pixels, y down.
    auto* pen = new engine::Material(engine::Shader::Find("Sprites/Default"));
    ASSERT_TRUE(pen->SetPass(0));
    Draw::Begin(Draw::Primitive::TriangleStrip);
    // Colour and texture coordinate are set once and hold for all four vertices that follow.
    Draw::Color(engine::Color(0, 1, 0, 1));
    Draw::TexCoord(0.5f, 0.5f);
    // Vertices 1 to 3 make the first triangle and 2 to 4 the second, so this zigzag order is what
    // fills the square.
    Draw::Vertex(6, 6);
    Draw::Vertex(8, 6);
    Draw::Vertex(6, 8);
    Draw::Vertex(8, 8);
    Draw::End();
    Draw::PopProjection();
    RenderTexture::active(nullptr);
    // Rows are stored bottom-up: the top row is y = 7.
    EXPECT_EQ(rtest::TexPixel(rt, 0, 7), kRed);
    // Three rows from the top are stored rows 7, 6 and 5, so row 5 is the last red one and row 4
    // is untouched.
    EXPECT_EQ(rtest::TexPixel(rt, 1, 5), kRed);
    EXPECT_EQ(rtest::TexPixel(rt, 1, 4), kClear);
    EXPECT_EQ(rtest::TexPixel(rt, 2, 7), kClear);
    EXPECT_EQ(rtest::TexPixel(rt, 0, 0), kClear);
    // Drawn y from 6 to 8 is stored as rows 1 and 0, so the green square sits at the bottom of the
    // stored picture.
    EXPECT_EQ(rtest::TexPixel(rt, 7, 0), Color32(0, 255, 0, 255));
    EXPECT_EQ(rtest::TexPixel(rt, 6, 1), Color32(0, 255, 0, 255));
    EXPECT_EQ(rtest::TexPixel(rt, 5, 1), kClear);
    EXPECT_EQ(rtest::TexPixel(rt, 7, 2), kClear);
}

TEST(RenderTextureTest, StampDrawsAtOnceSoTheSourceMayGoRightAfter) {
    engine::testing::Harness h;
    auto* canvas = new RenderTexture(4, 4);
    auto* stamp = new RenderTexture(4, 4);
    RenderTexture::active(stamp);
    Draw::Clear(false, true, engine::Color(0, 0, 1, 1));
    RenderTexture::active(nullptr);
    Draw::Copy(stamp, canvas);
    // Had the copy only been queued, its source would be gone by the time it was drawn.
    engine::Object::DestroyImmediate(stamp);
    EXPECT_EQ(rtest::TexPixel(canvas, 3, 3), Color32(0, 0, 255, 255));
    // A stretched copy through a material tints on the way.
    auto* src = rtest::Pattern(2, 2);
    auto* tint = new engine::Material(engine::Shader::Find("Unlit/Texture"));
    tint->SetColor("_Color", engine::Color(0, 1, 1, 1));
    Draw::Copy(src, canvas, tint);
    // Each source texel covers 2 x 2 pixels, so pixel (3, 3) shows texel (1, 1), which is (30, 30,
    // 200); the tint's zero red leaves (0, 30, 200).
    EXPECT_EQ(rtest::TexPixel(canvas, 3, 3), Color32(0, 30, 200, 255));
    EXPECT_EQ(rtest::TexPixel(canvas, 0, 0), Color32(0, 0, 200, 255));
    // A texture drawn into itself reads the picture from before the draw: a
    // mirror image, whose right half would otherwise copy the new left half.
    Draw::Copy(src, canvas);
    EXPECT_EQ(rtest::TexPixel(canvas, 0, 0).r, 0);
    EXPECT_EQ(rtest::TexPixel(canvas, 3, 0).r, 30);
    RenderTexture::active(canvas);
    Draw::PushProjection();
    Draw::PixelProjection();
    // The source rectangle starts at u = 1 with width -1, so pixel 0 samples u = 0.875, column 3,
    // and pixel 3 samples u = 0.125, column 0.
    Draw::Texture(engine::Rect(0, 0, 4, 4), canvas, engine::Rect(1, 0, -1, 1));
    Draw::PopProjection();
    RenderTexture::active(nullptr);
    EXPECT_EQ(rtest::TexPixel(canvas, 0, 0).r, 30);
    EXPECT_EQ(rtest::TexPixel(canvas, 3, 0).r, 0);
}

TEST(RenderTextureTest, ReleasedAndResizedTexturesStartTransparent) {
    engine::testing::Harness h;
    auto* rt = new RenderTexture(4, 4);
    RenderTexture::active(rt);
    Draw::Clear(true, true, engine::Color::white());
    RenderTexture::active(nullptr);
    rt->width(6);
    EXPECT_EQ(rt->width(), 6);
    // Column 5 exists only at the new width, and it reads clear although the texture was filled
    // with white before the resize.
    EXPECT_EQ(rtest::TexPixel(rt, 5, 3), kClear);
    rt->Release();
    EXPECT_FALSE(rt->IsCreated());
    RenderTexture::active(rt);  // created again on use
    EXPECT_TRUE(rt->IsCreated());
    EXPECT_EQ(rtest::TexPixel(rt, 0, 0), kClear);
    // The texture is still the active target here, so destroying it also has to reset that
    // pointer.
    engine::Object::DestroyImmediate(rt);
    EXPECT_EQ(RenderTexture::active(), nullptr) << "a destroyed target is no longer active";
}

namespace {
// Reads the screen at the end of the frame, as the screenshot code does.
class Grabber : public engine::Behaviour {
public:
    // Stays null until the routine resumes at the end of the frame.
    Texture2D* shot = nullptr;
    engine::Routine Grab() {
        co_await engine::EndOfFrame();
        // RGB24 holds no alpha, so the captured pixels read back as opaque.
        shot = new Texture2D(engine::Screen::width(), engine::Screen::height(), engine::TextureFormat::RGB24);
        shot->ReadPixels(engine::Rect(0, 0, float(engine::Screen::width()), float(engine::Screen::height())), 0, 0);
        shot->Apply();
    }
};
}  // namespace

TEST(RenderTextureTest, HeadlessFramesAreDrawnOnlyWhenAskedAndCapturedAtTheEnd) {
    engine::testing::Harness h;
    // The size must be set before MakeCamera, which derives the view from the screen height: 8 /
    // 200 = 0.04 units. The sprite then covers columns 0 to 3.
    engine::Screen::SetSize(8, 8);
    rtest::MakeCamera(100.0f, {}, engine::Color(0, 0, 1, 1));
    auto* sr = rtest::SpriteAt(rtest::Solid(4, 8, Color32(255, 255, 255, 255)), {-0.02f, 0, 0});
    const int before = engine::RenderSystem::framesRendered();
    h.Step(3);
    EXPECT_EQ(engine::RenderSystem::framesRendered(), before) << "nothing asked for a frame";
    auto* g = engine::GameObject::Create("grab")->AddComponent<Grabber>();
    // The routine waiting for the end of the frame is itself what asks for a picture; no
    // RequestFrame is needed.
    g->StartCoroutine(g->Grab());
    h.Step(1);
    ASSERT_NE(g->shot, nullptr);
    EXPECT_EQ(engine::RenderSystem::framesRendered(), before + 1);
    EXPECT_EQ(rtest::TexPixel(g->shot, 1, 4), Color32(255, 255, 255, 255));
    EXPECT_EQ(rtest::TexPixel(g->shot, 6, 4), Color32(0, 0, 255, 255));
    sr->color(engine::Color(0, 1, 0, 1));
    engine::RenderSystem::RequestFrame();
    h.Step(1);
    EXPECT_EQ(engine::RenderSystem::framesRendered(), before + 2);
    EXPECT_EQ(rtest::ScreenPixel(1, 4), Color32(0, 255, 0, 255));
    Texture2D* cap = engine::ScreenCapture::CaptureScreenshotAsTexture();
    EXPECT_EQ(engine::RenderSystem::framesRendered(), before + 2) << "this frame's picture exists already";
    EXPECT_EQ(rtest::TexPixel(cap, 1, 4), Color32(0, 255, 0, 255));
}

TEST(RenderTextureTest, UnreadableTexturesRefuseReadsButStillDraw) {
    engine::testing::Harness h;
    Texture2D* t = rtest::Solid(2, 2, kRed);
    // The second argument gives up read access.
    t->Apply(false, true);
    EXPECT_FALSE(t->isReadable());
    EXPECT_EQ(t->GetPixel(0, 0), engine::Color::clear());
    EXPECT_TRUE(t->GetPixels32().empty());
    EXPECT_TRUE(h.HasLog("is not readable"));
    auto* rt = new RenderTexture(2, 2);
    Draw::Copy(t, rt);
    EXPECT_EQ(rtest::TexPixel(rt, 1, 1), kRed);
}

TEST(RenderTextureTest, TexturePixelsAndWrapModes) {
    engine::testing::Harness h;
    Texture2D& t = *new Texture2D(4, 2, engine::TextureFormat::RGB24);
    EXPECT_EQ(t.GetPixel(0, 0), engine::Color(0, 0, 0, 1)) << "RGB24 starts opaque black";
    t.SetPixel(3, 1, engine::Color(1, 0, 0, 0.2f));
    EXPECT_EQ(t.GetPixel(3, 1), engine::Color(1, 0, 0, 1)) << "RGB24 keeps alpha at 1";
    t.wrapMode(engine::TextureWrapMode::Repeat);
    // Repeat wraps by the size, 4 x 2: x = -1 becomes 3 and y = 3 becomes 1, the red texel.
    EXPECT_EQ(t.GetPixel(-1, 3), engine::Color(1, 0, 0, 1));
    t.wrapMode(engine::TextureWrapMode::Clamp);
    // Clamp takes (9, 9) to the last texel, again (3, 1).
    EXPECT_EQ(t.GetPixel(9, 9), engine::Color(1, 0, 0, 1));
    Texture2D& blank = *new Texture2D(3, 3);
    EXPECT_EQ(blank.GetPixel(1, 1), engine::Color::clear()) << "RGBA32 starts transparent";
    std::vector<engine::Color> few(2);
    // Two colours are too few for the nine texels of a 3 x 3 texture, which has to be logged.
    blank.SetPixels(few);
    EXPECT_TRUE(h.HasLog("smaller than the block"));
}
