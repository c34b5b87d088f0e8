#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/testing/Harness.h"
#include "engine/tween/TextTyping.h"
#include "engine/tween/Tween.h"

using engine::RichText;
namespace tween = engine::tween;

namespace {

TEST(TextTypingTest, VisibleLengthCountsUtf16UnitsAndSkipsTags) {
    struct Case {
        const char* text;
        bool rich;
        int units;
    };
    const Case cases[] = {
        {"abc", true, 3},
        {"<b>ab</b>c", true, 3},
        {"<color=#ff0000>红色</color>", true, 2},
        {"<size=40><i>x</i></size>", true, 1},
        {"\xF0\x9F\x98\x80" "a", true, 3},       // a character beyond U+FFFF counts two
        {"a<notatag>b", true, 11},                 // unknown tags are text
        {"a < b > c", true, 9},
        {"<b>ab</b>", false, 9},                   // rich text off: tags are text
        {"<b", true, 2},                           // an unclosed tag is text
        {"\xE4", true, 1},                         // a broken byte still counts once
        {"", true, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(RichText::VisibleUnits(c.text, c.rich), c.units) << c.text;
}

TEST(TextTypingTest, TypedPrefixKeepsTagsBalanced) {
    struct Case {
        const char* text;
        int units;
        const char* typed;
    };
    const Case cases[] = {
        {"<b>ab</b>c", 0, ""},
        {"<b>ab</b>c", 1, "<b>a</b>"},
        {"<b>ab</b>c", 2, "<b>ab</b>"},
        {"<b>ab</b>c", 3, "<b>ab</b>c"},
        {"<b>ab</b>c", 99, "<b>ab</b>c"},
        {"x<color=#f00>y</color><size=20>z</size>", 2, "x<color=#f00>y</color>"},
        {"<color=red><b>ab</b></color>", 1, "<color=red><b>a</b></color>"},
        {"<B>ab</B>", 1, "<B>a</b>"},
        {"\xF0\x9F\x98\x80" "a", 1, ""},            // half a character is not shown
        {"\xF0\x9F\x98\x80" "a", 2, "\xF0\x9F\x98\x80"},
        {"<b>ab</b>", -3, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(RichText::TypedPrefix(c.text, c.units), c.typed) << c.text << " / " << c.units;
    EXPECT_EQ(RichText::StripTags("<color=#fff>Hi</color> <b>there</b> <x>"), "Hi there <x>");
}

TEST(TextTypingTest, TypeTextTypesOverItsDurationFromEmptyToTheWholeText) {
    engine::testing::Harness h;
    engine::GameObject* label = engine::GameObject::Create("label");
    std::string shown = "old";
    std::vector<std::string> seen;
    const std::string text = "<color=#b56625>Hello</color> you";  // 9 visible units
    int done = 0;
    tween::TypeText(label, [&](const std::string& s) { shown = s; seen.push_back(s); }, text, 0.9f)
        .SetEase(engine::Ease::Linear)
        .SetDelay(0.2f)
        .OnComplete([&] { ++done; });
    h.RunFor(0.1f);
    EXPECT_EQ(shown, "old");  // untouched during the delay
    h.RunFor(0.1f + 1.0f / 60.0f);
    EXPECT_EQ(shown, "");     // cleared when typing starts
    h.RunFor(0.3f);           // a third of the way: 3 units
    EXPECT_EQ(shown, "<color=#b56625>Hel</color>");
    h.RunFor(0.7f);
    EXPECT_EQ(shown, text);
    EXPECT_EQ(done, 1);
    // Each step is written once, and only when it changes.
    EXPECT_EQ(seen.size(), 10u);

    // Stopped midway, the text stays where it was.
    tween::TypeText(label, [&](const std::string& s) { shown = s; }, "abcdef", 0.6f).SetEase(engine::Ease::Linear);
    h.RunFor(0.2f);
    EXPECT_EQ(tween::Kill(label), 1);
    h.RunFor(1.0f);
    EXPECT_EQ(shown, "ab");
}

}  // namespace
