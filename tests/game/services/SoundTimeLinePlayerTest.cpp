/*
 * Turns comma-separated dialogue scripts into voice lines with ReadVoiceData and checks every
 * field, the sound entries nested in the last column, and the log lines that bad input leaves
 * behind. Parsing is static and needs no component, while Instance() creates the shared player on
 * first use. ReadVoiceData's result can go straight into a TimeLineScheduler, which queues the
 * lines in script order.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/testing/Harness.h"
#include "game/services/SoundTimeLinePlayer.h"

using game::SoundTimeLinePlayer;

namespace {

// Nine columns and a closing line break, so a test can append its rows directly. Rows are measured
// against this width.
const char* kHeader = "direction,role,delay,filePath,text,animation,endAnimation,interaction,soundEffects\n";

TEST(SoundTimeLinePlayerTest, ReadsEveryColumnOfADialogueScript) {
    engine::testing::Harness h;
    // Quotes keep commas inside one column. The last column is split at semicolons into entries,
    // and each entry at commas into a delay and a path. The second row has eight commas, so it is
    // complete although nearly all of it is empty.
    std::string csv = std::string(kHeader) +
                      "Left,Head/cat,0.5,Voice/l1,\"Hello, there\",wave,idle,Btn,\"0.2,Sfx/a;1.5,Sfx/b,extra\"\n"
                      "None,,,,,,,,\n";
    auto lines = SoundTimeLinePlayer::ReadVoiceData(csv);
    ASSERT_EQ(lines.size(), 2u);
    const auto& a = lines[0];
    EXPECT_EQ(a.direction, "Left");
    EXPECT_EQ(a.role, "Head/cat");
    EXPECT_FLOAT_EQ(a.delay, 0.5f);
    EXPECT_EQ(a.filePath, "Voice/l1");
    EXPECT_EQ(a.text, "Hello, there");
    EXPECT_EQ(a.animation, "wave");
    EXPECT_EQ(a.endAnimation, "idle");
    EXPECT_EQ(a.interaction, "Btn");
    ASSERT_EQ(a.soundEffects.size(), 2u);
    EXPECT_FLOAT_EQ(a.soundEffects[0].delay, 0.2f);
    EXPECT_EQ(a.soundEffects[0].path, "Sfx/a");
    EXPECT_FLOAT_EQ(a.soundEffects[1].delay, 1.5f);
    EXPECT_EQ(a.soundEffects[1].path, "Sfx/b");  // further commas ignored
    const auto& b = lines[1];
    EXPECT_EQ(b.direction, "None");
    EXPECT_FLOAT_EQ(b.delay, 0.0f);
    EXPECT_TRUE(b.soundEffects.empty());
    // An empty delay reads as 0 and an empty sound column as no entries, neither with a complaint.
    EXPECT_EQ(h.CountLogs("SoundTimeLinePlayer"), 0);
}

TEST(SoundTimeLinePlayerTest, HeaderOnlyOrEmptyScriptGivesNoLines) {
    engine::testing::Harness h;
    EXPECT_TRUE(SoundTimeLinePlayer::ReadVoiceData(kHeader).empty());
    EXPECT_TRUE(SoundTimeLinePlayer::ReadVoiceData("").empty());
}

TEST(SoundTimeLinePlayerTest, MalformedRowsAreLoggedAndReadSafely) {
    engine::testing::Harness h;
    std::string csv = std::string(kHeader) +
                      "Right,Head/dog,soon,Voice/l2\n"      // short row, delay not a number
                      "\n\n"                                // blank row (one swallowed, one left)
                      "Left,,1,,,,,,\"x,Sfx/a;0.5;2,Sfx/c;\"\r\n";  // bad entries, CR LF end
    auto lines = SoundTimeLinePlayer::ReadVoiceData(csv);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].direction, "Right");
    EXPECT_EQ(lines[0].filePath, "Voice/l2");
    EXPECT_FLOAT_EQ(lines[0].delay, 0.0f);
    EXPECT_EQ(lines[0].text, "");
    EXPECT_TRUE(h.HasLog("has 4 of 9 columns"));
    EXPECT_TRUE(h.HasLog("delay \"soon\" is not a number"));
    EXPECT_FLOAT_EQ(lines[1].delay, 1.0f);
    ASSERT_EQ(lines[1].soundEffects.size(), 1u);
    EXPECT_FLOAT_EQ(lines[1].soundEffects[0].delay, 2.0f);
    EXPECT_EQ(lines[1].soundEffects[0].path, "Sfx/c");
    // Of the four pieces in the last column, "x,Sfx/a" has no numeric delay and "0.5" has no path,
    // which makes two. "2,Sfx/c" is good, and the empty piece after the final semicolon is dropped
    // without a log.
    EXPECT_EQ(h.CountLogs("malformed sound entry"), 2);
}

TEST(SoundTimeLinePlayerTest, DecimalsUseADotWhateverTheLocale) {
    float v = -1;
    EXPECT_TRUE(SoundTimeLinePlayer::ParseDecimal(" 1.25 ", v));
    EXPECT_FLOAT_EQ(v, 1.25f);
    EXPECT_TRUE(SoundTimeLinePlayer::ParseDecimal("+3", v));
    EXPECT_FLOAT_EQ(v, 3.0f);
    // A decimal comma must reject the whole text. Reading just the leading 1 would turn a typing
    // slip into a wrong delay.
    EXPECT_FALSE(SoundTimeLinePlayer::ParseDecimal("1,5", v));
    EXPECT_FALSE(SoundTimeLinePlayer::ParseDecimal("", v));
}

TEST(SoundTimeLinePlayerTest, InstanceIsMadeOnceAndNamed) {
    engine::testing::Harness h;
    auto* p = SoundTimeLinePlayer::Instance();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->gameObject()->name(), "[SoundTimeLinePlayer]");
    EXPECT_EQ(SoundTimeLinePlayer::Instance(), p);
    // A later instance replaces the earlier one.
    auto* later = engine::GameObject::Create("x")->AddComponent<SoundTimeLinePlayer>();
    EXPECT_EQ(SoundTimeLinePlayer::Instance(), later);
    // The text is the fifth column, so four commas stand before "a" and "b". The front of the
    // queue is the first script row.
    SoundTimeLinePlayer::TimeLineScheduler s(SoundTimeLinePlayer::ReadVoiceData(std::string(kHeader) + "L,,,,a,,,,\nR,,,,b,,,,\n"));
    ASSERT_EQ(s._timeLineQueue.size(), 2u);
    EXPECT_EQ(s._timeLineQueue.front().text, "a");
}

}  // namespace
