#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "RenderTestUtil.h"
#include "engine/io/Project.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/testing/Harness.h"

using engine::Color32;
using engine::Vector3;

namespace {

// The picture a rotated, scaled, tinted sprite must make, worked out pixel by
// pixel without the rasteriser: each pixel centre taken back into the sprite's
// texels. Pixels whose centre lies within `margin` texels of a texel or sprite
// edge are left out (-1), since either neighbour is right there.
struct Reference {
    std::vector<int> texel;  // texel index, -1 outside or too near an edge, -2 background
};

Reference MakeReference(int w, int h, float ppuScreen, Vector3 pos, float angleDeg, float scale, int texW, int texH,
                        float margin) {
    Reference r;
    r.texel.assign(size_t(w) * h, -2);
    const float a = angleDeg * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float wx = (x + 0.5f - w * 0.5f) / ppuScreen - pos.x, wy = (y + 0.5f - h * 0.5f) / ppuScreen - pos.y;
            // Inverse rotation and scale; the sprite has 100 px per unit and a centred pivot.
            float lx = (c * wx + s * wy) / scale, ly = (-s * wx + c * wy) / scale;
            float tx = lx * 100.0f + texW * 0.5f, ty = ly * 100.0f + texH * 0.5f;
            if (tx < -margin || ty < -margin || tx > texW + margin || ty > texH + margin) continue;
            float fx = tx - std::floor(tx), fy = ty - std::floor(ty);
            if (fx < margin || fx > 1 - margin || fy < margin || fy > 1 - margin || tx < margin || ty < margin ||
                tx > texW - margin || ty > texH - margin) {
                r.texel[size_t(y) * w + x] = -1;
                continue;
            }
            r.texel[size_t(y) * w + x] = int(ty) * texW + int(tx);
        }
    return r;
}

}  // namespace

TEST(SpriteRenderTest, RotatedScaledTintedSpriteMatchesItsReference) {
    engine::testing::Harness h;
    engine::Screen::SetSize(64, 48);
    rtest::MakeCamera(100.0f, {}, engine::Color(0, 0, 0, 1));
    engine::Texture2D* tex = rtest::Pattern(8, 6);
    engine::SpriteRenderer* sr = rtest::SpriteAt(tex, {0.03f, -0.02f, 0});
    sr->transform()->localEulerAngles({0, 0, 30});
    sr->transform()->localScale({3, 3, 1});
    sr->color(engine::Color(1, 0.5f, 1, 1));
    engine::RenderSystem::RenderFrameNow();

    Reference ref = MakeReference(64, 48, 100.0f, {0.03f, -0.02f, 0}, 30, 3, 8, 6, 0.02f);
    int compared = 0, inside = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            int t = ref.texel[size_t(y) * 64 + x];
            if (t == -1) continue;
            Color32 want(0, 0, 0, 255);
            if (t >= 0) {
                Color32 k = engine::UnpackRGBA(tex->data()[t]);
                want = Color32(k.r, uint8_t(std::lround(k.g * 0.5f)), k.b, 255);
                ++inside;
            }
            ASSERT_TRUE(rtest::Near(rtest::ScreenPixel(x, y), want, 1)) << "pixel " << x << "," << y;
            ++compared;
        }
    EXPECT_GT(inside, 250);  // 24 x 18 pixels of sprite, less the edges
    EXPECT_GT(compared, 2500);
}

TEST(SpriteRenderTest, FlipMirrorsAboutThePivotAndBoundsFollowTheTransform) {
    engine::testing::Harness h;
    engine::Screen::SetSize(16, 16);
    rtest::MakeCamera(100.0f);
    engine::Texture2D* tex = rtest::Pattern(8, 8);
    engine::SpriteRenderer* sr = rtest::SpriteAt(tex, {0, 0, 0});
    sr->flipX(true);
    engine::RenderSystem::RenderFrameNow();
    // The sprite covers pixels 4..11; flipped, its left column shows texel x = 7.
    EXPECT_EQ(rtest::ScreenPixel(4, 8).r, 30 * 7);
    EXPECT_EQ(rtest::ScreenPixel(11, 8).r, 0);
    sr->transform()->position({1, 2, 0});
    sr->transform()->localScale({2, 1, 1});
    engine::Bounds b = sr->bounds();
    EXPECT_NEAR(b.center.x, 1, 1e-5);
    EXPECT_NEAR(b.size().x, 0.16f, 1e-5);
    EXPECT_NEAR(b.size().y, 0.08f, 1e-5);
}

// Three overlapping squares decide who is on top by sorting layer, then order,
// then distance from the camera, then creation.
TEST(SpriteRenderTest, SortingLayerThenOrderThenDepthThenCreation) {
    engine::testing::Harness h;
    engine::Screen::SetSize(8, 8);
    rtest::MakeCamera(100.0f);
    auto square = [&](Color32 c, Vector3 p) { return rtest::SpriteAt(rtest::Solid(8, 8, c), p); };
    const Color32 red(255, 0, 0, 255), green(0, 255, 0, 255), blue(0, 0, 255, 255);
    struct Case {
        const char* what;
        std::string layerA;
        int orderA;
        float zA;
        std::string layerB;
        int orderB;
        float zB;
        bool aOnTop;
    };
    const Case cases[] = {
        {"later layer wins over order", "Foreground", 0, 0, "Default", 50, 0, true},
        {"earlier layer loses", "Background", 9, 0, "Default", 0, 0, false},
        {"higher order wins", "Default", 3, 0, "Default", 2, 0, true},
        {"nearer the camera wins", "Default", 0, -1, "Default", 0, 0, true},
        {"farther loses, even made last", "Default", 0, 0, "Default", 0, -1, false},
        {"made later wins a tie", "Default", 0, 0, "Default", 0, 0, false},
    };
    for (const Case& c : cases) {
        auto* a = square(red, {0, 0, c.zA});
        auto* b = square(green, {0, 0, c.zB});
        a->sortingLayerName(c.layerA);
        a->sortingOrder(c.orderA);
        b->sortingLayerName(c.layerB);
        b->sortingOrder(c.orderB);
        engine::RenderSystem::RenderFrameNow();
        EXPECT_EQ(rtest::ScreenPixel(4, 4), c.aOnTop ? red : green) << c.what;
        engine::Object::DestroyImmediate(a->gameObject());
        engine::Object::DestroyImmediate(b->gameObject());
    }
    // A renderer of another module (a mesh) sorts with the sprites.
    auto* top = square(blue, {0, 0, 0});
    top->sortingOrder(1);
    auto* go = engine::GameObject::Create("mesh");
    auto* mesh = go->AddComponent<engine::MeshFilter>()->mesh();
    mesh->vertices({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
    mesh->colors32({red, red, red, red});
    mesh->triangles({0, 1, 2, 2, 3, 0});
    auto* mr = go->AddComponent<engine::MeshRenderer>();
    mr->sortingOrder(2);
    engine::RenderSystem::RenderFrameNow();
    EXPECT_EQ(rtest::ScreenPixel(4, 4), red);
    mr->sortingOrder(0);
    engine::RenderSystem::RenderFrameNow();
    EXPECT_EQ(rtest::ScreenPixel(4, 4), blue);
}

TEST(SpriteRenderTest, CamerasDrawInDepthOrderAndCullByLayer) {
    engine::testing::Harness h;
    engine::Screen::SetSize(8, 8);
    engine::Camera* back = rtest::MakeCamera(100.0f, {}, engine::Color(0, 0, 1, 1));
    back->depth = 0;
    auto* uiGo = engine::GameObject::Create("ui camera");
    auto* ui = uiGo->AddComponent<engine::Camera>();
    ui->orthographicSize = back->orthographicSize;
    uiGo->transform()->position({0, 0, -10});
    ui->depth = 1;
    ui->clearFlags = engine::CameraClearFlags::Depth;
    const int uiLayer = engine::LayerMask::NameToLayer("UI");
    ui->cullingMask = 1 << uiLayer;
    back->cullingMask = ~(1 << uiLayer);
    auto* world = rtest::SpriteAt(rtest::Solid(8, 8, Color32(255, 0, 0, 255)), {0, 0, 0});
    auto* badge = rtest::SpriteAt(rtest::Solid(2, 2, Color32(0, 255, 0, 255)), {0, 0, 0});
    badge->gameObject()->layer(uiLayer);
    badge->sortingOrder(-100);  // a later camera draws over whatever order
    engine::RenderSystem::RenderFrameNow();
    EXPECT_EQ(rtest::ScreenPixel(4, 4), Color32(0, 255, 0, 255));
    EXPECT_EQ(rtest::ScreenPixel(1, 1), Color32(255, 0, 0, 255));
    world->enabled(false);
    engine::RenderSystem::RenderFrameNow();
    EXPECT_EQ(rtest::ScreenPixel(1, 1), Color32(0, 0, 255, 255)) << "a disabled renderer draws nothing";
    world->enabled(true);
    world->gameObject()->SetActive(false);
    engine::RenderSystem::RenderFrameNow();
    EXPECT_EQ(rtest::ScreenPixel(1, 1), Color32(0, 0, 255, 255)) << "nor does one on an inactive object";
}

// Bands on worker threads must not change a single pixel.
TEST(SpriteRenderTest, SameFrameOnOneAndFourThreads) {
    engine::testing::Harness h;
    engine::Screen::SetSize(200, 300);
    rtest::MakeCamera(100.0f);
    engine::Texture2D* bg = rtest::Pattern(8, 8);
    bg->filterMode(engine::FilterMode::Bilinear);
    auto* back = rtest::SpriteAt(bg, {0, 0, 1});
    back->transform()->localScale({25, 37.5f, 1});
    for (int i = 0; i < 12; ++i) {
        auto* s = rtest::SpriteAt(rtest::Pattern(8, 8), {-0.8f + 0.15f * i, -1.2f + 0.2f * i, 0});
        s->sprite()->texture()->filterMode(i % 2 ? engine::FilterMode::Bilinear : engine::FilterMode::Point);
        s->transform()->localEulerAngles({0, 0, 17.0f * i});
        s->transform()->localScale({4.0f + 0.3f * i, 4.0f, 1});
        s->color(engine::Color(1, 1, 1, 0.3f + 0.05f * i));
    }
    const int before = engine::RenderSystem::threadCount();
    engine::RenderSystem::threadCount(1);
    engine::RenderSystem::RenderFrameNow();
    const uint32_t* fb = engine::RenderSystem::framebuffer();
    std::vector<uint32_t> one(fb, fb + 200 * 300);
    engine::RenderSystem::threadCount(4);
    engine::RenderSystem::RenderFrameNow();
    std::vector<uint32_t> four(fb, fb + 200 * 300);
    engine::RenderSystem::threadCount(before);
    EXPECT_TRUE(one == four);
}

// The vector loops (SSE2, AVX2) must give exactly what the plain per-pixel
// loop gives. A cutoff below one step of alpha changes nothing in the picture
// but sends the same sprites down the plain loop.
TEST(SpriteRenderTest, VectorLoopsMatchThePlainLoop) {
    engine::testing::Harness h;
    engine::Screen::SetSize(160, 120);
    rtest::MakeCamera(100.0f, {}, engine::Color(0.2f, 0.3f, 0.4f, 1));
    struct Case {
        engine::FilterMode filter;
        engine::TextureWrapMode wrap;
        engine::Color tint;
    };
    const Case cases[] = {
        {engine::FilterMode::Bilinear, engine::TextureWrapMode::Clamp, engine::Color(1, 1, 1, 1)},
        {engine::FilterMode::Bilinear, engine::TextureWrapMode::Repeat, engine::Color(1, 1, 1, 0.7f)},
        {engine::FilterMode::Bilinear, engine::TextureWrapMode::Clamp, engine::Color(0.9f, 0.4f, 1, 0.55f)},
        {engine::FilterMode::Point, engine::TextureWrapMode::Repeat, engine::Color(1, 1, 1, 0.3f)},
        {engine::FilterMode::Point, engine::TextureWrapMode::Clamp, engine::Color(0.5f, 1, 0.25f, 1)},
    };
    auto* plain = new engine::Material(engine::Shader::Find("Sprites/Default"));
    plain->SetFloat("_Cutoff", 1e-4f);
    for (const Case& c : cases) {
        engine::Texture2D* tex = rtest::Pattern(7, 9);
        for (int i = 0; i < 7 * 9; i += 4) tex->data()[i] &= 0x40FFFFFFu;  // some translucent texels
        tex->filterMode(c.filter);
        tex->wrapMode(c.wrap);
        std::vector<engine::SpriteRenderer*> sprites;
        for (int i = 0; i < 3; ++i) {
            auto* s = rtest::SpriteAt(tex, {-0.4f + 0.4f * i, 0.05f * i, 0});
            s->transform()->localEulerAngles({0, 0, 25.0f + 40 * i});
            s->transform()->localScale({3.7f - i, 2.9f + 0.5f * i, 1});
            s->color(c.tint);
            sprites.push_back(s);
        }
        engine::RenderSystem::RenderFrameNow();
        const uint32_t* fb = engine::RenderSystem::framebuffer();
        std::vector<uint32_t> fast(fb, fb + 160 * 120);
        for (auto* s : sprites) s->sharedMaterial(plain);
        engine::RenderSystem::RenderFrameNow();
        int diff = 0;
        for (int i = 0; i < 160 * 120; ++i) diff += fb[i] != fast[i];
        EXPECT_EQ(diff, 0) << "filter " << int(c.filter) << " wrap " << int(c.wrap);
        for (auto* s : sprites) engine::Object::DestroyImmediate(s->gameObject());
    }
}

// The same over random scenes, with each loop chosen in turn: the plain loop,
// SSE2 alone, and AVX2 where the processor has it give the same bits. Scenes mix
// filters, wrap modes, tints (white, alpha only, full colour), opaque and
// translucent pictures, sprites upright at their own size (the copy of opaque
// rows and the centred bilinear case), turned, stretched, enlarged and shrunk.
TEST(SpriteRenderTest, VectorLoopsMatchThePlainLoopOnRandomScenes) {
    engine::testing::Harness h;
    const int W = 173, H = 131;
    engine::Screen::SetSize(W, H);
    rtest::MakeCamera(100.0f, {}, engine::Color(0.25f, 0.5f, 0.75f, 1));
    std::mt19937 rng(20261227);
    auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    const engine::Color tints[] = {engine::Color(1, 1, 1, 1), engine::Color(1, 1, 1, 0.45f),
                                   engine::Color(0.8f, 0.3f, 1, 0.9f), engine::Color(0.2f, 1, 0.6f, 1)};
    const engine::SpanLoops before = engine::MaxSpanLoops();
    for (int scene = 0; scene < 24; ++scene) {
        std::vector<engine::GameObject*> made;
        for (int i = 0; i < 6; ++i) {
            const int tw = 2 + pick(40), th = 2 + pick(40);
            auto* tex = new engine::Texture2D(tw, th);
            const bool opaque = pick(2) == 0;
            for (int k = 0; k < tw * th; ++k) {
                uint32_t p = static_cast<uint32_t>(rng());
                if (opaque) p |= 0xFF000000u;
                else if (pick(4) == 0) p &= 0x00FFFFFFu;  // some clear texels
                tex->data()[k] = p;
            }
            tex->filterMode(pick(2) ? engine::FilterMode::Bilinear : engine::FilterMode::Point);
            tex->wrapMode(pick(2) ? engine::TextureWrapMode::Repeat : engine::TextureWrapMode::Clamp);
            tex->Apply();
            auto* s = rtest::SpriteAt(tex, {uni(-0.9f, 0.9f), uni(-0.7f, 0.7f), 0});
            if (pick(3) == 0) {
                // Upright at its own size, on whole pixels or not.
                s->transform()->position({std::round(uni(-60, 60)) / 100.0f + (pick(2) ? 0.0f : 0.003f),
                                          std::round(uni(-40, 40)) / 100.0f, 0});
            } else {
                s->transform()->localEulerAngles({0, 0, uni(0, 360)});
                s->transform()->localScale({uni(0.2f, 4.0f), uni(0.2f, 4.0f), 1});
            }
            s->color(tints[pick(4)]);
            made.push_back(s->gameObject());
        }
        std::vector<uint32_t> pictures[3];
        for (int level = 0; level < 3; ++level) {
            engine::MaxSpanLoops(static_cast<engine::SpanLoops>(level));
            engine::RenderSystem::RenderFrameNow();
            const uint32_t* fb = engine::RenderSystem::framebuffer();
            pictures[level].assign(fb, fb + W * H);
        }
        for (int level = 1; level < 3; ++level) {
            int diff = 0;
            for (int i = 0; i < W * H; ++i) diff += pictures[level][i] != pictures[0][i];
            EXPECT_EQ(diff, 0) << "scene " << scene << ", loops " << level;
        }
        for (auto* go : made) engine::Object::DestroyImmediate(go);
    }
    engine::MaxSpanLoops(before);
}

namespace {

// A harness, a screen of w x h with a camera cleared to `clear` at 100 pixels a
// unit, and rendering on one thread.
struct OneThreadStage {
    engine::testing::Harness h;
    rtest::OneRenderThread one;
    OneThreadStage(int w, int h, engine::Color clear) {
        engine::Screen::SetSize(w, h);
        rtest::MakeCamera(100.0f, {}, clear);
    }
};

}  // namespace

// A camera's clear is left out where an opaque upright picture right after it
// paints over all of it, and only there: whatever the last frame left in the
// framebuffer (red, then green) never shows, so the two frames agree.
TEST(SpriteRenderTest, TheClearIsLeftOutOnlyUnderAPictureThatPaintsEveryPixel) {
    const int W = 40, H = 30;
    const OneThreadStage stage(W, H, engine::Color(0.2f, 0.3f, 0.9f, 1));
    struct Case {
        const char* what;
        std::function<void(engine::SpriteRenderer*)> set;
    };
    const std::vector<Case> cases = {
        {"covering", [](engine::SpriteRenderer*) {}},
        {"covering, bilinear and larger",
         [](engine::SpriteRenderer* s) {
             s->sprite()->texture()->filterMode(engine::FilterMode::Bilinear);
             s->transform()->localScale({1.5f, 1.5f, 1});
         }},
        {"half a pixel short", [](engine::SpriteRenderer* s) { s->transform()->position({0.005f, 0, 0}); }},
        {"one clear texel",
         [](engine::SpriteRenderer* s) {
             auto* t = static_cast<engine::Texture2D*>(s->sprite()->texture());
             t->SetPixel(3, 3, engine::Color(1, 1, 1, 0));
             t->Apply();
         }},
        {"a little translucent", [](engine::SpriteRenderer* s) { s->color(engine::Color(1, 1, 1, 0.99f)); }},
        {"turned a little", [](engine::SpriteRenderer* s) { s->transform()->localEulerAngles({0, 0, 3}); }},
    };
    for (const Case& c : cases) {
        auto* bg = rtest::SpriteAt(rtest::Pattern(W, H), {0, 0, 0}, "bg");
        c.set(bg);
        std::vector<uint32_t> frames[2];
        const Color32 before[2] = {Color32(255, 0, 0, 255), Color32(0, 255, 0, 255)};
        for (int k = 0; k < 2; ++k) {
            auto* cover = rtest::SpriteAt(rtest::Solid(W, H, before[k]), {0, 0, 0}, "cover");
            cover->sortingOrder(5);
            engine::RenderSystem::RenderFrameNow();
            ASSERT_TRUE(rtest::Near(rtest::ScreenPixel(0, 0), before[k])) << c.what;
            engine::Object::DestroyImmediate(cover->gameObject());
            engine::RenderSystem::RenderFrameNow();
            const uint32_t* fb = engine::RenderSystem::framebuffer();
            frames[k].assign(fb, fb + W * H);
        }
        int diff = 0;
        for (int i = 0; i < W * H; ++i) diff += frames[0][i] != frames[1][i];
        EXPECT_EQ(diff, 0) << c.what;
        engine::Object::DestroyImmediate(bg->gameObject());
    }
}

// A picture drawn at under half its size is sampled from its mipmap chain: a
// checkerboard of single texels drawn at a quarter size comes out an even grey
// (sampling the picture itself would hit near-black and near-white texels
// pixel by pixel), clear texels do not darken the colour of the opaque ones
// beside them, and a change to the picture shows in the shrunk drawing too. A
// sprite cut from part of a sheet keeps to the picture itself, so that its
// neighbours on the sheet do not bleed into its edges.
TEST(SpriteRenderTest, PicturesDrawnUnderHalfSizeAreSampledFromTheirMipmaps) {
    const OneThreadStage stage(64, 64, engine::Color(0, 0, 0, 1));
    auto board = [](Color32 a, Color32 b) {
        auto* t = new engine::Texture2D(128, 128);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) t->data()[y * 128 + x] = engine::PackRGBA((x + y) % 2 ? a : b);
        t->filterMode(engine::FilterMode::Bilinear);
        t->wrapMode(engine::TextureWrapMode::Clamp);
        t->Apply();
        return t;
    };
    auto* s = rtest::SpriteAt(board(Color32(255, 255, 255, 255), Color32(0, 0, 0, 255)), {0, 0, 0});
    s->transform()->localScale({0.25f, 0.25f, 1});  // 32 pixels across
    s->transform()->localEulerAngles({0, 0, 10});
    engine::RenderSystem::RenderFrameNow();
    int lo = 255, hi = 0;
    for (int y = 24; y < 40; ++y)
        for (int x = 24; x < 40; ++x) {
            lo = std::min<int>(lo, rtest::ScreenPixel(x, y).r);
            hi = std::max<int>(hi, rtest::ScreenPixel(x, y).r);
        }
    EXPECT_GE(lo, 120);
    EXPECT_LE(hi, 135);

    // Half the texels opaque red: red at half alpha over black, not half as red again.
    s->sprite(engine::Sprite::Create(board(Color32(250, 40, 20, 255), Color32(0, 0, 0, 0)), engine::Rect(0, 0, 128, 128),
                                     {0.5f, 0.5f}));
    engine::RenderSystem::RenderFrameNow();
    const Color32 p = rtest::ScreenPixel(32, 32);
    EXPECT_NEAR(p.r, 125, 3);
    EXPECT_NEAR(p.g, 20, 2);
    EXPECT_NEAR(p.b, 10, 2);

    auto* t = static_cast<engine::Texture2D*>(s->sprite()->texture());
    for (int i = 0; i < 128 * 128; ++i) t->data()[i] = engine::PackRGBA(Color32(0, 0, 255, 255));
    t->Apply();
    engine::RenderSystem::RenderFrameNow();
    EXPECT_TRUE(rtest::Near(rtest::ScreenPixel(32, 32), Color32(0, 0, 255, 255)));

    // The left half blue, the right half white: the left half drawn at a
    // quarter size stays blue up to its right edge (the picture's own bilinear
    // step takes in a tenth of the white texel there, a level of four texels
    // to a side would take in four tenths of white).
    for (int y = 0; y < 128; ++y)
        for (int x = 64; x < 128; ++x) t->data()[y * 128 + x] = engine::PackRGBA(Color32(255, 255, 255, 255));
    t->Apply();
    s->sprite(engine::Sprite::Create(t, engine::Rect(0, 0, 64, 128), {0.5f, 0.5f}));
    s->transform()->localEulerAngles({0, 0, 0});
    s->transform()->position({-0.004f, 0, 0});  // the right edge at x = 39.6
    engine::RenderSystem::RenderFrameNow();
    EXPECT_LE(rtest::ScreenPixel(39, 32).r, 40);
}
