// Slides a sprite in from the left or right edge of the screen, to rest with
// its edge on the screen's edge, and out again beyond it, with a sound at the
// start of each slide and bindable events at its start and end.
#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Reflection.h"
#include "engine/tween/Ease.h"

namespace game {

class AppearInOutScreen : public engine::Behaviour {
public:
    enum class AppearType { Left = 0, Right = 1 };

    struct EventCallBack {
        engine::Event<> OnShowBegin, OnShowEnd, OnHideBegin, OnHideEnd;
        static void Describe(engine::TypeInfo<EventCallBack>& t);
    };

    bool autoShow = false;
    float autoShowDelay = 0;
    bool disappearActive = true;
    float appearOffsetX = 0;
    EventCallBack eventCallBack;
    engine::Ease appearEase = engine::Ease::OutBack;
    engine::Ease disappearEase = engine::Ease::InBack;
    float showTime = 0.5f;
    float hideTime = 0.5f;
    bool appearIndicate = false;
    AppearType appearType = AppearType::Left;
    bool m_isShowing = false;
    bool m_isShowEnd = false;
    engine::Ref<engine::AudioClip> showSound;
    engine::Ref<engine::AudioClip> disappearSound;
    float hideX = 0;
    float desinationX = 0;
    float spriteWidth = 0;

    bool isShowing() const { return m_isShowing; }
    bool isShowEnd() const { return m_isShowEnd; }

    void show();
    void hide();
    // Sets disappearActive, then hides.
    void hide(bool active);

    void Start() override;
    static void Describe(engine::TypeInfo<AppearInOutScreen>& t);

private:
    engine::Routine AutoShow();
    void Pulse();
};

}  // namespace game

template <>
struct engine::EnumNames<game::AppearInOutScreen::AppearType> {
    static const std::vector<std::pair<const char*, int>>* names();
};
