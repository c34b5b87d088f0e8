#include <gtest/gtest.h>

#include "AnimTestUtil.h"
#include "engine/anim/AnimTweens.h"
#include "engine/anim/Skeleton.h"

using engine::Color;
using engine::Vector3;

namespace {

std::string Shown(engine::SkeletonComponent* sk, const std::string& slot) {
    auto* s = sk->skeleton().FindSlot(slot);
    if (!s) return "<no slot>";
    return s->attachment() ? s->attachment()->name : "";
}

TEST(SkeletonSlotTest, SlotsAndDefaultSkinAttachments) {
    engine::testing::Harness h(animtest::Fixture());
    auto* sk = animtest::MakeSkeleton("Cow");
    auto& skel = sk->skeleton();
    ASSERT_EQ(skel.slots().size(), 3u);
    EXPECT_EQ(skel.slots()[2].name(), "Z_0");
    EXPECT_EQ(skel.slots()[2].index(), 2);
    // Setup pose.
    EXPECT_EQ(Shown(sk, "body"), "body");
    EXPECT_EQ(Shown(sk, "fruit"), "fruit_1");
    EXPECT_EQ(Shown(sk, "Z_0"), "");

    auto list = skel.DefaultSkinAttachments(skel.FindSlot("fruit")->index());
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1]->name, "fruit_2");
    EXPECT_TRUE(skel.DefaultSkinAttachments(99).empty());
    EXPECT_EQ(skel.GetAttachment(1, "fruit_3"), list[2]);
    EXPECT_EQ(skel.GetAttachment(1, "fruit_9"), nullptr);

    // By index through the slot, by name, and cleared.
    skel.FindSlot("fruit")->attachment(list[2]);
    EXPECT_EQ(Shown(sk, "fruit"), "fruit_3");
    EXPECT_TRUE(skel.SetAttachment("fruit", "fruit_2"));
    EXPECT_EQ(Shown(sk, "fruit"), "fruit_2");
    EXPECT_FALSE(skel.SetAttachment("fruit", "banana"));
    EXPECT_EQ(Shown(sk, "fruit"), "fruit_2");
    EXPECT_FALSE(skel.SetAttachment("nothing", "fruit_1"));
    EXPECT_TRUE(skel.SetAttachment("fruit", ""));
    EXPECT_EQ(Shown(sk, "fruit"), "");

    // Skins: the current skin first, then the default skin.
    EXPECT_TRUE(skel.SetSkin("spotted"));
    skel.SetSlotsToSetupPose();
    EXPECT_EQ(skel.FindSlot("body")->attachment()->color, Color::black());
    EXPECT_EQ(Shown(sk, "fruit"), "fruit_1");
    EXPECT_FALSE(skel.SetSkin("zebra"));
    EXPECT_TRUE(h.HasLog("no skin named zebra"));
}

TEST(SkeletonSlotTest, AnimationKeysChangeAttachmentsWhenReachedAndCodeChangesHold) {
    engine::testing::Harness h(animtest::Fixture());
    auto* sk = animtest::MakeSkeleton("Cow");
    auto& skel = sk->skeleton();
    sk->state().SetAnimation(0, "2work", true);  // fruit_1 at 0, fruit_2 at 0.25, 0.5 s long
    h.Step(6);
    EXPECT_EQ(Shown(sk, "fruit"), "fruit_1");
    skel.SetAttachment("fruit", "fruit_3");  // code wins until the next key
    h.Step(6);
    EXPECT_EQ(Shown(sk, "fruit"), "fruit_3");
    h.Step(3);  // 0.25 s
    EXPECT_EQ(Shown(sk, "fruit"), "fruit_2");
    h.Step(15);  // the loop restarts: the key at 0 again
    EXPECT_EQ(Shown(sk, "fruit"), "fruit_1");

    // A null key clears; a key after the setup pose shows the attachment.
    sk->state().SetAnimation(0, "3eat", false);
    h.Step(14);
    EXPECT_EQ(Shown(sk, "Z_0"), "");
    h.Step(1);
    EXPECT_EQ(Shown(sk, "Z_0"), "z");
    h.Step(15);
    EXPECT_EQ(Shown(sk, "Z_0"), "");
    // Once finished, the held pose leaves code changes alone.
    h.Step(30);
    skel.SetAttachment("Z_0", "z");
    h.Step(10);
    EXPECT_EQ(Shown(sk, "Z_0"), "z");
}

TEST(SkeletonSlotTest, AttachmentsDrawAsSpritesWhereTheirBonesAre) {
    engine::testing::Harness h(animtest::Fixture());
    auto* cam = animtest::MakeCamera();
    auto* sk = animtest::MakeSkeleton("Cow");
    sk->transform()->position({-1, 0, 0});
    // The body is a white picture of 1 x 1 units at the root; the fruit a red
    // placeholder of 0.5 units on the hand bone, 1 unit to the right.
    EXPECT_TRUE(animtest::Near(animtest::PixelAt(cam, {-1, 0, 0}), Color::white()));
    EXPECT_TRUE(animtest::Near(animtest::PixelAt(cam, {0, 0, 0}), Color::red()));
    EXPECT_TRUE(animtest::Near(animtest::PixelAt(cam, {1, 0, 0}), Color::black()));

    sk->skeleton().SetAttachment("fruit", "fruit_2");
    EXPECT_TRUE(animtest::Near(animtest::PixelAt(cam, {0, 0, 0}), Color::green()));
    sk->skeleton().SetAttachment("fruit", "");
    EXPECT_TRUE(animtest::Near(animtest::PixelAt(cam, {0, 0, 0}), Color::black()));

    // The hand moves to x = 2 (skeleton space) over "3eat", carrying the fruit.
    sk->skeleton().SetAttachment("fruit", "fruit_1");
    sk->state().SetAnimation(0, "3eat", false);
    h.Step(45);
    EXPECT_TRUE(animtest::Near(animtest::PixelAt(cam, {0, 0, 0}), Color::black()));
    EXPECT_TRUE(animtest::Near(animtest::PixelAt(cam, {1, 0, 0}), Color::red()));

    // Tint and fade of the whole skeleton.
    engine::tween::Fade(sk, 0.0f, 0.5f);
    h.Step(31);
    EXPECT_FLOAT_EQ(sk->color().a, 0.0f);
    EXPECT_TRUE(animtest::Near(animtest::PixelAt(cam, {-1, 0, 0}), Color::black()));

    // With its renderer off it draws nothing.
    sk->color(Color::white());
    sk->rendererEnabled = false;
    EXPECT_TRUE(animtest::Near(animtest::PixelAt(cam, {-1, 0, 0}), Color::black()));
}

TEST(SkeletonSlotTest, CanvasSkeletonUsesCanvasPixelsPerUnit) {
    engine::testing::Harness h(animtest::Fixture());
    auto* cam = animtest::MakeCamera();
    // Under a canvas one unit of data is 100 canvas pixels; here the parent's
    // scale maps canvas pixels to world units as a camera canvas does.
    auto* canvas = engine::GameObject::Create("Canvas");
    canvas->transform()->localScale({0.01f, 0.01f, 1});
    auto* go = engine::GameObject::Create("UICow");
    go->transform()->SetParent(canvas->transform(), false);
    auto* g = go->AddComponent<engine::SkeletonGraphic>();
    g->skeletonDataAsset = engine::Resources::Load<engine::SkeletonData>("Anim/Cow");
    g->Initialize(true);
    EXPECT_TRUE(animtest::Near(animtest::PixelAt(cam, {0, 0, 0}), Color::white()));
    EXPECT_TRUE(animtest::Near(animtest::PixelAt(cam, {1, 0, 0}), Color::red()));
}

}  // namespace
