// Two free-standing yes / no dialogs that callers may open: the alert and the
// congratulation (which also takes a tap anywhere on the screen as yes). Each is
// a resource template made under the root object "Canvas".
#pragma once

#include "game/flow/AnswerDialog.h"

namespace game {

class AlertPopUpController : public AnswerDialog {
public:
    static AlertPopUpController* instance();
    // The template "AlertPopUp"; null when it is missing.
    static AlertPopUpController* Create();
    static void Describe(engine::TypeInfo<AlertPopUpController>&) {}

protected:
    void Track(bool on) override { DialogSlot<AlertPopUpController>::Track(this, on); }
};

class CongratulationPopUpController : public AnswerDialog {
public:
    static CongratulationPopUpController* instance();
    // The template "CongratulationPopUp"; null when it is missing.
    static CongratulationPopUpController* Create();
    // A tap on the screen answers yes.
    void OnClickScreen();
    static void Describe(engine::TypeInfo<CongratulationPopUpController>& t);

protected:
    void Track(bool on) override { DialogSlot<CongratulationPopUpController>::Track(this, on); }
};

}  // namespace game
