/*
 * Tests two components that show one of several things by index: a list of sprites on a renderer
 * and an image, and the children of an object. Writing displayIndex is a request that is picked up
 * when a frame is stepped, while RefreshDisplay and ChangeDisplayWithIndex act within the call.
 * The tests therefore write an index, step the harness, and look at what is shown.
 */
#include <gtest/gtest.h>

#include "engine/testing/Harness.h"
#include "engine/ui/RectTransform.h"
#include "game/services/DisplaySpriteFrames.h"
#include "tests/game/services/FxTestSupport.h"

using game::DisplaySceneObjects;
using game::DisplaySpriteFrames;

namespace {

class DisplaySpriteFramesTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* go = engine::GameObject::CreateWithTransform("Frames", "RectTransform");
        renderer = go->AddComponent<engine::SpriteRenderer>();
        image = go->AddComponent<engine::Image>();
        frames = go->AddComponent<DisplaySpriteFrames>();
        // Widths are 10, 20 and 30, so the native size tells the frames apart.
        for (int i = 0; i < 3; ++i) sprites.push_back(fxtest::SolidSprite(10 * (i + 1), 20));
        for (auto* s : sprites) frames->displaySpriteList.emplace_back(s);
        // The first frame puts sprite 0 on both targets, which the tests take as their starting
        // point.
        h.Step();
    }
    engine::testing::Harness h;
    engine::SpriteRenderer* renderer = nullptr;
    engine::Image* image = nullptr;
    DisplaySpriteFrames* frames = nullptr;
    std::vector<engine::Sprite*> sprites;
};

TEST_F(DisplaySpriteFramesTest, ShowsFrameZeroFirstThenTheWrittenIndexOnTheNextFrameAtNativeSize) {
    EXPECT_EQ(renderer->sprite(), sprites[0]);
    EXPECT_EQ(image->sprite(), sprites[0]);
    frames->displayIndex = 2;
    EXPECT_EQ(renderer->sprite(), sprites[0]);
    h.Step();
    EXPECT_EQ(renderer->sprite(), sprites[2]);
    EXPECT_EQ(image->sprite(), sprites[2]);
    EXPECT_EQ(frames->m_currentDisplayIndex, 2);
    // Frame 2 is 30 pixels wide, so the rect has followed the new sprite.
    EXPECT_FLOAT_EQ(image->rectTransform()->sizeDelta().x, 30.0f);
}

TEST_F(DisplaySpriteFramesTest, OutOfRangeShowsNothingAndResetsSoTheSameBadIndexIsNoticedAgain) {
    // With three sprites, 3 is the first index past the end and -2 lies below the range.
    for (int bad : {3, -2}) {
        // Something must be showing, or the null checks below would prove nothing on the second
        // pass.
        renderer->sprite(sprites[1]);
        frames->displayIndex = bad;
        h.Step();
        EXPECT_EQ(renderer->sprite(), nullptr) << bad;
        EXPECT_EQ(image->sprite(), nullptr) << bad;
        EXPECT_EQ(frames->displayIndex, -1);
        EXPECT_EQ(frames->m_currentDisplayIndex, -1);
    }
}

TEST_F(DisplaySpriteFramesTest, SameIndexTwiceChangesNothingButRefreshDisplayRedraws) {
    frames->displayIndex = 1;
    h.Step();
    // Blanking the renderer behind the component's back makes a redraw visible: a repeated index
    // leaves it blank, RefreshDisplay fills it again.
    renderer->sprite(nullptr);
    frames->displayIndex = 1;
    h.Step();
    EXPECT_EQ(renderer->sprite(), nullptr);
    frames->RefreshDisplay();
    EXPECT_EQ(renderer->sprite(), sprites[1]);
}

TEST(DisplaySceneObjectsTest, StartsOnFirstActiveChildAndKeepsExactlyOneChildActive) {
    engine::testing::Harness h;
    auto* root = engine::GameObject::Create("Root");
    std::vector<engine::GameObject*> kids;
    for (int i = 0; i < 3; ++i) {
        kids.push_back(engine::GameObject::Create("Kid" + std::to_string(i)));
        kids.back()->transform()->SetParent(root->transform());
    }
    // With the first child off, the first active one is index 1, where the component must start.
    kids[0]->SetActive(false);
    auto* d = root->AddComponent<DisplaySceneObjects>();
    h.Step();
    EXPECT_EQ(d->displayIndex, 1);
    EXPECT_EQ(d->_displayIndex, 1);
    EXPECT_TRUE(kids[2]->activeSelf());  // nothing changes until an index is written

    d->displayIndex = 2;
    h.Step();
    EXPECT_FALSE(kids[0]->activeSelf());
    EXPECT_FALSE(kids[1]->activeSelf());
    EXPECT_TRUE(kids[2]->activeSelf());

    // Past the three children no child matches, so all go inactive, at once and without a frame.
    d->ChangeDisplayWithIndex(5);
    for (auto* k : kids) EXPECT_FALSE(k->activeSelf());
    EXPECT_EQ(DisplaySceneObjects::GetIndexInParent(kids[2]), 2);
}

}  // namespace
