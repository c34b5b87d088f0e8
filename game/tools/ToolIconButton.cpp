/*
 * Feeds m_onClick by one of two routes, chosen by whether Start found a toggle on the object, so a
 * single tap cannot raise it twice.
 */
#include "game/tools/ToolIconButton.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"

namespace game {

void ToolIconButton::Start() {
    engine::Toggle* tg = gameObject()->GetComponent<engine::Toggle>();
    m_tg = tg;
    if (!tg) return;
    toggleListener_ = tg->onValueChanged.AddListener([this](bool on) { OnToggleChanged(on); });
    // An icon that starts switched on must go off first before turning on raises the event.
    m_tg_default = tg->isOn();
}

void ToolIconButton::OnDestroy() {
    if (m_tg && toggleListener_) m_tg->onValueChanged.RemoveListener(toggleListener_);
    toggleListener_ = 0;
}

void ToolIconButton::OnPointerClick(engine::PointerEventData*) {
    if (!m_tg) m_onClick.Invoke();
}

void ToolIconButton::OnToggleChanged(bool on) {
    bool wasOn = m_tg_default;
    m_tg_default = on;
    if (on && !wasOn) m_onClick.Invoke();
}

void ToolIconButton::Describe(engine::TypeInfo<ToolIconButton>& t) {
    t.Field("m_onClick", &ToolIconButton::m_onClick);
}

}  // namespace game

REGISTER_COMPONENT(game::ToolIconButton, Behaviour);
