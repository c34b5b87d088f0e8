// Press-and-hold binders and timed machine animations of BaseGameViewController.
//
// A press step: the child holds a finger on the machine; while it is held the
// machine runs and the "OPBMachine" bar fills under the key named after the
// pressed object's parent. The time held adds up across releases (pressTimer)
// until it reaches the step's maxTime; pressTimer goes back to 0 only then.
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/time/Time.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/gameview/BaseGameViewController.h"
#include "game/gameview/GameViewShared.h"
#include "game/gameview/ProgressIndicator.h"
#include "game/services/AudioManager.h"
#include "game/services/SkeletonExtensions.h"
#include "game/tools/TouchComponents.h"

#include <vector>

namespace game {

using namespace viewshared;

namespace {

// Gives null both when there is no UI controller and when the path leads nowhere, so callers need
// a single null test for the two cases.
Transform* UIChild(const std::string& path) {
    BaseGameUIController* ui = UI();
    return ui ? ui->transform()->Find(path) : nullptr;
}

// The tap signs the tapping hand may carry; while its hold ring shows they are
// put away, so the hand shows one ring, the one that says "hold".
struct HeldTapSigns {
    // Held as Refs because a sign can be destroyed while it is put away; each one is tested again
    // before it is shown.
    std::vector<engine::Ref<Transform>> hidden;
};

// Shows or hides the hold ring and swaps the tap signs the other way. The hidden signs are
// remembered between the two calls, so a call with false brings back what earlier calls with true
// put away. Without a ring in the scene it returns first and leaves the signs as they are.
void SetQuan(bool on) {
    auto* q = UIChild("HandClickTip/Quan");
    if (!q) return;
    q->gameObject()->SetActive(on);
    auto& signs = engine::PerEngine<HeldTapSigns>().hidden;
    if (on) {
        // Just the signs active now are hidden and noted, so the restore does not turn on one that
        // was already off. A second call with true finds them inactive and adds no duplicates.
        for (const char* name : {"Arrows", "SpriteArrows"})
            if (Transform* sign = q->parent()->Find(name); sign && sign->gameObject()->activeSelf()) {
                sign->gameObject()->SetActive(false);
                signs.emplace_back(sign);
            }
        return;
    }
    for (const auto& sign : signs)
        if (sign) sign->gameObject()->SetActive(true);
    signs.clear();
}

// A sound started here is ended by StopSound with the same path, so both ends of a step must use
// the same audioName.
void LoopSound(const std::string& path) { AudioManager::Instance()->PlayMusic(path, 1, true, false); }
void StopSound(const std::string& path) { AudioManager::Instance()->StopMusicByPath(path); }

// The hold routine: counts frame time into pressTimer while the hold lasts and
// completes the step once the count reaches maxTime. A routine of the controller.
// It wakes every frame and adds that frame's time: waiting for the last frame's
// length instead would skip a shorter frame's time and lag behind the finger.
engine::Routine UpdataAction(BaseGameViewController* vc, Action actionUpdata, Action actionAfter, float maxTime) {
    // The caller sets updateActionBool before starting the routine, or the loop ends without
    // counting. With maxTime 1 and frames of 0.4 s the timer goes 0.4, 0.8, 1.2: the third frame
    // clears the flag and the step completes, and the 0.2 over is dropped by the reset.
    while (vc->updateActionBool) {
        Run(actionUpdata);
        co_await engine::NextFrame();
        // A release during the wait clears the flag, but this frame's time is still added before
        // the loop looks at it, so a hold let go in its last frame can still complete.
        vc->pressTimer += engine::Time::deltaTime();
        if (vc->pressTimer >= maxTime) vc->updateActionBool = false;
    }
    // The loop ends both on release and on completion; this test tells them apart. Released at 0.8
    // of 1, the timer keeps 0.8 and the next press needs 0.2 more. The completion callback still
    // sees the full count, as the reset comes after it.
    if (vc->pressTimer >= maxTime) {
        Run(actionAfter);
        vc->pressTimer = 0;
    }
}

// Decides how a finished step clears its bar and where its effects come from. ResetThenHide
// empties the key and hides the bar at once; the other two hide it first and empty the key 0.9 s
// later. Sprite plays no skeleton animation and uses a particle system held by the step instead of
// one found by path.
enum class PressKind { ResetThenHide, HideThenReset, Sprite };

// Settings of one press step, shared by its down, up and completion callbacks through a
// shared_ptr, so they outlive the binder call that filled them. The scene objects are Refs and are
// tested before use, since they may be destroyed while the listeners remain.
struct PressStep {
    PressKind kind;
    engine::Ref<Transform> pressed;
    engine::Ref<engine::SkeletonComponent> skeleton;
    engine::Ref<engine::ParticleSystem> spriteParticle;
    std::string runName, stopName, particlePath, audioName, key;
    // Used as a divisor for the bar's fill, so it must be above zero.
    float maxTime = 1;
    Action actionUpdata, actionAfter;
};

// Shows the hint and binds the press listeners; counting starts with the first press. The timer,
// the running flag and the indicator belong to the controller, not to the step, so steps are meant
// to be held one at a time.
void ArmPress(BaseGameViewController* vc, std::shared_ptr<PressStep> step) {
    Transform* t = step->pressed.get();
    SetQuan(true);
    vc->ShowClickHand(t);
    // The indicator is optional: later uses test it, and without a bar the hold is still timed and
    // completed.
    if (auto* opb = UIChild("OPBMachine")) vc->indicator = opb->gameObject()->GetComponent<ProgressIndicator>();
    if (!vc->indicator) engine::Debug::LogWarning("OPBMachine has no ProgressIndicator");
    SetCollider(t, true);
    auto* touch = t->gameObject()->GetComponent<SpriteTouch>();
    if (!touch) {
        engine::Debug::LogWarning("No SpriteTouch on " + t->gameObject()->name() + " to press");
        return;
    }
    // Every callback below is bound to the view controller: none runs once it is gone.
    auto complete = engine::Bound(vc, [vc, step] {
        ProgressIndicator* pi = vc->indicator.get();
        if (step->kind == PressKind::Sprite) vc->HideClickHand();
        if (step->kind == PressKind::ResetThenHide) {
            if (pi) {
                pi->resetProgress(step->key);
                pi->hideProgress();
            }
        } else if (pi) {
            pi->hideProgress();
            // The delayed reset gets its own Ref and a copy of the key, because it runs after this
            // callback has returned and the indicator may be gone by then.
            engine::Ref<ProgressIndicator> rpi = pi;
            std::string key = step->key;
            vc->StartCoroutine(vc->DelayCallBack(0.9f, [rpi, key] {
                if (rpi) rpi->resetProgress(key);
            }));
        }
        // Runs before the cleanup below, so a collider or hold ring state that the callback sets
        // for this object is overwritten by the lines that follow.
        Run(step->actionAfter);
        if (step->pressed) SetCollider(step->pressed.get(), false);
        SetQuan(false);
        StopSound(step->audioName);
        if (step->kind == PressKind::Sprite) {
            if (step->spriteParticle) step->spriteParticle->Stop();
        } else {
            vc->StopParticleByPath(step->particlePath);
        }
    });

    // Clearing first means that arming the same object again replaces its earlier step instead of
    // running both on one press.
    touch->onDown().RemoveAllListeners();
    touch->onDown().AddListener(engine::Bound(vc, [vc, step, complete] {
        if (!step->pressed) return;
        // Has to be set before UpdataAction starts, since that routine checks it before its first
        // frame.
        vc->updateActionBool = true;
        vc->HideClickHand();
        ProgressIndicator* pi = vc->indicator.get();
        if (pi) pi->showProgress(step->key);
        if (step->kind == PressKind::Sprite) {
            if (step->spriteParticle) step->spriteParticle->Play();
        } else {
            if (pi && pi->mark) pi->mark->transform()->localScale(Vector3::one());
            vc->PlayParticleByPath(step->particlePath, step->pressed->position());
        }
        LoopSound(step->audioName);
        if (step->kind != PressKind::Sprite && step->skeleton)
            Skeletons::PlayAnimation(step->skeleton.get(), step->runName, true);
        // Runs once per frame ahead of that frame's time being added, so a new press first shows
        // what earlier presses left: 2 s held of 3 gives about 0.67.
        auto update = engine::Bound(vc, [vc, step] {
            if (vc->indicator) vc->indicator->setProgress(step->key, vc->pressTimer / step->maxTime);
            Run(step->actionUpdata);
        });
        vc->StartCoroutine(UpdataAction(vc, update, complete, step->maxTime));
    }));

    touch->onUp().RemoveAllListeners();
    touch->onUp().AddListener(engine::Bound(vc, [vc, step] {
        if (step->kind != PressKind::Sprite) engine::Debug::Log("OnUp");
        // The routine is not stopped from here; it sees the cleared flag when it next wakes and
        // ends by itself.
        vc->updateActionBool = false;
        if (step->kind != PressKind::Sprite && step->skeleton)
            Skeletons::PlayAnimation(step->skeleton.get(), step->stopName, false);
        StopSound(step->audioName);
        if (step->kind == PressKind::Sprite) {
            if (step->spriteParticle) step->spriteParticle->Stop();
        } else {
            vc->StopParticleByPath(step->particlePath);
        }
        if (vc->pressTimer < step->maxTime && step->pressed) vc->ShowClickHand(step->pressed.get());
    }));
}

// The name is read once, when the step is made, so a later change of parent does not move the
// progress to another key. An object without a parent gets an empty key.
std::string KeyOf(Transform* t) {
    Transform* p = t->parent();
    return p ? p->gameObject()->name() : std::string();
}

// What every press-and-hold form shares: the pressed object (its parent's name is the
// progress key), the hold time and the two callbacks.
std::shared_ptr<PressStep> NewPressStep(PressKind kind, Transform* pressed, std::string audioName, float maxTime,
                                        Action actionUpdata, Action actionAfter) {
    // The pressed object must not be null, as its parent is read here. Skeleton, animation names
    // and particles are left at their defaults for the binder to fill in before ArmPress.
    auto step = std::make_shared<PressStep>();
    step->kind = kind;
    step->pressed = pressed;
    step->audioName = std::move(audioName);
    step->key = KeyOf(pressed);
    step->maxTime = maxTime;
    step->actionUpdata = std::move(actionUpdata);
    step->actionAfter = std::move(actionAfter);
    return step;
}

}  // namespace

// This form takes one string after the callbacks, the sound, and uses a fixed particle effect.
void BaseGameViewController::AnimationPressMethod(Transform* blenderName, engine::SkeletonComponent* blenderAnimation,
                                                  std::string runName, std::string stopName, float maxTime,
                                                  Action actionUpdata, Action actionAfter, std::string audioName) {
    auto step = NewPressStep(PressKind::ResetThenHide, blenderName, std::move(audioName), maxTime,
                             std::move(actionUpdata), std::move(actionAfter));
    step->skeleton = blenderAnimation;
    step->runName = std::move(runName);
    step->stopName = std::move(stopName);
    step->particlePath = "Particles/StirSmall";
    ArmPress(this, step);
}

// Here two strings follow the callbacks, the particle path first and the sound second; with just
// one, the call means the form above and the string is taken as the sound.
void BaseGameViewController::AnimationPressMethod(Transform* blenderName, engine::SkeletonComponent* blenderAnimation,
                                                  std::string runName, std::string stopName, float maxTime,
                                                  Action actionUpdata, Action actionAfter, std::string particleName,
                                                  std::string audioName) {
    auto step = NewPressStep(PressKind::HideThenReset, blenderName, std::move(audioName), maxTime,
                             std::move(actionUpdata), std::move(actionAfter));
    step->skeleton = blenderAnimation;
    step->runName = std::move(runName);
    step->stopName = std::move(stopName);
    step->particlePath = std::move(particleName);
    ArmPress(this, step);
}

void BaseGameViewController::SpritePressMethod(Transform* transName, float maxTime, std::string audioName,
                                               Action actionUpdata, Action actionAfter) {
    auto step = NewPressStep(PressKind::Sprite, transName, std::move(audioName), maxTime, std::move(actionUpdata),
                             std::move(actionAfter));
    // May be null when the object has no particle system below it; the callbacks then skip the
    // effect and the hold works as usual.
    step->spriteParticle = transName->gameObject()->GetComponentInChildren<engine::ParticleSystem>(true);
    ArmPress(this, step);
}

// ---- timed machine animations ----------------------------------------------------------

void BaseGameViewController::CommonAnimationPlay(engine::SkeletonComponent* animation, std::string runAni,
                                                 std::string stopAni, std::string audioName, float time,
                                                 Action effectAction, Action callback, bool IsPlaySmallParticle) {
    LoopSound(audioName);
    // The stop animation decides two things: with one, the run animation loops until the time is
    // up and the stop animation follows; without one, the run animation is played unlooped and
    // nothing replaces it.
    const bool hasStop = !stopAni.empty();
    Skeletons::PlayAnimation(animation, runAni, hasStop);
    engine::ParticleSystem* p = nullptr;
    if (auto* pt = animation->transform()->Find("P")) p = pt->gameObject()->GetComponent<engine::ParticleSystem>();
    if (p) p->Play();
    // Runs at once, as the machine starts, while callback waits until the time is up.
    Run(effectAction);
    // The delay can outlast the machine, so it holds Refs and skips what has been destroyed; the
    // sound is stopped and the callback run all the same.
    engine::Ref<engine::SkeletonComponent> ranim = animation;
    engine::Ref<engine::ParticleSystem> rp = p;
    // The delay is this controller's routine, so it ends with the controller.
    StartCoroutine(DelayCallBack(time, [=, this] {
        StopSound(audioName);
        if (hasStop && ranim) Skeletons::PlayAnimation(ranim.get(), stopAni, false);
        if (rp) rp->Stop();
        if (IsPlaySmallParticle) {
            PlayRandomSmallParticle(Vector3::zero());
            PlayAwardVo(false);
        }
        // Comes last, so the callback finds the machine stopped and can start the same sound or
        // animation again without this routine cutting it off.
        Run(callback);
    }));
}

namespace {
Transform* OnButton(engine::SkeletonComponent* animation) {
    Transform* on = animation->transform()->Find("On");
    if (!on) engine::Debug::LogWarning("Machine " + animation->gameObject()->name() + " has no \"On\" button");
    return on;
}
}  // namespace

namespace {
// Both machine forms bind the machine's "On" button and then run it; they differ only
// in the binder form (the Down form uses the four-argument binder, without the arc).
void PlayOnButton(BaseGameViewController* view, engine::SkeletonComponent* animation, bool downForm,
                  std::string runAni, std::string stopAni, std::string audioName, float time, Action effectAction,
                  Action callback, bool IsPlaySmallParticle) {
    Transform* on = OnButton(animation);
    // Without the button nothing is bound, so neither effectAction nor callback will run.
    if (!on) return;
    engine::Ref<engine::SkeletonComponent> ranim = animation;
    // The settings are copied into the action because it runs on a later click, after this
    // function has returned; the machine is a Ref and a click does nothing once it is gone.
    Action run = engine::Bound(view, [=] {
        if (ranim)
            view->CommonAnimationPlay(ranim.get(), runAni, stopAni, audioName, time, effectAction, callback,
                                      IsPlaySmallParticle);
    });
    // The particle flag goes to the click binder as well as to the timed run inside the action.
    if (downForm) view->SpriteClickMethod(on, run, false, IsPlaySmallParticle);
    else view->SpriteClickMethod(on, run, IsPlaySmallParticle);
}
}  // namespace

// Returns as soon as the button is bound; the time starts to count when the button's action runs,
// not from this call.
void BaseGameViewController::CommonAnimationPlayClick(engine::SkeletonComponent* animation, std::string runAni,
                                                      std::string stopAni, std::string audioName, float time,
                                                      Action effectAction, Action callback, bool IsPlaySmallParticle) {
    PlayOnButton(this, animation, false, std::move(runAni), std::move(stopAni), std::move(audioName), time,
                 std::move(effectAction), std::move(callback), IsPlaySmallParticle);
}

// Takes the same arguments and runs the same timed animation as the Click form, so callers can
// switch between the two freely.
void BaseGameViewController::CommonAnimationPlayDown(engine::SkeletonComponent* animation, std::string runAni,
                                                     std::string stopAni, std::string audioName, float time,
                                                     Action effectAction, Action callback, bool IsPlaySmallParticle) {
    PlayOnButton(this, animation, true, std::move(runAni), std::move(stopAni), std::move(audioName), time,
                 std::move(effectAction), std::move(callback), IsPlaySmallParticle);
}

}  // namespace game
