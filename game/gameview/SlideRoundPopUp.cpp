/*
 * Fills a gauge for as long as a wheel is held. Touch events on the wheel set and clear roundDown,
 * and while it is set Update turns the wheel and raises the fill up to maxFill, then ends the
 * effects and closes after a short delay. A hand, a pulsing ring and a pulsing gauge invite the
 * press; they stop while the wheel is held and return when it is let go early. OnStart has to find
 * the container, the gauge and the wheel before any of this can work, and closing_ lets only one
 * close through.
 */
#include "game/gameview/SlideRoundPopUp.h"

#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/io/Resources.h"
#include "engine/render/Sprite.h"
#include "engine/core/Message.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameViewController.h"
#include "game/services/AudioManager.h"
#include "game/tools/TouchComponents.h"

namespace game {

namespace {
// Started in RoundDown and stopped by path in RoundUp and Update, so all three must use the same
// string.
constexpr const char* kValveSound = "common/valve";
}

void SlideRoundPopUp::Describe(engine::TypeInfo<SlideRoundPopUp>& t) {
    t.Field("bg", &SlideRoundPopUp::bg)
        .Field("fillImage", &SlideRoundPopUp::fillImage)
        .Field("round", &SlideRoundPopUp::round)
        .Field("maxFill", &SlideRoundPopUp::maxFill);
    t.Message("Close", &SlideRoundPopUp::Close).Message("OnClickWhy", &SlideRoundPopUp::OnClickWhy);
}

void SlideRoundPopUp::OnStart() {
    BasePopUp::OnStart();
    transform()->SetSiblingIndex(2);
    // With its own sorting off, the popup is drawn by its place among its siblings, set just
    // above.
    if (auto* c = gameObject()->GetComponent<engine::Canvas>()) c->overrideSorting(false);
    if (!container) {
        engine::Debug::LogWarning("SlideRoundPopUp: no container");
        return;
    }
    // Looked up by name inside the container. A child that is missing leaves the field as it was,
    // so a value set beforehand still counts in the check below.
    if (auto* f = container->Find("FillImage")) fillImage = f->gameObject()->GetComponent<engine::Image>();
    if (auto* r = container->Find("Round")) round = r->gameObject()->GetComponent<UITouchScale>();
    if (!fillImage || !round) {
        engine::Debug::LogWarning("SlideRoundPopUp: the template lacks \"FillImage\" or \"Round\"");
        return;
    }
    round->onTouchDown.AddListener(this, &SlideRoundPopUp::RoundDown);
    round->onTouchUp.AddListener(this, &SlideRoundPopUp::RoundUp);
    holdRing_ = container->Find("HoldRing");
    PulseHoldRing(true);
    MakeHoldHand();
    ShowHoldHand(true);
}

// Leaves holdHand_ null when the picture is missing; ShowHoldHand and Update check for that, so
// the popup works without the hand.
void SlideRoundPopUp::MakeHoldHand() {
    engine::Sprite* hand = engine::Resources::Load<engine::Sprite>("UI/HintHand");
    if (!hand) {
        engine::Debug::LogWarning("SlideRoundPopUp: no picture \"UI/HintHand\" for the hand on the valve");
        return;
    }
    engine::GameObject* go = engine::GameObject::CreateWithTransform("HoldHand", "RectTransform");
    go->layer(round->gameObject()->layer());
    go->transform()->SetParent(container.get(), false);
    auto* r = engine::ComponentCast<engine::RectTransform>(go->transform());
    // The shared hint hand: 96 px, its fingertip on the middle of the wheel (the
    // pivot lies just beyond it, so a press there is on the wheel, not the hand),
    // its body above and to the right.
    r->anchorMin({0.5f, 0.5f});
    r->anchorMax({0.5f, 0.5f});
    r->sizeDelta({96, 96});
    // On the left edge, 0.5625 * 96 = 54 units above the bottom. Position, rotation and the press
    // scaling all act around this point.
    r->pivot({0.0f, 0.5625f});
    r->localEulerAngles({0, 0, 40});
    auto* image = go->AddComponent<engine::Image>();
    image->sprite(hand);
    // The hand lies over the wheel, so it must not catch the touches meant for it.
    image->raycastTarget(false);
    r->SetAsLastSibling();
    go->SetActive(false);
    holdHand_ = r;
}

// Starts from a clean state each time: the old loop is killed and the scale reset, or a hand
// stopped in mid-press would stay small. One loop lasts 0.3 + 0.15 + 1.2 + 0.15 = 1.8 s. SetTarget
// ties the sequence to the hand, which is how the Kill here finds it.
void SlideRoundPopUp::ShowHoldHand(bool on) {
    if (!holdHand_) return;
    engine::tween::Kill(holdHand_.get());
    holdHand_->localScale({1, 1, 1});
    holdHand_->gameObject()->SetActive(on);
    if (!on) return;
    if (round) {
        const engine::Vector3 at = round->transform()->position();
        holdHand_->position({at.x, at.y, holdHand_->position().z});
    }
    // Presses (shrinks a little onto the fingertip), stays pressed, lifts, rests.
    engine::tween::NewSequence()
        .AppendInterval(0.3f)
        .Append(engine::tween::Scale(holdHand_.get(), 0.85f, 0.15f))
        .AppendInterval(1.2f)
        .Append(engine::tween::Scale(holdHand_.get(), 1.0f, 0.15f))
        .SetLoops(-1, engine::LoopType::Restart)
        .SetTarget(holdHand_.get());
}

// Killing a tween leaves the scale where it was, so it is set back to 1 before a new pulse or a
// rest. One swing out and back takes 1 s.
void SlideRoundPopUp::PulseHoldRing(bool on) {
    if (!holdRing_) return;
    engine::tween::Kill(holdRing_.get());
    holdRing_->localScale({1, 1, 1});
    if (on) engine::tween::Scale(holdRing_.get(), 1.15f, 0.5f).SetEase(engine::Ease::InOutSine).SetLoops(-1, engine::LoopType::Yoyo);
}

// The frame is optional. Both parts get the same tween at the same moment, so gauge and frame
// swell together.
void SlideRoundPopUp::PulseGauge(bool on) {
    if (!fillImage) return;
    std::vector<engine::Transform*> parts{fillImage->transform()};
    if (container)
        if (engine::Transform* frame = container->Find("GaugeFrame")) parts.push_back(frame);
    for (engine::Transform* t : parts) {
        engine::tween::Kill(t);
        t->localScale({1, 1, 1});
        if (on) engine::tween::Scale(t, 1.12f, 0.3f).SetEase(engine::Ease::InOutSine).SetLoops(-1, engine::LoopType::Yoyo);
    }
}

engine::ParticleSystem* SlideRoundPopUp::HoldParticle() const {
    return container ? container->gameObject()->GetComponentInChildren<engine::ParticleSystem>(false) : nullptr;
}

void SlideRoundPopUp::RoundDown() {
    AudioManager::Instance()->PlayMusic(kValveSound, 1, true, false);
    if (auto* ps = HoldParticle()) ps->Play();
    // Runs until RoundUp kills it and restores the scale.
    engine::tween::ShakeScale(round->transform(), 100, 0.1f, 1, 10, false);
    roundDown = true;
    PulseHoldRing(false);
    PulseGauge(false);
    ShowHoldHand(false);
}

void SlideRoundPopUp::RoundUp() {
    AudioManager::Instance()->StopMusicByPath(kValveSound);
    if (auto* ps = HoldParticle()) ps->Stop();
    // A killed shake leaves the wheel at whatever scale it had, hence the reset to 1.
    if (round) {
        engine::tween::Kill(round->transform());
        round->transform()->localScale({1, 1, 1});
    }
    roundDown = false;
    // Let go before the gauge is full: the ring asks again.
    if (fillImage && fillImage->fillAmount() < maxFill && !closing_) {
        PulseHoldRing(true);
        // An untouched gauge stays still; it pulses only once there is progress to continue.
        PulseGauge(fillImage->fillAmount() > 0);
        ShowHoldHand(true);
    }
}

void SlideRoundPopUp::Update() {
    // The hand keeps its fingertip on the wheel while the popup moves in or out.
    if (holdHand_ && round && holdHand_->gameObject()->activeSelf()) {
        const engine::Vector3 at = round->transform()->position();
        holdHand_->position({at.x, at.y, holdHand_->position().z});
    }
    // The fill stays where it is between presses, so the next hold carries on from there.
    if (!roundDown || !round || !fillImage) return;
    round->transform()->Rotate({0, 0, -5});
    // A fixed amount per call, not per second. With a maxFill of 1, an empty gauge needs about 200
    // calls, in which the wheel turns 1000 degrees.
    fillImage->fillAmount(fillImage->fillAmount() + 0.005f);
    if (fillImage->fillAmount() < maxFill) return;
    AudioManager::Instance()->StopMusicByPath(kValveSound);
    if (auto* p = container->Find("progress"))
        if (auto* ps = p->gameObject()->GetComponent<engine::ParticleSystem>()) ps->Stop();
    // Only the down listeners go, so a new press cannot start again. The up listener stays,
    // because the finger is still on the wheel and its release has to stop the shake and the
    // particles.
    round->onTouchDown.RemoveAllListeners();
    roundDown = false;
    PulseHoldRing(false);
    PulseGauge(false);
    ShowHoldHand(false);
    if (holdRing_) holdRing_->gameObject()->SetActive(false);
    if (auto* page = GamePageManager::gamePageInstance())
        if (page->baseGameViewController) page->baseGameViewController->PlayAwardVo(false);
    // Leaves time for the ending. If a button closes the popup first, closing_ makes this call do
    // nothing.
    Invoke("Close", 0.6f);
}

// Once only: a second close (the timed one after a full gauge and a button)
// would run the closing animation, the resume event and the input block twice.
void SlideRoundPopUp::Close() {
    if (closing_) return;
    closing_ = true;
    BasePopUp::Close();
}

void SlideRoundPopUp::OnClickWhy() { Close(); }

// The action is added before Close, so that it is in place when the close event is raised. If a
// close is already under way, only the listener is added.
void SlideRoundPopUp::OnComplete(std::function<void()> action) {
    onCloseEvent.AddListener(std::move(action));
    Close();
}

}  // namespace game

REGISTER_COMPONENT(game::SlideRoundPopUp, game::BasePopUp);
