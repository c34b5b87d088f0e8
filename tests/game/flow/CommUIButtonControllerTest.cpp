// The corner buttons of the recipe scenes: home, map (the food box leaves the
// stage first) and share.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/CommUIButtonController.h"
#include "game/flow/ConfirmPopUpController.h"
#include "game/flow/GamePageManager.h"
#include "game/flow/Loading.h"
#include "game/flow/SharePopUp.h"
#include "game/gameview/BaseGameViewController.h"
#include "game/gameview/FoodBoxManager.h"
#include "game/services/AudioManager.h"
#include "game/services/Captrue.h"
#include "game/tools/BasicToolLogicManager.h"
#include "game/tools/SpriteDrag.h"
#include "tests/game/flow/PhotoStage.h"

using engine::GameObject;
using game::CommUIButtonController;

namespace {

// The empty Init lets the page manager run without a recipe of its own.
class StagePage : public game::GamePageManager {
protected:
    void Init() override {}
};

class StageView : public game::BaseGameViewController {
protected:
    void OnAllToolsDone() override {}
};

class CommUIButtonControllerTest : public ::testing::Test {
protected:
    CommUIButtonControllerTest() : h(gametest::PhotoStageContent().Options()) {}
    void SetUp() override {
        // The stage comes first because the tagged canvas and the main camera used below are
        // looked up, not created here.
        gametest::LoadPhotoStage(h);
        GameObject* canvas = GameObject::FindWithTag("Canvas");
        // The eating picture's capture, on the view's eatPicPop.
        GameObject* eat = GameObject::CreateWithTransform("eatPicPop", "RectTransform");
        eat->transform()->SetParent(canvas->transform(), false);
        capture = eat->AddComponent<game::Captrue>();
        capture->pic = eat->AddComponent<engine::RawImage>();
        capture->captruCamers = engine::Camera::main();
        capture->canvas = canvas->GetComponent<engine::Canvas>();
        GameObject* viewObject = GameObject::Create("GameView");
        auto* view = viewObject->AddComponent<StageView>();
        view->eatPicPop = eat;
        GameObject* particles = GameObject::Create("Particles");
        // Nothing here assigns the page's quanpingsmallParticle, yet the share test needs it set,
        // so treat the two object names as part of the setup.
        GameObject* small = GameObject::Create("Tool_Small");
        small->transform()->SetParent(particles->transform());
        small->AddComponent<engine::ParticleSystem>();
        page = GameObject::Create("Page")->AddComponent<StagePage>();
        buttons = GameObject::Create("Buttons")->AddComponent<CommUIButtonController>();
        // The steps let the new components start; the map tests rely on the capture already having
        // a first picture afterwards.
        h.Step(2);
    }
    // A food box at x with a drag on it and on an inactive child.
    game::FoodBoxManager* Box(float x) {
        GameObject* go = GameObject::Create("FoodBox");
        auto* box = go->AddComponent<game::FoodBoxManager>();
        go->AddComponent<game::SpriteDrag>();
        GameObject* child = GameObject::Create("Milk");
        child->transform()->SetParent(go->transform());
        child->AddComponent<game::SpriteDrag>();
        child->SetActive(false);
        go->transform()->position({x, 1, 0});
        // The buttons are not handed the box; the tool manager's foodbox is the link between the
        // two.
        game::BasicToolLogicManager::Instance()->foodbox = box;
        return box;
    }
    std::vector<bool> Drags(game::FoodBoxManager* box) {
        std::vector<bool> on;
        // The true argument includes inactive children, so Milk's drag is counted and the result
        // has two entries.
        for (auto* d : box->gameObject()->GetComponentsInChildren<game::SpriteDrag>(true)) on.push_back(d->enabled());
        return on;
    }
    // Answers the open question and runs until the dialog is gone.
    void Answer(bool yes) {
        auto* dialog = game::ConfirmPopUpController::instance();
        // A failed ASSERT leaves just this function, so the calling test carries on to its own
        // checks.
        ASSERT_NE(dialog, nullptr);
        h.RunFor(1.5f);  // opened
        if (yes)
            dialog->OnClickYES();
        else
            dialog->OnClickNO();
        // Waits for the instance to go, because the next map click has to open a new question.
        ASSERT_TRUE(h.RunUntil([] { return game::ConfirmPopUpController::instance() == nullptr; }, 3.0f));
    }

    engine::testing::Harness h;
    game::Captrue* capture = nullptr;
    StagePage* page = nullptr;
    CommUIButtonController* buttons = nullptr;
};

TEST_F(CommUIButtonControllerTest, HomeGoesStraightToTheHomePage) {
    // Music is started so that its absence after the click shows that leaving for home stops it.
    game::AudioManager::Instance()->PlayMusic("magic/lizilingling", 1, true);
    buttons->OnClickHomeButton();
    ASSERT_NE(game::Loading::current(), nullptr);
    EXPECT_EQ(game::Loading::current()->nextScene, "HomePage");
    EXPECT_FLOAT_EQ(game::Loading::current()->delay, 1.0f);
    EXPECT_EQ(game::AudioManager::Instance()->GetMusicByPath("magic/lizilingling"), nullptr);
    EXPECT_EQ(game::ConfirmPopUpController::instance(), nullptr);
}

TEST_F(CommUIButtonControllerTest, MapWithTheBoxOnStageMovesItAsideOnlyWhenTheAnswerIsYes) {
    game::FoodBoxManager* box = Box(0.5f);
    engine::Texture* firstPhoto = capture->pic->texture();
    ASSERT_NE(firstPhoto, nullptr);
    buttons->OnClickMapButton();
    EXPECT_FLOAT_EQ(box->transform()->position().x, 0.5f);  // nothing moves while the question is open
    // A no leaves things as they were: no loading, the box at 0.5, both drags on and the same
    // picture.
    Answer(false);
    EXPECT_EQ(game::Loading::current(), nullptr);
    EXPECT_FLOAT_EQ(box->transform()->position().x, 0.5f);
    EXPECT_EQ(Drags(box), (std::vector<bool>{true, true}));  // the child can go on with the box
    EXPECT_EQ(capture->pic->texture(), firstPhoto);

    buttons->OnClickMapButton();
    Answer(true);
    // The box moves 8 units to the right, from 0.5 to 8.5, and both drags go off, the inactive
    // child's too, so it cannot be pulled back while the page changes.
    EXPECT_FLOAT_EQ(box->transform()->position().x, 8.5f);
    EXPECT_EQ(Drags(box), (std::vector<bool>{false, false}));
    ASSERT_NE(game::Loading::current(), nullptr);
    EXPECT_EQ(game::Loading::current()->nextScene, "MapPage");
    // The texture is compared one step after the answer, which gives the capture a frame to
    // replace it.
    h.Step();
    EXPECT_NE(capture->pic->texture(), firstPhoto);  // the eating picture was taken again
}

TEST_F(CommUIButtonControllerTest, MapWithTheBoxOffStageOnlyAsks) {
    // At x = 5 the box counts as off stage. The question and the move to MapPage are the same, but
    // the click leaves the box and its drags alone, and a yes leaves the picture unchanged.
    game::FoodBoxManager* box = Box(5.0f);
    engine::Texture* firstPhoto = capture->pic->texture();
    buttons->OnClickMapButton();
    EXPECT_FLOAT_EQ(box->transform()->position().x, 5.0f);
    EXPECT_EQ(Drags(box), (std::vector<bool>{true, true}));
    Answer(true);
    ASSERT_NE(game::Loading::current(), nullptr);
    EXPECT_EQ(game::Loading::current()->nextScene, "MapPage");
    EXPECT_EQ(capture->pic->texture(), firstPhoto);
}

TEST_F(CommUIButtonControllerTest, ShareHidesTheSmallParticleAndOpensThePhotoPopup) {
    // Stops the test if the page has no particle, since the next check reaches through it.
    ASSERT_TRUE(page->quanpingsmallParticle);
    buttons->OnClickShareButton();
    EXPECT_FALSE(page->quanpingsmallParticle->gameObject()->activeSelf());
    // The popup is looked up by the name an instantiated template carries, with (Clone) added. It
    // is there right after the click, with no step between.
    GameObject* popup = GameObject::Find("SharePopUp(Clone)");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->transform()->parent(), GameObject::FindWithTag("Canvas")->transform());
    EXPECT_NE(popup->GetComponent<game::SharePopUp>(), nullptr);
}

}  // namespace
