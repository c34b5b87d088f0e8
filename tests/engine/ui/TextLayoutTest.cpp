// Text layout: widths from the font's advances, wrapping, rich text, alignment.
#include <gtest/gtest.h>

#include "engine/io/Resources.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace engine;

namespace {
Text* MakeText(Canvas* canvas, const std::string& s, Vector2 size, int fontSize = 30) {
    auto* t = uitest::MakeUI("Text", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size)
                  ->AddComponent<Text>();
    t->fontSize(fontSize);
    t->text(s);
    return t;
}

float Advances(const std::string& s, int px, FontStyle style = FontStyle::Normal) {
    float w = 0;
    for (char c : s) w += Font::GetDefault()->GetGlyph(static_cast<unsigned char>(c), px, style).advance;
    return w;
}
}  // namespace

TEST(TextLayoutTest, PreferredWidthIsTheSumOfAdvancesAndRichTagsTakeNoRoom) {
    engine::testing::Harness h;
    Canvas* canvas = uitest::MakeCanvas();
    Text* t = MakeText(canvas, "Hello", {400, 100});
    ASSERT_NE(Font::GetDefault(), nullptr);
    EXPECT_NEAR(t->preferredWidth(), Advances("Hello", 30), 1e-3f);
    EXPECT_GT(t->preferredWidth(), 30.0f);

    const struct {
        const char* text;
        float expected;
    } cases[] = {
        {"<color=#ff0000>Hello</color>", Advances("Hello", 30)},
        {"<b>Hi</b> there", Advances("Hi", 30, FontStyle::Bold) + Advances(" there", 30)},
        {"<size=60>A</size>B", Advances("A", 60) + Advances("B", 30)},
        {"a < b", Advances("a < b", 30)},  // not a tag: drawn as it stands
        {"two\nlines!", Advances("lines!", 30)},
    };
    for (auto& c : cases) EXPECT_NEAR(MakeText(canvas, c.text, {400, 100})->preferredWidth(), c.expected, 1e-3f) << c.text;
    // Without rich text the tags are text.
    Text* plain = MakeText(canvas, "<b>Hi</b>", {400, 100});
    plain->supportRichText(false);
    EXPECT_NEAR(plain->preferredWidth(), Advances("<b>Hi</b>", 30), 1e-3f);
}

TEST(TextLayoutTest, WrapsAtSpacesWithinTheRectAndBreaksLongWords) {
    engine::testing::Harness h;
    Canvas* canvas = uitest::MakeCanvas();
    const std::string s = "one two three four five six seven";
    Text* t = MakeText(canvas, s, {200, 400});
    h.Step(1);
    const auto& lines = t->cachedTextGenerator().lines();
    ASSERT_GT(lines.size(), 1u);
    int chars = 0;
    for (auto& l : lines) {
        EXPECT_LE(l.width, 200.0f + 1e-3f);
        chars += l.charCount;
    }
    // Every character is on some line, except the space each break replaces.
    EXPECT_EQ(chars + static_cast<int>(lines.size()) - 1, static_cast<int>(s.size()));
    EXPECT_NEAR(lines[0].width, Advances("one two", 30), 1e-3f) << "first line";
    // Overflow keeps one line; a word wider than the rect breaks inside it.
    t->horizontalOverflow(HorizontalWrapMode::Overflow);
    h.Step(1);
    EXPECT_EQ(t->cachedTextGenerator().lines().size(), 1u);
    Text* word = MakeText(canvas, "aaaaaaaaaaaaaaaaaaaa", {100, 400});
    h.Step(1);
    EXPECT_GT(word->cachedTextGenerator().lines().size(), 1u);
    // Lines that do not fit the height are dropped unless vertical overflow is on.
    Text* tall = MakeText(canvas, "a\nb\nc\nd", {100, 80});
    h.Step(1);
    EXPECT_EQ(tall->cachedTextGenerator().lines().size(), 2u);
    tall->verticalOverflow(VerticalWrapMode::Overflow);
    h.Step(1);
    EXPECT_EQ(tall->cachedTextGenerator().lines().size(), 4u);
}

TEST(TextLayoutTest, AlignmentPlacesLinesInTheRect) {
    engine::testing::Harness h;
    Canvas* canvas = uitest::MakeCanvas();
    Text* t = MakeText(canvas, "Hi", {400, 200});
    const struct {
        TextAnchor a;
        float left;  // the line's left edge in the rect's space (-200 .. 200)
        float top;
    } cases[] = {{TextAnchor::UpperLeft, -200, 100},
                 {TextAnchor::MiddleCenter, -Advances("Hi", 30) / 2, 0},
                 {TextAnchor::LowerRight, 200 - Advances("Hi", 30), -100}};
    for (auto& c : cases) {
        t->alignment(c.a);
        h.Step(1);
        const auto& g = t->cachedTextGenerator();
        ASSERT_EQ(g.lines().size(), 1u);
        float h0 = g.lines()[0].height;
        float top = c.a == TextAnchor::MiddleCenter ? h0 / 2 : c.a == TextAnchor::LowerRight ? -100 + h0 : 100;
        EXPECT_NEAR(g.lines()[0].top, top, 1e-3f);
        // The first glyph quad starts near the line's left edge (its bearing is small).
        ASSERT_FALSE(g.vertices().empty());
        EXPECT_NEAR(g.vertices()[0].position.x, c.left, 4.0f);
    }
}

TEST(TextLayoutTest, TypingSkipsTagsAndCountsUtf16Units) {
    engine::testing::Harness h;
    Canvas* canvas = uitest::MakeCanvas();
    Text* t = MakeText(canvas, "", {400, 100});
    tween::TypeText(t, "<b>ab</b>cd", 0.4f).SetEase(Ease::Linear);
    h.Step(1);
    h.RunFor(0.2f);
    EXPECT_EQ(t->text(), "<b>ab</b>");
    h.RunFor(0.25f);
    EXPECT_EQ(t->text(), "<b>ab</b>cd");
    // A character beyond U+FFFF counts two units.
    tween::TypeText(t, "\xF0\x9F\x8D\xA6" "ab", 0.4f).SetEase(Ease::Linear);  // ice cream, a, b: 4 units
    h.Step(1);
    h.RunFor(0.11f);
    EXPECT_EQ(t->text(), "");
    h.RunFor(0.1f);
    EXPECT_EQ(t->text(), "\xF0\x9F\x8D\xA6");
}

TEST(TextLayoutTest, MissingFontAssetFallsBackToTheDefaultFont) {
    engine::testing::Harness h;
    auto* f = Resources::Load<Font>("Fonts/NoSuchFont");
    EXPECT_EQ(f, Font::GetDefault());
    EXPECT_TRUE(h.HasLog("Font \"Fonts/NoSuchFont\" not found"));
}
