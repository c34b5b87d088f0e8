/*
 * Gives the two dialogs their way in: Create places the template and returns its component, while
 * instance() reads the slot that Track fills when a dialog awakes and empties when that dialog is
 * destroyed, so it is null when none is open.
 */
#include "game/flow/AlertPopUpController.h"

namespace game {

AlertPopUpController* AlertPopUpController::instance() { return DialogSlot<AlertPopUpController>::Get(); }

AlertPopUpController* AlertPopUpController::Create() {
    engine::GameObject* go = Place("AlertPopUp", engine::GameObject::Find("/Canvas"));
    return go ? go->GetComponent<AlertPopUpController>() : nullptr;
}

CongratulationPopUpController* CongratulationPopUpController::instance() {
    return DialogSlot<CongratulationPopUpController>::Get();
}

CongratulationPopUpController* CongratulationPopUpController::Create() {
    engine::GameObject* go = Place("CongratulationPopUp", engine::GameObject::Find("/Canvas"));
    return go ? go->GetComponent<CongratulationPopUpController>() : nullptr;
}

// Goes through Answer like the buttons, so taps after the first answer are ignored.
void CongratulationPopUpController::OnClickScreen() { Answer(true); }

void CongratulationPopUpController::Describe(engine::TypeInfo<CongratulationPopUpController>& t) {
    t.Message("OnClickScreen", &CongratulationPopUpController::OnClickScreen);
}

REGISTER_COMPONENT(game::AlertPopUpController, game::AnswerDialog);
REGISTER_COMPONENT(game::CongratulationPopUpController, game::AnswerDialog);

}  // namespace game
