/*
 * Runs two separate touch-driven components. TapTODrink takes presses from the UITouchScale that
 * SetDrinkTool hooks up, counts frames while pressed and starts a new round through ResetUI; apart
 * from that, OnCupTop opens a phase in which holding the pointer lowers moveTarget until it is
 * empty. GravityLeanTool turns its target towards an end angle, by device tilt after begin or by
 * itself after manualTrigger, and both ways end in Finish. Both components do their continuous
 * work in Update, steered by flags that the other methods set.
 */
#include "game/tools/DrinkTools.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Selectable.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameViewController.h"
#include "game/services/AudioManager.h"
#include "game/services/DisplaySpriteFrames.h"
#include "game/services/Messenger.h"
#include "game/tools/TouchComponents.h"

namespace game {

using engine::Vector3;

// ---------------------------------------------------------------- TapTODrink

engine::Vector3 TapTODrink::FingerWorldPoint() const {
    // Without a main camera the point is the origin, and particles placed with it still play
    // there.
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return Vector3{};
    return cam->ScreenToWorldPoint(engine::Input::mousePosition());
}

// Brings the hint to scale 70 in one second, then swings it between 70 and 80 without end. The
// second tween starts from the first one's completion, so the Ref is tested in case the hint was
// destroyed meanwhile.
void TapTODrink::PulseHint() {
    if (!drinkTool) return;
    engine::Transform* t = drinkTool->transform();
    engine::Ref<engine::Transform> hint = t;
    engine::tween::Scale(t, 70.0f, 1.0f).OnComplete([hint] {
        if (hint) engine::tween::Scale(hint.get(), 80.0f, 1.0f).SetLoops(-1, engine::LoopType::Yoyo);
    });
}

void TapTODrink::ShowUI() {
    AudioManager::Instance()->PlaySoundEffect("vocal/taptodrink", 1.0f, 0.0f);
    if (!drinkTool) return;
    drinkTool->gameObject()->SetActive(true);
    PulseHint();
}

// Can be called again: the old listeners are removed first, so one press is not handled twice. If
// the object has no UITouchScale, the earlier hookup stays as it was.
void TapTODrink::SetDrinkTool() {
    UITouchScale* straw = gameObject()->GetComponent<UITouchScale>();
    if (!straw) {
        engine::Debug::LogError("TapTODrink.SetDrinkTool: no UITouchScale on \"" + gameObject()->name() + "\"");
        return;
    }
    if (straw_) {
        straw_->onTouchDown.RemoveListener(downListener_);
        straw_->onTouchUp.RemoveListener(upListener_);
    }
    straw_ = straw;
    downListener_ = straw->onTouchDown.AddListener([this] { OnStrawDown(); });
    upListener_ = straw->onTouchUp.AddListener([this] { OnStrawUp(); });
}

// The listeners capture this object's raw pointer and must not outlive it. straw_ may already be
// gone by now, hence the test.
void TapTODrink::OnDestroy() {
    if (straw_) {
        straw_->onTouchDown.RemoveListener(downListener_);
        straw_->onTouchUp.RemoveListener(upListener_);
    }
}

// A press shrinks the hint away and starts the effects together with the counting in Update.
void TapTODrink::OnStrawDown() {
    if (drinkTool && drinkTool->gameObject()->activeSelf()) {
        engine::Ref<engine::GameObject> hint = drinkTool->gameObject();
        engine::tween::Scale(drinkTool->transform(), 0.0f, 0.5f).OnComplete([hint] {
            if (!hint) return;
            hint->SetActive(false);
            hint->transform()->localScale(Vector3{0, 0, 0});
        });
    }
    if (ps) ps->transform()->position(FingerWorldPoint());
    if (fullPs) fullPs->Play();
    if (ps) ps->Play();
    isdrinking = true;
    if (moveTarget) {
        // OnStrawUp stops the wobble wherever it is, at a height between 1 and 1.1. Resetting the
        // scale first keeps each new wobble from starting on a stretched base.
        engine::tween::Kill(moveTarget.get());
        moveTarget->localScale(Vector3{1, 1, 1});
        engine::tween::ScaleY(moveTarget.get(), 1.1f, 0.5f).SetLoops(-1, engine::LoopType::Yoyo);
    }
    if (drinksound) drinksound->Play();
}

// drinknum is kept, so the next press carries on from where this one stopped.
void TapTODrink::OnStrawUp() {
    if (ps) ps->Stop();
    if (fullPs) fullPs->Stop();
    isdrinking = false;
    if (moveTarget) engine::tween::Kill(moveTarget.get());
    if (drinksound) drinksound->Stop();
}

void TapTODrink::OnCupTop() {
    inZone = true;
    if (handClickTip) handClickTip->SetActive(false);
}

// The hint is set to scale 0 so that PulseHint lets it grow from nothing. The view controller is
// told by message name, with a receiver required. drinkTool is tested again afterwards, because
// the receiver's code runs in between.
void TapTODrink::ResetUI() {
    AudioManager::Instance()->PlaySoundEffect("vocal/drinkagain", 1.0f, 0.0f);
    if (drinkTool) {
        drinkTool->gameObject()->SetActive(true);
        drinkTool->transform()->localScale(Vector3{0, 0, 0});
    }
    GamePageManager* page = GamePageManager::gamePageInstance();
    BaseGameViewController* view = page ? page->baseGameViewController.get() : nullptr;
    if (view)
        view->gameObject()->SendMessage("DrinkCallBack", engine::SendMessageOptions::RequireReceiver);
    else
        engine::Debug::LogError("TapTODrink.ResetUI: no game view controller to tell \"DrinkCallBack\"");
    if (drinkTool) {
        drinkTool->displayIndex = 1;
        PulseHint();
    }
}

// The first block counts the straw's press, the second lowers moveTarget; they use different flags
// and can both run in one frame.
void TapTODrink::Update() {
    if (isdrinking) {
        // Adds a fixed step per frame, not per second, so a round lasts a number of frames. When
        // it is over, isdrinking goes off even if the finger is still down, and a new press is
        // needed to go on.
        drinknum += kCounterStep;
        if (drinknum > kCounterEnd) {
            drinknum = 0;
            if (donePart) donePart->Play();
            AudioManager::Instance()->PlaySoundEffect("UI/drinkwater2", 1.0f, 0.0f);
            isdrinking = false;
            if (moveTarget) engine::tween::Kill(moveTarget.get(), true);
            if (drinksound) drinksound->Stop();
            if (ps) ps->Stop();
            if (fullPs) fullPs->Stop();
            ResetUI();
        }
    }
    if (engine::Input::GetMouseButton(0) && inZone && moveTarget) {
        Vector3 lp = moveTarget->localPosition();
        if (lp.y > kEmptyY) {
            if (tapBubble && !tapBubble->isPlaying()) {
                tapBubble->transform()->position(FingerWorldPoint());
                tapBubble->Play();
            }
            // With a factor of 1 the target sinks 0.02 a frame, and with a speed of 1 partDownRate
            // drops by 0.2, from 20 to 19.8 and so on. The particles follow that rate as long as
            // their start speed is above 0.1.
            moveTarget->localPosition(Vector3{lp.x, lp.y - 0.02f * factor, 0});
            partDownRate -= 0.2f * speed;
            if (ps && ps->main().startSpeed.constant() > 0.1f) ps->main().startSpeed.constant(partDownRate);
            if (drinksound && !drinksound->isPlaying()) drinksound->Play();
        } else {
            // Empty: clearing inZone makes this branch run once, and the height and rate go back
            // to their full values. Sinking starts again only after another OnCupTop.
            inZone = false;
            moveTarget->localPosition(Vector3{lp.x, -4.0f, 0});
            partDownRate = 20;
            if (DrinkAgain && DrinkAgain->childCount() > 0)
                if (auto* frames = DrinkAgain->GetChild(0)->gameObject()->GetComponent<DisplaySpriteFrames>())
                    frames->displayIndex = 1;
            // A scale under 0.1 means the button is not showing yet, and isover keeps a second
            // sequence from starting while the first one runs.
            if (DrinkAgain && DrinkAgain->localScale().x < 0.1f && !isover) {
                isover = true;
                if (ps) ps->Stop();
                if (fullPs) fullPs->Stop();
                if (drinksound) drinksound->Stop();
                AudioManager::Instance()->PlaySoundEffect("sd/drinkwater2", 1.0f, 0.1f);
                engine::Ref<TapTODrink> self = this;
                engine::Ref<engine::Transform> button = DrinkAgain;
                engine::Sequence seq = engine::tween::NewSequence();
                seq.Append(engine::tween::Scale(DrinkAgain.get(), 1.2f, 0.3f));
                seq.Append(engine::tween::Scale(DrinkAgain.get(), 1.0f, 0.15f));
                seq.SetTarget(DrinkAgain.get());
                // The button is enabled once it has popped up to 1.2 and settled at 1.0, after
                // 0.45 seconds. Then this object switches itself off, with isover cleared first
                // for its next use.
                seq.OnComplete([self, button] {
                    if (button)
                        if (auto* b = button->gameObject()->GetComponent<engine::Button>()) b->enabled(true);
                    if (!self) return;
                    self->isover = false;
                    self->gameObject()->SetActive(false);
                });
            }
        }
    }
    // Lifting the pointer ends the sinking, and the next hold does nothing until OnCupTop is
    // called again.
    if (engine::Input::GetMouseButtonUp(0)) inZone = false;
}

void TapTODrink::Describe(engine::TypeInfo<TapTODrink>& t) {
    t.Field("handClickTip", &TapTODrink::handClickTip)
        .Field("ps", &TapTODrink::ps)
        .Field("fullPs", &TapTODrink::fullPs)
        .Field("speed", &TapTODrink::speed)
        .Field("startpos", &TapTODrink::startpos)
        .Field("zoneTarget", &TapTODrink::zoneTarget)
        .Field("moveTarget", &TapTODrink::moveTarget)
        .Field("factor", &TapTODrink::factor)
        .Field("partDownRate", &TapTODrink::partDownRate)
        .Field("DrinkAgain", &TapTODrink::DrinkAgain)
        .Field("tapBubble", &TapTODrink::tapBubble)
        .Field("drinksound", &TapTODrink::drinksound)
        .Field("drinkTool", &TapTODrink::drinkTool)
        .Field("donePart", &TapTODrink::donePart)
        .Field("mask", &TapTODrink::mask);
    // Messages reach these methods by the quoted name, so renaming one also affects its senders.
    t.Message("ShowUI", &TapTODrink::ShowUI);
    t.Message("SetDrinkTool", &TapTODrink::SetDrinkTool);
    t.Message("ResetUI", &TapTODrink::ResetUI);
    t.Message("OnCupTop", &TapTODrink::OnCupTop);
}

// ---------------------------------------------------------------- GravityLeanTool

void GravityLeanTool::Start() {
    if (!target) target = transform();
    // The angle read back in Update runs from 0 to 360, so an end angle of -30 is compared as 330.
    // endEulerAngles keeps its sign, which selects the tilt direction.
    _endEulerAngles = endEulerAngles < 0 ? endEulerAngles + 360.0f : endEulerAngles;
}

// Gives null when the touch trigger is switched off, so the callers then skip the listener work.
SpriteTouch* GravityLeanTool::Touch() const {
    return enableSpriteTouchTrigger ? gameObject()->GetComponent<SpriteTouch>() : nullptr;
}

// Removing the listener before adding it keeps a repeated begin from subscribing twice.
void GravityLeanTool::begin() {
    showIndicator();
    _enableRotate = true;
    if (SpriteTouch* touch = Touch()) {
        touch->onDown().RemoveListener(this, &GravityLeanTool::onTouchDown);
        touch->onDown().AddListener(this, &GravityLeanTool::onTouchDown);
        touch->enabled(true);
    }
}

void GravityLeanTool::end() {
    if (SpriteTouch* touch = Touch()) touch->onDown().RemoveListener(this, &GravityLeanTool::onTouchDown);
    _enableRotate = false;
    hideIndicator();
}

void GravityLeanTool::OnDestroy() {
    if (SpriteTouch* touch = Touch()) touch->onDown().RemoveListener(this, &GravityLeanTool::onTouchDown);
}

// Switches from tilting to turning by itself. end drops the touch listener, so another tap does
// not trigger it again, and it hides the indicator; onFinished waits until the angle is reached.
void GravityLeanTool::manualTrigger() {
    end();
    _isManualTrigger = true;
}

void GravityLeanTool::onTouchDown() { manualTrigger(); }

void GravityLeanTool::showIndicator() {
    // The second argument is true for a negative end angle.
    Messenger::DispatchEvent<Vector3, bool>("EVENT_SHOW_LEAN", transform()->position(), endEulerAngles < 0);
}

void GravityLeanTool::hideIndicator() { Messenger::DispatchEvent<>("EVENT_HIDE_LEAN"); }

// end comes before the event, so a listener that calls begin again does not have its new run
// switched off.
void GravityLeanTool::Finish() {
    end();
    onFinished.Invoke();
}

void GravityLeanTool::Update() {
    if (!target) return;
    float dt = engine::Time::deltaTime();
    if (_enableRotate) {
        float step = kTiltSpeed * dt;
        float ax = engine::Input::acceleration().x;
        // A negative end angle responds only to acceleration above the threshold, a positive one
        // only to acceleration below its negative; tilting the other way does nothing.
        if (ax > kTiltThreshold && endEulerAngles < 0)
            target->Rotate(0, 0, -step);
        else if (ax < -kTiltThreshold && endEulerAngles > 0)
            target->Rotate(0, 0, step);
        if (std::fabs(target->localEulerAngles().z - _endEulerAngles) <= 1.0f) Finish();
    } else if (_isManualTrigger) {
        float step = kManualSpeed * dt;
        float z = target->localEulerAngles().z;
        // With an end of 30 and z at 10, diff is 20 and the turn is forward by at most 20. With an
        // end of 330 and z at 10, diff is 320, so it turns backward by at most 360 - 320 = 40.
        // When ahead is 0 the target is already there, and the extra case avoids treating that as
        // a full circle.
        float diff = _endEulerAngles - z;
        // The remaining way in the chosen direction; the last step lands on the
        // end angle instead of jumping over the 2-degree window.
        float ahead = std::fmod(diff + 360.0f, 360.0f);
        if (diff > 0 && diff < 180)
            target->Rotate(0, 0, std::min(step, ahead));
        else
            target->Rotate(0, 0, -std::min(step, ahead == 0 ? 0.0f : 360.0f - ahead));
        if (std::fabs(target->localEulerAngles().z - _endEulerAngles) <= 2.0f) {
            // The flag is cleared before Finish so that a listener may call manualTrigger again
            // and have it last.
            _isManualTrigger = false;
            Finish();
        }
    }
}

void GravityLeanTool::Describe(engine::TypeInfo<GravityLeanTool>& t) {
    t.Field("endEulerAngles", &GravityLeanTool::endEulerAngles)
        .Field("onFinished", &GravityLeanTool::onFinished)
        .Field("target", &GravityLeanTool::target)
        .Field("enableSpriteTouchTrigger", &GravityLeanTool::enableSpriteTouchTrigger);
    t.Message("begin", &GravityLeanTool::begin);
    t.Message("end", &GravityLeanTool::end);
    t.Message("manualTrigger", &GravityLeanTool::manualTrigger);
    t.Message("onTouchDown", &GravityLeanTool::onTouchDown);
    t.Message("showIndicator", &GravityLeanTool::showIndicator);
    t.Message("hideIndicator", &GravityLeanTool::hideIndicator);
}

}  // namespace game

REGISTER_COMPONENT(game::TapTODrink, Behaviour);
REGISTER_COMPONENT(game::GravityLeanTool, Behaviour);
