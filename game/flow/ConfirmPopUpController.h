// The app's yes / no question: before leaving a level, resetting progress or
// quitting, and the rate-us follow-up. Its answer reaches OnCallBack once the
// dialog has closed.
#pragma once

#include "game/flow/AnswerDialog.h"

namespace game {

class ConfirmPopUpController : public AnswerDialog {
public:
    // The dialog created last; null once it is destroyed.
    static ConfirmPopUpController* instance();

    // The template "ConfirmPopUp" (or "RestartPopUp") under the root object
    // "Canvas"; null when the template is missing.
    static ConfirmPopUpController* CreateAlert();
    static ConfirmPopUpController* CreateRestart();

    // Shown while no info text is given (the template's default), and in its
    // place when one is.
    engine::Ref<engine::Transform> home;
    engine::Ref<engine::Transform> quit;

    // Yes first silences every sound but the background music.
    void OnClickYES() override;

    static void Describe(engine::TypeInfo<ConfirmPopUpController>& t);

protected:
    void ShowInfo(const std::string& info) override;
    void Track(bool on) override { DialogSlot<ConfirmPopUpController>::Track(this, on); }

private:
    static ConfirmPopUpController* Create(const std::string& name);
};

}  // namespace game
