/*
 * Slides a target in and out with tweens, started by a direct call, after a delay or through the
 * message bus. Start works out the target and appear points once and parks the target at the
 * appear point; show and disAppear rely on those stored points, so Start must have run before
 * them. Each tween ends in showEnd or disAppearEnd, which raise the Effect events, and listeners
 * added in Start pass them on to callBack. The end handlers hold a Ref to the effect and do
 * nothing if it is gone.
 */
#include "game/services/UIEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "game/services/AudioManager.h"
#include "game/services/Messenger.h"
#include "game/services/Native2dScreenUtil.h"

namespace engine {
// Each name is paired with its enumerator's value, so a change to the enum must be repeated here.
// The table is a function static, which keeps the returned pointer valid after the call.
const std::vector<std::pair<const char*, int>>* EnumNames<game::UIEffect::AppearDirection>::names() {
    static const std::vector<std::pair<const char*, int>> n{
        {"None", 0}, {"Left", 1}, {"Right", 2}, {"Center", 3}, {"Up", 4}};
    return &n;
}
const std::vector<std::pair<const char*, int>>* EnumNames<game::UIEffect::TargetType>::names() {
    static const std::vector<std::pair<const char*, int>> n{
        {"None", 0}, {"CURRENT", 1}, {"CENTER", 2}, {"TOP", 3}, {"BOTTOM", 4}, {"LEFT", 5}, {"RIGHT", 6},
        {"TOP_LEFT", 7}, {"TOP_RIGHT", 8}, {"BOTTOM_LEFT", 9}, {"BOTTOM_RIGHT", 10}};
    return &n;
}
const std::vector<std::pair<const char*, int>>* EnumNames<game::UIEffect::DisAppearType>::names() {
    static const std::vector<std::pair<const char*, int>> n{{"None", 0}, {"AppearPoint", 1}, {"OppositeAppearPoint", 2}};
    return &n;
}
}  // namespace engine

namespace game {

// ---- Effect ----

void Effect::DisAppearUI() { Messenger::DispatchEvent(EVENT_UI_DISAPPEAR_EFFECT); }

// Paired with the removal in OnDisable, which must name the same event, object and method, so that
// the bus does not call a disabled effect.
void Effect::OnEnable() { Messenger::AddListener(EVENT_UI_DISAPPEAR_EFFECT, this, &Effect::OnDisappearEvent); }

void Effect::OnDisable() { Messenger::RemoveListener(EVENT_UI_DISAPPEAR_EFFECT, this, &Effect::OnDisappearEvent); }

// The switch covers only the bus event; direct calls to disAppear or delayDisAppear ignore it.
void Effect::OnDisappearEvent() {
    if (showDisAppearEffect) delayDisAppear(disappearDelay);
}

// The active check guards the waiting branch alone: 0.5 on a disabled effect does nothing, while 0
// calls show even then.
void Effect::delayShow(float time) {
    if (time > 0.01f) {
        if (isActiveAndEnabled()) StartCoroutine(ShowAfter(time));
    } else {
        show();
    }
}

void Effect::delayDisAppear(float time) {
    if (time > 0.01f) StartCoroutine(DisAppearAfter(time));
    else disAppear();
}

engine::Routine Effect::ShowAfter(float time) {
    co_await engine::Seconds(time);
    show();
}

engine::Routine Effect::DisAppearAfter(float time) {
    co_await engine::Seconds(time);
    disAppear();
}

void Effect::showEnd() {
    if (OnShowEnd.GetListenerCount() > 0) OnShowEnd.Invoke();
}

void Effect::disAppearEnd() {
    if (OnDisAppearEnd.GetListenerCount() > 0) OnDisAppearEnd.Invoke();
}

void Effect::Describe(engine::TypeInfo<Effect>& t) {
    t.Field("effectTarget", &Effect::effectTarget)
        .Field("autoShow", &Effect::autoShow)
        .Field("delay", &Effect::delay)
        .Field("disappearDelay", &Effect::disappearDelay)
        .Field("showDisAppearEffect", &Effect::showDisAppearEffect);
    t.Message("show", &Effect::show);
    t.Message("disAppear", &Effect::disAppear);
    t.Message("delayShow", &Effect::delayShow);
    t.Message("delayDisAppear", &Effect::delayDisAppear);
}

REGISTER_COMPONENT(game::Effect, Behaviour);

// ---- UIEffect ----

void UIEffectCallBack::Describe(engine::TypeInfo<UIEffectCallBack>& t) {
    t.Field("onDidShow", &UIEffectCallBack::onDidShow).Field("onDidDisappear", &UIEffectCallBack::onDidDisappear);
}

engine::Transform* UIEffect::Target() const { return effectTarget ? effectTarget.get() : transform(); }

// None and CURRENT read the live position, so their result changes once the target has been moved.
// The z is the target's own in every case.
engine::Vector3 UIEffect::getTargetPosition() const {
    engine::Transform* target = Target();
    const engine::Vector3 current = target->position();
    engine::Vector2 base;
    switch (targetType) {
        case TargetType::None:
        case TargetType::CURRENT: base = current; break;
        case TargetType::CENTER: base = Native2dScreenUtil::GetScreenCenter(); break;
        case TargetType::TOP: base = Native2dScreenUtil::GetScreenTopCenter(); break;
        case TargetType::BOTTOM: base = Native2dScreenUtil::GetScreenBottomCenter(); break;
        case TargetType::LEFT: base = Native2dScreenUtil::GetScreenMiddleLeft(); break;
        case TargetType::RIGHT: base = Native2dScreenUtil::GetScreenMiddleRight(); break;
        case TargetType::TOP_LEFT: base = Native2dScreenUtil::GetScreenTopLeft(); break;
        case TargetType::TOP_RIGHT: base = Native2dScreenUtil::GetScreenTopRight(); break;
        case TargetType::BOTTOM_LEFT: base = Native2dScreenUtil::GetScreenBottomLeft(); break;
        case TargetType::BOTTOM_RIGHT: base = Native2dScreenUtil::GetScreenBottomRight(); break;
    }
    // The offset is authored in the parent's units (the x scale stands for both axes).
    engine::Transform* parent = transform()->parent();
    // The parent is that of this object, not of effectTarget. With a local x scale of 0.5 an
    // offset of (2, 4) moves the point by (1, 2).
    const float s = parent ? parent->localScale().x : 1.0f;
    return {base.x + targetOffset.x * s, base.y + targetOffset.y * s, current.z};
}

// With appearOffset 3 and a target at x = 5, Left starts at 2 and Right at 8. Center is the world
// origin at the target's z and ignores appearOffset; None starts on the target point itself.
engine::Vector3 UIEffect::getAppearPosition(engine::Vector3 target) const {
    switch (appearDirection) {
        case AppearDirection::Left: return {target.x - appearOffset, target.y, target.z};
        case AppearDirection::Right: return {target.x + appearOffset, target.y, target.z};
        case AppearDirection::Up: return {target.x, target.y + appearOffset, target.z};
        case AppearDirection::Center: return {0, 0, target.z};
        case AppearDirection::None: break;
    }
    return target;
}

// The opposite point mirrors the appear point through the target: appear x = 2 and target x = 5
// give 5 + (5 - 2) = 8. None gives the current place, so the tween goes nowhere but still reports
// its end.
engine::Vector3 UIEffect::getDisAppearPosition(engine::Vector3 appear, engine::Vector3 target) const {
    switch (disAppearType) {
        case DisAppearType::AppearPoint: return appear;
        case DisAppearType::OppositeAppearPoint: return target + (target - appear);
        case DisAppearType::None: break;
    }
    return Target()->position();
}

void UIEffect::Start() {
    if (!effectTarget) effectTarget = transform();
    // Both points must be worked out before the move below, since getTargetPosition may read the
    // very position that the move changes.
    m_targetPos = getTargetPosition();
    m_appearPos = getAppearPosition(m_targetPos);
    // Done even with autoShow off: the target then waits at the appear point for a call to show.
    effectTarget->position(m_appearPos);
    if (autoShow) delayShow(delay);
    OnShowEnd.AddListener([self = engine::Ref<UIEffect>(this)] {
        if (self) self->callBack.onDidShow.Invoke();
    });
    OnDisAppearEnd.AddListener([self = engine::Ref<UIEffect>(this)] {
        if (self) self->callBack.onDidDisappear.Invoke();
    });
}

void UIEffect::show() {
    if (showSound) AudioManager::Instance()->PlaySoundEffect(showSound.get(), 1, 0);
    engine::Transform* target = Target();
    engine::Ref<UIEffect> self(this);
    if (!showMoveBackEffect) {
        // No ease of its own: the tween library's default ease.
        engine::tween::Move(target, m_targetPos, tweenTime).OnComplete([self] {
            if (self) self->showEnd();
        });
        return;
    }
    // The overshoot is a tenth of the way travelled, on x and y: coming from x = -10 to 0, the
    // target goes on to 1 and returns. With tweenTime 0.5 the sequence lasts 0.5 + 0.2 + 0.1 = 0.8
    // seconds. easeShow shapes only the first leg.
    const engine::Vector3 d = m_targetPos - m_appearPos;
    const engine::Vector3 over{m_targetPos.x + 0.1f * d.x, m_targetPos.y + 0.1f * d.y, m_targetPos.z};
    auto seq = engine::tween::NewSequence();
    seq.Append(engine::tween::Move(target, m_targetPos, tweenTime).SetEase(easeShow))
        .Append(engine::tween::Move(target, over, 0.2f))
        .Append(engine::tween::Move(target, m_targetPos, 0.1f))
        .OnComplete([self] {
            if (self) self->showEnd();
        });
}

void UIEffect::disAppear() {
    if (disappearSound) AudioManager::Instance()->PlaySoundEffect(disappearSound.get(), 1, 0);
    engine::Transform* target = Target();
    const engine::Vector3 end = getDisAppearPosition(m_appearPos, m_targetPos);
    engine::Ref<UIEffect> self(this);
    // effectTarget may belong to another object, which can go before this effect does, so it gets
    // a Ref of its own.
    engine::Ref<engine::Transform> targetRef(target);
    engine::tween::Move(target, end, tweenTimeDisappear)
        .SetEase(easeDisappear)
        .OnComplete([self, targetRef] {
            if (!self) return;
            // The active state is set before the end event, so listeners find it already switched.
            // With the default values this hides the target.
            if (self->disAppearAffterEffect && targetRef) targetRef->gameObject()->SetActive(self->disappearActive);
            self->disAppearEnd();
        });
}

void UIEffect::Describe(engine::TypeInfo<UIEffect>& t) {
    t.Field("callBack", &UIEffect::callBack)
        .Field("disappearActive", &UIEffect::disappearActive)
        .Field("appearDirection", &UIEffect::appearDirection)
        .Field("targetType", &UIEffect::targetType)
        .Field("disAppearType", &UIEffect::disAppearType)
        .Field("targetOffset", &UIEffect::targetOffset)
        .Field("appearOffset", &UIEffect::appearOffset)
        .Field("easeShow", &UIEffect::easeShow)
        .Field("easeDisappear", &UIEffect::easeDisappear)
        .Field("tweenTime", &UIEffect::tweenTime)
        .Field("tweenTimeDisappear", &UIEffect::tweenTimeDisappear)
        .Field("showMoveBackEffect", &UIEffect::showMoveBackEffect)
        .Field("disAppearAffterEffect", &UIEffect::disAppearAffterEffect)
        .Field("showSound", &UIEffect::showSound)
        .Field("disappearSound", &UIEffect::disappearSound);
}

REGISTER_COMPONENT(game::UIEffect, Effect);

}  // namespace game
