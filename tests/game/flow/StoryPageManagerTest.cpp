/*
 * Runs the story page from its first frame until the map starts to load. The map is reached in
 * three ways: the slideshow ends, the slideshow is skipped, or the page's own skip button is
 * pressed. Build wires the page to a slideshow and a page UI made in code, and the fields must be
 * set before the first step, when the page starts.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "game/flow/GamePageManager.h"
#include "game/flow/Loading.h"
#include "game/flow/StoryPageManager.h"
#include "game/services/AudioHelper.h"
#include "tests/game/flow/StoryPageFixture.h"

using engine::GameObject;
using game::Loading;
using game::StoryPageManager;

namespace {

class StoryPageManagerTest : public ::testing::Test {
protected:
    // The page as its scene holds it; it starts on the next frame.
    void Build(const std::vector<float>& voices) {
        // One page of text is made for each voice, so the number of lengths passed in sets the
        // length of the slideshow.
        storytest::AddSounds(h, voices);
        auto* canvas = storytest::MakeCanvas();
        std::vector<std::string> pages(voices.size(), "a page");
        show = storytest::MakeSlideshow(canvas, pages);
        auto* ui = storytest::MakePageUi(canvas);
        auto* go = GameObject::Create("PageManager");
        page = go->AddComponent<StoryPageManager>();
        page->uiController = ui;
        page->btnSkip = ui->btnSkip->GetComponent<engine::Image>();
        page->prevSmDisplay = show;
    }
    // No loading runs at first, so the pointer is tested before its target scene is read.
    bool GoingToMap() const { return Loading::current() && Loading::current()->nextScene == "MapPage"; }

    engine::testing::Harness h;
    StoryPageManager* page = nullptr;
    game::SummaryDisplayUI* show = nullptr;
};

TEST_F(StoryPageManagerTest, IsNotTheGamePageAndStartsTheSlideshow) {
    Build({1});
    EXPECT_EQ(StoryPageManager::Instance(), page);
    EXPECT_EQ(game::GamePageManager::gamePageInstance(), nullptr);
    // The fixture builds the button at scale 0, so it is enlarged first to show that the page's
    // start really resets it.
    page->btnSkip->transform()->localScale({1, 1, 1});
    h.Step();
    EXPECT_EQ(page->btnSkip->transform()->localScale().x, 0);  // Init
    EXPECT_TRUE(show->gameObject()->activeSelf());
    h.RunFor(0.55f);
    EXPECT_TRUE(h.Heard("Story/start"));
}

TEST_F(StoryPageManagerTest, EndOfTheSlideshowOpensTheMapAndDropsTheVoiceHelper) {
    Build({1});
    h.Step();
    engine::Ref<GameObject> helper = game::AudioHelper::Instance()->gameObject();
    ASSERT_TRUE(h.RunUntil([&] { return h.Heard("Story/vo1"); }, 5.0f));
    EXPECT_FALSE(GoingToMap());
    // The single voice lasts 1 s and the page waits another 0.8 s; the last 0.05 s is a margin.
    h.RunFor(1.0f + 0.8f + 0.05f);
    EXPECT_TRUE(GoingToMap());
    // The helper's object must be gone as well, or it would outlast the page it served.
    EXPECT_FALSE(helper);
}

TEST_F(StoryPageManagerTest, SlideshowSkipOpensTheMap) {
    Build({3});
    h.RunFor(1.0f);
    show->Skip();
    EXPECT_TRUE(GoingToMap());
}

TEST_F(StoryPageManagerTest, OwnSkipButtonOpensTheMapAfterAPause) {
    Build({3});
    h.Step();
    page->ShowSkip();
    // Taps stay off while the button grows and are turned on once it has full size.
    EXPECT_FALSE(page->btnSkip->raycastTarget());
    h.RunFor(0.55f);
    EXPECT_NEAR(page->btnSkip->transform()->localScale().x, 1, 1e-4f);
    EXPECT_TRUE(page->btnSkip->raycastTarget());
    page->OnClickSkip();
    EXPECT_FALSE(page->btnSkip->raycastTarget());
    h.RunFor(0.55f);
    // At 0.55 s after the press the map is not yet requested, but at 0.65 s it is.
    EXPECT_FALSE(GoingToMap());
    h.RunFor(0.1f);
    EXPECT_TRUE(GoingToMap());
    page->HideSkipAndText();
    EXPECT_FALSE(page->btnSkip->gameObject()->activeSelf());
}

}  // namespace
