// A free-standing tip dialog that callers may open: a message and a close
// button. Its callbacks run once it has closed.
#pragma once

#include <functional>
#include <string>

#include "game/flow/AnswerDialog.h"

namespace game {

class GameTipPopUpController : public engine::Behaviour {
public:
    // The dialog created last; null once it is destroyed.
    static GameTipPopUpController* instance();
    // The template "GameTipAlertPop" under the object tagged "Canvas"; null when
    // the template is missing.
    static GameTipPopUpController* CreateAlert();

    engine::Ref<engine::Graphic> mask;
    engine::Ref<engine::RectTransform> container;
    engine::Ref<engine::Text> word;
    engine::Event<> OnCallBack;

    // Opens with `tip`; each call adds `callBack` to OnCallBack.
    void Show(const std::string& tip, std::function<void()> callBack);
    void OnClickClose();

    void Awake() override;
    void OnDestroy() override;
    static void Describe(engine::TypeInfo<GameTipPopUpController>& t);

private:
    void Close();
    void Finish();
};

}  // namespace game
