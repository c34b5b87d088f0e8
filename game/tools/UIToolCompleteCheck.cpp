/*
 * Decides whether a UI tool may be picked up and gives the visible answer. Start hooks the drag's
 * validity check or, without a drag, the touch-down event; OnDestroy unhooks them. The drag check
 * either shakes a disabled tool, turns the request into a tap and refuses the drag, or lets the
 * drag go on. Completion disables the tool and pops up the done image.
 */
#include "game/tools/UIToolCompleteCheck.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"
#include "game/tools/CanvasDrag.h"
#include "game/tools/TouchComponents.h"

namespace game {

namespace {
constexpr float kTapDebounce = 0.01f;
constexpr float kPulseScale = 1.2f;
constexpr float kPulseSeconds = 0.2f;
}  // namespace

void UIToolCompleteCheck::Start() {
    _drag = GetComponent<CanvasDrag>();
    if (_drag) {
        _drag->DragValidCheckEvent.Add(this, &UIToolCompleteCheck::DragValidCheck);
    } else if (auto* ts = GetComponent<UITouchScale>()) {
        ts->onTouchDown.AddListener(this, &UIToolCompleteCheck::OnTouch);
    }
    if (doneImage) {
        doneImage->gameObject()->SetActive(false);
        // Zero is where the tween in SetComplete starts, so the image grows from nothing.
        doneImage->transform()->localScale(engine::Vector3::zero());
    }
    _baseScale = transform()->localScale();
}

void UIToolCompleteCheck::OnDestroy() {
    if (_drag) _drag->DragValidCheckEvent.RemoveOwner(this);
    if (auto* ts = GetComponent<UITouchScale>()) ts->onTouchDown.RemoveListener(this, &UIToolCompleteCheck::OnTouch);
}

// Without touchEnableAnimation the answer is just touchEnable: no shake, and a tap tool raises no
// tap.
bool UIToolCompleteCheck::DragValidCheck(engine::PointerEventData*) {
    if (touchEnableAnimation) {
        if (!touchEnable) {
            Shake();
        } else if (clickTool) {
            TapStep();
            return false;  // a tap tool never moves
        }
    }
    return touchEnable;
}

void UIToolCompleteCheck::TapStep() {
    // A touch asks twice in its frame (touch-down and drag begin); the frame's
    // time counts once, so one touch makes one tap.
    const int frame = engine::Time::frameCount();
    // Sums the frame times of the frames that ask, not the time between taps. At 60 frames per
    // second one frame adds about 0.017, above the 0.01 limit, and the tap passes; the second
    // request in that frame adds nothing to the reset 0 and is dropped.
    if (frame != lastTapFrame_) _clickDeltaTime += engine::Time::deltaTime();
    lastTapFrame_ = frame;
    if (_clickDeltaTime <= kTapDebounce) return;
    OnClickToolClick.Invoke();
    _clickDeltaTime = 0;
    engine::Transform* t = transform();
    auto seq = engine::tween::NewSequence();
    // Both steps aim at multiples of the scale recorded in Start, so quick taps that overlap do
    // not make the tool drift in size.
    seq.Append(engine::tween::Scale(t, _baseScale * kPulseScale, kPulseSeconds));
    seq.Append(engine::tween::Scale(t, _baseScale, kPulseSeconds));
}

void UIToolCompleteCheck::OnTouch() {
    if (_isComplete || !touchEnable) Shake();
}

void UIToolCompleteCheck::Shake() {
    auto* rt = engine::ComponentCast<engine::RectTransform>(transform());
    if (!rt) return;
    engine::tween::ShakeAnchorPos(rt, 0.5f, 10.0f, 20, 40.0f, false, true);
}

void UIToolCompleteCheck::SetComplete() {
    // Set even without a done image, so that DragValidCheck refuses the tool from here on.
    touchEnable = false;
    _isComplete = true;
    if (!doneImage) return;
    doneImage->gameObject()->SetActive(true);
    // The image reaches full size 0.8 s after the call: 0.5 s of delay, then 0.3 s of growth.
    engine::tween::Scale(doneImage->transform(), 1.0f, 0.3f).SetEase(engine::Ease::OutBack).SetDelay(0.5f);
}

void UIToolCompleteCheck::Describe(engine::TypeInfo<UIToolCompleteCheck>& t) {
    t.Field("touchEnable", &UIToolCompleteCheck::touchEnable);
    t.Field("touchEnableAnimation", &UIToolCompleteCheck::touchEnableAnimation);
    t.Field("clickTool", &UIToolCompleteCheck::clickTool).Field("doneImage", &UIToolCompleteCheck::doneImage);
    t.Field("OnClickToolClick", &UIToolCompleteCheck::OnClickToolClick);
    t.Message("SetComplete", &UIToolCompleteCheck::SetComplete);
    t.Message("OnTouch", &UIToolCompleteCheck::OnTouch);
    t.Message("SetTouchEnable", &UIToolCompleteCheck::SetTouchEnable);
}

REGISTER_COMPONENT(game::UIToolCompleteCheck, Behaviour);

}  // namespace game
