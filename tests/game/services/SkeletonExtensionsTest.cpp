/*
 * Plays and re-dresses a small skeleton built from JSON, through static helpers that take the
 * SkeletonAnimation as their first argument. Playback tests run harness time and look at track 0,
 * at callbacks and at the log; a one-time callback hangs on the state's Complete event and takes
 * itself off after firing. Slot tests change an attachment by index or by name and check the slot
 * or the error at once, with no frame in between. Each test gets a freshly built skeleton from
 * SetUp.
 */
#include <gtest/gtest.h>

#include "engine/anim/Armature.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonData.h"
#include "engine/core/GameObject.h"
#include "engine/testing/Harness.h"
#include "engine/time/Time.h"
#include "game/services/SkeletonExtensions.h"

using engine::GameObject;
using game::ArgumentNullException;
using game::AttachmentException;
using game::GameUtils::SkeletonExtensions;

namespace {

// The order of entries matters, since the tests use positions: wave, jump and blink are animations
// 0, 1 and 2, and hat_1 and hat_2 are attachments 0 and 1. The slot "bare" has no attachments at
// all, for the error case.
const char* kKid = R"({
  "bones": [{"name": "root"}],
  "slots": [
    {"name": "hat", "bone": "root", "attachment": "hat_1"},
    {"name": "bare", "bone": "root"}
  ],
  "skins": {
    "default": {
      "hat": {
        "hat_1": {"width": 0.5, "height": 0.5, "color": "#ff0000"},
        "hat_2": {"width": 0.5, "height": 0.5, "color": "#00ff00"}
      }
    }
  },
  "animations": {
    "wave": {"duration": 1.0},
    "jump": {"duration": 0.5},
    "blink": {"duration": 0.4}
  }
})";

class SkeletonExtensionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        data = engine::SkeletonData::FromJson(kKid, "Anim/Kid");
        ASSERT_NE(data, nullptr);
        sk = GameObject::Create("kid")->AddComponent<engine::SkeletonAnimation>();
        sk->skeletonDataAsset = data;
        // Sets up the skeleton and its state right away, so that tests can use both without
        // running a frame first.
        sk->Initialize(true);
    }
    // Null when the slot shows nothing.
    const engine::AttachmentData* Hat() { return sk->skeleton().FindSlot("hat")->attachment(); }
    std::string Current() {
        auto* e = sk->state().GetCurrent(0);
        return e ? e->animationName() : "";
    }

    engine::testing::Harness h;
    engine::SkeletonData* data = nullptr;
    engine::SkeletonAnimation* sk = nullptr;
};

TEST_F(SkeletonExtensionsTest, OncePlayCallsBackAtTheEndAndDetaches) {
    int calls = 0;
    float at = 0;
    const float t0 = engine::Time::time();
    SkeletonExtensions::PlayAnimation(sk, "wave", [&] { ++calls, at = engine::Time::time() - t0; });
    EXPECT_EQ(Current(), "wave");
    EXPECT_FALSE(sk->state().GetCurrent(0)->loop);
    h.RunFor(1.2f);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(at, 1.0f, 0.05f);
    EXPECT_TRUE(h.HasLog("remove: wave"));
    // Loops jump for four cycles of 0.5 s. A callback left on Complete would fire again with each
    // of them.
    SkeletonExtensions::PlayAnimation(sk, "jump", true);
    h.RunFor(2.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sk->state().Complete.GetListenerCount(), 0);
}

TEST_F(SkeletonExtensionsTest, CaptureFreeCallbackStillPlaysOnce) {
    // Static because a lambda without captures cannot reach a local variable. It is set to 0
    // separately, as a static keeps its value if the test runs again in the same process.
    static int calls;
    calls = 0;
    SkeletonExtensions::PlayAnimation(sk, "jump", [] { ++calls; });
    // A lambda without captures can turn into a function pointer and from there into a bool, so it
    // could be taken for the loop argument. Not looping shows that it was taken as the callback.
    EXPECT_FALSE(sk->state().GetCurrent(0)->loop);
    h.RunFor(0.6f);
    EXPECT_EQ(calls, 1);
}

TEST_F(SkeletonExtensionsTest, ReplacedOncePlayFiresAtTheFirstCycleOfTheNewAnimation) {
    int calls = 0;
    SkeletonExtensions::PlayAnimation(sk, "wave", [&] { ++calls; });
    h.RunFor(0.2f);
    // The callback waits for the next completed cycle on the state, whichever animation that is.
    // Jump starts at 0.2 s, so it fires at 0.7 s: not yet at 0.6 s, but done by 0.75 s.
    SkeletonExtensions::PlayAnimation(sk, "jump", true);
    h.RunFor(0.4f);  // jump's first cycle ends at 0.5 s
    EXPECT_EQ(calls, 0);
    h.RunFor(0.15f);
    EXPECT_EQ(calls, 1);
    h.RunFor(1.5f);
    EXPECT_EQ(calls, 1);
}

TEST_F(SkeletonExtensionsTest, TwoOncePlaysBothFireInCallOrder) {
    std::vector<int> order;
    SkeletonExtensions::PlayAnimation(sk, "wave", [&] { order.push_back(1); });
    h.RunFor(0.1f);
    // Blink starts at 0.1 s and ends at 0.5 s, before wave would have reached 1.0 s. That one
    // completion sets off both callbacks, the older one first.
    SkeletonExtensions::PlayAnimation(sk, "blink", [&] { order.push_back(2); });
    h.RunFor(0.5f);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_TRUE(h.HasLog("remove: wave"));
    EXPECT_TRUE(h.HasLog("remove: blink"));
    h.RunFor(2.0f);
    EXPECT_EQ(order.size(), 2u);
}

TEST_F(SkeletonExtensionsTest, CrossAnimationQueuesAfterTheCurrentOne) {
    SkeletonExtensions::PlayAnimation(sk, "jump", false);
    // Queued rather than started: jump plays out its 0.5 s, so it is still current at 0.3 s and
    // blink has taken over by 0.6 s.
    SkeletonExtensions::CrossAnimation(sk, "blink", true, 0.0f);
    h.RunFor(0.3f);
    EXPECT_EQ(Current(), "jump");
    h.RunFor(0.3f);
    EXPECT_EQ(Current(), "blink");
}

TEST_F(SkeletonExtensionsTest, AnimationLookups) {
    ASSERT_NE(SkeletonExtensions::GetAnimation(sk, "jump"), nullptr);
    EXPECT_FLOAT_EQ(SkeletonExtensions::GetAnimation(sk, "jump")->duration, 0.5f);
    EXPECT_EQ(SkeletonExtensions::GetAnimation(sk, "nope"), nullptr);
    // Indexes follow the order in the JSON, not the alphabet, which would put blink first. An
    // index outside 0 to 2 gives an empty name instead of an error.
    EXPECT_EQ(SkeletonExtensions::GetAnimationNameByIndex(sk, 0), "wave");
    EXPECT_EQ(SkeletonExtensions::GetAnimationNameByIndex(sk, 2), "blink");
    EXPECT_EQ(SkeletonExtensions::GetAnimationNameByIndex(sk, 3), "");
    EXPECT_EQ(SkeletonExtensions::GetAnimationNameByIndex(sk, -1), "");
}

TEST_F(SkeletonExtensionsTest, SlotDisplayByIndex) {
    SkeletonExtensions::ChangeSlotDisplay(sk, "hat", 1);
    ASSERT_NE(Hat(), nullptr);
    EXPECT_EQ(Hat()->name, "hat_2");
    // Index -1 empties the slot, while 2 is past the last attachment and throws.
    SkeletonExtensions::ChangeSlotDisplay(sk, "hat", -1);
    EXPECT_EQ(Hat(), nullptr);
    SkeletonExtensions::ChangeSlotDisplay(sk, "nobody", 0);  // no such slot: nothing
    // Written with try and catch because the message is checked too. FAIL() leaves the test at
    // once if nothing was thrown.
    try {
        SkeletonExtensions::ChangeSlotDisplay(sk, "hat", 2);
        FAIL() << "expected an error";
    } catch (const AttachmentException& e) {
        EXPECT_STREQ(e.what(), "AttachmentIndex is out of range, attachmentIndex: 2, for slot: hat");
    }
    try {
        // Even -1 throws here: a slot without any attachments is refused before the index gets its
        // meaning of "show nothing".
        SkeletonExtensions::ChangeSlotDisplay(sk, "bare", -1);
        FAIL() << "expected an error";
    } catch (const AttachmentException& e) {
        EXPECT_STREQ(e.what(), "Attachment not found, attachmentIndex: -1, for slot: bare");
    }
    try {
        SkeletonExtensions::ChangeSlotDisplay(sk, static_cast<const char*>(nullptr), 0);
        FAIL() << "expected an error";
    } catch (const ArgumentNullException& e) {
        EXPECT_EQ(e.paramName, "slotName");
        EXPECT_STREQ(e.what(), "slotName cannot be null.");
    }
}

TEST_F(SkeletonExtensionsTest, SlotDisplayByName) {
    SkeletonExtensions::ChangeSlotDisplay(sk, "hat", "hat_2");
    EXPECT_EQ(Hat()->name, "hat_2");
    // A null attachment name empties the slot, whereas a null slot name throws. The cast makes the
    // argument a C string, so the overload taking names is chosen.
    SkeletonExtensions::ChangeSlotDisplay(sk, "hat", static_cast<const char*>(nullptr));
    EXPECT_EQ(Hat(), nullptr);
    SkeletonExtensions::ChangeSlotDisplay(sk, std::string("hat"), std::string("hat_1"));
    EXPECT_EQ(Hat()->name, "hat_1");
    EXPECT_THROW(SkeletonExtensions::ChangeSlotDisplay(sk, nullptr, "hat_1"), ArgumentNullException);
    try {
        SkeletonExtensions::ChangeSlotDisplay(sk, "hat", "cap");
        FAIL() << "expected an error";
    } catch (const AttachmentException& e) {
        EXPECT_STREQ(e.what(), "Attachment not found: cap, for slot: hat");
    }
}

TEST_F(SkeletonExtensionsTest, MissingSkeletonIsLoggedNotFatal) {
    SkeletonExtensions::PlayAnimation(nullptr, "wave", true);
    SkeletonExtensions::PlayAnimation(nullptr, "wave", [] {});
    SkeletonExtensions::ChangeSlotDisplay(nullptr, "hat", 0);
    EXPECT_EQ(SkeletonExtensions::GetAnimationNameByIndex(nullptr, 0), "");
    // The count is exact, so a further line from the name lookup, which answers with an empty
    // string, would fail the test too.
    EXPECT_EQ(h.CountLogs("SkeletonExtensions: no skeleton"), 3);
}

}  // namespace
