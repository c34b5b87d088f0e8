// Hands-on gadgets of the eating and pouring steps.
// TapTODrink: the straw of a finished drink. Holding the straw button sinks the
// drink while the finger is over the cup, with bubbles and a looping drinking
// sound; a long hold finishes one sip cycle; an empty cup pops up the
// drink-again button. GravityLeanTool: tilt to pour. While active, tilting the
// device turns the target toward its end angle; a tap on the object turns it
// there by itself. It shows and hides the tilt hint through the event bus.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine {
class AudioSource;
class GameObject;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace game {

class DisplaySpriteFrames;
class SpriteTouch;
class UITouchScale;

class TapTODrink : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> handClickTip;
    engine::Ref<engine::ParticleSystem> ps;
    engine::Ref<engine::ParticleSystem> fullPs;
    float speed = 0;
    engine::Vector3 startpos;
    engine::Ref<engine::Transform> zoneTarget;
    engine::Ref<engine::Transform> moveTarget;
    float factor = 1;
    float partDownRate = 20;
    engine::Ref<engine::Transform> DrinkAgain;
    engine::Ref<engine::ParticleSystem> tapBubble;
    bool isover = false;
    engine::Ref<engine::AudioSource> drinksound;
    engine::Ref<DisplaySpriteFrames> drinkTool;
    float drinknum = 0;
    bool isdrinking = false;
    engine::Ref<engine::ParticleSystem> donePart;
    int mask = 0;
    bool inZone = false;

    static constexpr float kCounterStep = 0.02f;  // per frame while the straw is held
    static constexpr float kCounterEnd = 4.0f;
    static constexpr float kEmptyY = -3.6f;

    void ShowUI();
    void SetDrinkTool();
    void ResetUI();
    void OnCupTop();

    void Update() override;
    void OnDestroy() override;

    static void Describe(engine::TypeInfo<TapTODrink>& t);

private:
    void OnStrawDown();
    void OnStrawUp();
    void PulseHint();
    engine::Vector3 FingerWorldPoint() const;
    engine::Ref<UITouchScale> straw_;
    uint64_t downListener_ = 0;
    uint64_t upListener_ = 0;
};

class GravityLeanTool : public engine::Behaviour {
public:
    float endEulerAngles = 0;  // negative: turn right
    engine::Event<> onFinished;
    bool _enableRotate = false;
    float _endEulerAngles = 0;
    bool _isManualTrigger = false;
    engine::Ref<engine::Transform> target;
    bool enableSpriteTouchTrigger = true;

    static constexpr float kTiltSpeed = 80;     // degrees per second
    static constexpr float kManualSpeed = 300;  // degrees per second
    static constexpr float kTiltThreshold = 0.1f;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void begin();
    void end();
    void manualTrigger();
    void onTouchDown();
    void showIndicator();
    void hideIndicator();
    // A listener of onFinished; unsubscribe takes the handle back.
    uint64_t subscribe(std::function<void()> listener) { return onFinished.AddListener(std::move(listener)); }
    void unsubscribe(uint64_t handle) { onFinished.RemoveListener(handle); }

    static void Describe(engine::TypeInfo<GravityLeanTool>& t);

private:
    void Finish();
    SpriteTouch* Touch() const;
};

}  // namespace game
