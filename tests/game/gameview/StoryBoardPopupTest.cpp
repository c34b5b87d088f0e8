// The story board closes itself after its narration time and stops the narration,
// whether it closes on time or earlier; a second close changes nothing.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "game/gameview/InLevelPopups.h"
#include "game/services/AudioManager.h"
#include "tests/game/gameview/RecipeStage.h"

using engine::GameObject;
using game::StoryBoardPopup;

namespace {

// Builds a content folder of popup templates on the first call and hands the same one to both
// tests, which pass its Options() to their stage. The folder is deliberately not deleted, so it
// stays valid for every stage built later in the run. The story board is loaded from its template
// and followed from narration to destruction, while the check list is put together by hand on the
// stage's canvas.
gametest::TempContent& Content() {
    static gametest::TempContent* c = [] {
        auto* t = new gametest::TempContent();
        t->Write("Resources/BlockLayer2.template.json",
                 R"({"objects": [{"name": "BlockLayer2", "components": [{"type": "BlockLayer"}]}]})");
        // The refs are paths from the popup's root and name the component to take there, so
        // renaming a child here means changing its ref too.
        t->Write("Resources/StoryBoardPopup.template.json", R"({"objects": [{"name": "StoryBoardPopup",
            "components": [{"type": "StoryBoardPopup", "container": {"ref": "./Container", "component": "RectTransform"},
                            "bg": {"ref": "./Container/bg", "component": "RawImage"}}],
            "children": [{"name": "Container", "rect": {"sizeDelta": [600, 600]},
                          "children": [{"name": "bg", "rect": {"sizeDelta": [500, 500]}, "components": [{"type": "RawImage"}]}]}]}]})");
        return t;
    }();
    return *c;
}

}  // namespace

TEST(StoryBoardPopupTest, ClosesAfterTheNarrationTimeAndStopsIt) {
    for (float soundTime : {0.0f, 2.0f}) {
        gametest::RecipeStage s(Content().Options());
        // The clips last 10 s, far longer than the test waits, so a narration that is gone was
        // stopped and did not just run out.
        for (const char* p : {"Vo/story", "UI/pop_up_open", "UI/pop_up_close"}) s.h.AddClip(p, 10.0f);
        StoryBoardPopup* p = StoryBoardPopup::ShowStoyBoard("", "", "Vo/story", soundTime);
        ASSERT_NE(p, nullptr);
        // Turns false once the object is destroyed, whereas p would dangle.
        engine::Ref<GameObject> root = p->gameObject();
        // The narration starts some time after the call, so the wait for soundTime is counted from
        // when it is heard.
        ASSERT_TRUE(s.h.RunUntil([&] { return s.h.Heard("Vo/story"); }, 3.0f)) << soundTime;
        // With a time of 0 the narration may already be stopped here, so its presence is checked
        // just for the longer case.
        if (soundTime > 0) {
            EXPECT_NE(game::AudioManager::Instance()->GetMusicByPath("Vo/story"), nullptr);
        }
        s.h.RunFor(soundTime + 0.1f);
        EXPECT_EQ(game::AudioManager::Instance()->GetMusicByPath("Vo/story"), nullptr) << soundTime;
        // Must come before the next run, by whose end the popup is destroyed and p is invalid.
        p->Close();  // a late manual close is ignored
        s.h.RunFor(2.0f);
        EXPECT_FALSE(root) << soundTime;
    }
}

TEST(CheckListPopupTest, HidesItsStepsAndPreloadsTheBookPicture) {
    gametest::RecipeStage s(Content().Options());
    auto* root = gametest::RecipeStage::Ui("CheckListPopup", s.canvas->transform());
    auto* box = gametest::RecipeStage::Ui("Container", root->transform());
    auto* step = gametest::RecipeStage::Ui("step1", box->transform())->AddComponent<engine::Image>();
    auto* p = root->AddComponent<game::CheckListPopup>();
    p->container = dynamic_cast<engine::RectTransform*>(box->transform());
    p->bg = gametest::RecipeStage::Ui("bg", box->transform())->AddComponent<engine::Image>();
    p->step1 = step;
    // The fields are wired before the first frames run, so the popup's setup finds them.
    s.h.Step(2);
    // The step is hidden by a zero scale, not by deactivating it.
    EXPECT_EQ(step->transform()->localScale(), (engine::Vector3{0, 0, 0}));
    ASSERT_EQ(p->preLoadTextures.size(), 1u);
    EXPECT_EQ(p->preLoadTextures[0].path, "comm/openBook.png");
    EXPECT_EQ(p->preLoadTextures[0].type, game::PreloadType::Sprite);
    s.h.RunFor(2.0f);  // a missing picture leaves the book empty and the popup working
    EXPECT_TRUE(p->gameObject()->activeInHierarchy());
}
