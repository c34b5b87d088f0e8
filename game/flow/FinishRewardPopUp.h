// The prize wheel popup: one tap on the spin button turns the wheel for 8 s onto
// one of five prizes drawn at random; the prize pulses, then flies, enlarged,
// to a light spot over a darkening mask. A popup is spun once, then closed.
#pragma once

#include <string>
#include <vector>

#include "engine/io/Resources.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/tween/Curve.h"
#include "game/flow/BasePopUp.h"

namespace engine {
class Image;
}

namespace game {

class FinishRewardPopUp : public BasePopUp {
public:
    static constexpr int kPrizeCount = 5;
    static constexpr float kSpinTime = 8.0f;

    // A prize record of the template (carried, not read).
    struct Data {
        std::string lv, id, img;
        static void Describe(engine::TypeInfo<Data>& t);
    };

    engine::Ref<engine::Image> bg, btnSpin;
    engine::Ref<engine::Image> spinContent;
    // Child i is prize i.
    engine::Ref<engine::Transform> content;
    engine::AnimationCurve spinCurveEase;
    std::vector<engine::Ref<engine::ParticleSystem>> particles;
    engine::Ref<engine::Transform> finishMask;
    engine::Ref<engine::Transform> lightImage;
    engine::Ref<engine::TextAsset> csv;
    std::vector<Data> datas;
    bool autoMap = true;
    engine::Event<> OnComplete;

    int rewardIndex() const { return _rewardIndex; }

    void OnClickSpin();
    // Plays (true) or stops (false) every system of `particles`.
    void PlayParticles(bool play);

    static void Describe(engine::TypeInfo<FinishRewardPopUp>& t);

private:
    void ShowPrize();
    int _rewardIndex = 0;
};

}  // namespace game
