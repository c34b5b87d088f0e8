/*
 * Plays the slideshow against a timeline of game time. Once shown, it plays a start sound, brings
 * in the cover and the frame, and then runs page by page: a voice, text typed out under a looping
 * sound, and a strip of pictures that moves along. The length of each voice sets the length of its
 * page, so the tests choose the voices and derive the expected times from them. A skip must stop
 * all of this at whatever point it comes.
 */
#include <gtest/gtest.h>

#include "engine/time/Time.h"
#include "game/flow/SummaryDisplayUI.h"
#include "game/services/AudioManager.h"
#include "tests/game/flow/StoryPageFixture.h"

using game::AudioManager;
using game::SummaryDisplayUI;
using storytest::Rect;

namespace {

class SummaryDisplayUITest : public ::testing::Test {
protected:
    // The slideshow is built inactive, so the listeners are in place before it wakes. Passing
    // false for listen leaves OnFinished without a listener, which changes how the slideshow runs.
    SummaryDisplayUI* Build(const std::vector<float>& voices, bool listen = true) {
        storytest::AddSounds(h, voices);
        std::vector<std::string> pages;
        for (size_t i = 0; i < voices.size(); ++i) pages.push_back("page text number " + std::to_string(i + 1));
        s = storytest::MakeSlideshow(storytest::MakeCanvas(), pages);
        if (listen) s->OnFinished.AddListener([this] { ++finished; });
        s->OnSkiped.AddListener([this] { ++skipped; });
        s->gameObject()->SetActive(true);
        return s;
    }
    // Game time when a sound was first heard (-1: never).
    float HeardAt(const std::string& name) const {
        for (auto& r : h.sounds())
            if (r.name == name) return r.time;
        // Since -1 lies before any real time, callers wait for a value of at least 0.
        return -1;
    }
    bool Typing() const { return AudioManager::Instance()->GetMusicByPath("Story/type") != nullptr; }
    float StripX() const { return s->_displayParent->anchoredPosition().x; }

    engine::testing::Harness h;
    SummaryDisplayUI* s = nullptr;
    int finished = 0, skipped = 0;
};

// Activation alone sets these starting values, as Show is not called; the opening animation later
// moves them to their final state.
TEST_F(SummaryDisplayUITest, SetUpFindsThePartsAndHidesThem) {
    Build({2});
    ASSERT_TRUE(s->_BGImage && s->_nextBgImage && s->_textBgImage && s->_nextText && s->_btnSkip &&
                s->_displayParent && s->_maskImage);
    EXPECT_EQ(s->_nextText->gameObject()->name(), "Narration");
    EXPECT_EQ(Rect(s->_textBgImage.get())->sizeDelta(), (engine::Vector2{0, 0}));
    EXPECT_EQ(s->_nextBgImage->color().a, 0);
    EXPECT_EQ(s->_BGImage->color().a, 0);
    EXPECT_EQ(s->_BGImage->transform()->localScale().x, 2);
    EXPECT_EQ(Rect(s->_BGImage.get())->anchoredPosition().y, -137);
    EXPECT_EQ(s->_btnSkip->transform()->localScale().x, 0);
}

TEST_F(SummaryDisplayUITest, PagesFollowTheirVoicesWithTheTypingSoundLooping) {
    Build({2, 3, 4});
    s->Show();
    h.RunFor(1.2f);
    EXPECT_NEAR(HeardAt("Story/start"), 0.5f, 0.02f);
    EXPECT_NEAR(s->_nextBgImage->color().a, 1, 1e-4f);  // the cover is in
    h.RunFor(1.6f);                                       // the frame is in place at 2.7 s
    EXPECT_NEAR(s->_BGImage->transform()->localScale().x, 1, 1e-4f);
    EXPECT_NEAR(Rect(s->_BGImage.get())->anchoredPosition().y, 0, 1e-3f);
    EXPECT_EQ(Rect(s->_textBgImage.get())->sizeDelta(), (engine::Vector2{598, 191}));

    ASSERT_TRUE(h.RunUntil([&] { return HeardAt("Story/vo1") >= 0; }, 1.0f));
    const float page1 = HeardAt("Story/vo1");
    EXPECT_NEAR(page1, 3.2f, 0.05f);
    EXPECT_TRUE(Typing());
    h.RunFor(0.9f);  // half of the 1.8 s of typing; the strip has moved one picture
    // Each picture is 500 wide, so each page moves the strip by -500.
    EXPECT_NEAR(StripX(), -500, 1e-3f);
    const size_t full = std::string("page text number 1").size();
    // The text has 18 characters, so halfway through the typing 8 to 10 of them must be visible.
    EXPECT_GT(s->_nextText->text().size(), full / 2 - 2);
    EXPECT_LT(s->_nextText->text().size(), full / 2 + 2);
    h.RunFor(1.0f);
    EXPECT_EQ(s->_nextText->text(), "page text number 1");

    ASSERT_TRUE(h.RunUntil([&] { return HeardAt("Story/vo2") >= 0; }, 2.0f));
    // The first voice lasts 2 s and a pause of 0.8 s follows, which gives 2.8 s; the second page
    // gives 3 + 0.8 = 3.8 s in the same way.
    EXPECT_NEAR(HeardAt("Story/vo2") - page1, 2.8f, 0.05f);
    ASSERT_TRUE(h.RunUntil([&] { return HeardAt("Story/vo3") >= 0; }, 5.0f));
    EXPECT_NEAR(HeardAt("Story/vo3") - HeardAt("Story/vo2"), 3.8f, 0.05f);
    EXPECT_TRUE(Typing());
    EXPECT_EQ(finished, 0);
    // The last page needs 4 + 0.8 = 4.8 s, so at 4.75 s it is still unfinished and at 4.85 s it
    // has ended.
    h.RunFor(4.75f);
    EXPECT_NEAR(StripX(), -1500, 1e-3f);
    EXPECT_EQ(finished, 0);
    h.RunFor(0.1f);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(Typing());
    EXPECT_EQ(skipped, 0);
}

TEST_F(SummaryDisplayUITest, WithoutAFinishedListenerItEndsBeforeTheFirstPage) {
    Build({2, 3}, false);
    s->Show();
    h.RunFor(8.0f);
    EXPECT_FALSE(h.Heard("Story/vo1"));
    EXPECT_FALSE(Typing());
    // The index stays at 0 because no page was ever started.
    EXPECT_EQ(s->soundIndex, 0);
}

TEST_F(SummaryDisplayUITest, SkipBeforeTheStartSoundEndsEverything) {
    Build({2, 3});
    s->Show();
    // The start sound is due at 0.5 s, so this skip comes while nothing has been heard yet.
    h.RunFor(0.2f);
    s->Skip();
    EXPECT_EQ(skipped, 1);
    h.RunFor(10);
    EXPECT_FALSE(h.Heard("Story/start"));
    EXPECT_FALSE(h.Heard("Story/vo1"));
    EXPECT_EQ(finished, 0);
    s->Skip();
    // A second skip raises no further event, so a listener that changes the scene is called once.
    EXPECT_EQ(skipped, 1);
}

TEST_F(SummaryDisplayUITest, SkipDuringAPageStopsTheTypingSoundAndTheLaterPages) {
    Build({2, 3});
    s->Show();
    // The first voice starts at about 3.2 s, so the skip falls into the typing of page one.
    h.RunFor(3.5f);
    ASSERT_TRUE(h.Heard("Story/vo1"));
    ASSERT_TRUE(Typing());
    s->Skip();
    EXPECT_EQ(skipped, 1);
    // Checked without running another frame: the looping sound has to stop within the skip itself.
    EXPECT_FALSE(Typing());
    h.RunFor(10);
    EXPECT_FALSE(h.Heard("Story/vo2"));
    EXPECT_FALSE(Typing());
    EXPECT_EQ(finished, 0);
    s->Skip();
    EXPECT_EQ(skipped, 1);
}

TEST_F(SummaryDisplayUITest, ItsSkipButtonSkipsAndStopsTheVoice) {
    // The first voice is long on purpose: it runs from about 3.2 s to 8.2 s and is still playing
    // when the button is tapped.
    Build({5, 3});
    s->Show();
    h.RunFor(4.8f);  // page 1 is playing; the skip button has grown in
    ASSERT_TRUE(h.Heard("Story/vo1"));
    h.Tap(s->_btnSkip->gameObject());
    EXPECT_EQ(skipped, 1);
    h.Step();
    bool voicePlaying = false;
    auto* am = AudioManager::Instance()->transform();
    for (int i = 0; i < am->childCount(); ++i) {
        auto* go = am->GetChild(i)->gameObject();
        // Sounds are children of the audio manager and carry their path in the name. One that is
        // already marked for destruction counts as stopped, even if it is still in the list.
        voicePlaying |= go->name().find("Story/vo1") != std::string::npos && !go->IsMarkedForDestroy();
    }
    EXPECT_FALSE(voicePlaying);
}

}  // namespace
