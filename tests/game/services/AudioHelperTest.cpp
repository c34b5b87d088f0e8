/*
 * Plays voice lines through AudioHelper in the engine harness and checks when the voice starts,
 * where the subtitle goes and when the callback runs. A line's text goes to the helper's own bar
 * if one is set, or else out as a Messenger event; the voice plays as a child of the AudioManager
 * object. The line stays pending until its voice ends or a skip cuts it short. Clip lengths are
 * set in the fixture, so the waits in the tests are sums of those lengths and the start delays.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/testing/Harness.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/services/AudioHelper.h"
#include "game/services/AudioManager.h"
#include "game/services/BottomText.h"
#include "game/services/Messenger.h"

using engine::GameObject;
using game::AudioHelper;
using game::AudioManager;
using game::BottomText;
using game::Messenger;

namespace {

class AudioHelperTest : public ::testing::Test {
protected:
    // The clip lengths fix the end times used below: with the 0.3 s start delay, a three-second
    // voice ends at 3.3 s and a one-second voice at 1.3 s. "Voice/none" is left unregistered on
    // purpose of the missing-clip tests.
    void SetUp() override {
        h.AddClip("Voice/three", 3.0f);
        h.AddClip("Voice/one", 1.0f);
        helper = AudioHelper::Instance();
    }
    // Voices still playing under the audio service.
    int Voices() const {
        // Objects already marked for destruction are left out, so a test can count right after a
        // skip without stepping a frame first.
        int n = 0;
        auto* t = AudioManager::Instance()->transform();
        for (int i = 0; i < t->childCount(); ++i) n += !t->GetChild(i)->gameObject()->IsMarkedForDestroy();
        return n;
    }
    // The bar gets only its text; strip image, head icon and next button stay unset, so tests
    // using it check typing alone.
    BottomText* MakeBar() {
        auto* canvas = GameObject::CreateWithTransform("Canvas", "RectTransform");
        canvas->AddComponent<engine::Canvas>();
        auto* bar = GameObject::CreateWithTransform("Bar", "RectTransform");
        bar->transform()->SetParent(canvas->transform(), false);
        auto* textGo = GameObject::CreateWithTransform("Text", "RectTransform");
        textGo->transform()->SetParent(bar->transform(), false);
        auto* b = bar->AddComponent<BottomText>();
        b->bottomText = textGo->AddComponent<engine::Text>();
        return b;
    }
    // Listens to the subtitle event without a bar.
    struct Listener {
        std::vector<std::pair<std::string, float>> got;
        void On(std::string text, float time) { got.emplace_back(text, time); }
    };

    engine::testing::Harness h;
    AudioHelper* helper = nullptr;
};

TEST_F(AudioHelperTest, OneInstanceNamedInItsScene) {
    EXPECT_EQ(helper->gameObject()->name(), "[AudioHelper]");
    EXPECT_EQ(AudioHelper::Instance(), helper);
    // A second component must give way: its whole object is gone after one step and the first
    // instance stays in charge.
    GameObject::Create("second")->AddComponent<AudioHelper>();
    h.Step();
    EXPECT_EQ(GameObject::Find("second"), nullptr);
    EXPECT_EQ(AudioHelper::Instance(), helper);
    engine::Object::Destroy(helper->gameObject());
    h.Step();
    AudioHelper* fresh = AudioHelper::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->gameObject()->name(), "[AudioHelper]");
}

TEST_F(AudioHelperTest, VoiceLineStartsLateTypesHalfItsLengthAndCallsBackAtTheEnd) {
    BottomText* bar = MakeBar();
    helper->bottomText = bar;
    h.Step();
    const std::string text(40, 'x');
    float calledAt = -1;
    // A 3 s clip types for 1.5 s after a 0.2 s delay. At 0.25 + 0.1 + 0.6 = 0.95 s, typing has run
    // 0.75 s, so 20 of the 40 characters show.
    float length = helper->PlaySoundEffectWithText("Voice/three", text, true, [&] { calledAt = engine::Time::time(); });
    EXPECT_FLOAT_EQ(length, 3.0f);
    const float start = engine::Time::time();
    h.RunFor(0.25f);
    EXPECT_FALSE(h.Heard("Voice/three"));
    h.RunFor(0.1f);  // the voice starts 0.3 s after the call
    EXPECT_TRUE(h.Heard("Voice/three"));
    h.RunFor(0.6f);  // typing: 0.2 s delay, then 1.5 s
    EXPECT_NEAR(int(bar->bottomText->text().size()), 20, 2);
    // This reaches 1.75 s, just past the end of typing at 1.7 s, while the voice still has to run
    // until 3.3 s.
    h.RunFor(0.8f);
    EXPECT_EQ(bar->bottomText->text(), text);
    EXPECT_TRUE(helper->IsPending("Voice/three"));
    h.RunFor(3.4f - 1.75f);
    EXPECT_NEAR(calledAt - start, 3.3f, 0.05f);
    EXPECT_EQ(helper->pendingCount(), 0u);
}

TEST_F(AudioHelperTest, MissingVoiceCallsBackAtOnceWithoutSubtitle) {
    Listener l;
    Messenger::AddListener(BottomText::EVENT_SHOW_TIMELINE_TEXT, &l, &Listener::On);
    bool called = false;
    // The callback runs inside the call itself, as no time passes before the check; a story step
    // waiting on a missing voice is therefore not held up.
    EXPECT_FLOAT_EQ(helper->PlaySoundEffectWithText("Voice/none", "hi", false, [&] { called = true; }), 0.0f);
    EXPECT_TRUE(called);
    EXPECT_TRUE(h.HasLog("Sound not found: Voice/none"));
    EXPECT_TRUE(l.got.empty());
    EXPECT_EQ(helper->pendingCount(), 0u);
    Messenger::RemoveListener(BottomText::EVENT_SHOW_TIMELINE_TEXT, &l, &Listener::On);
}

TEST_F(AudioHelperTest, WithoutABarTheSubtitleGoesToTheBusEvenWhenEmpty) {
    Listener l;
    Messenger::AddListener(BottomText::EVENT_SHOW_TIMELINE_TEXT, &l, &Listener::On);
    helper->PlaySoundEffectWithText("Voice/three", "", true, nullptr);
    helper->PlaySoundEffectWithText("Voice/one", "words", true, nullptr);
    ASSERT_EQ(l.got.size(), 2u);
    // The second value is the typing time, half the clip length: 1.5 s for three seconds and 0.5 s
    // for one.
    EXPECT_EQ(l.got[0], (std::pair<std::string, float>{"", 1.5f}));
    EXPECT_EQ(l.got[1], (std::pair<std::string, float>{"words", 0.5f}));
    // The bus was given the address of a local, so the listener must be removed before that local
    // goes out of scope.
    Messenger::RemoveListener(BottomText::EVENT_SHOW_TIMELINE_TEXT, &l, &Listener::On);
}

TEST_F(AudioHelperTest, SkipEventEndsThePendingLineOnce) {
    h.Step();  // the helper listens once enabled
    int calls = 0;
    helper->PlaySoundEffectWithText("Voice/three", "x", true, [&] { ++calls; });
    h.RunFor(0.5f);
    EXPECT_EQ(Voices(), 1);
    // The dispatch ends the line before it returns: callback and voice are checked with no step in
    // between.
    Messenger::DispatchEvent(BottomText::EVENT_SKIP_TEXT);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Voices(), 0);
    Messenger::DispatchEvent(BottomText::EVENT_SKIP_TEXT);
    h.RunFor(3.5f);  // the voice's own timer finds nothing left
    EXPECT_EQ(calls, 1);
}

TEST_F(AudioHelperTest, SkipEndsTheOldestLineOnly) {
    std::vector<std::string> order;
    helper->PlaySoundEffectWithText("Voice/three", "a", true, [&] { order.push_back("three"); });
    helper->PlaySoundEffectWithText("Voice/one", "b", true, [&] { order.push_back("one"); });
    // Lines end in the order they were started, not by which voice is shorter. The one-second line
    // is untouched and ends by itself at 1.3 s, inside the 1.4 s run.
    helper->Skip();
    EXPECT_EQ(order, (std::vector<std::string>{"three"}));
    h.RunFor(1.4f);
    EXPECT_EQ(order, (std::vector<std::string>{"three", "one"}));
}

TEST_F(AudioHelperTest, SamePathTwiceRunsEachCallbackOnceAtItsOwnEnd) {
    std::vector<std::pair<int, float>> calls;
    const float t0 = engine::Time::time();
    helper->PlaySoundEffectWithText("Voice/three", "a", true, [&] { calls.emplace_back(1, engine::Time::time() - t0); });
    h.RunFor(1.0f);
    helper->Skip();  // the first line ends; its voice timer keeps running
    helper->PlaySoundEffectWithText("Voice/three", "b", true, [&] { calls.emplace_back(2, engine::Time::time() - t0); });
    // The clock is at 3.5 s, past the skipped voice's end at 3.3 s. Its timer must not end the
    // second line of the same path, which is due at 1.0 + 3.3 = 4.3 s.
    h.RunFor(2.5f);  // past the first voice's end: the second line must stay pending
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(helper->IsPending("Voice/three"));
    h.RunFor(1.0f);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].first, 2);
    EXPECT_NEAR(calls[1].second, 1.0f + 3.3f, 0.05f);

    // Two lines of one path pending at once: both end, once each.
    int a = 0, b = 0;
    helper->PlaySoundEffectWithText("Voice/one", "", true, [&] { ++a; });
    helper->PlaySoundEffectWithText("Voice/one", "", true, [&] { ++b; });
    EXPECT_EQ(helper->pendingCount(), 2u);
    h.RunFor(1.5f);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
}

TEST_F(AudioHelperTest, CallbackMayStartTheSameLineAgain) {
    int rounds = 0;
    // The lambda captures itself by reference, so this variable has to outlive the last round.
    // Rounds end near 1.3, 2.6 and 3.9 s; the third starts nothing.
    std::function<void()> again = [&] {
        if (++rounds < 3) helper->PlaySoundEffectWithText("Voice/one", "", true, again);
    };
    helper->PlaySoundEffectWithText("Voice/one", "", true, again);
    h.RunFor(1.4f);
    EXPECT_EQ(rounds, 1);
    // Ending the first line must not also remove the one that its callback has just started under
    // the same path.
    EXPECT_TRUE(helper->IsPending("Voice/one"));
    h.RunFor(2.8f);
    EXPECT_EQ(rounds, 3);
    EXPECT_EQ(helper->pendingCount(), 0u);
}

TEST_F(AudioHelperTest, HelperGoneBeforeTheVoiceEndsIsSafe) {
    int calls = 0;
    helper->PlaySoundEffectWithText("Voice/one", "", true, [&] { ++calls; });
    // The helper goes away before the voice would end at 1.3 s; the line's callback is then
    // dropped and no error is logged.
    engine::Object::Destroy(helper->gameObject());
    h.RunFor(1.5f);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(h.ErrorCount(), 0);
}

TEST_F(AudioHelperTest, PlainClipReportsItsLengthEvenWhenMuted) {
    EXPECT_FLOAT_EQ(helper->PlaySoundEffect("Voice/three", 1, 0), 3.0f);
    EXPECT_EQ(h.sounds().back().name, "Voice/three");
    engine::AudioListener::volume(0.0f);
    const size_t heard = h.sounds().size();
    // The result is the bare clip length, 1.0, without the 0.5 s delay, and it is returned
    // although the muted sound is not recorded as played.
    EXPECT_FLOAT_EQ(helper->PlaySoundEffect("Voice/one", 1, 0.5f), 1.0f);
    EXPECT_EQ(h.sounds().size(), heard);
    EXPECT_FLOAT_EQ(helper->PlaySoundEffect("Voice/none", 1, 0), 0.0f);
    EXPECT_TRUE(h.HasLog("Sound not found: Voice/none"));
}

}  // namespace
