/*
 * Checks that SkeletonData turns JSON into animations, slots and skins, first through Resources on
 * the shared fixture, then from text passed straight to FromJson. Text that is no JSON object
 * yields nullptr, while a mistake inside an object costs only the entry that holds it. Each test
 * creates its Harness first, because the log and error checks read from it.
 */
#include <gtest/gtest.h>

#include "AnimTestUtil.h"
#include "engine/anim/SkeletonData.h"

using engine::SkeletonData;

namespace {

TEST(SkeletonDataTest, LoadsAnimationsSlotsAndSkinsInWrittenOrder) {
    engine::testing::Harness h(animtest::Fixture());
    auto* d = engine::Resources::Load<SkeletonData>("Anim/Cow");
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->animations().size(), 3u);
    EXPECT_EQ(d->animations()[0].name, "1standby");
    EXPECT_FLOAT_EQ(d->animations()[0].duration, 1.0f);
    EXPECT_EQ(d->animations()[1].name, "2work");
    EXPECT_FLOAT_EQ(d->animations()[1].duration, 0.5f);
    // No "duration": the last key's time.
    EXPECT_EQ(d->animations()[2].name, "3eat");
    EXPECT_FLOAT_EQ(d->animations()[2].duration, 0.75f);
    EXPECT_EQ(d->FindAnimation("2work"), &d->animations()[1]);
    // Two letters are swapped here: lookup needs the exact name and gives nullptr otherwise, not a
    // near match.
    EXPECT_EQ(d->FindAnimation("2ework"), nullptr);

    ASSERT_EQ(d->slots().size(), 3u);
    EXPECT_EQ(d->slots()[1].name, "fruit");
    EXPECT_EQ(d->slots()[1].index, 1);
    ASSERT_NE(d->defaultSkin(), nullptr);
    EXPECT_EQ(d->defaultSkin()->name, "default");
    // The outer index is the slot's index, so 1 is "fruit"; its attachments keep their written
    // order.
    const auto& fruit = d->defaultSkin()->attachments[1];
    ASSERT_EQ(fruit.size(), 3u);
    EXPECT_EQ(fruit[0].name, "fruit_1");
    EXPECT_EQ(fruit[2].name, "fruit_3");
    // The sprite attachment found its picture.
    EXPECT_NE(d->defaultSkin()->Find(0, "body")->sprite.get(), nullptr);
    EXPECT_EQ(h.ErrorCount(), 0);
}

TEST(SkeletonDataTest, BadDataIsLoggedAndSkipped) {
    engine::testing::Harness h(animtest::Fixture());
    EXPECT_EQ(SkeletonData::FromJson("{ not json", "Anim/Broken"), nullptr);
    EXPECT_TRUE(h.HasLog("Anim/Broken"));
    EXPECT_EQ(SkeletonData::FromJson("[1, 2]", "Anim/Array"), nullptr);

    // One document holds several unrelated mistakes, so a parser that stopped at the first would
    // miss the later log lines.
    auto* d = SkeletonData::FromJson(R"({
        "bones": [{"name": "root"}, {"name": "arm", "parent": "nobody"}],
        "slots": [{"name": "s", "bone": "ghost", "attachment": "a"}],
        "skins": {"default": {"s": {"a": {"sprite": "Anim/none_such"}}, "nope": {"b": {}}}},
        "animations": {"go": {"duration": -3, "bones": {"ghost": {"rotate": [{"time": 0, "angle": 1}]}},
                              "slots": {"s": {"attachment": "not an array"}}}}
    })", "Anim/Odd");
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(h.HasLog("unknown parent nobody"));
    EXPECT_TRUE(h.HasLog("unknown bone ghost"));
    EXPECT_TRUE(h.HasLog("unknown slot nope"));
    EXPECT_TRUE(h.HasLog("no sprite Anim/none_such"));
    // The slot named the unknown bone "ghost" and falls back to bone 0, "root", so its index still
    // points at a real bone.
    EXPECT_EQ(d->slots()[0].bone, 0);
    ASSERT_EQ(d->animations().size(), 1u);
    // The written -3 ends up as 0, and the timeline for "ghost" is dropped instead of being tied
    // to another bone.
    EXPECT_FLOAT_EQ(d->animations()[0].duration, 0.0f);
    EXPECT_TRUE(d->animations()[0].bones.empty());
    engine::Object::DestroyImmediate(d);

    // A skeleton whose data file is missing plays nothing but still completes.
    auto* sk = animtest::MakeSkeleton("Ghost", "Anim/NoSuchSkeleton");
    int completes = 0;
    sk->state().Complete.AddListener([&](engine::TrackEntry*) { ++completes; });
    sk->state().SetAnimation(0, "1standby", false);
    h.Step(1);
    EXPECT_EQ(completes, 1);
}

}  // namespace
