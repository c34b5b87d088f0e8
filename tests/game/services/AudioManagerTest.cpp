/*
 * Drives AudioManager in the engine harness with clips of known length and checks what it plays,
 * for how long and how it is stopped. Effects and long sounds are child objects of the manager, so
 * the child count tells how many are alive, while background music has a source of its own. Long
 * sounds are also found by path or by the id that PlayMusic returns. Since removal takes effect
 * over frames, tests run time or step once before they count.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/testing/Harness.h"
#include "engine/time/Time.h"
#include "game/services/AudioManager.h"

using game::AudioManager;

namespace {

class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.AddClip("sound/two", 2.0f);
        h.AddClip("sound/one", 1.0f);
        h.AddClip("vocal/1", 3.0f);
        h.AddClip("vocal/12", 3.0f);
        h.AddClip("sound/bgm", 10.0f);
        h.AddClip("sound/bgm2", 10.0f);
        am = AudioManager::Instance();
    }
    // Counts the children still attached, with no check for pending destruction, so a test that
    // stops a sound must step once before calling this.
    int Children() const { return am->transform()->childCount(); }
    engine::testing::Harness h;
    AudioManager* am = nullptr;
};

TEST_F(AudioManagerTest, SingleInstanceNamedAndPersistent) {
    EXPECT_EQ(am->gameObject()->name(), "[AudioManager]");
    EXPECT_NE(am->musicSource(), nullptr);
    EXPECT_TRUE(am->musicSource()->loop());
    auto* second = engine::GameObject::Create("other")->AddComponent<AudioManager>();
    (void)second;
    h.Step();
    EXPECT_EQ(engine::GameObject::Find("other"), nullptr);
    EXPECT_EQ(AudioManager::Instance(), am);
}

TEST_F(AudioManagerTest, MutedGameSkipsPlainEffectsButCallsBack) {
    // The volume need not be exactly zero to count as muted: 0.005 already makes the plain call
    // return null.
    AudioManager::volume(0.005f);
    EXPECT_EQ(am->PlaySoundEffect("sound/two", 1, 0), nullptr);
    EXPECT_EQ(Children(), 0);
    bool called = false;
    // With a callback the sound object is made even when muted, because the caller still waits for
    // the end: not yet at 0.9 s, done by 1.1 s.
    am->PlaySoundEffectWithCallBack("sound/one", 1, 0, [&] { called = true; });
    EXPECT_EQ(Children(), 1);
    h.RunFor(0.9f);
    EXPECT_FALSE(called);
    h.RunFor(0.2f);
    EXPECT_TRUE(called);
}

TEST_F(AudioManagerTest, DelayedEffectStartsLateAndIsRemovedAfterLengthPlusDelay) {
    auto* src = am->PlaySoundEffect("sound/two", 1, 0.5f);
    ASSERT_NE(src, nullptr);
    EXPECT_EQ(src->gameObject()->name(), "sound/two");
    // The object lives for 2.0 + 0.5 = 2.5 s: it is still there at 2.4 s and gone at 2.55 s.
    h.RunFor(2.4f);
    EXPECT_EQ(Children(), 1);
    h.RunFor(0.15f);
    EXPECT_EQ(Children(), 0);
    ASSERT_FALSE(h.sounds().empty());
    EXPECT_EQ(h.sounds().back().name, "sound/two");
    EXPECT_FLOAT_EQ(h.sounds().back().delay, 0.5f);

    float fired = -1;
    float start = engine::Time::time();
    // The returned time includes the start delay, and the callback fires at that same moment.
    EXPECT_FLOAT_EQ(am->PlaySoundEffectWithCallBack("sound/two", 1, 0.5f, [&] { fired = engine::Time::time() - start; }), 2.5f);
    h.RunFor(3.0f);
    EXPECT_NEAR(fired, 2.5f, 0.02f);
}

TEST_F(AudioManagerTest, MissingClips) {
    bool called = false;
    // For a missing clip the callback is dropped, not run at once, so a caller has to look at the
    // zero result.
    EXPECT_EQ(am->PlaySoundEffectWithCallBack("sound/none", 1, 0, [&] { called = true; }), 0.0f);
    EXPECT_EQ(am->PlaySoundEffect("sound/none"), nullptr);
    EXPECT_TRUE(h.HasLog("Sound not found: sound/none"));
    EXPECT_EQ(am->PlayMusic("sound/none"), "");
    h.RunFor(1.0f);
    EXPECT_FALSE(called);
    EXPECT_EQ(Children(), 0);
}

TEST_F(AudioManagerTest, LongSoundByPathIsReusedAndStoppedByHandle) {
    std::string a = am->PlayMusic("sound/bgm", 0.5f, true, false);
    // An id has the usual GUID text form: 32 digits and four hyphens make 36 characters.
    ASSERT_EQ(a.size(), 36u);
    // Asking for a path that is already playing returns the same id and leaves the sound alone;
    // the volume of 1.0 in this call is ignored and 0.5 stays.
    EXPECT_EQ(am->PlayMusic("sound/bgm", 1.0f, true, false), a);
    EXPECT_EQ(Children(), 1);
    EXPECT_EQ(am->GetMusicByGUID(a), am->GetMusicByPath("sound/bgm"));
    EXPECT_FLOAT_EQ(am->GetMusicByGUID(a)->volume(), 0.5f);
    EXPECT_EQ(am->GetMusicByGUID(a)->gameObject()->name(), "Music_" + a);
    am->StopMusicByGUID(a);
    // Both lookups forget the sound at once, while its object needs a step to go.
    EXPECT_EQ(am->GetMusicByPath("sound/bgm"), nullptr);
    EXPECT_TRUE(am->musicAudio().empty());
    h.Step();
    EXPECT_EQ(Children(), 0);
}

TEST_F(AudioManagerTest, FinishedLongSoundIsSweptAtNextFixedStep) {
    std::string a = am->PlayMusic("sound/one", 1, false, false);
    std::string loop = am->PlayMusic("sound/two", 1, true, false);
    // The one-second sound is present at 0.95 s and swept by 1.05 s. The looping one outlives its
    // 2 s length and stays.
    h.RunFor(0.95f);
    EXPECT_NE(am->GetMusicByPath("sound/one"), nullptr);
    h.RunFor(0.1f);
    EXPECT_EQ(am->GetMusicByPath("sound/one"), nullptr);
    EXPECT_EQ(am->GetMusicByGUID(a), nullptr);
    h.RunFor(3.0f);
    EXPECT_NE(am->GetMusicByGUID(loop), nullptr);
    EXPECT_EQ(Children(), 1);
}

TEST_F(AudioManagerTest, StopSoundEffectMatchesBySubstringFirstChildFirst) {
    am->PlaySoundEffect("vocal/12");
    am->PlaySoundEffect("vocal/1");
    // Both names contain "vocal/1" and one call stops one sound, so the older "vocal/12" goes and
    // the exact match survives.
    am->StopSoundEffect("vocal/1");
    h.Step();
    ASSERT_EQ(Children(), 1);
    EXPECT_EQ(am->transform()->GetChild(0)->gameObject()->name(), "vocal/1");
    am->StopSoundEffect("nothing");
    h.Step();
    EXPECT_EQ(Children(), 1);
}

TEST_F(AudioManagerTest, StopAllPauseAndBackgroundMusic) {
    am->PlayBgMusic("sound/bgm", true);
    auto* bg = am->musicSource();
    EXPECT_TRUE(bg->isPlaying());
    auto* fx = am->PlaySoundEffect("sound/two");
    // Pause reaches the effects but leaves the background music running.
    am->Pause();
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_TRUE(bg->isPlaying());
    am->Resume();
    EXPECT_TRUE(fx->isPlaying());

    // Same music with isContinue: no restart; without: restart.
    h.RunFor(1.0f);
    float t = bg->time();
    EXPECT_GT(t, 0.5f);
    am->PlayBgMusic("sound/bgm", true);
    EXPECT_FLOAT_EQ(bg->time(), t);
    am->PlayBgMusic("sound/bgm", false);
    EXPECT_FLOAT_EQ(bg->time(), 0.0f);

    am->PlayMusic("sound/bgm2");
    // The flag decides about the background music: false ends effects and long sounds only, true
    // stops the music too.
    am->StopAll(false);
    h.Step();
    EXPECT_EQ(Children(), 0);
    EXPECT_TRUE(am->musicAudio().empty());
    EXPECT_TRUE(bg->isPlaying());
    am->StopAll(true);
    EXPECT_FALSE(bg->isPlaying());
}

TEST_F(AudioManagerTest, RandomPlayFollowsProbability) {
    for (int i = 0; i < 50; ++i) am->RandomPlaySoundEffect("sound/one", 0.0f);
    EXPECT_EQ(Children(), 0);
    // The mean is 100 with a standard deviation of about 7, so the bounds lie some four deviations
    // out and chance failures are rare. No time runs in this test, so no sound expires and the
    // counts add up.
    for (int i = 0; i < 200; ++i) am->RandomPlaySoundEffect("sound/one", 0.5f);
    EXPECT_GT(Children(), 70);
    EXPECT_LT(Children(), 130);
    int before = Children();
    for (int i = 0; i < 20; ++i) am->RandomPlaySoundEffect("sound/one", 1.0f);
    EXPECT_EQ(Children(), before + 20);
}

TEST_F(AudioManagerTest, PauseAndResumeByMessage) {
    auto* fx = am->PlaySoundEffect("sound/two");
    // The handlers are found by name, so renaming Pause or Resume would break such senders.
    am->gameObject()->SendMessage("Pause");
    EXPECT_FALSE(fx->isPlaying());
    am->gameObject()->SendMessage("Resume");
    EXPECT_TRUE(fx->isPlaying());
}

}  // namespace
