// Small touch components: taps on world sprites (SpriteTouch, SpriteTouchLock),
// a press pulse for world sprites (SpriteTouchScale), touch feedback and events
// for UI elements (UITouchScale) and a UI button that code switches on (TouchTool).
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/ui/EventSystem.h"

namespace engine {
class Button;
class Collider2D;
class Toggle;
}  // namespace engine

namespace game {

// The tap rules shared by SpriteTouch and SpriteTouchLock: a press counts when
// this object's collider is the first one under the primary pointer; a release
// within 0.5 s of real time over the same collider is a click.
class SpriteTapBase : public engine::Behaviour {
public:
    int layerMask = 0;  // layers of the point query (none by default: nothing is ever hit)
    bool checkOnCanvas = true;
    engine::Ref<engine::Collider2D> m_col;
    bool m_isDown = false;
    float m_touchTimeDelta = 0;
    engine::Event<> m_onClick;
    engine::Event<> m_onDown;
    engine::Event<> m_onUp;

    engine::Event<>& onClick() { return m_onClick; }
    engine::Event<>& onDown() { return m_onDown; }
    engine::Event<>& onUp() { return m_onUp; }

    void Update() override;

    static constexpr float kTapSeconds = 0.5f;
    template <class T>
    static void DescribeTap(engine::TypeInfo<T>& t) {
        t.Field("layerMask", &T::layerMask).Field("checkOnCanvas", &T::checkOnCanvas);
        t.Field("m_onClick", &T::m_onClick).Field("m_onDown", &T::m_onDown).Field("m_onUp", &T::m_onUp);
    }

protected:
    bool FirstHitIsOwn() const;
};

class SpriteTouch : public SpriteTapBase {
public:
    // The enabled state of the collider; a disabled collider switches the tap off.
    bool touchEnable() const;
    void touchEnable(bool on);

    void Awake() override;
    static void Describe(engine::TypeInfo<SpriteTouch>& t) { DescribeTap(t); }
};

// The same tap, placed in scenes; finds its collider on its first frame.
class SpriteTouchLock : public SpriteTapBase {
public:
    void Start() override;
    static void Describe(engine::TypeInfo<SpriteTouchLock>& t) { DescribeTap(t); }
};

// Pulses the object's scale while its collider is pressed.
class SpriteTouchScale : public engine::Behaviour {
public:
    float scale = 0.1f;
    float during = 0.15f;
    engine::Vector3 baseScale{1, 1, 1};

    void OnMouseDown() override;
    void OnMouseUp() override;
    static void Describe(engine::TypeInfo<SpriteTouchScale>& t);
};

class UITouchScale : public engine::Behaviour,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler,
                     public engine::IPointerClickHandler {
public:
    engine::Ref<engine::Transform> target;
    float changeScale = 0.14f;
    float during = 0.5f;
    bool animable = true;
    bool onlyScale = false;
    engine::Vector3 baseScale{0.8f, 0.8f, 0.8f};
    engine::Ref<engine::Button> m_btn;
    engine::Ref<engine::Toggle> m_Toggle;
    engine::Event<> onTouchDown;
    engine::Event<> onTouchUp;
    engine::Event<> onTouchClick;
    std::string clickSound = "UI/button_common";
    bool downPlaySound = false;

    void Anim();
    bool CheckEnable() const;

    void Start() override;
    void OnPointerDown(engine::PointerEventData* e) override;
    void OnPointerUp(engine::PointerEventData* e) override;
    void OnPointerClick(engine::PointerEventData* e) override;
    static void Describe(engine::TypeInfo<UITouchScale>& t);

private:
    void Prepare();
    bool prepared_ = false;
};

// A UI button built on the first UITouchScale of its hierarchy; dead until
// SetTouchEnable(true).
class TouchTool : public engine::Behaviour {
public:
    engine::Ref<UITouchScale> _touchScale;
    engine::Event<> OnTouchDown;

    void TouchDown();
    void SetTouchEnable(bool on);
    void Start() override;
    static void Describe(engine::TypeInfo<TouchTool>& t);
};

}  // namespace game
