/*
 * Loads a scene that holds a skeleton and an armature and checks that the settings stored there
 * take effect without a Play call from the test. It counts completions over one second, then
 * copies the skeleton's object and counts again, to show that original and copy advance
 * separately. A harness step is one frame at 60 per second.
 */
#include <gtest/gtest.h>

#include "AnimTestUtil.h"

using engine::GameObject;

namespace {

TEST(AnimSceneTest, SceneFieldsStartTheirAnimationsAndCopiesPlayOnTheirOwn) {
    engine::testing::Harness h(animtest::Fixture());
    ASSERT_NE(h.LoadSceneFile(engine::testing::Harness::FixturePath("anim/Animated.scene.json")), nullptr);
    auto* sk = GameObject::Find("Cow")->GetComponent<engine::SkeletonAnimation>();
    auto* arm = GameObject::Find("Seal")->GetComponent<engine::Armature>();
    ASSERT_NE(sk, nullptr);
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(sk->sortingOrder, 3);
    EXPECT_FLOAT_EQ(arm->color().a, 0.5f);
    ASSERT_NE(sk->state().GetCurrent(0), nullptr);
    EXPECT_EQ(sk->state().GetCurrent(0)->animationName(), "2work");
    // The scene's own child of slot "5" is adopted as its object display.
    EXPECT_EQ(arm->GetSlot("5")->display(0), arm->transform()->Find("5/Juice")->gameObject());
    EXPECT_FALSE(h.HasLog("no child object Juice"));

    int skLoops = 0, armDone = 0;
    sk->state().Complete.AddListener([&](engine::TrackEntry*) { ++skLoops; });
    arm->onComplete.AddListener([&](const std::string&) { ++armDone; });
    h.Step(60);  // "2work" (0.5 s) at time scale 2: four loops; "3work" once: 0.5 s
    EXPECT_EQ(skLoops, 4);
    EXPECT_EQ(armDone, 1);
    EXPECT_EQ(arm->lastAnimationName(), "3work");

    GameObject* copy = engine::Instantiate(sk->gameObject());
    auto* csk = copy->GetComponent<engine::SkeletonAnimation>();
    ASSERT_NE(csk, nullptr);
    // The copy refers to the same skeleton data, while its playing state is its own.
    EXPECT_EQ(csk->skeletonData(), sk->skeletonData());
    EXPECT_NE(copy->transform()->Find("On"), nullptr);
    int copyLoops = 0;
    csk->state().Complete.AddListener([&](engine::TrackEntry*) { ++copyLoops; });
    // 15 frames are 0.25 s, one loop of the 0.5 s animation at time scale 2, so the copy has kept
    // that scale too.
    h.Step(15);
    EXPECT_EQ(copyLoops, 1);
    EXPECT_EQ(skLoops, 4 + 1);
    EXPECT_EQ(h.ErrorCount(), 0);
}

}  // namespace
