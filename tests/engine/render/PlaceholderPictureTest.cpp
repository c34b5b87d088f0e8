// Placeholder pictures: each shape drawn as the plain per-pixel formula draws it,
// and pictures kept once drawn: the same again in a later engine, while a
// picture that differs in anything that shows is drawn anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/Placeholder.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"

namespace {

using engine::Color;
using engine::PictureInfo;

// The pixels are copied out before the texture is destroyed, so the result stays usable on its
// own. They run row by row, so pixel (x, y) sits at y * width + x.
std::vector<uint32_t> Pixels(const PictureInfo& p) {
    engine::Texture2D* t = engine::DrawPlaceholder(p, "pic");
    std::vector<uint32_t> out(t->data(), t->data() + size_t(t->width()) * t->height());
    engine::Object::DestroyImmediate(t);
    return out;
}

// Source-over blending with straight, not premultiplied, alpha: colours are weighted by their
// alpha and divided by the sum. An alpha of 0.6 over 0.8 gives 0.6 + 0.8 * 0.4 = 0.92. Two fully
// clear inputs return early, since the division would be by zero.
Color Over(Color s, Color d) {
    float a = s.a + d.a * (1 - s.a);
    if (a <= 0) return Color::clear();
    return {(s.r * s.a + d.r * d.a * (1 - s.a)) / a, (s.g * s.a + d.g * d.a * (1 - s.a)) / a,
            (s.b * s.a + d.b * d.a * (1 - s.a)) / a, a};
}

// Each pixel on its own, straight from the shape's formula.
float Coverage(const std::string& shape, float px, float py, float w, float h) {
    const float cx = w * 0.5f, cy = h * 0.5f;
    if (shape == "circle" || shape == "ellipse") {
        // A circle takes the shorter half-side for both radii, so in a 97x64 picture it has radius
        // 32 and leaves the sides empty; an ellipse touches all four edges.
        float rx = shape == "circle" ? std::min(cx, cy) : cx, ry = shape == "circle" ? std::min(cx, cy) : cy;
        float dx = (px - cx) / rx, dy = (py - cy) / ry;
        // The normalised distance past the edge is scaled back to pixels by the smaller radius. A
        // point on the edge gets 0.5, and for a circle half a pixel inwards gives 1 and half a
        // pixel outwards 0.
        return std::clamp(0.5f - (std::sqrt(dx * dx + dy * dy) - 1.0f) * std::min(rx, ry), 0.0f, 1.0f);
    }
    if (shape == "roundrect") {
        float r = std::min(w, h) * 0.2f;
        // Distance past the centre of the nearest corner's arc, zero between the arcs. Along a
        // straight side the outermost pixel centre is r - 0.5 away, which gives full coverage, so
        // only the corners are softened.
        float qx = std::max(std::fabs(px - cx) - (cx - r), 0.0f), qy = std::max(std::fabs(py - cy) - (cy - r), 0.0f);
        return std::clamp(0.5f - (std::sqrt(qx * qx + qy * qy) - r), 0.0f, 1.0f);
    }
    // Full width at py = 0, narrowing to a point at py = h. This shape, the diamond and the star
    // are all or nothing, with no soft edge.
    if (shape == "triangle") return std::fabs(px - cx) <= (1.0f - py / h) * cx ? 1.0f : 0.0f;
    if (shape == "diamond") return std::fabs(px - cx) / cx + std::fabs(py - cy) / cy <= 1.0f ? 1.0f : 0.0f;
    if (shape == "star") {
        float dx = (px - cx) / cx, dy = (py - cy) / cy;
        float r = std::sqrt(dx * dx + dy * dy), a = std::atan2(dy, dx) - engine::Mathf::PI / 2;
        // k runs from 0 to 1 within each fifth of a turn, measured from straight up. The limit
        // below is 1.0 at k = 0 (a point of the star) and 0.45 at k = 0.5 (the notch between two
        // points).
        float k = std::fmod(std::fabs(a), 2 * engine::Mathf::PI / 5) / (2 * engine::Mathf::PI / 5);
        return r <= 0.45f + 0.55f * std::fabs(k - 0.5f) * 2.0f ? 1.0f : 0.0f;
    }
    // A name not handled above, "rect" and the made-up "blob" alike, fills the whole picture.
    return shape == "none" ? 0.0f : 1.0f;
}

std::vector<uint32_t> PixelByPixel(const PictureInfo& p) {
    std::vector<uint32_t> out(size_t(p.width) * p.height);
    const float w = float(p.width), h = float(p.height), b = float(p.border);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            // Shapes are sampled at pixel centres, hence the half.
            const float cx = x + 0.5f, cy = y + 0.5f;
            Color c = p.background;
            float cov = Coverage(p.shape, cx, cy, w, h);
            if (cov > 0) {
                Color fill = p.color;
                if (p.border > 0) {
                    // The border is what lies outside a shrunken copy of the shape: the inset area
                    // is stretched back over the whole picture and tested again. At width 97 and
                    // border 5, x = 5 maps to 0 and x = 92 to 97. The max keeps the divisor
                    // positive when the border eats the picture, as at width 7, where 7 - 10 is
                    // -3.
                    float inner = Coverage(p.shape, (cx - b) * w / std::max(1.0f, w - 2 * b),
                                           (cy - b) * h / std::max(1.0f, h - 2 * b), w, h);
                    // A rect's coverage is 1 even for points outside the picture, so without this
                    // line it would show no border.
                    if (cx < b || cy < b || cx > w - b || cy > h - b) inner = 0;
                    fill = Color::Lerp(Over(p.borderColor, p.color), p.color, inner);
                }
                // Coverage thins the alpha, so a partly covered edge pixel blends into the
                // background.
                fill.a *= cov;
                c = Over(fill, c);
            }
            out[size_t(y) * p.width + x] = engine::PackRGBA(engine::Color32(c));
        }
    return out;
}

TEST(PlaceholderPictureTest, ShapesAreDrawnAsTheirFormulaDrawsEachPixel) {
    engine::testing::Harness h;
    // The sizes include pictures smaller than their borders, and the colours are all translucent,
    // so a wrong blending order would show in the compared pixels.
    for (const char* shape : {"rect", "roundrect", "circle", "ellipse", "triangle", "diamond", "star", "none", "blob"})
        for (int border : {0, 1, 5})
            for (auto size : {std::pair{1, 1}, std::pair{7, 30}, std::pair{97, 64}}) {
                SCOPED_TRACE(std::string(shape) + " border " + std::to_string(border) + " " +
                             std::to_string(size.first) + "x" + std::to_string(size.second));
                PictureInfo p;
                p.width = size.first;
                p.height = size.second;
                p.shape = shape;
                p.border = border;
                p.color = {0.9f, 0.4f, 0.2f, 0.8f};
                p.borderColor = {0.1f, 0.2f, 0.9f, 0.6f};
                p.background = {0.3f, 0.9f, 0.5f, 0.25f};
                EXPECT_EQ(Pixels(p), PixelByPixel(p));
                EXPECT_EQ(Pixels(p), PixelByPixel(p));  // and again, as kept
            }
}

// An outline rims what is drawn, as far out as it says and no further, and leaves
// the drawn pixels as they were.
TEST(PlaceholderPictureTest, AnOutlineRimsTheDrawnPixelsOnly) {
    engine::testing::Harness h;
    PictureInfo p;
    p.width = p.height = 32;
    p.shape = "circle";
    p.color = {1, 0.8f, 0.2f, 1};
    const std::vector<uint32_t> plain = Pixels(p);
    p.outline = 3;
    p.outlineColor = {0.2f, 0.1f, 0.1f, 1};
    const std::vector<uint32_t> rimmed = Pixels(p);
    // The row length 32 is fixed here and must match the width set above.
    auto at = [](const std::vector<uint32_t>& px, int x, int y) { return Color(engine::UnpackRGBA(px[size_t(y) * 32 + x])); };
    EXPECT_EQ(at(rimmed, 16, 16), at(plain, 16, 16)) << "the middle is the circle's own";
    EXPECT_LT(at(plain, 3, 3).a, 0.05f) << "a pixel just outside the circle";
    // The centre of pixel (3, 3) is 12.5 * 1.414 = 17.7 from the middle, 1.7 beyond the radius of
    // 16 and so within the outline of 3. Pixel (0, 0) is 21.9 away, 5.9 beyond it.
    const Color rim = at(rimmed, 3, 3);
    EXPECT_GT(rim.a, 0.95f);
    EXPECT_NEAR(rim.r, 0.2f, 0.02f);
    EXPECT_NEAR(rim.b, 0.1f, 0.02f);
    EXPECT_LT(at(rimmed, 0, 0).a, 0.05f) << "the corner lies farther out than the rim";
}

TEST(PlaceholderPictureTest, KeptPicturesComeBackTheSameAndEveryDifferenceShows) {
    PictureInfo base;
    base.width = 90;
    base.height = 60;
    base.shape = "roundrect";
    base.border = 4;
    base.color = {1.0f, 0.56f, 0.69f, 1};
    base.borderColor = {1, 1, 1, 1};
    base.label = "Kept 7";
    // Each entry changes one thing on a fresh copy of the base picture, and the change must be
    // visible in the pixels. The colour step of 0.01 is about 2.5 of 255 levels, enough to survive
    // rounding to bytes.
    const std::pair<const char*, std::function<void(PictureInfo&)>> changes[] = {
        {"width", [](PictureInfo& p) { p.width = 91; }},
        {"height", [](PictureInfo& p) { p.height = 61; }},
        {"shape", [](PictureInfo& p) { p.shape = "ellipse"; }},
        {"border", [](PictureInfo& p) { p.border = 5; }},
        {"colour", [](PictureInfo& p) { p.color.g += 0.01f; }},
        {"border colour", [](PictureInfo& p) { p.borderColor.b = 0.5f; }},
        {"background", [](PictureInfo& p) { p.background = {0, 0, 1, 0.5f}; }},  // the rounded corners
        {"label", [](PictureInfo& p) { p.label = "Kept 8"; }},
        {"label colour", [](PictureInfo& p) { p.labelColor = {0.2f, 0.2f, 0.2f, 1}, p.labelColorSet = true; }},
        {"outline", [](PictureInfo& p) { p.outline = 2; }},  // shows in the rounded corners
    };
    // Declared outside the block so the pixels outlive the first harness, which must be gone
    // before the second is made.
    std::vector<std::vector<uint32_t>> first;
    {
        engine::testing::Harness h;
        const std::vector<uint32_t> plain = Pixels(base);
        for (auto& [what, change] : changes) {
            PictureInfo p = base;
            change(p);
            first.push_back(Pixels(p));
            EXPECT_NE(first.back(), plain) << what;
        }
        // The base picture goes in last, after one entry per change, so first[i] keeps matching
        // changes[i] and first.back() is the base.
        first.push_back(plain);
    }
    // A later engine: every picture as it was first drawn.
    engine::testing::Harness h;
    for (size_t i = 0; i < std::size(changes); ++i) {
        PictureInfo p = base;
        changes[i].second(p);
        EXPECT_EQ(Pixels(p), first[i]) << changes[i].first;
    }
    EXPECT_EQ(Pixels(base), first.back());
}

}  // namespace

namespace {

// An ice pop reads as one: its colour over the round top, a wooden stick out of
// the bottom's middle, and nothing beside the stick or round the top's corners.
TEST(PlaceholderPictureTest, AnIcePopIsARoundToppedBodyOnAWoodenStick) {
    engine::testing::Harness h;
    PictureInfo p;
    p.width = 80;
    p.height = 140;
    p.shape = "icepop";
    p.color = {1.0f, 0.6f, 0.75f, 1.0f};
    p.background = Color::clear();
    const std::vector<uint32_t> px = Pixels(p);
    auto at = [&](int x, int y) { return px[size_t(y) * p.width + x]; };
    // Exact comparison works because the sampled points lie well inside or well outside the shape,
    // away from blended edges.
    const uint32_t body = engine::PackRGBA(engine::Color32(p.color)), clear = engine::PackRGBA(engine::Color32(Color::clear()));
    EXPECT_EQ(at(40, 120), body) << "the top's middle";
    EXPECT_EQ(at(40, 60), body) << "the body";
    EXPECT_EQ(at(2, 137), clear) << "the top's corner";
    EXPECT_EQ(at(10, 20), clear) << "beside the stick";
    const engine::Color32 stick = engine::UnpackRGBA(at(40, 20));
    EXPECT_EQ(stick.a, 255) << "the stick";
    EXPECT_GT(stick.r, stick.b) << "the stick is wood, not the pop's colour";
    // Needed beside the red-over-blue check, because the pop's own colour also has more red than
    // blue.
    EXPECT_NE(at(40, 20), body);

    // A pop whose chosen stick is drawn apart is the body alone, down to its foot.
    p.shape = "popbody";
    // Only the shape differs from the picture above, so the same size and corner positions apply.
    const std::vector<uint32_t> bare = Pixels(p);
    EXPECT_EQ(bare[size_t(5) * p.width + 40], body) << "the body reaches its foot";
    EXPECT_EQ(bare[size_t(137) * p.width + 2], clear) << "the top's corner";
}

}  // namespace
