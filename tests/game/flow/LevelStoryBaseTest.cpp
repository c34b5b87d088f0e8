/*
 * Plays scripted stories line by line and checks which character shows, when voices and effects
 * sound, and how a line is left. A story reads its lines from a CSV file, plays each line's
 * animation and voice, then waits for the next button or for a tap on a named object, and after
 * the last line reports its end and removes itself. SetUp builds the stage by hand (canvas, text
 * bar, tap object), and BuildStory adds the story with one armature and one skeleton character.
 * Expected times are sums of the script's delays, the animation lengths and the clip lengths, so
 * changing one of these shifts the checks.
 */
#include <gtest/gtest.h>

#include "engine/anim/Armature.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Resources.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/GamePageManager.h"
#include "game/flow/LevelStoryBase.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/services/AudioHelper.h"
#include "game/services/BottomText.h"
#include "game/services/Messenger.h"
#include "game/tools/TouchComponents.h"
#include "tests/game/TempContent.h"
#include "tests/TestCamera.h"

using engine::GameObject;
using engine::RectTransform;
using engine::Vector3;
using game::BottomText;
using game::LevelStoryBase;
using game::StoryPage1::LevelStartStory;

namespace {

// A page that only becomes the current page, as the level pages do.
class StoryTestPage : public game::GamePageManager {
protected:
    // Nothing has to be set up here; the tests build their own objects.
    void Init() override {}
};

// Lines: 1 the girl talks on the left, 2 the cat asks to tap the box, 3 a closing line.
const char* kScript =
    "direction,role,delay,filePath,text,animation,endAnimation,interaction,soundEffects\n"
    "Left,heads/girl,0,Vo/l1,Hello there,talk,wave,,\"0,Sfx/ding;0.5,Sfx/dong\"\n"
    "Right,,0,Vo/l2,Tap the box,meow,curl,Box,\n"
    "None,,0,Vo/l3,Bye,nobody,,,\n";

class LevelStoryBaseTest : public ::testing::Test {
protected:
    LevelStoryBaseTest() : h(Content().Options()) {}
    static gametest::TempContent& Content() {
        // Built on first use and kept for the whole run, so the tests share one folder and must
        // not depend on changing it.
        static gametest::TempContent* c = [] {
            auto* t = new gametest::TempContent();
            t->Write("project.json", R"({"layers": {"5": "UI"}, "tags": ["Canvas", "MainCamera"], "scenes": ["Empty"]})");
            t->Write("Resources/Story/three.csv", kScript);
            // The first line has an unknown side and names an object that does not exist, the
            // second is sound, and the third asks for a voice that has no clip.
            t->Write("Resources/Story/bad.csv",
                     "direction,role,delay,filePath,text,animation,endAnimation,interaction,soundEffects\n"
                     "Up,,0,Vo/l1,odd side,,,Ghost,\n"
                     "Left,,0,Vo/l2,left side,,,,\n"
                     "Right,,0,Vo/missing,no voice,,,,\n");
            // The only line is also the last one and waits for a tap, so the story has to end from
            // the tap and not from the next button.
            t->Write("Resources/Story/last_tap.csv",
                     "direction,role,delay,filePath,text,animation,endAnimation,interaction,soundEffects\n"
                     "Right,,0,Vo/l2,Tap the box,meow,,Box,\n");
            t->Write("Resources/heads/girl.pic.json", R"({"size": [8, 8]})");
            // The girl owns "talk" and "wave", the cat "meow" and "curl". No name is shared, so
            // the animation named in a line decides which character is shown.
            t->Write("Resources/Anim/Girl.arm.json", R"({"bones": [{"name": "root"}],
                "slots": [{"name": "body", "bone": "root", "displays": [{"name": "b", "width": 1, "height": 1}]}],
                "animations": [{"name": "talk", "duration": 0.5, "playTimes": 1},
                               {"name": "wave", "duration": 0.4, "playTimes": 1}]})");
            t->Write("Resources/Anim/Cat.skel.json", R"({"bones": [{"name": "root"}],
                "slots": [{"name": "body", "bone": "root", "attachment": "body"}],
                "skins": {"default": {"body": {"body": {"width": 1, "height": 1}}}},
                "animations": {"meow": {"duration": 1.0}, "curl": {"duration": 0.5}}})");
            return t;
        }();
        return *c;
    }

    void SetUp() override {
        // These lengths feed the timing checks: Vo/l1 lasts 2 s, for example, which puts the first
        // next button at 2.6 s. Vo/missing is left out for the script with the missing voice.
        for (auto [p, len] : std::vector<std::pair<const char*, float>>{
                 {"Vo/l1", 2.0f}, {"Vo/l2", 1.0f}, {"Vo/l3", 1.0f}, {"Sfx/ding", 0.2f}, {"Sfx/dong", 0.2f},
                 {"UI/button", 0.2f}, {"UI/button_common", 0.1f}})
            h.AddClip(p, len);
        testkit::MainCamera();
        GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();

        auto* canvas = Ui("Canvas", nullptr);
        canvas->tag("Canvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::GraphicRaycaster>();
        tip = Ui("HandClickTip", canvas);
        tip->SetActive(false);
        // Created after the tip, so the tip does not start as the last sibling and its later move
        // to the end can be seen.
        Ui("Other", canvas);
        ui = canvas->AddComponent<game::BaseGameUIController>();
        BuildBar(canvas);
        GameObject::Create("Page")->AddComponent<StoryTestPage>();

        box = GameObject::Create("Box");
        // Away from the origin, so the check that the tip moves to the box cannot pass by default.
        box->transform()->position({2, 1, 0});
        box->AddComponent<engine::BoxCollider2D>()->size({1, 1});
        box->AddComponent<game::SpriteTouch>()->layerMask = 1;
        // The story is never handed this object, yet its end is expected to hide it.
        skipBtn = GameObject::Create("SkipBtn");
    }
    void BuildBar(GameObject* canvas) {
        auto* barGo = Ui("Bar", canvas);
        auto* contentGo = Ui("Content", barGo);
        auto* text = Ui("Text", contentGo)->AddComponent<engine::Text>();
        auto* head = Ui("Head", contentGo)->AddComponent<engine::Image>();
        nextGo = Ui("Next", canvas);
        static_cast<RectTransform*>(nextGo->transform())->sizeDelta({200, 200});
        nextGo->AddComponent<engine::Image>();
        auto* next = nextGo->AddComponent<game::UITouchScale>();
        // The helpers below judge the button by its scale, so the touch component's own animation
        // is switched off.
        next->animable = false;
        bar = barGo->AddComponent<BottomText>();
        bar->bottomText = text;
        bar->headIcon = head;
        bar->content = static_cast<RectTransform*>(contentGo->transform());
        bar->btnNext = next;
    }
    static GameObject* Ui(const std::string& name, GameObject* parent) {
        // The objects need a RectTransform from birth, because the fixture casts their transforms
        // to it without a check.
        auto* go = GameObject::CreateWithTransform(name, "RectTransform");
        if (parent) go->transform()->SetParent(parent->transform(), false);
        return go;
    }
    // The story object with a girl (armature) and a cat (skeleton) under it.
    template <class Story = LevelStartStory>
    Story* BuildStory(const std::string& script) {
        auto* root = GameObject::Create("Story");
        // Kept inactive while the parts are added, so that the story does not begin before its
        // bar, script and listeners are in place. StartStory switches it on.
        root->SetActive(false);
        auto* girl = GameObject::Create("Girl");
        girl->transform()->SetParent(root->transform(), false);
        // A scale other than 1 shows whether the girl comes back at her own scale or at a fixed
        // one.
        girl->transform()->localScale({0.5f, 0.5f, 1});
        arm = girl->AddComponent<engine::Armature>();
        arm->armatureData = engine::Resources::Load<engine::ArmatureData>("Anim/Girl");
        auto* cat = GameObject::Create("Cat");
        cat->transform()->SetParent(root->transform(), false);
        sk = cat->AddComponent<engine::SkeletonAnimation>();
        sk->skeletonDataAsset = engine::Resources::Load<engine::SkeletonData>("Anim/Cat");
        auto* s = root->AddComponent<Story>();
        s->bottomText = bar;
        s->dialogueCsv = engine::Resources::Load<engine::TextAsset>(script);
        // Listeners are attached before the first step. `ended` counts the ends, so an end
        // reported twice would show as 2.
        s->OnStoryEnd.AddListener([this] { ++ended; });
        // Entries read like "Girl:talk", the object and then the animation.
        s->OnPlayAnimationCallBack.AddListener(
            [this](GameObject* go, std::string name) { played.push_back(go->name() + ":" + name); });
        story = s;
        h.Step();
        return s;
    }
    // ShowNext was called: the button grows in, and takes taps 0.7 s later.
    bool NextShown() const { return nextGo->transform()->localScale().x > 0; }
    // Stricter than NextShown: the button's image must exist, take rays and have practically
    // reached full size. The null check comes first because the bar may not have set its image
    // yet.
    bool NextTappable() const {
        return bar->_btnNextImage && bar->_btnNextImage->raycastTarget() && nextGo->transform()->localScale().x > 0.999f;
    }
    void TapNext() { h.Tap(nextGo); }
    // Waits for the next button to take taps, and taps it.
    void WaitAndTapNext() {
        ASSERT_TRUE(h.RunUntil([this] { return NextTappable(); }, 6.0f));
        TapNext();
    }
    float Sx(engine::Component* c) const { return c->transform()->localScale().x; }
    int HeardCount(const std::string& name) const {
        // Adds 1 for each recorded start of the sound with this name.
        int n = 0;
        for (auto& s : h.sounds()) n += s.name == name;
        return n;
    }

    engine::testing::Harness h;
    game::BaseGameUIController* ui = nullptr;
    GameObject* tip = nullptr;
    GameObject* nextGo = nullptr;
    GameObject* box = nullptr;
    GameObject* skipBtn = nullptr;
    BottomText* bar = nullptr;
    engine::Armature* arm = nullptr;
    engine::SkeletonAnimation* sk = nullptr;
    LevelStoryBase* story = nullptr;
    // Turns false once the story has removed itself, which the raw `story` pointer cannot show; do
    // not use that pointer after the end.
    engine::Ref<LevelStoryBase> storyRef;
    int ended = 0;
    std::vector<std::string> played;
};

TEST_F(LevelStoryBaseTest, RegistersUnderItsNamespacedName) {
    auto* go = GameObject::Create("s");
    // The component is created from its text name, with a dot between namespace and class.
    EXPECT_NE(go->AddComponent("StoryPage1.LevelStartStory"), nullptr);
}

TEST_F(LevelStoryBaseTest, StartStoryActivatesAndReadsTheScript) {
    auto* s = BuildStory("Story/three");
    EXPECT_FALSE(s->gameObject()->activeSelf());
    s->StartStory();
    EXPECT_TRUE(s->gameObject()->activeSelf());
    // The script is read by the time this step is over, so the fields are examined after it.
    h.Step();
    EXPECT_EQ(s->_totalDialogueCount, 3);
    EXPECT_EQ(s->_direction, (std::vector<LevelStoryBase::DD>{LevelStoryBase::DD::LEFT, LevelStoryBase::DD::RIGHT,
                                                              LevelStoryBase::DD::NONE}));
    // count is checked first, as operator[] on a missing key would insert an empty entry.
    ASSERT_TRUE(s->headIconSprites.count("heads/girl"));
    EXPECT_NE(s->headIconSprites["heads/girl"].get(), nullptr);
    EXPECT_EQ(s->_interactionGo.count("Box"), 1u);
    // The tap object was active in the scene; reading the script hides it until its line comes.
    EXPECT_FALSE(box->activeSelf());
    EXPECT_EQ(s->_armatures.size(), 1u);
    EXPECT_EQ(s->_skAnimations.size(), 1u);
    EXPECT_TRUE(h.HasLog("Data Readed!"));
}

TEST_F(LevelStoryBaseTest, BadDirectionAndMissingTapObjectAreLoggedAndSurvived) {
    // The base class is used here, and the test starts its dialogue itself further down, so there
    // is no 0.2 s lead-in to add to the times.
    auto* s = BuildStory<LevelStoryBase>("Story/bad");
    s->StartStory();
    h.Step();
    EXPECT_TRUE(h.HasLog("无效的方向名字! Up"));
    EXPECT_TRUE(h.HasLog("缺少交互对象: Ghost"));
    EXPECT_TRUE(h.HasLog("已经创建好，编辑器状态下复制保存即可！ "));
    EXPECT_EQ(s->_direction.size(), 3u);  // still one side per line
    engine::Transform* ghost = s->transform()->Find("Ghost");
    ASSERT_NE(ghost, nullptr);
    EXPECT_TRUE(ghost->GetComponent<engine::CircleCollider2D>()->isTrigger());
    EXPECT_EQ(ghost->GetComponent<game::SpriteTouch>()->layerMask, 1);
    EXPECT_EQ(s->_interactionGo.count("Ghost"), 0u);

    // The line of the missing object goes on by the next button.
    s->StartCoroutine(s->StartDialogue());
    // 0.1 s before the line, 0.3 s before the voice, 2 s of voice, and a little slack.
    h.RunFor(0.1f + 0.3f + 2.0f + 0.05f);
    EXPECT_TRUE(NextShown());
    EXPECT_TRUE(bar->_defaultDirection);  // the invalid side reads as the default side
    WaitAndTapNext();
    h.RunFor(0.1f + 0.05f);
    EXPECT_FALSE(bar->_defaultDirection);  // "Left"
    WaitAndTapNext();
    // The last line's voice is missing: it ends at once and the button comes.
    h.RunFor(0.1f + 0.05f);
    EXPECT_TRUE(NextShown());
    WaitAndTapNext();
    // All three lines were passed with the next button, so the story ends once in spite of the bad
    // entries.
    EXPECT_EQ(ended, 1);
}

TEST_F(LevelStoryBaseTest, ALineShowsItsCharacterAndWaitsForNext) {
    auto* s = BuildStory("Story/three");
    s->StartStory();
    // 0.2 s lead-in, 0.1 s before the line, then the voice 0.3 s after its request.
    h.RunFor(0.3f + 0.02f);
    // The time is now 0.32 s and the line began at 0.3 s, so its animation and the effect with
    // delay 0 have just started.
    EXPECT_EQ(played, (std::vector<std::string>{"Girl:talk"}));
    EXPECT_EQ(arm->lastAnimationName(), "talk");
    EXPECT_FLOAT_EQ(Sx(arm), 0.5f);  // its own scale
    EXPECT_FLOAT_EQ(Sx(sk), 0.0f);   // the cat does not own "talk"
    EXPECT_EQ(HeardCount("Sfx/ding"), 1);
    EXPECT_EQ(bar->headIcon->sprite(), s->headIconSprites["heads/girl"].get());
    // The voice was asked for at 0.3 s and begins at 0.6 s, so it is still silent at 0.32 s and
    // heard by 0.62 s.
    EXPECT_FALSE(h.Heard("Vo/l1"));
    h.RunFor(0.3f);
    EXPECT_TRUE(h.Heard("Vo/l1"));
    EXPECT_FALSE(bar->_defaultDirection);  // "Left"
    h.RunFor(0.3f);                          // the talk (0.5 s) has ended: the end animation runs
    // The clock stands at 0.92 s, and the talk ran from 0.3 s to 0.8 s.
    EXPECT_EQ(arm->lastAnimationName(), "wave");
    EXPECT_TRUE(h.Heard("Sfx/dong"));        // 0.5 s into the line
    // The next button comes 0.3 s + the voice length after the voice was asked
    // for, 2.6 s after StartStory.
    h.RunFor(2.5f - 0.92f);
    // At 2.5 s the voice is still running; it ends at 0.3 + 0.3 + 2 = 2.6 s, and the next check is
    // at 2.65 s.
    EXPECT_FALSE(NextShown());
    h.RunFor(0.15f);
    EXPECT_TRUE(NextShown());
    // Next hides the bar and the next line begins 0.1 s later.
    WaitAndTapNext();
    EXPECT_FALSE(NextTappable());
    h.RunFor(0.05f);
    // Half of the 0.1 s pause has passed, so the second line must not have started.
    EXPECT_EQ(played.size(), 1u);
    h.RunFor(0.1f);
    EXPECT_EQ(played.back(), "Cat:meow");
    EXPECT_FLOAT_EQ(Sx(arm), 0.0f);
    // Characters are hidden by scale 0: the girl goes and the cat appears when the line's
    // animation is the cat's.
    EXPECT_FLOAT_EQ(Sx(sk), 1.0f);
    EXPECT_TRUE(bar->_defaultDirection);  // "Right"
}

TEST_F(LevelStoryBaseTest, TapObjectLineRevealsTheObjectAndTheTapGoesOn) {
    auto* s = BuildStory("Story/three");
    s->StartStory();
    WaitAndTapNext();
    // Line 2: the cat's "meow" lasts 1 s, the voice 1 s from 0.3 s after the line starts.
    h.RunFor(0.1f + 0.05f);
    // The line started 0.05 s ago and the cat is still in its animation, which has to finish
    // before the object shows.
    EXPECT_FALSE(box->activeSelf());
    h.RunFor(1.0f);
    // The box waits for the animation and not for the voice. Counted from the tap, the meow ends
    // at 1.1 s and the voice at 1.4 s; it is now 1.15 s.
    EXPECT_TRUE(box->activeSelf());
    EXPECT_TRUE(tip->activeSelf());
    // The last sibling is drawn over the others, so the hand is not covered by the bar.
    EXPECT_EQ(tip->transform()->GetSiblingIndex(), tip->transform()->parent()->childCount() - 1);
    EXPECT_NEAR((tip->transform()->position() - box->transform()->position()).magnitude(), 0, 1e-4f);
    h.RunFor(0.4f);  // the voice has ended: the bar hides, no next button
    EXPECT_FALSE(NextShown());
    // The bar has started to slide down from its shown height, though it need not have arrived
    // yet.
    EXPECT_LT(static_cast<RectTransform*>(bar->transform())->anchoredPosition().y, BottomText::kShownY);
    h.Tap(box);
    EXPECT_TRUE(h.Heard("UI/button"));
    EXPECT_FALSE(box->activeSelf());
    EXPECT_FALSE(tip->activeSelf());
    h.RunFor(0.15f);
    // Line 3's animation belongs to nobody: every character with animations hides.
    EXPECT_FLOAT_EQ(Sx(arm), 0.0f);
    EXPECT_FLOAT_EQ(Sx(sk), 0.0f);
}

TEST_F(LevelStoryBaseTest, NextDuringASkeletonAnimationCancelsItsReveal) {
    auto* s = BuildStory("Story/three");
    s->StartStory();
    WaitAndTapNext();
    h.RunFor(0.15f);  // the cat is in its 1 s "meow"
    s->Skip();
    // Long enough for the 1 s animation to have ended, so a reveal that had not been cancelled
    // would have happened by now.
    h.RunFor(1.2f);
    EXPECT_FALSE(box->activeSelf());
    // There may be no current track at all, which counts as not playing "curl"; the empty name
    // avoids reading through a null track.
    EXPECT_NE(sk->state().GetCurrent(0) ? sk->state().GetCurrent(0)->animationName() : "", "curl");
}

TEST_F(LevelStoryBaseTest, ThirdNextFinishesAndTheStoryRemovesItself) {
    storyRef = BuildStory("Story/three");
    story->StartStory();
    WaitAndTapNext();
    // Runs past the reveal of the box at 1.1 s and the end of the voice at 1.4 s.
    h.RunFor(0.1f + 1.4f);
    h.Tap(box);
    WaitAndTapNext();
    // The end is reported within the tap itself, while the object is removed during the following
    // step.
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(NextShown());
    EXPECT_FALSE(skipBtn->activeSelf());
    h.Step();
    EXPECT_FALSE(storyRef);
    // The bar no longer calls into the story.
    bar->ShowNext();
    // The bar outlives the story and was just asked to show its button again. Tapping it must not
    // reach the removed story, so the end count stays at 1.
    h.Step();
    TapNext();
    h.Step();
    EXPECT_EQ(ended, 1);
}

TEST_F(LevelStoryBaseTest, LastLineWithATapObjectFinishesThroughSkipAll) {
    storyRef = BuildStory("Story/last_tap");
    story->StartStory();
    // The line begins at 0.3 s and its animation lasts 1 s, so the box is out at 1.3 s and can be
    // tapped at 1.4 s.
    h.RunFor(0.3f + 1.1f);
    ASSERT_TRUE(box->activeSelf());
    int skips = 0;
    game::Messenger::AddListener<>(BottomText::EVENT_SKIP_TEXT, game::Callback<>(&skips, [&] { ++skips; }));
    h.Tap(box);
    EXPECT_EQ(ended, 1);
    // The skip message marks the way the story ended: a tap on the last line goes through SkipAll,
    // which sends it once.
    EXPECT_EQ(skips, 1);
    h.Step();
    EXPECT_FALSE(storyRef);
}

TEST_F(LevelStoryBaseTest, SkipAllDuringAVoiceEndsItAndTheStory) {
    storyRef = BuildStory("Story/three");
    story->StartStory();
    // At 0.8 s the first voice, which runs from 0.6 s to 2.6 s, is still playing and counts as the
    // one pending entry.
    h.RunFor(0.3f + 0.5f);
    ASSERT_EQ(game::AudioHelper::Instance()->pendingCount(), 1u);
    story->SkipAll();
    // The voice is dropped inside the call, without waiting for a step.
    EXPECT_EQ(game::AudioHelper::Instance()->pendingCount(), 0u);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(NextShown());
    // Runs past the moment the voice would have ended, to catch a late callback.
    h.RunFor(3.0f);
    EXPECT_FALSE(NextShown());  // the skipped line's end does not bring the button back
    EXPECT_FALSE(storyRef);
}

}  // namespace
