// Windowed frames draw only the rows whose picture changed: a still frame draws
// nothing, and after any change the framebuffer is what a whole frame makes.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "RenderTestUtil.h"
#include "engine/render/Draw.h"
#include "engine/testing/Harness.h"

using engine::RenderSystem;

namespace {

struct Scene {
    engine::testing::Harness h;
    engine::Camera* cam = nullptr;
    engine::SpriteRenderer* small = nullptr;  // 10 x 10 pixels near the bottom
    engine::SpriteRenderer* big = nullptr;    // translucent, over most of the screen
    engine::Texture2D* smallTex = nullptr;

    Scene() {
        engine::Screen::SetSize(120, 90);
        cam = rtest::MakeCamera(100.0f, {}, engine::Color(0.1f, 0.2f, 0.3f, 1));
        engine::Texture2D* bigTex = rtest::Pattern(6, 5);
        bigTex->filterMode(engine::FilterMode::Bilinear);
        big = rtest::SpriteAt(bigTex, {0.05f, 0.1f, 0}, "big", 7.0f);
        big->color(engine::Color(1, 1, 1, 0.7f));
        smallTex = rtest::Pattern(10, 10);
        small = rtest::SpriteAt(smallTex, {-0.2f, -0.3f, 0}, "small");
        small->sortingOrder(1);
        RenderSystem::presentEveryFrame(true);
    }
    std::vector<uint32_t> Picture() const {
        const uint32_t* fb = RenderSystem::framebuffer();
        return {fb, fb + size_t(RenderSystem::framebufferWidth()) * RenderSystem::framebufferHeight()};
    }
};

}  // namespace

TEST(RenderSystemTest, AStillFrameIsNotDrawnAgain) {
    Scene s;
    s.h.Step();
    int y0 = 0, y1 = 0;
    EXPECT_TRUE(RenderSystem::TakeChangedRows(y0, y1));
    EXPECT_EQ(y0, 0);
    EXPECT_EQ(y1, 90);
    const int drawn = RenderSystem::framesRendered();
    s.h.Step(3);
    EXPECT_EQ(RenderSystem::framesRendered(), drawn);
    EXPECT_FALSE(RenderSystem::TakeChangedRows(y0, y1));

    // A small move draws the rows around the sprite, old place and new, alone.
    s.small->transform()->position({-0.2f, -0.25f, 0});
    s.h.Step();
    EXPECT_EQ(RenderSystem::framesRendered(), drawn + 1);
    ASSERT_TRUE(RenderSystem::TakeChangedRows(y0, y1));
    EXPECT_GE(y0, 5);   // the sprite's rows were 10 to 20, now 15 to 25, one more either side
    EXPECT_LE(y0, 9);
    EXPECT_GE(y1, 26);
    EXPECT_LE(y1, 30);
}

TEST(RenderSystemTest, EveryChangeRedrawsAsAWholeFrameWould) {
    Scene s;
    engine::Material* tinted = nullptr;
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"move", [&] { s.small->transform()->position({0.1f, 0.05f, 0}); }},
        {"turn", [&] { s.big->transform()->localEulerAngles({0, 0, 17}); }},
        {"scale", [&] { s.small->transform()->localScale({1.7f, 0.6f, 1}); }},
        {"colour", [&] { s.big->color(engine::Color(1, 0.5f, 0.2f, 0.4f)); }},
        {"order", [&] { s.small->sortingOrder(-1); }},
        {"pixels changed and applied", [&] {
             s.smallTex->SetPixel(3, 4, engine::Color(1, 0, 0, 1));
             s.smallTex->Apply();
         }},
        {"pixels changed, not yet applied", [&] { s.smallTex->SetPixel(7, 2, engine::Color(0, 1, 0, 1)); }},
        {"another picture", [&] {
             s.small->sprite(engine::Sprite::Create(rtest::Solid(4, 4, engine::Color32(250, 10, 10, 255)),
                                                    engine::Rect(0, 0, 4, 4), {0.5f, 0.5f}, 20.0f));
         }},
        {"material", [&] {
             tinted = new engine::Material(engine::Shader::Find("Sprites/Default"));
             tinted->SetColor("_Color", engine::Color(0.3f, 1, 1, 1));
             s.big->sharedMaterial(tinted);
         }},
        {"hidden", [&] { s.small->enabled(false); }},
        {"shown", [&] { s.small->enabled(true); }},
        {"object off", [&] { s.big->gameObject()->SetActive(false); }},
        {"object on", [&] { s.big->gameObject()->SetActive(true); }},
        {"camera moved", [&] { s.cam->transform()->position({0.1f, -0.05f, -10}); }},
        {"camera zoomed", [&] { s.cam->orthographicSize = 0.6f; }},
        {"camera clear colour", [&] { s.cam->backgroundColor = engine::Color(0.9f, 0.1f, 0.1f, 1); }},
        {"camera rect", [&] { s.cam->rect = engine::Rect(0.1f, 0.2f, 0.7f, 0.6f); }},
        {"drawn over by hand", [&] {
             engine::Draw::PushProjection();
             engine::Draw::PixelProjection();
             engine::Draw::Texture(engine::Rect(5, 5, 30, 30), s.smallTex);
             engine::Draw::PopProjection();
         }},
        {"screen size", [&] { engine::Screen::SetSize(100, 70); }},
    };
    for (const auto& [what, change] : changes) {
        s.h.Step();  // the frame the next one is told from
        const int drawn = RenderSystem::framesRendered();
        change();
        s.h.Step();
        EXPECT_EQ(RenderSystem::framesRendered(), drawn + 1) << what;
        const std::vector<uint32_t> partial = s.Picture();
        RenderSystem::RenderFrameNow();
        EXPECT_TRUE(partial == s.Picture()) << what;
    }
}

// A draw that cannot change a pixel is left out of the frame: a screen wave
// kept on at alpha 0 (whose pixels would move with time) leaves the frame
// still and the picture as it is without it. A clear source under a blend
// that adds it anyway is still drawn.
TEST(RenderSystemTest, DrawsThatCannotChangeAPixelAreLeftOut) {
    struct Case {
        const char* what;
        std::function<void(engine::SpriteRenderer*, engine::Material*)> set;
        bool leftOut;
    };
    const Case cases[] = {
        {"material colour alpha 0", [](engine::SpriteRenderer*, engine::Material* m) {
             m->SetColor("_Color", engine::Color(1, 1, 1, 0));
         }, true},
        {"sprite colour alpha 0", [](engine::SpriteRenderer* sr, engine::Material*) {
             sr->color(engine::Color(1, 0.5f, 1, 0));
         }, true},
        {"overall alpha 0", [](engine::SpriteRenderer*, engine::Material* m) { m->SetFloat("_Alpha", 0); }, true},
        {"off the view", [](engine::SpriteRenderer* sr, engine::Material*) {
             sr->transform()->position({30, 0, 0});
         }, true},
        {"clear but added", [](engine::SpriteRenderer*, engine::Material* m) {
             m->SetColor("_Color", engine::Color(1, 1, 1, 0));
             m->SetFloat("_BlendSrc", 1);
             m->SetFloat("_BlendDst", 1);
         }, false},
    };
    for (const Case& c : cases) {
        Scene s;
        // A turned camera culls no renderer by its bounds: the draw itself must go.
        s.cam->transform()->localEulerAngles({0, 0, 0.5f});
        s.h.Step();
        const std::vector<uint32_t> without = s.Picture();
        engine::SpriteRenderer* wave = rtest::SpriteAt(rtest::Pattern(12, 9), {0, 0, 0}, "Wave", 10.0f);
        wave->sortingOrder(100);
        auto* m = new engine::Material(engine::Shader::Find("ScreenWave"));
        m->SetFloat("_AngularVelocity", 8);
        m->SetFloat("_Strength", 1.5f);
        wave->sharedMaterial(m);
        c.set(wave, m);
        s.h.Step();
        const int drawn = RenderSystem::framesRendered();
        s.h.Step(3);
        if (c.leftOut) {
            EXPECT_EQ(RenderSystem::framesRendered(), drawn) << c.what << ": the frame stays still";
            EXPECT_TRUE(s.Picture() == without) << c.what;
        } else {
            EXPECT_EQ(RenderSystem::framesRendered(), drawn + 3) << c.what << ": the wave moves on";
            EXPECT_FALSE(s.Picture() == without) << c.what;
        }
    }
}
