// Placeholder pictures draw their emoji in colour from the system's emoji font,
// inside the shape with the label beneath, and fall back to the label alone
// (said once in the log) where the font is missing.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/EmojiGlyph.h"
#include "engine/render/Placeholder.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"

namespace {

struct Region {
    int coloured = 0;  // changed pixels of a clear hue: the glyph's colours
    int dark = 0;      // changed near-black pixels: label ink
    int changed = 0;   // pixels other than on the plain picture
    int top = -1, bottom = 1 << 30;
};

// What was drawn over the plain picture (same shape and fill, nothing in it), in rows y0..y1.
Region Look(engine::Texture2D* t, engine::Texture2D* plain, int y0, int y1) {
    Region r;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < t->width(); ++x) {
            const size_t i = size_t(y) * t->width() + x;
            if (t->data()[i] == plain->data()[i]) continue;
            engine::Color32 p = engine::UnpackRGBA(t->data()[i]);
            ++r.changed;
            const int hi = std::max({p.r, p.g, p.b}), lo = std::min({p.r, p.g, p.b});
            if (hi - lo > 40) ++r.coloured;
            if (hi < 60) ++r.dark;
            r.top = std::max(r.top, y);
            r.bottom = std::min(r.bottom, y);
        }
    return r;
}

engine::PictureInfo Picture(const char* emoji, const char* label) {
    engine::PictureInfo p;
    p.width = 200;
    p.height = 200;
    p.color = engine::Color::white();
    p.shape = "roundrect";
    p.border = 4;
    p.emoji = emoji;
    p.label = label;
    return p;
}

TEST(PlaceholderEmojiTest, EmojiIsDrawnInColourInsideThePictureWithTheLabelBeneath) {
    engine::testing::Harness h;
    engine::Texture2D* plain = engine::DrawPlaceholder(Picture("", ""), "plain");
    struct Case {
        const char* name;
        const char* emoji;
    } cases[] = {{"strawberry", "\xF0\x9F\x8D\x93"},        // one code point
                 {"snowflake + VS16", "\xE2\x9D\x84\xEF\xB8\x8F"},  // with the emoji variation selector
                 {"cook (joined)", "\xF0\x9F\xA7\x91\xE2\x80\x8D\xF0\x9F\x8D\xB3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Texture2D* alone = engine::DrawPlaceholder(Picture(c.emoji, ""), "alone");
        Region all = Look(alone, plain, 0, 200);
        EXPECT_GT(all.coloured, 2000);
        // Inside the border, centred.
        EXPECT_GT(all.bottom, 4);
        EXPECT_LT(all.top, 196);
        EXPECT_NEAR((all.top + all.bottom) * 0.5f, 100.0f, 8.0f);
        engine::Object::DestroyImmediate(alone);

        engine::Texture2D* both = engine::DrawPlaceholder(Picture(c.emoji, "cold"), "both");
        // The glyph above, the label's dark ink in the band beneath it.
        Region upper = Look(both, plain, 75, 200), lower = Look(both, plain, 0, 70);
        EXPECT_GT(upper.coloured, 1000);
        EXPECT_GT(lower.dark, 100);
        EXPECT_LT(lower.coloured, upper.coloured / 10);
        auto label = engine::FindPlaceholderLabel(both);
        ASSERT_TRUE(label.has_value());
        EXPECT_TRUE(label->whole);
        EXPECT_EQ(label->text, "cold");
        engine::Object::DestroyImmediate(both);
    }
    engine::Object::DestroyImmediate(plain);
    EXPECT_FALSE(h.HasLog("no colour emoji font"));
    EXPECT_EQ(h.ErrorCount(), 0);
}

TEST(PlaceholderEmojiTest, WithoutTheFontTheLabelIsDrawnAloneAndThatIsSaidOnce) {
    engine::testing::Harness h;
    engine::SetEmojiFontPath("/nonexistent/NotoColorEmoji.ttf");
    engine::PictureInfo labelOnly = Picture("", "milk");
    engine::Texture2D* expected = engine::DrawPlaceholder(labelOnly, "expected");
    for (int i = 0; i < 2; ++i) {
        engine::Texture2D* t = engine::DrawPlaceholder(Picture("\xF0\x9F\xA5\x9B", "milk"), "fallback");
        EXPECT_TRUE(std::equal(t->data(), t->data() + 200 * 200, expected->data()))
            << "the label is drawn as on a picture without an emoji";
        engine::Object::DestroyImmediate(t);
    }
    EXPECT_EQ(h.CountLogs("no colour emoji font"), 1);
    engine::Object::DestroyImmediate(expected);
    engine::SetEmojiFontPath("");
}

TEST(PlaceholderEmojiTest, LabelColourAndContrastFollowRelativeLuminance) {
    EXPECT_NEAR(engine::ContrastRatio(engine::Color::black(), engine::Color::white()), 21.0f, 0.01f);
    EXPECT_NEAR(engine::ContrastRatio({1, 0.953f, 0.627f, 1}, engine::Color::white()), 1.13f, 0.01f);
    // On the pastel pink the old rule wrote white (2.6:1); black reads there.
    engine::PictureInfo p;
    p.color = {1.0f, 0.435f, 0.624f, 1};
    EXPECT_EQ(engine::Color32(engine::PlaceholderLabelColour(p)), engine::Color32(0, 0, 0, 255));
    p.color = {0.2f, 0.3f, 0.6f, 1};
    EXPECT_EQ(engine::Color32(engine::PlaceholderLabelColour(p)), engine::Color32(255, 255, 255, 255));
}

}  // namespace
