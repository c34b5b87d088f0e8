/*
 * Turns pointer input into events and scale tweens. The world sprite taps poll the mouse in Update
 * and query physics themselves, whereas UITouchScale is driven by the UI's pointer callbacks.
 * TouchTool sits on top of a UITouchScale: it listens to its onTouchDown and switches both that
 * component and its image's raycasts on or off.
 */
#include "game/tools/TouchComponents.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "game/services/AudioManager.h"
#include "game/tools/InputUtil.h"

namespace game {

using engine::Input;
using engine::Vector3;

// ---- taps on world sprites ----

bool SpriteTapBase::FirstHitIsOwn() const {
    engine::Camera* cam = engine::Camera::main();
    if (!cam || !m_col) return false;
    Vector3 w = cam->ScreenToWorldPoint(Input::mousePosition());
    auto hits = engine::Physics2D::OverlapPointAll({w.x, w.y}, layerMask);
    // Only the first hit counts, so another collider ahead of this one in the result blocks the
    // tap.
    return !hits.empty() && hits.front() == m_col.get();
}

void SpriteTapBase::Update() {
    if (!m_col || !m_col->enabled()) return;
    // The cheap button test comes first, so the UI check and the physics query run only on the
    // frame of a press.
    if (Input::GetMouseButtonDown(0) && !(checkOnCanvas && InputUtil::CheckMouseOnUI()) && FirstHitIsOwn()) {
        m_isDown = true;
        m_touchTimeDelta = engine::Time::realtimeSinceStartup();
        m_onDown.Invoke();
    }
    // Not an else branch, so a press and release that fall in the same frame are both handled in
    // one Update.
    if (m_isDown && Input::GetMouseButtonUp(0)) {
        // Pressed at 10.0 and released at 10.4 over the collider gives a click and then m_onUp.
        // Released at 10.6, or elsewhere, it gives m_onUp alone.
        if (engine::Time::realtimeSinceStartup() - m_touchTimeDelta < kTapSeconds && FirstHitIsOwn()) m_onClick.Invoke();
        m_isDown = false;
        m_onUp.Invoke();
    }
}

void SpriteTouch::Awake() { m_col = GetComponent<engine::Collider2D>(); }

bool SpriteTouch::touchEnable() const { return m_col && m_col->enabled(); }
void SpriteTouch::touchEnable(bool on) {
    if (m_col) m_col->enabled(on);
}

void SpriteTouchLock::Start() { m_col = GetComponent<engine::Collider2D>(); }

// ---- press pulse on world sprites ----

void SpriteTouchScale::OnMouseDown() {
    if (!enabled()) return;
    // Worked out from baseScale and not from the current scale, so quick repeated presses do not
    // add up: 1 with a scale of 0.1 goes to 1.1 each time.
    engine::tween::Scale(transform(), baseScale * (1 + scale), during);
}

void SpriteTouchScale::OnMouseUp() {
    if (!enabled()) return;
    engine::tween::Scale(transform(), baseScale, during);
}

void SpriteTouchScale::Describe(engine::TypeInfo<SpriteTouchScale>& t) {
    t.Field("scale", &SpriteTouchScale::scale).Field("during", &SpriteTouchScale::during);
    t.Field("baseScale", &SpriteTouchScale::baseScale);
}

// ---- UI touch feedback ----

void UITouchScale::Prepare() {
    // Start and the pointer handlers all come through here, so the references are ready even if an
    // event arrives before Start. The lookup happens once; a target assigned later does not
    // refresh the button and toggle.
    if (prepared_) return;
    prepared_ = true;
    if (!target) target = transform();
    m_btn = target->GetComponent<engine::Button>();
    m_Toggle = target->GetComponent<engine::Toggle>();
}

void UITouchScale::Start() { Prepare(); }

bool UITouchScale::CheckEnable() const {
    if (!enabled()) return false;
    // A missing toggle or button sets no condition, so a plain element depends on this component's
    // own enabled state alone.
    if (m_Toggle && !(m_Toggle->interactable() && m_Toggle->enabled())) return false;
    if (m_btn && !(m_btn->interactable() && m_btn->enabled())) return false;
    return true;
}

void UITouchScale::OnPointerDown(engine::PointerEventData*) {
    Prepare();
    if (!CheckEnable()) return;
    onTouchDown.Invoke();
    if (animable) Anim();
    if (downPlaySound && !clickSound.empty()) AudioManager::Instance()->PlaySoundEffect(clickSound, 1, 0);
}

void UITouchScale::OnPointerUp(engine::PointerEventData*) {
    Prepare();
    if (CheckEnable()) onTouchUp.Invoke();
}

void UITouchScale::OnPointerClick(engine::PointerEventData*) {
    Prepare();
    if (!CheckEnable()) return;
    // downPlaySound picks the moment: the sound comes with the press or with the click, not with
    // both.
    if (!downPlaySound && !clickSound.empty()) AudioManager::Instance()->PlaySoundEffect(clickSound, 1, 0);
    onTouchClick.Invoke();
}

void UITouchScale::Anim() {
    Prepare();
    if (!target) return;
    engine::Transform* t = target.get();
    const Vector3 b = baseScale;
    const float c = changeScale, d = during;
    auto seq = engine::tween::NewSequence();
    if (onlyScale) {
        // Here changeScale is a proportion: with the defaults 0.8 grows to 0.912 and returns, 0.25
        // s each way.
        seq.Append(engine::tween::Scale(t, b * (1 + c), d * 0.5f));
        seq.Append(engine::tween::Scale(t, b, d * 0.5f));
    } else {
        // A mirrored element (negative x × y) squashes the other way so it looks the same.
        const float s = b.x * b.y > 0 ? 1.0f : -1.0f;
        // Here changeScale is added, not multiplied. With the defaults x and y go to 0.94 and
        // 0.66, then to 0.66 and 0.94, then back to 0.8. A mirrored x of -0.8 goes to -0.94 first,
        // the same stretch in size. The steps take 0.125, 0.125 and about 0.167 s, so the whole
        // runs a little shorter than `during`.
        seq.Append(engine::tween::Scale(t, Vector3{b.x + s * c, b.y - c, b.z}, d * 0.25f));
        seq.Append(engine::tween::Scale(t, Vector3{b.x - s * c, b.y + c, b.z}, d * 0.25f));
        seq.Append(engine::tween::Scale(t, b, d / 3));
    }
}

void UITouchScale::Describe(engine::TypeInfo<UITouchScale>& t) {
    t.Field("target", &UITouchScale::target).Field("changeScale", &UITouchScale::changeScale);
    t.Field("during", &UITouchScale::during).Field("animable", &UITouchScale::animable);
    t.Field("onlyScale", &UITouchScale::onlyScale).Field("baseScale", &UITouchScale::baseScale);
    t.Field("onTouchDown", &UITouchScale::onTouchDown).Field("onTouchUp", &UITouchScale::onTouchUp);
    t.Field("onTouchClick", &UITouchScale::onTouchClick);
    t.Field("clickSound", &UITouchScale::clickSound).Field("downPlaySound", &UITouchScale::downPlaySound);
    t.Message("Anim", &UITouchScale::Anim);
}

// ---- a button switched on by code ----

void TouchTool::Start() {
    _touchScale = gameObject()->GetComponentInChildren<UITouchScale>(true);
    if (!_touchScale) return;
    _touchScale->onTouchDown.AddListener(this, &TouchTool::TouchDown);
    if (auto* img = _touchScale->GetComponent<engine::Image>()) img->raycastTarget(false);
    // Start ends switched off whatever came before, so SetTouchEnable(true) has to be called after
    // it to last.
    _touchScale->enabled(false);
}

void TouchTool::TouchDown() {
    // The enabled state is tested again because TouchDown is also registered as a message and can
    // be called without going through UITouchScale's own check.
    if (_touchScale && _touchScale->enabled()) OnTouchDown.Invoke();
}

void TouchTool::SetTouchEnable(bool on) {
    if (!_touchScale) return;
    _touchScale->enabled(on);
    // With raycasts off the image stops catching touches, so they can reach UI elements behind it.
    if (auto* img = _touchScale->GetComponent<engine::Image>()) img->raycastTarget(on);
}

void TouchTool::Describe(engine::TypeInfo<TouchTool>& t) {
    t.Field("_touchScale", &TouchTool::_touchScale).Field("OnTouchDown", &TouchTool::OnTouchDown);
    t.Message("TouchDown", &TouchTool::TouchDown);
}

REGISTER_COMPONENT(game::SpriteTapBase, Behaviour);
REGISTER_COMPONENT(game::SpriteTouch, game::SpriteTapBase);
REGISTER_COMPONENT(game::SpriteTouchLock, game::SpriteTapBase);
REGISTER_COMPONENT(game::SpriteTouchScale, Behaviour);
REGISTER_COMPONENT(game::UITouchScale, Behaviour);
REGISTER_COMPONENT(game::TouchTool, Behaviour);

}  // namespace game
