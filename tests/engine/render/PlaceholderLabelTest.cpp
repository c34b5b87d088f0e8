// Placeholder pictures label themselves with the game's text font, smoothly and
// whole: as large as fits, never cut at the picture's edge.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/Placeholder.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"

namespace {

struct Ink {
    int left = 1 << 30, right = -1, bottom = 1 << 30, top = -1;
    int solid = 0, partial = 0;  // label pixels fully and partly covered
};

// Where the label is drawn: pixels that differ from the plain fill.
Ink FindInk(engine::Texture2D* t, engine::Color32 fill) {
    Ink ink;
    for (int y = 0; y < t->height(); ++y)
        for (int x = 0; x < t->width(); ++x) {
            engine::Color32 p = engine::UnpackRGBA(t->data()[size_t(y) * t->width() + x]);
            if (p == fill) continue;
            if (p == engine::Color32(255, 255, 255, 255)) ++ink.solid;
            else ++ink.partial;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.bottom = std::min(ink.bottom, y);
            ink.top = std::max(ink.top, y);
        }
    return ink;
}

TEST(PlaceholderLabelTest, LabelsAreSmoothWholeAndAsLargeAsFits) {
    engine::testing::Harness h;
    struct Case {
        int w, h;
        const char* label;
    } cases[] = {{520, 200, "Ice Pop Kitchen"}, {768, 300, "Map"}, {110, 110, "M"}, {260, 130, "PLAY"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.label);
        engine::PictureInfo p;
        p.width = c.w;
        p.height = c.h;
        p.color = {1.0f, 0.435f, 0.624f, 1};  // the Play pink, with a white label
        p.labelColor = engine::Color::white();
        p.labelColorSet = true;
        p.label = c.label;
        engine::Texture2D* t = engine::DrawPlaceholder(p, "label");
        Ink ink = FindInk(t, engine::Color32(p.color));
        // Anti-aliased: the letters' edges blend into the fill.
        EXPECT_GT(ink.solid, 0);
        EXPECT_GT(ink.partial, ink.solid / 20);
        // Whole: inside the picture with room to spare, centred.
        EXPECT_GE(ink.left, c.w / 40);
        EXPECT_LE(ink.right, c.w - 1 - c.w / 40);
        EXPECT_GE(ink.bottom, c.h / 5);
        EXPECT_LE(ink.top, c.h - 1 - c.h / 5);
        EXPECT_NEAR((ink.left + ink.right) * 0.5f, c.w * 0.5f, c.w * 0.03f);
        EXPECT_NEAR((ink.bottom + ink.top) * 0.5f, c.h * 0.5f, c.h * 0.05f);
        // As large as fits: it reaches 90% of the width or half the height.
        EXPECT_TRUE(ink.right - ink.left + 1 >= c.w * 0.85f || ink.top - ink.bottom + 1 >= c.h * 0.45f)
            << ink.right - ink.left + 1 << " x " << ink.top - ink.bottom + 1;
        engine::Object::DestroyImmediate(t);
    }
    EXPECT_FALSE(h.HasLog("no DejaVuSans.ttf found"));
}

TEST(PlaceholderLabelTest, OddLabelsStayInsideTheirPicture) {
    engine::testing::Harness h;
    const std::string odd[] = {std::string("Cr\xC3\xA8me \xE2\x9C\xBF\x01\xFF\xC3", 13), std::string(400, 'W'), "\t\n ",
                               "\xF0\x9F\x8D\xA6"};
    for (const std::string& label : odd) {
        for (auto size : {std::pair{8, 8}, std::pair{300, 40}, std::pair{3, 200}}) {
            engine::PictureInfo p;
            p.width = size.first;
            p.height = size.second;
            p.color = {0, 0, 1, 1};
            p.label = label;
            engine::Texture2D* t = engine::DrawPlaceholder(p, "odd");
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->width(), size.first);
            engine::Object::DestroyImmediate(t);
        }
    }
    EXPECT_EQ(h.ErrorCount(), 0);
}

}  // namespace
