/*
 * Checks the armature runtime through its public calls: building slots, play counts and events,
 * time scales, completion callbacks, fades, display switching, drawing and copying. The tests
 * share a pattern: open a harness on the fixture content, make an armature, play, step a number of
 * frames and compare exact frame numbers, angles or pixels. Expected values follow from 60 steps
 * per second and the fixture's lengths: 0.5 s, or 30 frames, for "2work" and "3work", and 1 s, or
 * 60 frames, for "1standby".
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "AnimTestUtil.h"
#include "engine/anim/AnimTweens.h"

using engine::Armature;
using engine::ArmatureSlot;
using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

// Records the events of one armature, with frames counted from Attach. The listeners capture this
// object's address, so it must stay in place while the armature can still raise events.
struct ArmLog {
    int startFrame = 0;
    std::vector<int> loops, completes;
    std::vector<std::string> starts;
    void Attach(Armature* a) {
        startFrame = engine::Time::frameCount();
        a->onLoopComplete.AddListener([this](const std::string&) { loops.push_back(engine::Time::frameCount() - startFrame); });
        a->onComplete.AddListener([this](const std::string&) { completes.push_back(engine::Time::frameCount() - startFrame); });
        a->onStart.AddListener([this](const std::string& n) { starts.push_back(n); });
    }
};

// Euler angles are read as 0 to 360; this maps them to a signed angle, so 315 becomes -45 and can
// be compared with a clockwise turn.
float HandAngle(Armature* a) {
    float z = a->GetSlot("hand")->transform()->localEulerAngles().z;
    return z > 180 ? z - 360 : z;
}

TEST(ArmatureTest, ListsAnimationsAndBuildsSlotObjects) {
    engine::testing::Harness h(animtest::Fixture());
    auto* arm = animtest::MakeArmature("Clock");
    EXPECT_EQ(arm->animationNames(), (std::vector<std::string>{"1standby", "2work", "3work"}));
    EXPECT_TRUE(arm->HasAnimation("2work"));
    EXPECT_FALSE(arm->HasAnimation("2ework"));
    // Stops the test here if the count is wrong, since the next line indexes the list.
    ASSERT_EQ(arm->slots().size(), 3u);
    EXPECT_EQ(arm->slots()[0]->slotName(), "face");
    auto* face = arm->GetSlot("face");
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->gameObject()->transform()->parent(), arm->transform());
    EXPECT_EQ(face->displayCount(), 3);
    EXPECT_EQ(face->display(1)->name(), "face_b");
    EXPECT_NE(face->display(2)->GetComponent<engine::ArmatureSpriteFrame>()->sprite(), nullptr);
    EXPECT_EQ(face->displayIndex(), 0);
    // Index -1 means that no display of the slot is shown.
    EXPECT_EQ(arm->GetSlot("5")->displayIndex(), -1);
    // The slot "5" expects an object the scene provides.
    EXPECT_TRUE(h.HasLog("slot 5 has no child object Juice"));
    // The default animation starts with the armature.
    h.Step(1);
    EXPECT_TRUE(arm->isPlaying());
    EXPECT_EQ(arm->lastAnimationName(), "1standby");
}

// A positive count plays that many times, 0 loops without end, and -1 takes the count from the
// data. The last repetition raises a loop event as well as the completion: three plays of "2work"
// give loops at 30, 60 and 90, and completion at 90.
TEST(ArmatureTest, PlayCountsDecideLoopAndCompletionEvents) {
    struct Case {
        const char* name;
        int playTimes;
        int frames;
        std::vector<int> loops, completes;
    } cases[] = {
        {"2work", 1, 90, {30}, {30}},
        {"2work", 3, 150, {30, 60, 90}, {90}},
        {"2work", 0, 150, {30, 60, 90, 120, 150}, {}},
        {"3work", -1, 90, {30, 60}, {60}},     // the data says 2
        {"1standby", -1, 120, {60, 120}, {}},  // the data says 0: loops
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " x " << c.playTimes);
        // A new harness for each case keeps the logs and the playing state of one case out of the
        // next.
        engine::testing::Harness h(animtest::Fixture());
        auto* arm = animtest::MakeArmature("Clock");
        ArmLog log;
        log.Attach(arm);
        arm->Play(c.name, c.playTimes);
        h.Step(c.frames);
        EXPECT_EQ(log.loops, c.loops);
        EXPECT_EQ(log.completes, c.completes);
        // Start is raised once per Play, not once per repetition.
        EXPECT_EQ(log.starts, std::vector<std::string>{c.name});
        EXPECT_EQ(arm->isCompleted(), !c.completes.empty());
        EXPECT_EQ(arm->isPlaying(), c.completes.empty());
    }
}

TEST(ArmatureTest, FollowsGameTimeAndItsOwnTimeScale) {
    engine::testing::Harness h(animtest::Fixture());
    auto* arm = animtest::MakeArmature("Clock");
    ArmLog log;
    log.Attach(arm);
    engine::Time::timeScale(1.5f);
    arm->timeScale = 2;
    arm->Play("2work", 1);  // 0.5 s at 3x: 10 frames
    // Game scale 1.5 times armature scale 2 shortens 0.5 s to a sixth of a second. Stopping at 9
    // frames and then taking one more pins the completion to the tenth.
    h.Step(9);
    EXPECT_TRUE(log.completes.empty());
    h.Step(1);
    EXPECT_EQ(log.completes, std::vector<int>{10});
    engine::Time::timeScale(1);
    arm->timeScale = 0;
    arm->Play("2work", 1);
    h.Step(120);
    // Still the one completion from the first part: at scale 0 the second play does not advance.
    EXPECT_EQ(log.completes.size(), 1u);
    EXPECT_FLOAT_EQ(arm->currentTime(), 0.0f);
}

TEST(ArmatureTest, CompletionCallbackAndHandlersChainAnimations) {
    engine::testing::Harness h(animtest::Fixture());
    auto* arm = animtest::MakeArmature("Seal");
    int once = 0;
    // "2work" then "1standby", as a step chain does it.
    arm->Play("2work", 1, [&] {
        ++once;
        arm->Play("1standby");
    });
    // Exactly the length of "2work", so the callback has just run and started the next animation.
    h.Step(30);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(arm->lastAnimationName(), "1standby");
    EXPECT_TRUE(arm->isPlaying());
    EXPECT_FLOAT_EQ(arm->currentTime(), 0.0f);  // started after the update
    // Three more loops of "1standby", enough to show that its loop ends do not bring the callback
    // back.
    h.Step(180);
    EXPECT_EQ(once, 1);  // the callback ran once only

    // A callback play replaced before its end runs at the next completion.
    int second = 0;
    arm->Play("2work", 1, [&] { ++second; });
    h.Step(5);
    arm->Play("3work", 1);
    // The replacement came 5 frames in and brought no callback of its own. The waiting one
    // therefore runs when "3work" ends, 30 frames after the replacement.
    h.Step(29);
    EXPECT_EQ(second, 0);
    h.Step(1);
    EXPECT_EQ(second, 1);
}

TEST(ArmatureTest, MissingAnimationWarnsAndCompletesAtOnce) {
    engine::testing::Harness h(animtest::Fixture());
    auto* arm = animtest::MakeArmature("Coconut");
    ArmLog log;
    log.Attach(arm);
    // Game time within the armature stands still, which shows that the completion of a missing
    // name does not depend on playing time.
    arm->timeScale = 0;
    bool done = false;
    arm->Play("1stabdby", 1, [&] { done = true; });
    EXPECT_TRUE(h.HasLog("Armature Coconut: no animation named \"1stabdby\""));
    h.Step(1);
    EXPECT_TRUE(done);
    // The completion arrives with the next update, not inside Play, and no start event goes before
    // it.
    EXPECT_EQ(log.completes, std::vector<int>{1});
    EXPECT_TRUE(log.starts.empty());
    h.Step(10);
    EXPECT_EQ(log.completes.size(), 1u);
    // A looping request of a missing name completes once too.
    arm->Play("nope", 0);
    h.Step(10);
    EXPECT_EQ(log.completes.size(), 2u);

    // An armature without data completes the same way.
    auto* empty = GameObject::Create("Empty")->AddComponent<Armature>();
    bool emptyDone = false;
    empty->Play("2work", 1, [&] { emptyDone = true; });
    h.Step(1);
    EXPECT_TRUE(emptyDone);
}

TEST(ArmatureTest, CrossFadeBlendsFromThePresentPose) {
    engine::testing::Harness h(animtest::Fixture());
    auto* arm = animtest::MakeArmature("Clock");
    arm->Play("1standby", 0);  // the hand turns 0 -> -90 over 1 s
    // Half of the 1 s turn, so the hand stands half-way to -90.
    h.Step(30);
    EXPECT_NEAR(HandAngle(arm), -45, 0.01f);
    arm->FadeIn("2work", 0.2f, 1);  // holds the hand at 90
    // Starting a fade must not move the pose; blending begins with the next step.
    EXPECT_NEAR(HandAngle(arm), -45, 0.01f);
    // 0.2 s are 12 frames. After 6 of them the hand has gone half of the 135 degrees from -45 to
    // 90: -45 + 67.5 = 22.5.
    h.Step(6);  // half-way through the fade
    EXPECT_NEAR(HandAngle(arm), 22.5f, 0.05f);
    h.Step(6);
    EXPECT_NEAR(HandAngle(arm), 90, 0.01f);
    // Without a fade the pose jumps at once.
    arm->Play("1standby", 0);
    // Read without a step in between: Play applies the first pose itself, and a fade of 0 below
    // does the same.
    EXPECT_NEAR(HandAngle(arm), 0, 0.01f);
    arm->FadeIn("2work", 0, 1);
    EXPECT_NEAR(HandAngle(arm), 90, 0.01f);
}

TEST(ArmatureTest, DisplayIndexShowsOneDisplayAndAnimationKeysChangeIt) {
    engine::testing::Harness h(animtest::Fixture());
    // The scene provides the object display "Juice" under slot "5", and other
    // children ("Lid") that are no display at all.
    auto* go = GameObject::Create("Color");
    auto* slot5 = GameObject::Create("5");
    slot5->transform()->SetParent(go->transform(), false);
    auto* juice = GameObject::Create("Juice");
    juice->transform()->SetParent(slot5->transform(), false);
    auto* lid = GameObject::Create("Lid");
    lid->transform()->SetParent(slot5->transform(), false);
    auto* arm = go->AddComponent<Armature>();
    arm->armatureData = engine::Resources::Load<engine::ArmatureData>("Anim/Color");
    EXPECT_EQ(arm->data(), nullptr);
    arm->armatureData = engine::Resources::Load<engine::ArmatureData>("Anim/Clock");
    // Built after the children exist, so the slot can adopt "5" and "Juice" instead of making or
    // missing them.
    arm->Build();
    EXPECT_EQ(arm->GetSlot("5")->gameObject(), slot5);
    EXPECT_FALSE(juice->activeSelf());  // setup display index -1
    // Switching displays must leave children alone that are not displays of the slot.
    EXPECT_TRUE(lid->activeSelf());

    ArmatureSlot* face = arm->GetSlot("face");
    // Reads the active flag of each display in order, so one comparison covers both the shown
    // display and the hidden ones.
    auto active = [&] {
        std::vector<bool> on;
        for (int i = 0; i < face->displayCount(); ++i) on.push_back(face->display(i)->activeSelf());
        return on;
    };
    EXPECT_EQ(active(), (std::vector<bool>{true, false, false}));
    face->displayIndex(2);
    EXPECT_EQ(active(), (std::vector<bool>{false, false, true}));
    face->displayIndex(-1);
    EXPECT_EQ(active(), (std::vector<bool>{false, false, false}));
    // An index past the end hides the displays and logs the number, rather than keeping the last
    // valid display.
    face->displayIndex(7);
    EXPECT_EQ(active(), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(h.HasLog("slot face has no display 7"));

    // "2work": face 0 at the start, 1 from 0.25 s; slot "5" shows "Juice".
    arm->Play("2work", 1);
    EXPECT_EQ(active(), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(juice->activeSelf());
    face->displayIndex(2);  // code wins until the next key
    // 14 frames are about 0.233 s, just short of the key at 0.25 s; the fifteenth frame reaches it
    // and replaces the index set by code.
    h.Step(14);
    EXPECT_EQ(face->displayIndex(), 2);
    h.Step(1);
    EXPECT_EQ(face->displayIndex(), 1);
    EXPECT_EQ(active(), (std::vector<bool>{false, true, false}));
    // After the end the held pose leaves code changes alone.
    h.Step(30);
    face->displayIndex(-1);
    h.Step(10);
    EXPECT_EQ(face->displayIndex(), -1);
}

TEST(ArmatureTest, SlotChildrenFollowTheirBones) {
    engine::testing::Harness h(animtest::Fixture());
    auto* arm = animtest::MakeArmature("Clock");
    arm->transform()->position({2, 0, 0});
    auto* p = GameObject::Create("P");
    p->transform()->SetParent(arm->GetSlot("hand")->transform(), false);
    p->transform()->localPosition({0, 1, 0});
    arm->Play("1standby", 0);
    h.Step(30);  // the hand at -45 degrees about its bone at (0, 0.5)
    // Turning the point (0, 1) by -45 degrees gives about (0.707, 0.707). Adding the bone's (0,
    // 0.5) and the armature's x of 2 puts the child near (2.707, 1.207), which shows that parent,
    // bone and child transforms are combined.
    Vector3 w = p->transform()->position();
    EXPECT_NEAR(w.x, 2.0f + std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(w.y, 0.5f + std::sqrt(0.5f), 1e-3f);
}

TEST(ArmatureTest, FramesDrawInSlotOrderTintedByArmatureSlotAndFrame) {
    engine::testing::Harness h(animtest::Fixture());
    auto* cam = animtest::MakeCamera();
    auto* arm = animtest::MakeArmature("Clock");
    arm->Play("2work", 1);  // the hand turns to 90 degrees: it lies across the face's top edge
    EXPECT_TRUE(animtest::Near(animtest::PixelAt(cam, {0, -0.3f, 0}), Color::red()));
    // The hand slot comes after the face: drawn on top.
    EXPECT_TRUE(animtest::Near(animtest::PixelAt(cam, {-0.2f, 0.48f, 0}), Color::red()));
    EXPECT_TRUE(animtest::Near(animtest::PixelAt(cam, {0.2f, 0.48f, 0}), Color::green()));
    EXPECT_TRUE(animtest::Near(animtest::PixelAt(cam, {0.2f, 0.53f, 0}), Color::green()));

    ArmatureSlot* face = arm->GetSlot("face");
    engine::tween::ColorTo(face, Color(1, 1, 1, 0.5f), 0.5f);
    // The tween takes 30 frames; the extra one makes sure it has ended. By then the key at 0.25 s
    // has also changed the face to its blue display.
    h.Step(31);
    EXPECT_EQ(face->color(), Color(1, 1, 1, 0.5f));
    EXPECT_TRUE(animtest::Near(animtest::PixelAt(cam, {0, -0.3f, 0}), Color(0, 0, 0.5f, 1)));  // the key at 0.25 s
    // Back to the red display. The slot's colour still applies, so half-transparent red over black
    // gives 0.5 red.
    face->displayIndex(0);
    EXPECT_TRUE(animtest::Near(animtest::PixelAt(cam, {0, -0.3f, 0}), Color(0.5f, 0, 0, 1)));
    arm->color(Color(0, 1, 1, 1));  // no red left: the face turns black
    EXPECT_TRUE(animtest::Near(animtest::PixelAt(cam, {0, -0.3f, 0}), Color::black()));
    // Both tints return to white, so that the black expected next can come from the frame's own
    // fade alone.
    arm->color(Color::white());
    face->color(Color::white());
    auto* frame = face->display(0)->GetComponent<engine::ArmatureSpriteFrame>();
    engine::tween::Fade(frame, 0.0f, 0.1f);
    // 0.1 s are 6 frames, with one to spare.
    h.Step(7);
    EXPECT_TRUE(animtest::Near(animtest::PixelAt(cam, {0, -0.3f, 0}), Color::black()));

    // Hidden displays draw nothing.
    frame->color(Color::white());
    // The frame is opaque white again, so black at this point now means that the display is
    // hidden.
    face->displayIndex(-1);
    EXPECT_TRUE(animtest::Near(animtest::PixelAt(cam, {0, -0.3f, 0}), Color::black()));
}

TEST(ArmatureTest, CopiesAdoptTheirSlotObjects) {
    engine::testing::Harness h(animtest::Fixture());
    auto* cam = animtest::MakeCamera();
    auto* arm = animtest::MakeArmature("Clock");
    // Differs from the setup index 0, so the copy can be seen to keep the present display and not
    // return to the setup.
    arm->GetSlot("face")->displayIndex(1);
    GameObject* copy = engine::Instantiate(arm->gameObject());
    copy->transform()->position({2, 0, 0});
    auto* carm = copy->GetComponent<Armature>();
    ASSERT_NE(carm, nullptr);
    carm->Build();
    // Still three children after the copy's Build: it took over the copied slot objects and did
    // not add a second set.
    EXPECT_EQ(copy->transform()->childCount(), 3);
    EXPECT_EQ(carm->GetSlot("face")->displayCount(), 3);
    EXPECT_EQ(carm->GetSlot("face")->displayIndex(), 1);
    EXPECT_EQ(carm->GetSlot("face")->gameObject()->transform()->parent(), copy->transform());
    // Sampled at x = 2, where the copy was moved, so the original's face cannot supply the colour.
    EXPECT_TRUE(animtest::Near(animtest::PixelAt(cam, {2, -0.3f, 0}), Color::blue()));
    // The copy plays on its own.
    ArmLog log;
    log.Attach(carm);
    carm->Play("2work", 1);
    h.Step(30);
    EXPECT_EQ(log.completes, std::vector<int>{30});
    // Playing on the copy has left the original on its default animation.
    EXPECT_EQ(arm->lastAnimationName(), "1standby");
}

}  // namespace
