/*
 * Builds the yes / no dialog from one of two templates under the canvas and adapts the shared
 * answer dialog to it. Placing, answering and closing come from AnswerDialog.
 */
#include "game/flow/ConfirmPopUpController.h"

#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "game/services/AudioManager.h"

namespace game {

ConfirmPopUpController* ConfirmPopUpController::instance() { return DialogSlot<ConfirmPopUpController>::Get(); }

ConfirmPopUpController* ConfirmPopUpController::Create(const std::string& name) {
    engine::GameObject* go = Place(name, engine::GameObject::Find("/Canvas"));
    // Null also when the placed template lacks this component, so callers test the result before
    // Show.
    return go ? go->GetComponent<ConfirmPopUpController>() : nullptr;
}

ConfirmPopUpController* ConfirmPopUpController::CreateAlert() { return Create("ConfirmPopUp"); }
ConfirmPopUpController* ConfirmPopUpController::CreateRestart() { return Create("RestartPopUp"); }

void ConfirmPopUpController::ShowInfo(const std::string& info) {
    // With no text the template keeps its own wording and its home object.
    if (info.empty()) return;
    if (quit) quit->gameObject()->SetActive(true);
    if (home) home->gameObject()->SetActive(false);
    if (txtInfo) txtInfo->text(info);
}

void ConfirmPopUpController::OnClickYES() {
    // Runs before the base handler, so a sound started by the answer is not cut off.
    AudioManager::Instance()->StopAll(false);
    AnswerDialog::OnClickYES();
}

void ConfirmPopUpController::Describe(engine::TypeInfo<ConfirmPopUpController>& t) {
    t.Field("home", &ConfirmPopUpController::home).Field("quit", &ConfirmPopUpController::quit);
}

REGISTER_COMPONENT(game::ConfirmPopUpController, game::AnswerDialog);

}  // namespace game
