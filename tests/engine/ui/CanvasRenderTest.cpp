// Canvases through the renderer: camera canvases share the world's coordinates,
// overlay canvases draw over every camera, and a small test canvas looks right.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace engine;

namespace {

// Checks canvases by building a small scene, stepping the harness, and then asking for a frame and
// comparing single pixels, often together with ray queries at the same points. PixelAt reads
// whatever was drawn last, so RenderFrameNow has to run after a change and before any pixel is
// read. Screen coordinates index the framebuffer directly, row by y and column by x, cut down to
// whole numbers and with no bounds check, so a point must lie on the screen.
Color32 PixelAt(Vector2 p) {
    const uint32_t* fb = RenderSystem::framebuffer();
    int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    return UnpackRGBA(fb[size_t(y) * RenderSystem::framebufferWidth() + x]);
}

// Compares red, green and blue one by one and leaves alpha out. With the default tolerance 252
// matches 255 and 251 does not, which leaves room for rounding only.
bool Near(Color32 a, Color32 b, int tol = 3) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// With 100 pixels to the unit, a 100 x 100 sprite is one world unit wide, the same size on screen
// as 100 canvas units under the test camera.
Sprite* SolidSprite(Color c, int w = 32, int h = 32) {
    auto* tex = new Texture2D(w, h);
    tex->SetPixels(std::vector<Color>(size_t(w) * h, c));
    tex->Apply();
    return Sprite::Create(tex, {0, 0, float(w), float(h)}, {0.5f, 0.5f}, 100.0f);
}

}  // namespace

TEST(CanvasRenderTest, CameraCanvasElementSitsOnTheWorldPointOfASprite) {
    engine::testing::Harness h;
    Camera* cam = uitest::MakeCamera();
    Canvas* canvas = uitest::MakeCanvas(RenderMode::ScreenSpaceCamera, cam);
    Image* img = uitest::MakeImage("Tool", canvas->transform(), {100, 200}, {40, 40});
    auto* spriteGo = GameObject::Create("Sprite");
    spriteGo->transform()->position({1, 2, 0});
    h.Step(1);

    // 768 x 1136 canvas units span the camera's 7.68 x 11.36 world units.
    Vector3 wp = img->transform()->position();
    // At 0.01 world units per canvas unit the offset {100, 200} becomes {1, 2}, the very point
    // given to the sprite.
    EXPECT_NEAR(wp.x, 1.0f, 1e-4f);
    EXPECT_NEAR(wp.y, 2.0f, 1e-4f);
    EXPECT_NEAR(wp.z, 90.0f, 1e-3f);
    EXPECT_NEAR(img->transform()->lossyScale().x, 0.01f, 1e-6f);
    Vector3 uiScreen = cam->WorldToScreenPoint(wp);
    Vector3 spriteScreen = cam->WorldToScreenPoint(spriteGo->transform()->position());
    EXPECT_NEAR(uiScreen.x, spriteScreen.x, 1e-2f);
    EXPECT_NEAR(uiScreen.y, spriteScreen.y, 1e-2f);
    // 384 is half the 768-unit width, so a canvas unit is one screen pixel here.
    EXPECT_NEAR(uiScreen.x, 384 + 100, 1e-2f);

    // The UI ray at the sprite's screen point finds the element.
    std::vector<RaycastResult> hits;
    EventSystem::RaycastAllAt({spriteScreen.x, spriteScreen.y}, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].gameObject.get(), img->gameObject());
    EXPECT_NEAR(hits[0].worldPosition.x, 1.0f, 1e-3f);

    // Moving the element to a world point puts it under that point on screen.
    img->transform()->position({-2, -1, 90});
    // The same scale backwards: -2 world units divided by 0.01 gives -200 canvas units.
    EXPECT_NEAR(uitest::RT(img->gameObject())->anchoredPosition().x, -200, 1e-2f);
}

TEST(CanvasRenderTest, PlaneDistanceBeyondTheFarPlaneHidesTheCanvas) {
    engine::testing::Harness h;
    Camera* cam = uitest::MakeCamera();
    Canvas* canvas = uitest::MakeCanvas(RenderMode::ScreenSpaceCamera, cam);
    uitest::MakeImage("Panel", canvas->transform(), {0, 0}, {200, 200}, Color::red());
    h.Step(1);
    std::vector<RaycastResult> hits;
    // Renders afresh on each call, since the pixel would otherwise still come from the frame
    // before the distance changed.
    auto drawnAndHit = [&] {
        RenderSystem::RenderFrameNow();
        // The three calls share hits, so the empty result expected from the second needs the query
        // to drop what the first one found.
        EventSystem::RaycastAllAt(uitest::Centre(), hits);
        return std::make_pair(Near(PixelAt(uitest::Centre()), Color32(255, 0, 0)), !hits.empty());
    };
    EXPECT_EQ(drawnAndHit(), std::make_pair(true, true));
    canvas->planeDistance(10000);
    h.Step(1);
    EXPECT_EQ(drawnAndHit(), std::make_pair(false, false));
    canvas->planeDistance(100);
    h.Step(1);
    EXPECT_EQ(drawnAndHit(), std::make_pair(true, true));
}

TEST(CanvasRenderTest, OverlayDrawsOverTheWorldAndCameraCanvasSortsWithIt) {
    engine::testing::Harness h;
    Camera* cam = uitest::MakeCamera();
    // A world sprite in front of the camera canvas's plane draws over it; an overlay draws over both.
    auto* sprite = GameObject::Create("Sprite")->AddComponent<SpriteRenderer>();
    sprite->sprite(SolidSprite(Color::green(), 100, 100));
    Canvas* camCanvas = uitest::MakeCanvas(RenderMode::ScreenSpaceCamera, cam);
    uitest::MakeImage("Back", camCanvas->transform(), {0, 0}, {600, 600}, Color::blue());
    Canvas* overlay = uitest::MakeCanvas();
    uitest::MakeImage("Front", overlay->transform(), {200, 0}, {100, 100}, Color::red());
    h.Step(1);
    RenderSystem::RenderFrameNow();
    // The blue image reaches 300 units either side of the centre, the green sprite 50, and the red
    // one covers x from 150 to 250. So x = 0 sets the sprite against the camera canvas, x = -200
    // has the camera canvas alone, and x = 200 sets the overlay against it.
    EXPECT_TRUE(Near(PixelAt(uitest::Centre()), Color32(0, 255, 0)));          // sprite over camera canvas
    EXPECT_TRUE(Near(PixelAt(uitest::Centre({-200, 0})), Color32(0, 0, 255)));  // camera canvas over background
    EXPECT_TRUE(Near(PixelAt(uitest::Centre({200, 0})), Color32(255, 0, 0)));  // overlay on top
    // A camera canvas brought to a higher sorting order draws over the sprite.
    camCanvas->sortingOrder(5);
    // No step comes between the change and this frame, so a new sorting order must count from the
    // very next render.
    RenderSystem::RenderFrameNow();
    EXPECT_TRUE(Near(PixelAt(uitest::Centre()), Color32(0, 0, 255)));
}

TEST(CanvasRenderTest, CanvasGroupFadesAndMaskClipsWhatIsDrawn) {
    engine::testing::Harness h;
    Canvas* canvas = uitest::MakeCanvas();
    auto* viewport = uitest::MakeUI("Viewport", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                    {0, 0}, {100, 100});
    viewport->AddComponent<RectMask2D>();
    // The mask reaches 50 units from the centre and this image 200, so x = 40 is inside both,
    // while x = 80 is on the image but outside the mask.
    uitest::MakeImage("Wide", viewport->transform(), {0, 0}, {400, 50}, Color::white());
    auto* faded = uitest::MakeImage("Faded", canvas->transform(), {0, 200}, {100, 100}, Color::white());
    faded->gameObject()->AddComponent<CanvasGroup>()->alpha(0.5f);
    h.Step(1);
    RenderSystem::RenderFrameNow();
    Color32 bg = PixelAt({5, 5});
    EXPECT_TRUE(Near(PixelAt(uitest::Centre({40, 0})), Color32(255, 255, 255)));
    EXPECT_TRUE(Near(PixelAt(uitest::Centre({80, 0})), bg));  // clipped by the mask
    Color32 half = PixelAt(uitest::Centre({0, 200}));
    // White at alpha 0.5 mixes evenly with the background: over a red of 51, for example, (255 +
    // 51) / 2 = 153.
    EXPECT_NEAR(half.r, (255 + bg.r) / 2, 3);
    // Clipped parts catch no rays either.
    std::vector<RaycastResult> hits;
    EventSystem::RaycastAllAt(uitest::Centre({80, 0}), hits);
    EXPECT_TRUE(hits.empty());
}

TEST(CanvasRenderTest, TestCanvasWithImageTextAndButton) {
    engine::testing::Harness h;
    uitest::MakeCamera();
    Canvas* canvas = uitest::MakeCanvas();
    Transform* root = canvas->transform();
    // A title bar image, a text and a button with its label.
    Image* banner = uitest::MakeImage("Banner", root, {0, 380}, {600, 160}, Color(1.0f, 0.55f, 0.1f, 1));
    banner->sprite(SolidSprite(Color::white()));
    auto* title = uitest::MakeUI("Title", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 380}, {580, 140})
                      ->AddComponent<Text>();
    title->text("Ice Pop <color=#1E50C8>Kitchen</color>");
    title->fontSize(56);
    title->fontStyle(FontStyle::Bold);
    title->alignment(TextAnchor::MiddleCenter);
    title->color(Color::white());

    auto* body = uitest::MakeUI("Body", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 120}, {600, 200})
                     ->AddComponent<Text>();
    body->text("Pick a fruit, blend it, pour it into the mould and freeze it!");
    body->fontSize(36);
    body->alignment(TextAnchor::UpperCenter);
    body->color(Color(0.95f, 0.95f, 0.95f, 1));

    Image* buttonImage = uitest::MakeImage("PlayButton", root, {0, -200}, {320, 120}, Color(0.2f, 0.7f, 0.3f, 1));
    auto* button = buttonImage->gameObject()->AddComponent<Button>();
    auto* label = uitest::MakeUI("Label", buttonImage->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})
                      ->AddComponent<Text>();
    label->text("Play");
    label->fontSize(48);
    label->alignment(TextAnchor::MiddleCenter);
    label->color(Color::white());
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    uitest::MakeEventSystem();
    h.Step(2);

    RenderSystem::RenderFrameNow();
    // Both points lie 20 units in from a corner, clear of the centred text: the banner spans x
    // -300 to 300 and y 300 to 460, the button x -160 to 160 and y -260 to -140.
    EXPECT_TRUE(Near(PixelAt(uitest::Centre({-280, 440})), Color32(Color(1.0f, 0.55f, 0.1f, 1)), 4));
    EXPECT_TRUE(Near(PixelAt(uitest::Centre({-140, -240})), Color32(Color(0.2f, 0.7f, 0.3f, 1)), 4));
    // The texts put light pixels where their lines are, and only there.
    auto lightIn = [](Vector2 a, Vector2 b) {
        // Red and blue must both exceed 200. White and the body's 0.95 grey (about 242) do, while
        // the banner's orange has too little blue and the button's green too little of either. `a`
        // must be the lower corner on both axes, or the loops count nothing.
        int n = 0;
        for (int y = int(a.y); y < int(b.y); ++y)
            for (int x = int(a.x); x < int(b.x); ++x)
                if (PixelAt({float(x), float(y)}).r > 200 && PixelAt({float(x), float(y)}).b > 200) ++n;
        return n;
    };
    EXPECT_GT(lightIn(uitest::Centre({-60, -230}), uitest::Centre({60, -170})), 200);  // "Play"
    EXPECT_GT(lightIn(uitest::Centre({-300, 120}), uitest::Centre({300, 220})), 1000);  // the body's first line
    // The button ends at y = -140 and the body's box begins at y = 20, so this strip lies in the
    // gap between them.
    EXPECT_EQ(lightIn(uitest::Centre({-300, -100}), uitest::Centre({300, -60})), 0);    // nothing between

    std::string path = h.dataDir() + "/ui_canvas.png";
    if (const char* p = std::getenv("ICEPOP_UI_SCREENSHOT")) path = p;
    EXPECT_TRUE(RenderSystem::SaveScreenshot(path));

    // The button reaches 160 units from its middle, so 100 is still on it. The label covers this
    // point too, and the click must arrive whichever of the two the ray meets.
    h.TapScreen(uitest::Centre({100, -200}));
    EXPECT_EQ(clicks, 1);
    button->interactable(false);
    h.TapScreen(uitest::Centre({100, -200}));
    EXPECT_EQ(clicks, 1);
}
