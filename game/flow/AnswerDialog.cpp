/*
 * Runs a yes / no dialog from its opening to its single answer. Place makes the object and Awake
 * leaves it invisible; Show then sends the pause event, adds the callback and starts the opening
 * tweens. A control ends in Answer, which stores the result and calls Close; when the closing
 * animation is over, Finish sends the resume event, hands m_result to the callbacks and destroys
 * the object. So m_result must keep its value from Answer until Finish.
 */
#include "game/flow/AnswerDialog.h"

#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "engine/io/Resources.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/services/AudioManager.h"
#include "game/services/Messenger.h"

namespace game {

using engine::Ease;

engine::GameObject* AnswerDialog::Place(const std::string& name, engine::GameObject* parent) {
    auto* tmpl = engine::Resources::Load<engine::GameObject>(name);
    if (!tmpl) {
        engine::Debug::LogWarning("Dialog template \"" + name + "\" is missing");
        return nullptr;
    }
    engine::GameObject* go = engine::Instantiate(tmpl);
    if (parent)
        go->transform()->SetParent(parent->transform(), true);
    else
        engine::Debug::LogWarning("Dialog \"" + name + "\": no UI root to place it under");
    // Set after parenting, so that both values are relative to the new parent.
    go->transform()->localScale({1, 1, 1});
    go->transform()->localPosition({0, 0, 0});
    return go;
}

void AnswerDialog::Awake() {
    Track(true);
    if (mask) {
        engine::Color c = mask->color();
        c.a = 0;
        mask->color(c);
    }
    if (container) container->localScale({0, 0, 0});
}

void AnswerDialog::OnDestroy() { Track(false); }

void AnswerDialog::ShowInfo(const std::string& info) {
    if (!info.empty() && txtInfo) txtInfo->text(info);
}

void AnswerDialog::Show(const std::string& info, std::function<void(bool)> callBack) {
    ShowInfo(info);
    Messenger::DispatchEvent("event_popup");
    Messenger::DispatchEvent(Director::EVENT_PAUSE);
    if (container) container->localScale({0, 0, 0});
    // Listeners add up: two Show calls before the answer mean that both callbacks get the same
    // result.
    if (callBack) OnCallBack.AddListener(std::move(callBack));
    if (mask) engine::tween::Fade(mask.get(), 0.5f, 0.25f);
    AudioManager::Instance()->PlaySoundEffect("UI/pop_up_open", 1, 0.5f);
    // The panel waits for the mask: it grows from 0.5 s to 1.2 s, while the mask is dark after
    // 0.25 s.
    if (container) engine::tween::Scale(container.get(), 1.0f, 0.7f).SetEase(Ease::OutQuart).SetDelay(0.5f);
}

void AnswerDialog::OnClickYES() { Answer(true); }
void AnswerDialog::OnClickNO() { Answer(false); }

void AnswerDialog::Answer(bool result) {
    // Close disables the component, so a second tap during the closing animation stops here.
    if (!enabled()) return;
    AudioManager::Instance()->PlaySoundEffect("UI/button_common", 1, 0);
    m_result = result;
    Close();
}

void AnswerDialog::Close() {
    // No further answer: the component and every button of the dialog go quiet.
    enabled(false);
    for (auto* b : gameObject()->GetComponentsInChildren<engine::Button>(true)) b->enabled(false);
    AudioManager::Instance()->PlaySoundEffect("UI/pop_up_close", 1, 0.5f);
    // Shrinks from 0.5 s to 1.2 s, so the panel is gone before the mask fade ends at 1.3 s.
    if (container) engine::tween::Scale(container.get(), 0.0f, 0.7f).SetEase(Ease::InQuart).SetDelay(0.5f);
    // The answer is handed over once the mask has faded (1.3 s after the tap);
    // without a mask the same time passes, bound to the dialog's object.
    engine::Ref<AnswerDialog> self = this;
    // The dialog may be destroyed while the tween runs; the reference then tests false and Finish
    // is not called.
    auto finish = [self] {
        if (self) self->Finish();
    };
    if (mask)
        engine::tween::Fade(mask.get(), 0.0f, 0.3f).SetDelay(1.0f).OnComplete(finish);
    else
        engine::tween::DelayedCall(1.3f, finish).SetTarget(gameObject());
}

void AnswerDialog::Finish() {
    // Resume goes out before the callbacks, so a callback that opens another dialog sends its
    // pause after this resume, not before it.
    Messenger::DispatchEvent(Director::EVENT_RESUME);
    OnCallBack.Invoke(m_result);
    OnCallBack.RemoveAllListeners();
    engine::Object::Destroy(gameObject());
}

void AnswerDialog::Describe(engine::TypeInfo<AnswerDialog>& t) {
    t.Field("mask", &AnswerDialog::mask).Field("container", &AnswerDialog::container);
    t.Field("txtInfo", &AnswerDialog::txtInfo).Field("OnCallBack", &AnswerDialog::OnCallBack);
    t.Message("OnClickYES", &AnswerDialog::OnClickYES).Message("OnClickNO", &AnswerDialog::OnClickNO);
}

REGISTER_COMPONENT(game::AnswerDialog, Behaviour);

}  // namespace game
