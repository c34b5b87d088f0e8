/*
 * Checks AudioSource on simulated time: a Harness runs the engine in frames of 1/60 s, so the end
 * of a clip can be pinned to an exact frame. Tests usually step to one frame before the expected
 * change, check that nothing has happened, then step once more. The harness also records a sound
 * at the moment it starts, with name, volume, time and delay, which tells a real start from a
 * waiting or continued one. Clips are registered with AddClip before Resources::Load asks for them
 * by the same path.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AudioTestUtil.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/io/Resources.h"
#include "engine/io/Scene.h"
#include "engine/io/SceneFile.h"
#include "engine/testing/Harness.h"
#include "engine/time/Time.h"

using engine::AudioClip;
using engine::AudioSource;
using engine::GameObject;
using engine::Resources;
using engine::Time;
using engine::testing::Harness;

namespace {

// A source on a new object holding the clip at `path` (a placeholder of `seconds`).
AudioSource* SourceWith(Harness& h, const std::string& path, float seconds, bool playOnAwake = false) {
    h.AddClip(path, seconds);
    auto* go = GameObject::Create("Speaker");
    auto* s = go->AddComponent<AudioSource>();
    // Set explicitly because a source has this on by default and would start when its object is
    // activated.
    s->playOnAwake = playOnAwake;
    s->clip(Resources::Load<AudioClip>(path));
    return s;
}

// Frames of 1/60 s until a clip of `seconds` has played out.
int FramesFor(float seconds) { return static_cast<int>(std::ceil(seconds * 60.0f - 1e-3f)); }

}  // namespace

TEST(AudioSourceTest, IsPlayingTurnsFalseAfterTheClipLengthToTheFrame) {
    // A new harness per length starts the clock and the sound record afresh.
    for (float seconds : {0.3f, 0.5f, 1.0f, 2.0f, 2.45f}) {
        SCOPED_TRACE(seconds);
        Harness h;
        AudioSource* s = SourceWith(h, "sound/len", seconds);
        s->Play();
        EXPECT_TRUE(s->isPlaying());
        // 2.45 s gives 147 frames. The small amount FramesFor takes off before rounding up keeps a
        // float product a hair above 147 from becoming 148.
        const int n = FramesFor(seconds);
        h.Step(n - 1);
        EXPECT_TRUE(s->isPlaying());
        EXPECT_NEAR(s->time(), (n - 1) / 60.0f, 1e-4f);
        h.Step(1);
        EXPECT_FALSE(s->isPlaying());
        // A clip that has run out reads as position 0, not as its length.
        EXPECT_EQ(s->time(), 0.0f);
    }
}

TEST(AudioSourceTest, CountsUnscaledTimeEvenWhenGameTimeStands) {
    Harness h;
    AudioSource* s = SourceWith(h, "sound/bgm", 1.0f);
    Time::timeScale(0.0f);
    s->Play();
    // 59 of the clip's 60 frames. With the time scale at 0 the game clock stays at 0 throughout,
    // so the end can come only from unscaled time.
    h.Step(59);
    EXPECT_TRUE(s->isPlaying());
    h.Step(1);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(Time::time(), 0.0f);
}

TEST(AudioSourceTest, DelayedStartWaitsThenPlaysTheWholeClip) {
    Harness h;
    AudioSource* s = SourceWith(h, "vocal/12", 1.0f);
    const float t0 = Time::unscaledTime();
    s->PlayDelayed(0.5f);
    EXPECT_TRUE(s->isPlaying());  // waiting counts as playing
    // The delay is 30 frames, so after 29 the source still waits and its position has not moved.
    h.Step(29);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
    EXPECT_FALSE(h.Heard("vocal/12"));  // nothing sounded yet
    h.Step(1);
    // The record is made when the sound starts, not when PlayDelayed is called, so its time is t0
    // + 0.5.
    ASSERT_EQ(h.sounds().size(), 1u);
    EXPECT_NEAR(h.sounds()[0].time, t0 + 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(h.sounds()[0].delay, 0.5f);
    // The clip's 60 frames count from the delayed start: a full second follows the half second of
    // waiting.
    h.Step(59);
    EXPECT_TRUE(s->isPlaying());
    h.Step(1);
    EXPECT_FALSE(s->isPlaying());

    // A delay of zero or less is an ordinary play.
    s->PlayDelayed(0.0f);
    EXPECT_EQ(h.sounds().size(), 2u);
    EXPECT_FLOAT_EQ(h.sounds()[1].delay, 0.0f);
}

TEST(AudioSourceTest, DelayedStartThatNeverSoundsIsNotHeard) {
    Harness h;
    AudioSource* stopped = SourceWith(h, "sound/a", 1.0f);
    AudioSource* destroyed = SourceWith(h, "sound/b", 1.0f);
    stopped->PlayDelayed(0.5f);
    destroyed->PlayDelayed(0.5f);
    // 10 of the 30 waiting frames pass, so both starts are still pending when one source is
    // stopped and the other destroyed.
    h.Step(10);
    stopped->Stop();
    engine::Object::Destroy(destroyed->gameObject());
    h.Step(1);
    EXPECT_FALSE(stopped->isPlaying());
    // Runs well past the moment at which either start would have been due. The destroyed pointer
    // is not used again after its object goes.
    h.RunFor(2.0f);
    EXPECT_TRUE(h.sounds().empty());
}

TEST(AudioSourceTest, PauseHoldsThePositionAndTheStartDelay) {
    Harness h;
    AudioSource* s = SourceWith(h, "sound/machine", 1.0f);
    s->Play();
    h.Step(30);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    h.Step(120);
    // 30 frames were played before the pause, and the 120 paused frames add nothing.
    EXPECT_NEAR(s->time(), 0.5f, 1e-4f);
    // Play on a paused source continues where it was (the service's Resume relies on it).
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.5f, 1e-4f);
    EXPECT_EQ(h.sounds().size(), 1u);  // continuing is not a new start
    // Half of the clip is left, so it ends after 30 more frames: 29 and then 1.
    h.Step(29);
    EXPECT_TRUE(s->isPlaying());
    h.Step(1);
    EXPECT_FALSE(s->isPlaying());

    AudioSource* d = SourceWith(h, "sound/later", 1.0f);
    d->PlayDelayed(0.5f);
    // Uses up 15 of the 30 waiting frames. The pause freezes the remainder, so after UnPause the
    // sound is due in 15 more: 14 silent ones and then the start.
    h.Step(15);
    d->Pause();
    h.Step(60);
    EXPECT_FALSE(h.Heard("sound/later"));
    d->UnPause();
    EXPECT_TRUE(d->isPlaying());
    h.Step(14);
    EXPECT_FALSE(h.Heard("sound/later"));
    h.Step(1);
    EXPECT_TRUE(h.Heard("sound/later"));
}

TEST(AudioSourceTest, PlayRestartsStopRewindsAndLoopsKeepGoing) {
    Harness h;
    AudioSource* s = SourceWith(h, "sound/loop", 0.5f);
    s->loop(true);
    s->Play();
    h.Step(45);
    EXPECT_TRUE(s->isPlaying());
    // 45 frames are 0.75 s, one full pass of 0.5 s plus 0.25 s of the second.
    EXPECT_NEAR(s->time(), 0.25f, 1e-4f);
    // 600 frames are 10 s, or 20 whole passes, so the position comes back to about 0.25.
    h.Step(600);
    EXPECT_TRUE(s->isPlaying());
    // Turning the loop off lets the current pass finish.
    s->loop(false);
    // Taken from the source's own position: about 0.25 s, so 15 frames until the last pass ends.
    const float left = 0.5f - s->time();
    h.Step(FramesFor(left) - 1);
    EXPECT_TRUE(s->isPlaying());
    h.Step(1);
    EXPECT_FALSE(s->isPlaying());

    s->Play();
    h.Step(12);
    s->Play();  // a playing source starts over
    EXPECT_EQ(s->time(), 0.0f);
    h.Step(6);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
    // Changing the clip stops the old one.
    s->Play();
    h.AddClip("sound/other", 1.0f);
    s->clip(Resources::Load<AudioClip>("sound/other"));
    EXPECT_FALSE(s->isPlaying());
}

TEST(AudioSourceTest, OneShotsPlayOverTheClipAndEndOnTheirOwn) {
    Harness h;
    AudioSource* s = SourceWith(h, "sound/bgm", 2.0f);
    h.AddClip("UI/praise", 0.5f);
    s->volume(0.8f);
    s->Play();
    s->PlayOneShot(Resources::Load<AudioClip>("UI/praise"), 0.5f);
    ASSERT_EQ(h.sounds().size(), 2u);
    EXPECT_EQ(h.sounds()[1].name, "UI/praise");
    // The one-shot's scale multiplies the source volume: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(h.sounds()[1].volume, 0.4f);
    s->Stop();  // ends the one-shot as well
    EXPECT_FALSE(s->isPlaying());

    // A one-shot alone keeps the source playing for its own length.
    s->PlayOneShot(Resources::Load<AudioClip>("UI/praise"));
    h.Step(29);
    EXPECT_TRUE(s->isPlaying());
    h.Step(1);
    EXPECT_FALSE(s->isPlaying());
    s->PlayOneShot(nullptr);
    EXPECT_TRUE(h.HasLog("PlayOneShot was called with a null audio clip"));
}

TEST(AudioSourceTest, ActivationRulesPlayOnAwakeAndDisabledSources) {
    Harness h;
    h.AddClip("sound/intro", 1.0f);
    auto* go = GameObject::Create("Jukebox");
    // Deactivated before the component is added, so the clip can be set while the source has had
    // no chance to start.
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->clip(Resources::Load<AudioClip>("sound/intro"));
    EXPECT_FALSE(s->isPlaying());
    go->SetActive(true);  // play on awake
    EXPECT_TRUE(s->isPlaying());
    EXPECT_TRUE(h.Heard("sound/intro"));

    // Deactivating the object stops the source.
    h.Step(10);
    // Switched off before the object is toggled. Otherwise reactivation would start the clip again
    // and hide whether deactivation had stopped it.
    s->playOnAwake = false;
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_FALSE(s->isPlaying());

    // A disabled source refuses to play.
    s->enabled(false);
    s->Play();
    s->PlayDelayed(0.5f);
    EXPECT_FALSE(s->isPlaying());
    // One message from Play and one from PlayDelayed. The single recorded sound is still the start
    // on awake.
    EXPECT_EQ(h.CountLogs("Can not play a disabled audio source"), 2);
    EXPECT_EQ(h.sounds().size(), 1u);

    // No clip: nothing happens, silently.
    auto* empty = GameObject::Create("Empty")->AddComponent<AudioSource>();
    empty->Play();
    EXPECT_FALSE(empty->isPlaying());
}

TEST(AudioSourceTest, SceneFieldsAndCopiesKeepTheClip) {
    Harness h;
    h.AddClip("sound/bell", 1.0f);
    auto* tmpl = GameObject::Create("Bell");
    auto* s = tmpl->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->clip(Resources::Load<AudioClip>("sound/bell"));
    s->volume(0.25f);
    s->loop(true);
    GameObject* copy = engine::Instantiate(tmpl);
    auto* cs = copy->GetComponent<AudioSource>();
    ASSERT_NE(cs, nullptr);
    // The copy refers to the same clip object; the asset itself is not duplicated.
    EXPECT_EQ(cs->clip().get(), s->clip().get());
    EXPECT_FLOAT_EQ(cs->volume(), 0.25f);
    EXPECT_TRUE(cs->loop());
    EXPECT_FALSE(cs->playOnAwake);

    // A clip that a source holds is in use: unloading unused assets keeps it.
    h.AddClip("sound/unused", 1.0f);
    engine::Ref<AudioClip> unused = Resources::Load<AudioClip>("sound/unused");
    Resources::UnloadUnusedAssets();
    // The local Ref does not count as a use: the clip is unloaded and the Ref then tests false.
    // The bell survives because sources hold it.
    EXPECT_FALSE(unused);
    ASSERT_TRUE(s->clip());
    cs->Play();
    EXPECT_TRUE(cs->isPlaying());
}

TEST(AudioSourceTest, ReadFromASceneFileAndPlaysOnAwake) {
    Harness h;
    h.AddClip("sound/bgm_cow", 3.0f);
    // Two sources on one object. The first leaves playOnAwake out and so starts by default, the
    // second turns it off, which is why a single sound is recorded below.
    engine::Json j = engine::Json::parse(R"({"objects": [{"name": "Cow", "components": [
        {"type": "AudioSource", "clip": {"asset": "sound/bgm_cow"}, "volume": 0.4, "loop": true},
        {"type": "AudioSource", "clip": {"asset": "sound/bgm_cow"}, "playOnAwake": false}]}]})");
    auto roots = engine::BuildObjects(j, engine::SceneManager::GetActiveScene(), nullptr, "inline");
    ASSERT_EQ(roots.size(), 1u);
    auto sources = roots[0]->GetComponents<AudioSource>();
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_TRUE(sources[0]->isPlaying());
    EXPECT_TRUE(sources[0]->loop());
    EXPECT_FLOAT_EQ(sources[0]->volume(), 0.4f);
    EXPECT_FALSE(sources[1]->isPlaying());
    EXPECT_FLOAT_EQ(sources[1]->clip()->length(), 3.0f);
    ASSERT_EQ(h.sounds().size(), 1u);
    EXPECT_FLOAT_EQ(h.sounds()[0].volume, 0.4f);
    EXPECT_EQ(h.ErrorCount(), 0);
}

TEST(AudioSourceTest, MessagesByNameDoNotReachTheSource) {
    // The sound service's object receives "Pause" and "Resume" and carries the
    // background-music source, which must play on.
    Harness h;
    AudioSource* s = SourceWith(h, "sound/bgm", 5.0f);
    s->Play();
    // DontRequireReceiver allows the message to find no taker. Pause and Stop are also method
    // names of the source, yet sending them must not call those methods.
    s->gameObject()->SendMessage("Pause", engine::SendMessageOptions::DontRequireReceiver);
    s->gameObject()->SendMessage("Stop", engine::SendMessageOptions::DontRequireReceiver);
    EXPECT_TRUE(s->isPlaying());
}

TEST(AudioSourceTest, VolumesAreClampedAndTheListenerVolumeIsGlobal) {
    Harness h;
    AudioSource* s = SourceWith(h, "sound/x", 1.0f);
    // Pairs of value set and value read back: -1 is raised to 0, 3 is cut to 1 and a NaN becomes
    // 0. NaN needs its own case because comparisons with it are false.
    const std::pair<float, float> cases[] = {{0.5f, 0.5f}, {-1.0f, 0.0f}, {3.0f, 1.0f}, {NAN, 0.0f}};
    for (auto [in, out] : cases) {
        s->volume(in);
        EXPECT_FLOAT_EQ(s->volume(), out) << in;
    }
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);
    engine::AudioListener::volume(0.005f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.005f);
    // Unlike a source, the listener keeps its previous volume on NaN and logs a message.
    engine::AudioListener::volume(NAN);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.005f);
    EXPECT_TRUE(h.HasLog("AudioListener.volume: not a number"));
    engine::AudioListener::volume(2.0f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);
    // A fresh engine starts at full volume.
    Harness other;
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);
}

TEST(HarnessAudioTest, RecordsEachStartWithNameVolumeAndTime) {
    Harness h;
    AudioSource* s = SourceWith(h, "UI/click", 0.2f);
    s->volume(0.6f);
    h.Step(30);
    s->Play();
    auto* made = audiotest::ClipOf("made_in_code", 1, 8000, std::vector<float>(800, 0.0f));
    s->PlayOneShot(made, 0.5f);
    ASSERT_EQ(h.sounds().size(), 2u);
    EXPECT_EQ(h.sounds()[0].name, "UI/click");
    EXPECT_FLOAT_EQ(h.sounds()[0].volume, 0.6f);
    // 30 frames of 1/60 s passed before Play. The one-shot below is recorded at 0.6 * 0.5 = 0.3.
    EXPECT_NEAR(h.sounds()[0].time, 0.5f, 1e-5f);
    EXPECT_EQ(h.sounds()[1].name, "made_in_code");
    EXPECT_FLOAT_EQ(h.sounds()[1].volume, 0.3f);

    // Heard ignores case and accepts the full path or the whole name after the slash. Part of a
    // name ("lick", "UI/clic"), the folder alone or a different folder does not match.
    const std::pair<const char*, bool> asks[] = {
        {"UI/click", true}, {"ui/CLICK", true}, {"click", true},  {"made_in_code", true},
        {"UI/clic", false}, {"other/click", false}, {"lick", false}, {"UI", false},
    };
    for (auto [name, heard] : asks) EXPECT_EQ(h.Heard(name), heard) << name;
}
