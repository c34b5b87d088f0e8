/*
 * Computes a resting and a hidden x position for one side of the screen, then moves the object
 * between them with tweens. Start must run before the first show, because it fills both positions;
 * with autoShow it also starts the slide after a delay. m_isShowing is set when a show begins and
 * cleared only when a hide has finished, and both methods test it first, so a show during a hide
 * is ignored.
 */
#include "game/flow/AppearInOutScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/services/AudioManager.h"
#include "game/services/Native2dScreenUtil.h"

namespace game {

void AppearInOutScreen::Start() {
    // Without a SpriteRenderer the width stays 0, and both positions fall on the screen edge,
    // apart from appearOffsetX in the resting one.
    if (auto* sr = GetComponent<engine::SpriteRenderer>()) spriteWidth = sr->bounds().size().x;
    if (appearType == AppearType::Right) {
        const float edge = Native2dScreenUtil::GetScreenBottomRight().x;
        // Half a width inside the edge: with edge 5, width 2 and offset 0 the sprite rests at x 4.
        // It hides at 5 + 2 / 1.5, about 6.33, so the near side of a centred sprite is past the
        // edge at 5.33.
        desinationX = appearOffsetX + (edge - spriteWidth * 0.5f);
        hideX = edge + spriteWidth / 1.5f;
    } else {
        const float edge = Native2dScreenUtil::GetScreenBottomLeft().x;
        // The mirror case: edge -5, width 2 and offset 0.5 give a rest at -3.5 and a hidden x of
        // about -6.33. A positive offset moves right on both sides, so here it moves inwards.
        desinationX = appearOffsetX + (edge + spriteWidth * 0.5f);
        hideX = edge - spriteWidth / 1.5f;
    }
    if (autoShow) StartCoroutine(AutoShow());
}

engine::Routine AppearInOutScreen::AutoShow() {
    co_await engine::Seconds(autoShowDelay);
    show();
}

void AppearInOutScreen::show() {
    if (m_isShowing) return;
    if (showSound) AudioManager::Instance()->PlaySoundEffect(showSound.get(), 1, 0);
    m_isShowing = true;
    m_isShowEnd = false;
    // Stops a pulse left from the last show, which would otherwise go on during the slide.
    engine::tween::Kill(transform());
    engine::Ref<AppearInOutScreen> self = this;
    auto slide = engine::tween::NewSequence();
    slide.Append(engine::tween::MoveX(transform(), desinationX, showTime).SetEase(appearEase));
    slide.SetTarget(transform()).OnComplete([self] {
        if (!self) return;
        self->eventCallBack.OnShowEnd.Invoke();
        self->m_isShowEnd = true;
        if (self->appearIndicate) self->Pulse();
    });
    eventCallBack.OnShowBegin.Invoke();
}

// Unlike show, the slide out leaves the object's running tweens alone.
void AppearInOutScreen::hide() {
    if (!m_isShowing) return;
    if (disappearSound) AudioManager::Instance()->PlaySoundEffect(disappearSound.get(), 1, 0);
    engine::Ref<AppearInOutScreen> self = this;
    engine::tween::MoveX(transform(), hideX, hideTime).SetEase(disappearEase).OnComplete([self] {
        if (!self) return;
        self->m_isShowing = false;
        self->eventCallBack.OnHideEnd.Invoke();
        // disappearActive is read only now, so the object stays active through the slide and the
        // OnHideEnd listeners.
        self->gameObject()->SetActive(self->disappearActive);
    });
    eventCallBack.OnHideBegin.Invoke();
}

void AppearInOutScreen::hide(bool active) {
    disappearActive = active;
    hide();
}

void AppearInOutScreen::Pulse() {
    engine::tween::Kill(transform());
    // Relative and endless: a scale of 1 grows to 1.1 in 0.5 s, goes back in the next 0.5 s, and
    // so on.
    engine::tween::Scale(transform(), engine::Vector3{0.1f, 0.1f, 0}, 0.5f)
        .SetRelative()
        .SetLoops(-1, engine::LoopType::Yoyo);
}

void AppearInOutScreen::EventCallBack::Describe(engine::TypeInfo<EventCallBack>& t) {
    t.Field("OnShowBegin", &EventCallBack::OnShowBegin).Field("OnShowEnd", &EventCallBack::OnShowEnd);
    t.Field("OnHideBegin", &EventCallBack::OnHideBegin).Field("OnHideEnd", &EventCallBack::OnHideEnd);
}

void AppearInOutScreen::Describe(engine::TypeInfo<AppearInOutScreen>& t) {
    t.Field("autoShow", &AppearInOutScreen::autoShow).Field("autoShowDelay", &AppearInOutScreen::autoShowDelay);
    t.Field("disappearActive", &AppearInOutScreen::disappearActive)
        .Field("appearOffsetX", &AppearInOutScreen::appearOffsetX);
    t.Field("eventCallBack", &AppearInOutScreen::eventCallBack);
    t.Field("appearEase", &AppearInOutScreen::appearEase).Field("disappearEase", &AppearInOutScreen::disappearEase);
    t.Field("showTime", &AppearInOutScreen::showTime).Field("hideTime", &AppearInOutScreen::hideTime);
    t.Field("appearIndicate", &AppearInOutScreen::appearIndicate).Field("appearType", &AppearInOutScreen::appearType);
    t.Field("showSound", &AppearInOutScreen::showSound).Field("disappearSound", &AppearInOutScreen::disappearSound);
    // The casts pick the overload; hide is registered once without and once with the bool.
    t.Message("show", static_cast<void (AppearInOutScreen::*)()>(&AppearInOutScreen::show));
    t.Message("hide", static_cast<void (AppearInOutScreen::*)()>(&AppearInOutScreen::hide));
    t.Message("hide", static_cast<void (AppearInOutScreen::*)(bool)>(&AppearInOutScreen::hide));
}

REGISTER_COMPONENT(game::AppearInOutScreen, Behaviour);

}  // namespace game

const std::vector<std::pair<const char*, int>>* engine::EnumNames<game::AppearInOutScreen::AppearType>::names() {
    // The numbers must equal the AppearType values.
    static const std::vector<std::pair<const char*, int>> n{{"Left", 0}, {"Right", 1}};
    return &n;
}
