/*
 * Checks what lists of quads put on the screen or into a texture, by reading single pixels back.
 * The first test registers overlay sources as callbacks and renders whole frames, so their order
 * and clips show against a camera's sprite. The second fills a list by hand and draws it into a
 * render texture under a pixel projection. Both use the same quad helper, and sample points are
 * chosen where exactly one rule decides the colour.
 */
#include <gtest/gtest.h>

#include "RenderTestUtil.h"
#include "engine/render/Draw.h"
#include "engine/render/Material.h"
#include "engine/render/Renderable.h"
#include "engine/testing/Harness.h"

using engine::Color32;
using engine::DrawItem;
using engine::DrawList;
using engine::DrawVertex;

namespace {

// A quad of w x h at (x, y) in the list's space, one colour, texture coordinates over the whole texture.
void Quad(DrawList& list, DrawItem item, float x, float y, float w, float h, Color32 c) {
    // The list hands back room for four vertices, and all of them are filled here, going round the
    // quad from its (x, y) corner.
    DrawVertex* v = list.AddQuad(item);
    const float xs[4] = {x, x + w, x + w, x}, ys[4] = {y, y, y + h, y + h}, us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        v[i].position = {xs[i], ys[i], 0};
        v[i].uv = {us[i], vs[i]};
        v[i].color = c;
    }
}

}  // namespace

TEST(DrawListTest, OverlaySourcesDrawAfterEveryCameraInTheirOrder) {
    engine::testing::Harness h;
    engine::Screen::SetSize(10, 10);
    rtest::MakeCamera(100.0f, {}, engine::Color(0, 0, 1, 1));
    auto* world = rtest::SpriteAt(rtest::Solid(10, 10, Color32(255, 0, 0, 255)), {});
    // Even a high sorting order only ranks the sprite within the camera's picture; it does not
    // lift it over an overlay.
    world->sortingOrder(1000);
    const Color32 green(0, 255, 0, 255), white(255, 255, 255, 255);
    // Registered first but with the later order: drawn last.
    engine::RenderHooks::AddOverlaySource(2, [&](const engine::CameraView& screen, DrawList& out) {
        EXPECT_EQ(screen.camera, nullptr);
        DrawItem item;
        item.hasClip = true;
        item.clip = engine::Rect(0, 0, 3, 10);  // screen pixels
        Quad(out, item, 0, 0, 10, 10, white);
    });
    int id = engine::RenderHooks::AddOverlaySource(1, [&](const engine::CameraView&, DrawList& out) {
        Quad(out, DrawItem{}, 0, 0, 5, 5, green);
    });
    engine::RenderSystem::RenderFrameNow();
    EXPECT_EQ(rtest::ScreenPixel(1, 1), white) << "inside the clip, over the other overlay";
    // x = 4 lies outside the white quad's clip, which ends at 3, but inside the green 5 x 5. At
    // (4, 7) neither overlay reaches, so the sprite shows.
    EXPECT_EQ(rtest::ScreenPixel(4, 1), green);
    EXPECT_EQ(rtest::ScreenPixel(4, 7), Color32(255, 0, 0, 255)) << "the camera's sprite below the overlays";
    engine::RenderHooks::RemoveSource(id);
    engine::RenderSystem::RenderFrameNow();
    EXPECT_EQ(rtest::ScreenPixel(4, 1), Color32(255, 0, 0, 255));
}

TEST(DrawListTest, GeometryDrawsAListIntoTheActiveTargetWithMaterialTextureAndClip) {
    engine::testing::Harness h;
    auto* rt = new engine::RenderTexture(8, 8);
    engine::Texture2D* tex = rtest::Pattern(2, 2);
    auto* tinted = new engine::Material(engine::Shader::Find("UI/Default"));
    // The tint has no red, so the red part of every texel is multiplied away while green and blue
    // pass unchanged.
    tinted->SetColor("_Color", engine::Color(0, 1, 1, 1));
    DrawList list;
    DrawItem textured;
    textured.texture = tex;
    textured.material = tinted;
    Quad(list, textured, 0, 0, 4, 4, Color32(255, 255, 255, 255));  // top-left 4 x 4, y down
    DrawItem clipped;
    clipped.hasClip = true;
    clipped.clip = engine::Rect(4, 6, 4, 2);  // the bottom-right 4 x 2
    Quad(list, clipped, 0, 0, 8, 8, Color32(255, 0, 0, 128));
    // Target and projection are state shared by later drawing, so both are put back after the list
    // is drawn.
    engine::RenderTexture::active(rt);
    engine::Draw::PushProjection();
    engine::Draw::PixelProjection();
    engine::Draw::Geometry(list);
    engine::Draw::PopProjection();
    engine::RenderTexture::active(nullptr);
    // Pixel projection: (0, 0) is the top left, so the quad's first row of
    // texels (v = 0, bottom of the texture) lands at the top.
    EXPECT_EQ(rtest::TexPixel(rt, 0, 7), Color32(0, 0, 200, 255));
    EXPECT_EQ(rtest::TexPixel(rt, 3, 4), Color32(0, 30, 200, 255));
    EXPECT_EQ(rtest::TexPixel(rt, 5, 5), Color32(0, 0, 0, 0));
    // Red 255 at alpha 128 over an empty target gives 255 * 128 / 255 = 128. Alpha is blended the
    // same way: 128 * 128 / 255 is about 64.
    EXPECT_EQ(rtest::TexPixel(rt, 5, 1), Color32(128, 0, 0, 64));
    // Row 1 from the bottom is within the clip's height, but x = 3 is left of its edge at 4.
    EXPECT_EQ(rtest::TexPixel(rt, 3, 1), Color32(0, 0, 0, 0));
}
