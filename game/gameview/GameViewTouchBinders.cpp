// Tap, touch-down and slide binders of BaseGameViewController. A binder shows a
// hint, arms one touch event of a world sprite and returns; the first touch hides
// the hint and disables the sprite's collider (which makes the binding one-shot:
// a SpriteTouch is silent while its collider is off), then runs the step's effect
// and callback.
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/gameview/BaseGameViewController.h"
#include "game/gameview/GameViewShared.h"
#include "game/services/AudioManager.h"
#include "game/services/DisplaySpriteFrames.h"
#include "game/services/SkeletonExtensions.h"
#include "game/services/SpriteLoader.h"
#include "game/tools/CollisionTriggerTool.h"
#include "game/tools/TouchComponents.h"

namespace game {

using namespace viewshared;

namespace {

// Replaces the code listeners of one touch event of t's SpriteTouch.
enum class TouchEvent { Down, Click, Up };
// Only the chosen event is cleared, so a Down listener survives arming Click on the same sprite.
void Arm(Transform* t, TouchEvent which, std::function<void()> listener) {
    auto* st = t->gameObject()->GetComponent<SpriteTouch>();
    // Without a SpriteTouch the listener is dropped and the step's action can never run; the
    // warning is the only sign of it.
    if (!st) {
        engine::Debug::LogWarning("No SpriteTouch on " + t->gameObject()->name() + " to arm");
        return;
    }
    // Held by reference, since the changes must reach the component's own event.
    auto& ev = which == TouchEvent::Down ? st->onDown() : which == TouchEvent::Click ? st->onClick() : st->onUp();
    ev.RemoveAllListeners();
    ev.AddListener(std::move(listener));
}

}  // namespace

void BaseGameViewController::SpriteDownMethod(Transform* transName, Action action) {
    // An earlier binding may have left the collider off, and the sprite would then stay silent.
    SetCollider(transName, true);
    engine::Ref<Transform> rt = transName;
    Arm(transName, TouchEvent::Down, [rt, action] {
        // Switched off before the action, so an action that binds the same sprite again leaves it
        // touchable. In the other order the new binding would be dead at once.
        if (rt) SetCollider(rt.get(), false);
        Run(action);
    });
}

// Arms the click event under a tap hint. The listener uses this controller's hints and particles,
// so it is bound to the controller, while the sprite has its own check.
void BaseGameViewController::SpriteClickMethod(Transform* transName, Action action, bool IsPlayParticle) {
    ShowClickHand(transName);
    SetCollider(transName, true);
    engine::Ref<Transform> rt = transName;
    Arm(transName, TouchEvent::Click, engine::Bound(this, [this, rt, action, IsPlayParticle] {
        if (!rt) return;
        HideClickHand();
        SetCollider(rt.get(), false);
        Run(action);
        // The action may end this view: the sparkle plays only while it lives.
        if (IsPlayParticle) engine::Bound(this, [this, rt] { if (rt) PlayParticleByPath("Particles/Click_P", rt->position()); })();
    }));
}

// Differs from the other overload in the event as well as in the hint: it reacts to the press, not
// to the finished click.
void BaseGameViewController::SpriteClickMethod(Transform* transName, Action action, bool isArcClick,
                                               bool IsPlayParticle) {
    (void)isArcClick;  // the touch-down form always shows the arc hint
    ShowArcClick(transName);
    SetCollider(transName, true);
    engine::Ref<Transform> rt = transName;
    Arm(transName, TouchEvent::Down, engine::Bound(this, [this, rt, action, IsPlayParticle] {
        if (!rt) return;
        HideArcClick();
        SetCollider(rt.get(), false);
        Run(action);
        // The action may end this view: the sparkle plays only while it lives.
        if (IsPlayParticle) engine::Bound(this, [this, rt] { if (rt) PlayParticleByPath("Particles/Click_P", rt->position()); })();
    }));
}

// The finger is not followed: the first touch on the object starts the whole slide.
// SpriteDownMethod supplies the one-shot touch, and the callback runs when the 0.6 s move has
// landed.
void BaseGameViewController::SlideMethod(Transform* tran, Transform* target, Action callback, bool isScale,
                                         float scaleNum, bool IsPlaySmallParticle, bool IsShake,
                                         std::string audioName) {
    ShowMoveHand(tran, target, 0.5f);
    engine::Ref<Transform> rt = tran;
    engine::Ref<Transform> rtarget = target;
    SpriteDownMethod(tran, engine::Bound(this, [=, this] {
        if (!rt || !rtarget) return;
        HideMoveHand();
        Sfx(audioName, 0.2f);
        if (isScale) tween::Scale(rt.get(), scaleNum, 0.6f);
        // The target's position is read at the touch, not when the slide was bound, so a target
        // that has moved in between is still hit.
        tween::Move(rt.get(), rtarget->position(), 0.6f).SetEase(Ease::InBack, 0.3f).OnComplete(engine::Bound(this, [=, this] {
            if (IsShake && rt) Shake(rt.get(), nullptr, 0.15f, 1);
            if (IsPlaySmallParticle && rtarget) PlayRandomPosSmallParticle(rtarget->position());
            Run(callback);
        }));
    }));
}

void BaseGameViewController::SlideMethod(Transform* tran, Vector3 target, Action callback, bool isScale,
                                         float scaleNum, bool IsPlaySmallParticle, bool IsShake,
                                         std::string audioName) {
    // The hint reads `target` as a world point, the move as a local position.
    ShowMoveHand(tran->position(), target, 0.5f);
    engine::Ref<Transform> rt = tran;
    SpriteDownMethod(tran, engine::Bound(this, [=, this] {
        if (!rt) return;
        HideMoveHand();
        Sfx(audioName, 0.2f);
        if (isScale) tween::Scale(rt.get(), scaleNum, 0.6f);
        // For the hint and the move to agree, the object's parent must sit at the origin without
        // rotation or scale.
        tween::LocalMove(rt.get(), target, 0.6f).SetEase(Ease::InBack, 0.3f).OnComplete(engine::Bound(this, [=, this] {
            if (IsShake && rt) Shake(rt.get(), nullptr, 0.15f, 1);
            if (IsPlaySmallParticle) PlayRandomPosSmallParticle(target);
            Run(callback);
        }));
    }));
}

// movePos is an offset in the parent's space, not a place: from (2, 0, 0) a movePos of (-9, 0, 0)
// ends at (-7, 0, 0). The hint points one unit to the right whatever movePos says. The object
// stays active at the end.
void BaseGameViewController::SlideToolAway(Transform* trans, Vector3 movePos, Action callback) {
    ShowMoveHand(trans->position(), trans->position() + Vector3(1, 0, 0), 0.5f);
    engine::Ref<Transform> rt = trans;
    SpriteDownMethod(trans, engine::Bound(this, [=, this] {
        if (!rt) return;
        HideMoveHand();
        Sfx("Vo/paper", 0.2f);
        tween::LocalMove(rt.get(), rt->localPosition() + movePos, 0.6f)
            .SetEase(Ease::InBack, 0.5f)
            .OnComplete([callback] { Run(callback); });
    }));
}

void BaseGameViewController::DisplaySpriteDifferent(int number, Transform* tran, engine::SkeletonComponent* arrows,
                                                    Action action) {
    engine::Ref<engine::SkeletonComponent> rarrows = arrows;
    // The arrows are optional; they are shown until the touch and then hidden.
    if (arrows) {
        arrows->gameObject()->SetActive(true);
        Skeletons::PlayAnimation(arrows, "2work", true);
    }
    // The hand sweeps across the object, from one unit left of it to one unit right.
    ShowMoveHand(tran->position() - Vector3(1, 0, 0), tran->position() + Vector3(1, 0, 0), 0.5f);
    engine::Ref<Transform> rt = tran;
    SpriteDownMethod(tran, engine::Bound(this, [=, this] {
        if (!rt) return;
        HideMoveHand();
        AudioManager::Instance()->PlayMusic("common/peel", 1, true, false);
        if (rarrows) rarrows->gameObject()->SetActive(false);
        if (auto* frames = rt->gameObject()->GetComponent<DisplaySpriteFrames>()) frames->displayIndex = number;
        // With a length of 1 the squash ends after about 0.83 s, and that is how long the peel
        // sound runs. The callback captures only the action, so it can stop the sound without
        // needing this view.
        Shake(rt.get(), [action] {
            AudioManager::Instance()->StopMusicByPath("common/peel");
            Run(action);
        }, 0.05f, 1);
    }));
}

engine::Routine BaseGameViewController::DisplaySpriteDifferent(int number, Transform* tran, std::string spritePath,
                                                               Action action) {
    // The routine sleeps between children and the parent may be destroyed meanwhile, so it is held
    // as a Ref and tested on each turn.
    engine::Ref<Transform> rt = tran;
    co_await engine::Seconds(0.2f);
    AudioManager::Instance()->PlayMusic("common/peel", 1, true, false);
    for (int i = 1; i <= number; ++i) {
        // Children are found by name, "1" up to number. A missing one is skipped but still takes
        // its 0.2 s, so five children take 0.2 + 5 * 0.2 = 1.2 s in any case.
        Transform* child = rt ? rt->Find(std::to_string(i)) : nullptr;
        if (child) {
            if (auto* sr = child->gameObject()->GetComponent<engine::SpriteRenderer>())
                sr->sprite(SpriteLoader::LoadSprite(spritePath));
            engine::Ref<Transform> rc = child;
            // Each piece slides to a random local x between -1 and 0.3, then hops and grows to
            // 1.1. The loop does not wait for the hop, so the last piece is still moving when the
            // action runs.
            tween::LocalMoveX(child, engine::Random::Range(-1.0f, 0.3f), 0.1f).OnComplete(engine::Bound(this, [this, rc] {
                if (rc) Jump(rc.get(), nullptr, true, 1.1f, 0.5f, 1, 0.5f);
            }));
        }
        co_await engine::Seconds(0.2f);
    }
    AudioManager::Instance()->StopMusicByPath("common/peel");
    PlayAwardVo(false);
    Run(action);
}

void BaseGameViewController::SomethingAddToTarget(Transform* something, Transform* target, Action action,
                                                  bool IsPlaySmallParticle) {
    // The routine takes its objects as Refs by value, so its frame holds them across the waits
    // instead of these raw pointers.
    StartCoroutine(AddSomethingToTarget(something, target, std::move(action), IsPlaySmallParticle));
}

// The thing jumps in, waits for the child to slide it to the target, tips its
// pieces over it and jumps away. The thing and the target are scene objects that
// another step may destroy meanwhile: checked after each wait.
engine::Routine BaseGameViewController::AddSomethingToTarget(engine::Ref<Transform> rs, engine::Ref<Transform> rtarget,
                                                             Action action, bool IsPlaySmallParticle) {
    // The landing callback is what resumes the routine, so the hand hint below is drawn from where
    // the thing has come to rest.
    co_await engine::OnCallback([&](engine::Resume r) { ToolJumpIn(rs.get(), r, 0.1f); });
    if (!rs || !rtarget) co_return;
    ShowMoveHand(rs.get(), rtarget.get(), 0.5f);
    // The binding is one-shot, which matters here: a second touch must not resume the routine
    // again.
    co_await engine::OnCallback([&](engine::Resume r) { SpriteDownMethod(rs.get(), r); });
    if (!rs) co_return;
    HideMoveHand();
    co_await tween::Rotate(rs.get(), Vector3(0, 0, -50), 0.3f).Completed();
    if (!rs) co_return;
    Sfx("common/drop_fruit", 0.2f);
    // If the target is gone by now, the pieces fall at the thing's own place and the step still
    // finishes.
    Vector3 to = rtarget ? rtarget->position() : rs->position();
    // The pieces are children named 1 to 3; fewer are fine.
    for (const char* n : {"1", "2", "3"}) {
        Transform* piece = rs->Find(n);
        if (!piece) continue;
        tween::Scale(piece, 0.0f, 0.9f).SetEase(Ease::InBack);
        tween::Jump(piece, to, 1, 1, 0.9f);
    }
    if (IsPlaySmallParticle) PlayRandomPosSmallParticle(to);
    // The thing waits 0.6 s while the pieces shrink, then jumps for 1 s. The pieces need 0.9 s in
    // all, so they are done before the thing is hidden at 1.6 s.
    co_await engine::OnCallback([&](engine::Resume r) { ToolJumpAway(rs.get(), r, 0.6f); });
    PlayAwardVo(false);
    Run(action);
}

// Walks the array once, showing the hand for 1.2 s at each object. An entry that is gone keeps its
// time without a hand. With isShow false the loop ends after the first one.
engine::Routine BaseGameViewController::LoopHandTip(std::vector<engine::Ref<Transform>> transArray, bool isShow) {
    ShowOrHideLoopHand = isShow;
    for (auto& t : transArray) {
        if (t) ShowClickHand(t.get());
        co_await engine::Seconds(1.2f);
        HideClickHand();
        // The flag is read only after a wait, so a stop takes effect in the loop up to 1.2 s
        // later.
        if (!ShowOrHideLoopHand) break;
    }
}

void BaseGameViewController::HideLoopHandTip() {
    ShowOrHideLoopHand = false;
    // Hides the hand at once instead of waiting for the loop to wake up and do it.
    HideClickHand();
}

void BaseGameViewController::HandCutParticleMethod(Transform* tran, Vector3 offset1, Vector3 offset2, Action action) {
    auto* go = engine::GameObject::Find("Particles/Progress");
    auto* ps = go ? go->GetComponent<engine::ParticleSystem>() : nullptr;
    Sfx("common/peel", 0.2f);
    if (!ps) {  // a scene without the trail still goes on with its step
        engine::Debug::LogWarning("Particles/Progress has no particle system");
        Run(action);
        return;
    }
    // The trail runs from offset1 to offset2, both measured from tran. Its position is read before
    // the tween starts, so tran is not needed once the trail moves.
    ps->transform()->position(tran->position() + offset1);
    // The step goes on even when the view that drew the trail is gone.
    auto stopTrail = engine::Bound(this, [this] { StopParticleByPath("Particles/Progress"); });
    tween::Move(ps->transform(), tran->position() + offset2, 0.8f).OnComplete([stopTrail, action] {
        // The trail is stopped before the action, which may start another one under the same path.
        stopTrail();
        Run(action);
    });
}

// Listeners are added without removing the old ones and are not one-shot: they run on each use of
// the tool, and binding twice runs them twice. An empty action is skipped.
void BaseGameViewController::CanvasToolAddListenerStartAndEnd(Transform* trans, Action actionStart, Action actionEnd) {
    auto* tool = trans->gameObject()->GetComponent<CollisionTriggerTool>();
    if (!tool) return;
    if (actionStart) tool->onToolStart().AddListener(actionStart);
    if (actionEnd) tool->onToolEnd().AddListener(actionEnd);
}

// The same for a touch object. TouchDownToolSet and TouchUpToolSet clear these events, so call
// them on the same object before this, not after.
void BaseGameViewController::CanvasTouchAddListenerStartAndEnd(Transform* trans, Action actionStart,
                                                               Action actionEnd) {
    auto* ts = trans->gameObject()->GetComponent<UITouchScale>();
    if (!ts) return;
    if (actionStart) ts->onTouchDown.AddListener(actionStart);
    if (actionEnd) ts->onTouchUp.AddListener(actionEnd);
}

}  // namespace game
