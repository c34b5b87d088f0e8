// The advert-loading overlay: its template, the stack of live overlays, the
// delayed call and the removal 2.5 s after it, across scene loads.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/io/Scene.h"
#include "engine/testing/Harness.h"
#include "engine/time/Time.h"
#include "game/bridge/AdsLoadingLayer.h"
#include "game/tools/InputUtil.h"
#include "tests/game/TempContent.h"

using engine::Ref;
using engine::testing::Harness;
using game::AdsLoadingLayer;
using game::AdsLoadingStudio;

namespace {

TEST(AdsLoadingLayerTest, EachStudioHasItsOwnTemplateThatCoversTheScreen) {
    Harness h;
    engine::SceneManager::LoadSceneNow("LoadingPage");
    AdsLoadingLayer::ShowAdsBlock([] {}, 2.0f, AdsLoadingStudio::Default);
    AdsLoadingLayer::ShowAdsBlock([] {}, 2.0f, AdsLoadingStudio::Tallowick);
    // The stack is in order of showing, oldest first, so back() in the tests below is the overlay
    // just made.
    auto& b = AdsLoadingLayer::blocks();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0]->gameObject()->name(), "AdsLoading(Clone)");
    EXPECT_EQ(b[0]->studio, AdsLoadingStudio::Default);
    EXPECT_EQ(b[1]->gameObject()->name(), "AdsLoadingTW(Clone)");
    EXPECT_EQ(b[1]->studio, AdsLoadingStudio::Tallowick);
    h.Step(1);
    // The overlay takes every press.
    h.TouchDown({200, 300});
    h.Step(1);
    EXPECT_TRUE(game::InputUtil::IsPointerOverUIElement());
    h.TouchUp({200, 300});
    EXPECT_EQ(h.ErrorCount(), 0);
}

// Each call pops the newest overlay, not its own. Counting from the first show, the calls come at
// 2 s and 3 s: the one at 2 s pops the second overlay, the one at 3 s pops the first. A popped
// overlay leaves the stack at once but lives 2.5 s more, so the second goes at 4.5 s and the first
// at 5.5 s.
TEST(AdsLoadingLayerTest, TwoOverlaysCloseTogetherPopEachOtherAndBothCallsRun) {
    Harness h;
    std::vector<float> calls;
    AdsLoadingLayer::ShowAdsBlock([&] { calls.push_back(engine::Time::time()); }, 2.0f, AdsLoadingStudio::Default);
    Ref<AdsLoadingLayer> first = AdsLoadingLayer::blocks().back();
    h.RunFor(1.0f);
    AdsLoadingLayer::ShowAdsBlock([&] { calls.push_back(engine::Time::time()); }, 2.0f, AdsLoadingStudio::Default);
    Ref<AdsLoadingLayer> second = AdsLoadingLayer::blocks().back();

    h.RunFor(1.05f);  // the first call: it pops the newest overlay, the second
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(AdsLoadingLayer::blocks().size(), 1u);
    EXPECT_EQ(AdsLoadingLayer::blocks()[0].get(), first.get());
    h.RunFor(1.0f);  // the second call, on its still-living overlay, pops the first
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NEAR(calls[1] - calls[0], 1.0f, 0.05f);
    EXPECT_TRUE(AdsLoadingLayer::blocks().empty());
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    // The clock now stands near 4.55 s, just past the end of the second overlay.
    h.RunFor(1.5f);  // 2.5 s after its pop
    EXPECT_FALSE(second);
    EXPECT_TRUE(first);
    h.RunFor(1.0f);
    EXPECT_FALSE(first);
}

TEST(AdsLoadingLayerTest, RemoveOnAnEmptyStackDoesNothingAndNoDelayMeansAtOnce) {
    Harness h;
    AdsLoadingLayer::Remove(1.0f);
    EXPECT_TRUE(AdsLoadingLayer::blocks().empty());
    AdsLoadingLayer::ShowAdsBlock(nullptr, 5.0f, AdsLoadingStudio::Default);
    Ref<AdsLoadingLayer> layer = AdsLoadingLayer::blocks().back();
    // The overlay leaves the stack inside this call; its object is checked one frame later, when
    // the Ref must read as empty.
    AdsLoadingLayer::Remove(0);
    EXPECT_TRUE(AdsLoadingLayer::blocks().empty());
    h.Step(1);
    EXPECT_FALSE(layer);
    h.RunFor(6.0f);  // its routine went with it
    EXPECT_EQ(h.ErrorCount(), 0);
}

// The wait must outlive the scene that started it: the load comes at 1 s, the call is due at 2 s
// and checked at 2.1 s, and the overlay, due to go at 4.5 s, is checked at 4.7 s.
TEST(AdsLoadingLayerTest, ASceneChangeDuringTheWaitKeepsTheOverlayAndItsCall) {
    Harness h;
    engine::SceneManager::LoadSceneNow("LoadingPage");
    bool called = false;
    AdsLoadingLayer::ShowAdsBlock([&] { called = true; }, 2.0f, AdsLoadingStudio::Default);
    Ref<AdsLoadingLayer> layer = AdsLoadingLayer::blocks().back();
    h.RunFor(1.0f);
    engine::SceneManager::LoadSceneNow("LoadingPage");
    h.RunFor(1.1f);
    EXPECT_TRUE(called);
    EXPECT_TRUE(layer);
    h.RunFor(2.6f);
    EXPECT_FALSE(layer);
}

TEST(AdsLoadingLayerTest, AMissingTemplateIsReportedAndTheCallStillComes) {
    // Declared before the harness, so the folder is removed only after the harness that reads from
    // it is gone.
    gametest::TempContent content;
    Harness h(content.Options());
    bool called = false;
    AdsLoadingLayer::ShowAdsBlock([&] { called = true; }, 2.0f, AdsLoadingStudio::Tallowick);
    EXPECT_TRUE(h.HasLog("missing template \"AdsLoadingTW\""));
    // Even without its picture the overlay is put on the stack, so the delayed call has something
    // to run on and to pop.
    ASSERT_EQ(AdsLoadingLayer::blocks().size(), 1u);
    h.RunFor(2.1f);
    EXPECT_TRUE(called);
    EXPECT_TRUE(AdsLoadingLayer::blocks().empty());
}

}  // namespace
