/*
 * Answers taps on a world sprite with a sound and a scale pulse, and separately wires a UI button
 * to open a web page. The sprite is polled each frame: Update filters the press, hit-tests it and
 * then builds the tween. The button is set up once in Start, which adds the click listener and may
 * launch the delayed show. The two components share no state.
 */
#include "game/bridge/MoreGameButton.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Selectable.h"
#include "game/services/AudioManager.h"
#include "game/services/UIEffect.h"
#include "game/tools/InputUtil.h"

namespace game {


// ---------------------------------------------------------------- MoreGameAnim

bool MoreGameAnim::IsInputHitMoregame() const {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return false;
    engine::Vector3 world = cam->ScreenToWorldPoint(engine::Input::mousePosition());
    // Zero direction and zero distance turn the ray into a test of one point. Taking all hits
    // means another collider at that point does not hide this one.
    for (auto& hit : engine::Physics2D::RaycastAll({world.x, world.y}, {0, 0}, 0, engine::Physics2D::AllLayers))
        if (hit.collider && hit.collider->gameObject() == gameObject()) return true;
    return false;
}

void MoreGameAnim::Update() {
    if (engine::Input::touchCount() > 1 || !engine::Input::GetMouseButtonDown(0)) return;
    // The interface check comes first, so a press on UI lying over the sprite does not count as a
    // tap on it.
    if (InputUtil::CheckMouseOnUI() || !IsInputHitMoregame()) return;
    AudioManager::Instance()->PlaySoundEffect("UI/button_common", 1, 0);
    engine::Transform* t = transform();
    // Zero means not captured yet. The scale is read only once, because a tap during a pulse would
    // otherwise take the enlarged size as the resting one.
    if (_baseScale == 0) _baseScale = t->localScale().x;
    engine::tween::Kill(t);
    auto seq = engine::tween::NewSequence();
    // With a base of 1 and the default fields, the sprite grows to 1.07 in 0.2 s and returns to 1
    // in another 0.2 s.
    seq.Append(engine::tween::Scale(t, _baseScale * (1 + changeScale), during * 0.5f))
        .Append(engine::tween::Scale(t, engine::Vector3(_baseScale, _baseScale, 1), during * 0.5f));
    // Ties the sequence to the transform, so the Kill above can find it at the next tap.
    seq.SetTarget(t);
}

void MoreGameAnim::Describe(engine::TypeInfo<MoreGameAnim>& t) {
    t.Field("_baseScale", &MoreGameAnim::_baseScale)
        .Field("changeScale", &MoreGameAnim::changeScale)
        .Field("during", &MoreGameAnim::during);
}

REGISTER_COMPONENT(game::MoreGameAnim, Behaviour);

// ---------------------------------------------------------------- MoreGameButton

void MoreGameButton::Start() {
    _button = GetComponent<engine::Button>();
    if (_button) _button->onClick.AddListener(this, &MoreGameButton::OnClick);
    else engine::Debug::LogWarning("MoreGameButton: " + gameObject()->name() + " has no Button");
    if (autoShow) StartCoroutine(ShowLater(showDelay));
}

engine::Routine MoreGameButton::ShowLater(float delay) {
    co_await engine::Seconds(delay);
    // Looked up after the wait, so the effect need not be present when Start runs.
    if (auto* effect = GetComponent<UIEffect>()) effect->show();
    else engine::Debug::LogWarning("MoreGameButton: " + gameObject()->name() + " has no UIEffect to show");
}

void MoreGameButton::OnClick() {
    if (!androidUrl.empty()) engine::Application::OpenURL(androidUrl);
}

void MoreGameButton::Describe(engine::TypeInfo<MoreGameButton>& t) {
    t.Field("iosUrl", &MoreGameButton::iosUrl)
        .Field("androidUrl", &MoreGameButton::androidUrl)
        .Field("autoShow", &MoreGameButton::autoShow)
        .Field("showDelay", &MoreGameButton::showDelay);
    t.Message("OnClick", &MoreGameButton::OnClick);
}

REGISTER_COMPONENT(game::MoreGameButton, Behaviour);

// ---------------------------------------------------------------- the bridge layer's button

void bridge::MoreGameButton::Start() { engine::Object::Destroy(gameObject()); }

REGISTER_COMPONENT(game::bridge::MoreGameButton, Behaviour);

}  // namespace game
