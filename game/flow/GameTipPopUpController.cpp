/*
 * Shows a message that pauses the game until it is closed. Awake hides the parts, Show pauses and
 * animates them in, and a tap on close plays the reverse. Finish then resumes the game, runs the
 * callbacks and destroys the dialog.
 */
#include "game/flow/GameTipPopUpController.h"

#include "engine/core/Transform.h"
#include "engine/io/Resources.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/services/AudioManager.h"
#include "game/services/Messenger.h"

namespace game {

using engine::Ease;

GameTipPopUpController* GameTipPopUpController::instance() { return DialogSlot<GameTipPopUpController>::Get(); }

GameTipPopUpController* GameTipPopUpController::CreateAlert() {
    engine::GameObject* go = AnswerDialog::Place("GameTipAlertPop", engine::GameObject::FindWithTag("Canvas"));
    // Null also when the template lacks this component.
    return go ? go->GetComponent<GameTipPopUpController>() : nullptr;
}

void GameTipPopUpController::Awake() {
    DialogSlot<GameTipPopUpController>::Track(this, true);
    // Mask and container start invisible, as Show tweens them from whatever state they have.
    if (mask) {
        engine::Color c = mask->color();
        c.a = 0;
        mask->color(c);
    }
    if (container) container->localScale({0, 0, 0});
}

void GameTipPopUpController::OnDestroy() { DialogSlot<GameTipPopUpController>::Track(this, false); }

void GameTipPopUpController::Show(const std::string& tip, std::function<void()> callBack) {
    // Paired with EVENT_RESUME in Finish.
    Messenger::DispatchEvent(Director::EVENT_PAUSE);
    Messenger::DispatchEvent("event_popup");
    if (word) word->text(tip);
    if (mask) engine::tween::Fade(mask.get(), 0.5f, 0.25f);
    AudioManager::Instance()->PlaySoundEffect("UI/pop_up_open", 1, 0);
    // Starts 0.2 s in, while the mask is still fading, and is done at 0.5 s.
    if (container) engine::tween::Scale(container.get(), 1.0f, 0.3f).SetEase(Ease::OutBack).SetDelay(0.2f);
    if (callBack) OnCallBack.AddListener(std::move(callBack));
}

void GameTipPopUpController::OnClickClose() {
    // Close disables the component, so more taps during the closing animation neither replay the
    // sounds nor finish twice.
    if (!enabled()) return;
    AudioManager::Instance()->PlaySoundEffect("UI/button_common", 1, 0);
    Close();
}

void GameTipPopUpController::Close() {
    enabled(false);
    if (mask) engine::tween::Fade(mask.get(), 0.0f, 0.25f);
    AudioManager::Instance()->PlaySoundEffect("UI/pop_up_close", 1, 0);
    // The Ref turns the callback into a no-op if the dialog is destroyed before the tween ends.
    engine::Ref<GameTipPopUpController> self = this;
    auto finish = [self] {
        if (self) self->Finish();
    };
    if (container)
        engine::tween::Scale(container.get(), 0.0f, 0.3f).SetEase(Ease::InBack).OnComplete(finish);
    else
        engine::tween::DelayedCall(0.3f, finish).SetTarget(gameObject());
}

void GameTipPopUpController::Finish() {
    // Resume comes before the callbacks, so one that pauses the game again, for instance by
    // opening another tip, is not undone here. The object goes last, after its listeners have run.
    Messenger::DispatchEvent(Director::EVENT_RESUME);
    OnCallBack.Invoke();
    OnCallBack.RemoveAllListeners();
    engine::Object::Destroy(gameObject());
}

void GameTipPopUpController::Describe(engine::TypeInfo<GameTipPopUpController>& t) {
    t.Field("mask", &GameTipPopUpController::mask).Field("container", &GameTipPopUpController::container);
    t.Field("word", &GameTipPopUpController::word).Field("OnCallBack", &GameTipPopUpController::OnCallBack);
    t.Message("OnClickClose", &GameTipPopUpController::OnClickClose);
}

REGISTER_COMPONENT(game::GameTipPopUpController, Behaviour);

}  // namespace game
