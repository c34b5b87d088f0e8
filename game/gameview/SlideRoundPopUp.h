// A popup in which the child holds a valve or crank until a gauge is full: the
// valve turns and the gauge fills a fixed step per frame while it is held; when
// full, the view praises and the popup closes itself.
#pragma once

#include <functional>

#include "game/flow/BasePopUp.h"

namespace engine {
class Image;
class ParticleSystem;
}  // namespace engine

namespace game {

class UITouchScale;

class SlideRoundPopUp : public BasePopUp {
public:
    engine::Ref<engine::Image> bg;
    engine::Ref<engine::Image> fillImage;
    engine::Ref<UITouchScale> round;
    bool roundDown = false;
    float maxFill = 1.0f;

    void Close() override;
    void OnClickWhy();
    // Runs `action` once the popup has closed, and closes it.
    void OnComplete(std::function<void()> action);

    void Update() override;
    static void Describe(engine::TypeInfo<SlideRoundPopUp>& t);

protected:
    void OnStart() override;

private:
    void RoundDown();
    void RoundUp();
    engine::ParticleSystem* HoldParticle() const;
    // The ring round the valve ("HoldRing", when the template has one) says "hold
    // me": it pulses while the valve waits to be held, stands still while it is
    // held, and goes once the gauge is full.
    void PulseHoldRing(bool on);
    // The gauge (its frame and fill) throbs while a hold let go short of full
    // waits for the next: the bar stopped short shows that the hold must go on.
    void PulseGauge(bool on);
    engine::Ref<engine::Transform> holdRing_;
    // The hint hand on the valve shows the hold: it presses the wheel and stays
    // pressed a while, over and over, while the valve waits to be held (at first and
    // when let go early); it is away while the valve is held and once the gauge is full.
    void MakeHoldHand();
    void ShowHoldHand(bool on);
    engine::Ref<engine::RectTransform> holdHand_;
    bool closing_ = false;
};

}  // namespace game
