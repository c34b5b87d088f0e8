/*
 * Answers the corner buttons of a scene. Home leaves at once, map asks first and tidies the food
 * box away on a yes, and share opens a popup over the running page. The page and its game view are
 * reached through the current GamePageManager, and the box through the tool manager.
 */
#include "game/flow/CommUIButtonController.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "game/flow/BasePopUp.h"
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

namespace game {

void CommUIButtonController::OnClickHomeButton() {
    Loading::Create("HomePage", 1);
    AudioManager::Instance()->StopMusicByPath("magic/lizilingling");
}

// A food box standing on the stage (x below 2) leaves it and can no longer be
// dragged; the eating picture is taken again without it.
void CommUIButtonController::PutFoodBoxAway() {
    FoodBoxManager* box = BasicToolLogicManager::Instance()->foodbox.get();
    if (!box) return;
    engine::Transform* t = box->transform();
    engine::Vector3 p = t->position();
    // A box already away is left alone, so repeated calls do not push it further: from 1.5 it goes
    // to 9.5, and the next call returns here.
    if (p.x >= 2) return;
    p.x += 8;
    t->position(p);
    // The true argument takes in inactive children too, so parts hidden at the moment cannot be
    // dragged later.
    for (SpriteDrag* drag : box->gameObject()->GetComponentsInChildren<SpriteDrag>(true)) drag->enabled(false);

    // Page, view and picture popup may each be absent; the chain then ends in null and only a
    // warning is logged.
    GamePageManager* page = GamePageManager::gamePageInstance();
    BaseGameViewController* view = page ? page->baseGameViewController.get() : nullptr;
    engine::GameObject* eatPicPop = view ? view->eatPicPop.get() : nullptr;
    Captrue* capture = eatPicPop ? eatPicPop->GetComponent<Captrue>() : nullptr;
    if (capture)
        StartCoroutine(capture->ReStart());
    else
        engine::Debug::LogWarning("CommUIButtonController: the game view has no eating-picture capture (eatPicPop)");
}

void CommUIButtonController::OnClickMapButton() {
    ConfirmPopUpController* dialog = ConfirmPopUpController::CreateAlert();
    if (!dialog) return;
    // The food box leaves the stage only when the child really goes: after "no" it stays.
    engine::Ref<CommUIButtonController> self(this);
    // The answer can arrive after this component is gone, so it is held by a Ref: the box step is
    // then skipped, but the map still loads.
    dialog->Show("", [self](bool yes) {
        if (!yes) return;
        if (CommUIButtonController* c = self.get()) c->PutFoodBoxAway();
        Loading::Create("MapPage", 1);
    });
}

void CommUIButtonController::OnClickShareButton() {
    if (GamePageManager* page = GamePageManager::gamePageInstance()) {
        // Switches the page's shared small particle object off before the popup is shown.
        if (page->quanpingsmallParticle) page->quanpingsmallParticle->gameObject()->SetActive(false);
    }
    BasePopUp::Show<SharePopUp>("SharePopUp", nullptr);
}

void CommUIButtonController::Describe(engine::TypeInfo<CommUIButtonController>& t) {
    t.Message("OnClickHomeButton", &CommUIButtonController::OnClickHomeButton)
        .Message("OnClickMapButton", &CommUIButtonController::OnClickMapButton)
        .Message("OnClickShareButton", &CommUIButtonController::OnClickShareButton)
        .Message("OnDownShareButton", &CommUIButtonController::OnDownShareButton);
}

REGISTER_COMPONENT(game::CommUIButtonController, Behaviour);

}  // namespace game
