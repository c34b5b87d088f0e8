// Animated showing and hiding of a scene object. Effect is the base: it obeys
// the bus event "event_ui_disappear_effect" while enabled and offers delayed
// show / disappear. UIEffect slides its target from an appear point to a
// target point (its own position or a screen anchor, plus an offset) and out
// again.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/tween/Ease.h"

namespace game {

class Effect : public engine::Behaviour {
public:
    static inline const std::string EVENT_UI_DISAPPEAR_EFFECT = "event_ui_disappear_effect";

    engine::Ref<engine::Transform> effectTarget;
    bool autoShow = true;
    float delay = 0;
    float disappearDelay = 0;
    bool showDisAppearEffect = true;

    engine::Event<> OnShowEnd;
    engine::Event<> OnDisAppearEnd;

    // Asks every enabled effect to disappear.
    static void DisAppearUI();

    virtual void show() {}
    virtual void disAppear() {}
    // After `time` seconds of game time; at once for 0.01 s or less. A delayed
    // show needs the component active and enabled (otherwise nothing happens).
    void delayShow(float time);
    void delayDisAppear(float time);

    void OnEnable() override;
    void OnDisable() override;
    static void Describe(engine::TypeInfo<Effect>& t);

protected:
    void showEnd();
    void disAppearEnd();

private:
    void OnDisappearEvent();
    engine::Routine ShowAfter(float time);
    engine::Routine DisAppearAfter(float time);
};

struct UIEffectCallBack {
    engine::Event<> onDidShow;
    engine::Event<> onDidDisappear;
    static void Describe(engine::TypeInfo<UIEffectCallBack>& t);
};

class UIEffect : public Effect {
public:
    enum class AppearDirection { None = 0, Left = 1, Right = 2, Center = 3, Up = 4 };
    enum class TargetType {
        None = 0, CURRENT = 1, CENTER = 2, TOP = 3, BOTTOM = 4, LEFT = 5, RIGHT = 6,
        TOP_LEFT = 7, TOP_RIGHT = 8, BOTTOM_LEFT = 9, BOTTOM_RIGHT = 10,
    };
    enum class DisAppearType { None = 0, AppearPoint = 1, OppositeAppearPoint = 2 };

    UIEffectCallBack callBack;
    bool disappearActive = false;
    AppearDirection appearDirection = AppearDirection::None;
    TargetType targetType = TargetType::None;
    DisAppearType disAppearType = DisAppearType::AppearPoint;
    engine::Vector2 targetOffset;
    float appearOffset = 1;
    engine::Ease easeShow = engine::Ease::InBack;
    engine::Ease easeDisappear = engine::Ease::Unset;
    float tweenTime = 0.5f;
    float tweenTimeDisappear = 0.5f;
    bool showMoveBackEffect = false;
    bool disAppearAffterEffect = true;
    engine::Ref<engine::AudioClip> showSound;
    engine::Ref<engine::AudioClip> disappearSound;

    engine::Vector3 targetPos() const { return m_targetPos; }
    engine::Vector3 appearPos() const { return m_appearPos; }

    engine::Vector3 getTargetPosition() const;
    engine::Vector3 getAppearPosition(engine::Vector3 target) const;
    engine::Vector3 getDisAppearPosition(engine::Vector3 appear, engine::Vector3 target) const;

    void show() override;
    void disAppear() override;

    void Start() override;
    static void Describe(engine::TypeInfo<UIEffect>& t);

private:
    engine::Transform* Target() const;
    engine::Vector3 m_targetPos;
    engine::Vector3 m_appearPos;
};

}  // namespace game

namespace engine {
template <>
struct EnumNames<game::UIEffect::AppearDirection> {
    static const std::vector<std::pair<const char*, int>>* names();
};
template <>
struct EnumNames<game::UIEffect::TargetType> {
    static const std::vector<std::pair<const char*, int>>* names();
};
template <>
struct EnumNames<game::UIEffect::DisAppearType> {
    static const std::vector<std::pair<const char*, int>>* names();
};
}  // namespace engine
