/*
 * Asks for a rating in up to two steps. The first popup either rates at once or closes, and the
 * end of its closing opens a yes / no popup: yes takes the same Rate path, no resets the
 * level-complete count.
 */
#include "game/flow/RateUsPopUp.h"

#include "engine/ui/Image.h"
#include "game/bridge/PluginManager.h"
#include "game/flow/ConfirmPopUpController.h"
#include "game/services/UnlockManager.h"

namespace game {

void RateUsPopUp::Rate() {
    UnlockManager::instance()->SaveRateused();
    PluginManager::Instance()->internalSDk()->rateUs();
}

void RateUsPopUp::OnClickRateUs() {
    if (!enabled()) return;
    Rate();
}

void RateUsPopUp::OnClickWhy() {
    // Added before Close, so the listener is in place however soon the close event fires. AskAgain
    // is static and needs no live popup.
    onCloseEvent.AddListener(&RateUsPopUp::AskAgain);
    Close();
}

// Runs when the first popup has finished closing; it owns nothing of it.
void RateUsPopUp::AskAgain() {
    auto* second = BasePopUp::Show<ConfirmPopUpController>(kSecondPopUp, nullptr);
    if (!second) return;
    second->Show(kSecondQuestion, [](bool yes) {
        if (yes)
            Rate();
        else
            UnlockManager::instance()->ResetLvCompleteCount();
    });
}

void RateUsPopUp::Describe(engine::TypeInfo<RateUsPopUp>& t) {
    t.Field("bg", &RateUsPopUp::bg).Field("btnRateus", &RateUsPopUp::btnRateus);
    t.Field("btnNotNow", &RateUsPopUp::btnNotNow).Field("btnClose", &RateUsPopUp::btnClose);
    t.Message("OnClickRateUs", &RateUsPopUp::OnClickRateUs).Message("OnClickWhy", &RateUsPopUp::OnClickWhy);
}

REGISTER_COMPONENT(game::RateUsPopUp, game::BasePopUp);

}  // namespace game
