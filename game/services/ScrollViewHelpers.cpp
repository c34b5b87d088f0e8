/*
 * Turns button clicks into short tweens of a scroll view, and runs the dimming mask and close
 * button of a second bar. The two working classes share no state and tolerate missing parts.
 * Closing hides no bar directly: it animates the button and sends messages to the current page's
 * UI controller, while the mask is left to Hide.
 */
#include "game/services/ScrollViewHelpers.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UITweens.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/services/AudioManager.h"

namespace game {

// ---- ScrollButtonController ----

void ScrollButtonController::Start() {
    if (auto* b = GetComponent<engine::Button>()) b->onClick.AddListener(this, &ScrollButtonController::OnClick);
}

// The step counts from the position at the moment of the click: at 0.5, LeftBtn tweens to 0.4 and
// RightBtn to 0.6. The sound comes first, so a click is heard even without an enabled scroll view.
void ScrollButtonController::OnClick() {
    AudioManager::Instance()->PlaySoundEffect("UI/button_common", 1, 0);
    engine::ScrollRect* s = scrollRect.get();
    if (!s || !s->enabled()) return;
    const float h = s->horizontalNormalizedPosition(), v = s->verticalNormalizedPosition();
    switch (direction) {
        case Direction::LeftBtn:
            if (h > 0) engine::tween::HorizontalNormalizedPos(s, h - 0.1f, 0.4f);
            break;
        case Direction::RightBtn:
            if (h < 1) engine::tween::HorizontalNormalizedPos(s, h + 0.1f, 0.4f);
            break;
        case Direction::TopBtn:
            if (v > 0) engine::tween::VerticalNormalizedPos(s, v - 0.1f, 0.4f);
            break;
        case Direction::DownBtn:
            if (v < 1) engine::tween::VerticalNormalizedPos(s, v + 0.1f, 0.4f);
            break;
    }
}

void ScrollButtonController::Describe(engine::TypeInfo<ScrollButtonController>& t) {
    t.Field("scrollRect", &ScrollButtonController::scrollRect).Field("direction", &ScrollButtonController::direction);
    t.Message("OnClick", &ScrollButtonController::OnClick);
}

REGISTER_COMPONENT(game::ScrollButtonController, Behaviour);

// ---- SecondScrollView ----

void SecondScrollView::Start() {
    // Without a child called "Mask" the reference stays empty, and Show and Hide return at once.
    if (engine::Transform* mask = transform()->Find("Mask")) _maskImage = mask->GetComponent<engine::Image>();
    if (closeBtn) closeBtn->gameObject()->SetActive(false);
}

void SecondScrollView::Show(float delay) {
    engine::Image* mask = _maskImage.get();
    if (!mask) return;
    // Made transparent before it is activated, so an alpha left from earlier does not flash up
    // during the delay.
    mask->color({0, 0, 0, 0});
    mask->gameObject()->SetActive(true);
    engine::tween::Fade(mask, 0.4f, 0.3f).SetDelay(delay);
}

void SecondScrollView::Hide() {
    engine::Image* mask = _maskImage.get();
    if (!mask) return;
    // The callback tests a Ref because the mask may be destroyed before the half-second fade ends.
    engine::Ref<engine::Image> ref(mask);
    engine::tween::Fade(mask, 0.0f, 0.5f).OnComplete([ref] {
        if (ref) ref->gameObject()->SetActive(false);
    });
}

void SecondScrollView::OnCloseClick() {
    if (engine::RectTransform* btn = closeBtn.get()) {
        // Earlier tweens are stopped so they do not compete for the button's scale, and raycasts
        // go off so no second click lands on it during the 0.3 + 0.2 + 0.5 = 1 second sequence.
        engine::tween::Kill(btn);
        if (auto* img = btn->GetComponent<engine::Image>()) img->raycastTarget(false);
        engine::Ref<engine::RectTransform> ref(btn);
        auto seq = engine::tween::NewSequence();
        seq.AppendInterval(0.3f)
            .Append(engine::tween::Scale(btn, 1.2f, 0.2f).SetEase(engine::Ease::InOutSine))
            .Append(engine::tween::Scale(btn, 0.0f, 0.5f))
            .OnComplete([ref] {
                if (ref) ref->gameObject()->SetActive(false);
            });
    }
    // Runs at once, without waiting for the button's sequence to end.
    GamePageManager* page = GamePageManager::gamePageInstance();
    BaseGameUIController* ui = page ? page->baseGameUIController.get() : nullptr;
    if (!ui) {
        engine::Debug::LogWarning("SecondScrollView: no current page UI controller to close the second bars");
        return;
    }
    // Read once, so both messages carry the same value even if the first handler changes the flag.
    const bool showFirst = ui->hideSecondBarAutoShowFirstBar;
    // The bars' operations belong to the UI controller; they are reached by name.
    ui->gameObject()->SendMessage("HideSecondBar", showFirst, engine::SendMessageOptions::DontRequireReceiver);
    ui->gameObject()->SendMessage("HideBottomSecondBar", showFirst, engine::SendMessageOptions::DontRequireReceiver);
}

void SecondScrollView::Describe(engine::TypeInfo<SecondScrollView>& t) {
    t.Field("content", &SecondScrollView::content).Field("closeBtn", &SecondScrollView::closeBtn);
    t.Message("Show", &SecondScrollView::Show);
    t.Message("Hide", &SecondScrollView::Hide);
    t.Message("CloseBtnAnimation", &SecondScrollView::CloseBtnAnimation);
    t.Message("OnCloseClick", &SecondScrollView::OnCloseClick);
}

REGISTER_COMPONENT(game::SecondScrollView, Behaviour);
REGISTER_COMPONENT(game::ScrollEnhance, Behaviour);

}  // namespace game
