/*
 * Draws a prize first and then turns the wheel to match it, so the spin shows a result that is
 * already fixed. A tap locks the button, starts the particles and the turn; the end of the turn
 * leads to ShowPrize, which pulses the prize and sends it to the light. The drawn index ties the
 * two halves together, as both the wheel's angle and the child of the content object.
 */
#include "game/flow/FinishRewardPopUp.h"

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"

namespace game {

void FinishRewardPopUp::OnClickSpin() {
    if (!enabled()) return;
    // The upper bound is not drawn: the index runs from 0 to 4.
    _rewardIndex = engine::Random::Range(0, kPrizeCount);
    if (btnSpin) {
        // Blocks a second tap, which would draw a new prize while the wheel still turns. Killing
        // the button's tweens ends any animation running on it.
        btnSpin->raycastTarget(false);
        engine::tween::Kill(btnSpin->gameObject());
    }
    PlayParticles(true);
    if (!spinContent) {
        engine::Debug::LogWarning("FinishRewardPopUp: no wheel to spin");
        return;
    }
    // Six turns clockwise plus 60 degrees per prize, from wherever the wheel stands.
    const float turn = -(2160.0f + 60.0f * float(_rewardIndex));
    engine::Ref<FinishRewardPopUp> self = this;
    auto spin = engine::tween::RotateZ(spinContent->transform(), turn, kSpinTime, engine::RotateMode::Beyond360)
                    .SetRelative(true);
    // A template without a curve turns with the default ease rather than not at all.
    if (spinCurveEase.length() > 0) spin.SetEase(spinCurveEase);
    spin.OnComplete([self] {
        if (self) self->ShowPrize();
    });
}

void FinishRewardPopUp::ShowPrize() {
    // A content object with fewer children than prizes is caught here, before GetChild.
    if (!content || _rewardIndex >= content->childCount()) {
        engine::Debug::LogWarning("FinishRewardPopUp: no prize object " + std::to_string(_rewardIndex));
        return;
    }
    engine::Transform* prize = content->GetChild(_rewardIndex);
    engine::Ref<engine::Transform> maskRef = finishMask, light = lightImage;
    auto pulse = engine::tween::NewSequence();
    // Half a second up to 1.2 and half a second back to 1.0; the flight starts only after both.
    pulse.Append(engine::tween::Scale(prize, 1.2f, 0.5f)).Append(engine::tween::Scale(prize, 1.0f, 0.5f));
    pulse.SetTarget(prize);
    pulse.OnComplete([prize, maskRef, light] {
        if (maskRef) {
            maskRef->gameObject()->SetActive(true);
            // Keeps the world position, so the prize does not jump on changing parents. It also
            // leaves the content object, which shifts the children after it down by one.
            prize->SetParent(maskRef.get(), true);
        }
        if (light) engine::tween::Move(prize, light->position(), 0.5f);
        engine::tween::Scale(prize, 1.2f, 0.5f);
    });
}

void FinishRewardPopUp::PlayParticles(bool play) {
    for (auto& p : particles) {
        // Empty slots in the template's list are skipped.
        if (!p) continue;
        if (play)
            p->Play();
        else
            p->Stop();
    }
}

void FinishRewardPopUp::Data::Describe(engine::TypeInfo<Data>& t) {
    t.Field("lv", &Data::lv).Field("id", &Data::id).Field("img", &Data::img);
}

void FinishRewardPopUp::Describe(engine::TypeInfo<FinishRewardPopUp>& t) {
    t.Field("bg", &FinishRewardPopUp::bg).Field("btnSpin", &FinishRewardPopUp::btnSpin);
    t.Field("spinContent", &FinishRewardPopUp::spinContent).Field("content", &FinishRewardPopUp::content);
    t.Field("spinCurveEase", &FinishRewardPopUp::spinCurveEase).Field("particles", &FinishRewardPopUp::particles);
    t.Field("finishMask", &FinishRewardPopUp::finishMask).Field("lightImage", &FinishRewardPopUp::lightImage);
    t.Field("csv", &FinishRewardPopUp::csv).Field("datas", &FinishRewardPopUp::datas);
    t.Field("autoMap", &FinishRewardPopUp::autoMap).Field("OnComplete", &FinishRewardPopUp::OnComplete);
    t.Message("OnClickSpin", &FinishRewardPopUp::OnClickSpin);
}

REGISTER_COMPONENT(game::FinishRewardPopUp, game::BasePopUp);

}  // namespace game
