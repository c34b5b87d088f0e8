// The clickable icon of an icon bar: a click (on an icon without a toggle) or
// its toggle turning on (from off) raises one bindable event, onClickEvent.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Reflection.h"
#include "engine/ui/EventSystem.h"

namespace engine {
class Toggle;
}

namespace game {

class ToolIconButton : public engine::Behaviour, public engine::IPointerClickHandler {
public:
    engine::Event<> m_onClick;
    engine::Ref<engine::Toggle> m_tg;
    bool m_tg_default = false;

    engine::Event<>& onClickEvent() { return m_onClick; }

    void Start() override;
    void OnDestroy() override;
    void OnPointerClick(engine::PointerEventData* eventData) override;

    static void Describe(engine::TypeInfo<ToolIconButton>& t);

private:
    void OnToggleChanged(bool on);
    uint64_t toggleListener_ = 0;
};

}  // namespace game
