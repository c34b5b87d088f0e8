// Stage motion of BaseGameViewController: props enter from the side or from
// above, leave again, hop, squash, shake, an icon flies onto its target, and a
// product is presented in front of its dark backdrop. Every operation starts its
// tweens and returns; its callback runs when the motion named in it ends.
//
// The side of an object is the sign of its world x at the call (x = 0 counts as
// the right side); s is -8 on the left, +8 on the right.
#include <memory>
#include <utility>

#include "engine/time/Routine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "game/gameview/BaseGameViewController.h"
#include "game/gameview/GameViewShared.h"
#include "game/services/AudioManager.h"
#include "game/tools/CanvasDrag.h"

namespace game {

using namespace viewshared;

namespace {

// At x = -3 this gives -8: the object is put at -11 and a relative move of +8 brings it back to
// -3. Moving outward keeps the sign, so the side reads the same before and after PutOutside.
float Side(const Transform* t) { return t->position().x < 0 ? -8.0f : 8.0f; }

// An object without a CanvasDrag is left as it is, so props and draggable tools can share the same
// moves. t must not be null; the tween callbacks below test their Ref first.
void SetDrag(Transform* t, bool on) {
    if (auto* d = t->gameObject()->GetComponent<CanvasDrag>()) d->enabled(on);
}

// Puts t 8 units further out on its side and shows it; returns its home position.
Vector3 PutOutside(Transform* t, float s) {
    // Home has to be read before the shift, since the object's own position is the only record of
    // where it belongs. The scene must therefore have it standing at its final place before an
    // entrance starts.
    Vector3 home = t->position();
    t->position(home + Vector3(s, 0, 0));
    t->gameObject()->SetActive(true);
    return home;
}

}  // namespace

// ---- entering ----------------------------------------------------------------------

void BaseGameViewController::ObsDomoveInAndWait(Transform* t, Action callback, float delay, bool PunchScale) {
    // The offset is kept because it is needed twice: outward for the placement and negated for the
    // way back.
    float s = Side(t);
    PutOutside(t, s);
    // The punch begins at delay + 0.6, the moment the 0.6 s slide ends, so it reads as the bump of
    // landing. The callback does not wait for its 0.4 s.
    if (PunchScale) tween::PunchScale(t, Vector3(0.1f, 0.1f, 0.1f), 0.4f, 1, 1).SetDelay(delay + 0.6f);
    Sfx("UI/bowl_in", delay + 0.2f);
    // Relative to the outside position: a home of x = 3 starts at 11 and moves by -8. The callback
    // captures no object, so it needs no check that t still exists.
    tween::MoveX(t, -s, 0.6f).SetRelative().SetEase(Ease::OutBack, 0.5f).SetDelay(delay).OnComplete(
        [callback] { Run(callback); });
}

// Works like ObsDomoveInAndWait with a hop of height 1 added. Jump and MoveX cover the same 0.6 s
// and end at the same x, home for one and -s back from outside for the other; keep their delay and
// duration equal. The callback hangs on MoveX alone, so it runs once.
void BaseGameViewController::ObsDomoveInAndThen(Transform* t, Action callback, float delay) {
    float s = Side(t);
    Vector3 home = PutOutside(t, s);
    // A tenth of the object's own scale, so a prop at 0.5 is bumped by 0.05 and one at 2 by 0.2,
    // where the other entrances add a fixed 0.1.
    tween::PunchScale(t, t->localScale() * 0.1f, 0.4f, 1, 1).SetDelay(delay + 0.6f);
    Sfx("UI/bowl_in", delay + 0.2f);
    tween::Jump(t, home, 1, 1, 0.6f).SetEase(Ease::Linear).SetDelay(delay);
    tween::MoveX(t, -s, 0.6f).SetRelative().SetEase(Ease::OutBack, 0.5f).SetDelay(delay).OnComplete(
        [callback] { Run(callback); });
}

// Dragging is turned on only at the landing. ToolJumpAway and ToolDownTopAway turn it off, so a
// tool that left by one of them cannot be dragged in flight when it comes back.
void BaseGameViewController::ToolJumpIn(Transform* t, Action callback, float delay) {
    Vector3 home = PutOutside(t, Side(t));
    tween::PunchScale(t, Vector3(0.1f, 0.1f, 0.1f), 0.4f, 1, 1).SetDelay(delay + 0.6f);
    Sfx("UI/bowl_in", delay + 0.3f);
    // The landing comes delay + 0.8 s after the call, and the tool may be destroyed by then. The
    // Ref guards only the drag switch; the callback stays outside the check so that the step goes
    // on.
    engine::Ref<Transform> rt = t;
    tween::Jump(t, home, 2, 1, 0.8f).SetDelay(delay).OnComplete([rt, callback] {
        if (rt) SetDrag(rt.get(), true);
        Run(callback);
    });
}

namespace {
// Despite its name, speed is the duration of the fall in seconds, so a larger value makes it
// slower. A tool with home y = 1 starts at y = 9 and falls the 8 units back.
void TopDownIn(Transform* t, BaseGameViewController::Action callback, float delay, float speed, bool isPlaySound,
               bool eased) {
    Vector3 home = t->position();
    t->position(home + Vector3(0, 8, 0));
    t->gameObject()->SetActive(true);
    Sfx("UI/bowl_in", delay + 0.3f);
    // Not tied to delay: the machine starts at the call, while the drop and its landing sound
    // wait.
    if (isPlaySound) Sfx("common/machine");
    engine::Ref<Transform> rt = t;
    // The tween is held in a variable so that the ease can be added on one path only; without it
    // the tween library's default ease applies.
    auto move = tween::Move(t, home, speed).SetDelay(delay);
    if (eased) move.SetEase(Ease::OutBack);
    move.OnComplete([rt, callback] {
        if (rt) SetDrag(rt.get(), true);
        Run(callback);
    });
}
}  // namespace

// OutBack carries the tool a little past home before it settles there.
void BaseGameViewController::ToolTopDownIn(Transform* t, Action callback, float delay, float speed, bool isPlaySound) {
    TopDownIn(t, std::move(callback), delay, speed, isPlaySound, true);
}

void BaseGameViewController::ToolTopDownInNoEase(Transform* t, Action callback, float delay, float speed,
                                                 bool isPlaySound) {
    TopDownIn(t, std::move(callback), delay, speed, isPlaySound, false);
}

// ---- leaving -----------------------------------------------------------------------

void BaseGameViewController::ObMoveAway(Transform* t, float delay, Action callback) {
    Sfx("Vo/paper", delay);
    // An absolute world column, not an offset as in the entrances: an object at x = -3 travels 7
    // units to -10. It is neither hidden nor deactivated at the end, so a caller that wants it
    // gone does that in the callback.
    float x = t->position().x < 0 ? -10.0f : 10.0f;
    tween::MoveX(t, x, 0.6f).SetEase(Ease::InBack, 0.5f).SetDelay(delay).OnComplete([callback] { Run(callback); });
}

// The tool ends inactive at (-8, 0, 0) or (8, 0, 0), whatever its height was. The entrances take
// the current position as home, so a tool that is to come back must be put at its place again
// first.
void BaseGameViewController::ToolJumpAway(Transform* t, Action callback, float delay) {
    float s = Side(t);
    t->gameObject()->SetActive(true);
    Sfx("Vo/paper", delay);
    // Off at the call rather than at the take-off, so the tool cannot be dragged while the delay
    // runs.
    SetDrag(t, false);
    engine::Ref<Transform> rt = t;
    tween::Jump(t, Vector3(s, 0, 0), 2, 1, 1).SetDelay(delay).OnComplete([rt, callback] {
        // Hidden before the callback, so a callback that shows the tool again has the last word.
        if (rt) rt->gameObject()->SetActive(false);
        Run(callback);
    });
}

// A callback that shows t again is undone by the hide that follows it, so a tool that leaves this
// way must be brought back later than its own callback.
void BaseGameViewController::ToolDownTopAway(Transform* t, Action callback, float delay, bool isPlaySound) {
    t->gameObject()->SetActive(true);
    Sfx("Vo/paper", delay);
    SetDrag(t, false);
    if (isPlaySound) Sfx("sound/machine");
    engine::Ref<Transform> rt = t;
    // The end point is fixed at the call, 8 above where the tool stands then, even when the move
    // itself starts after a delay.
    tween::Move(t, t->position() + Vector3(0, 8, 0), 1.5f)
        .SetEase(Ease::OutBack)
        .SetDelay(delay)
        .OnComplete([rt, callback] {
            Run(callback);  // before the hide, unlike the other leaving moves
            // Tested after the callback because the callback itself may destroy the tool.
            if (rt) rt->gameObject()->SetActive(false);
        });
}

void BaseGameViewController::ToolRotateAway(Transform* t, Action callback, float delay) {
    float s = Side(t);
    t->gameObject()->SetActive(true);
    // Two full turns. Beyond360 is needed because -720 degrees is the same orientation as 0, and a
    // shortest-way rotation would not turn at all.
    tween::Rotate(t, Vector3(0, 0, -720), 0.6f, engine::RotateMode::Beyond360);
    Sfx("Vo/paper", delay);
    engine::Ref<Transform> rt = t;
    // The landing point is absolute, (-8, -4, 0) or (8, -4, 0), so the tool drops out low on its
    // own side.
    tween::Jump(t, Vector3(s, -4, 0), 2, 1, 0.6f).SetDelay(delay).OnComplete([rt, callback] {
        if (rt) rt->gameObject()->SetActive(false);
        Run(callback);
    });
}

void BaseGameViewController::ToolDoStinMove(Transform* t, Vector3 targetPos, Action calback) {
    // Read before the sequence starts, because it is the target of the second leg. Out and back
    // take 0.3 s each, so the callback runs after 0.6 s.
    Vector3 back = t->position();
    Sfx("common/place", 0.1f);
    auto seq = tween::NewSequence();
    seq.Append(tween::Move(t, targetPos, 0.3f)).Append(tween::Move(t, back, 0.3f));
    seq.OnComplete([calback] { Run(calback); });
}

// ---- emphasis ----------------------------------------------------------------------

void BaseGameViewController::Shake(Transform* target, Action callBack, float changeScale, float during) {
    SquashShake(target, std::move(callBack), changeScale, during);
}

void BaseGameViewController::SquashShake(Transform* target, Action callBack, float changeScale, float during) {
    // The scale found here is taken as the rest scale and restored last. Call this on an object at
    // rest: during another squash it would pick up a halfway scale and keep it.
    Vector3 s = target->localScale();
    float c = changeScale;
    Vector3 first, second;
    // With c = 0.1, a scale of (1, 1) goes to (1.1, 0.9), then (0.9, 1.1). Flipped to (-1, 1) it
    // goes to (-1.1, 0.9), then (-0.9, 1.1): wide and low first in both cases, since x grows away
    // from zero by subtracting.
    if (s.x * s.y > 0) {
        first = {s.x + c, s.y - c, s.z};
        second = {s.x - c, s.y + c, s.z};
    } else {  // mirrored on one axis: squash the same way on screen
        first = {s.x - c, s.y - c, s.z};
        second = {s.x + c, s.y + c, s.z};
    }
    // The three legs add up to 5/6 of during, so with during = 1 the callback runs after about
    // 0.83 s.
    auto seq = tween::NewSequence();
    seq.Append(tween::Scale(target, first, during * 0.25f))
        .Append(tween::Scale(target, second, during * 0.25f))
        .Append(tween::Scale(target, s, during / 3));
    seq.OnComplete([callBack] { Run(callBack); });
    Sfx("magic/place1");
}

void BaseGameViewController::Jump(Transform* target, Action callBack, bool isScale, float scale, float jumpPower,
                                  int numJumps, float duration) {
    // scale is the end scale itself, not a factor, and nothing here sets it back afterwards.
    if (isScale) tween::Scale(target, scale, duration);
    Sfx("common/place", 0.2f);
    // The landing point is 0.2 above the start, so hops in a row climb: from y = 1 a DoubleJump
    // ends at 1.4.
    tween::Jump(target, target->position() + Vector3(0, 0.2f, 0), jumpPower, numJumps, duration)
        .SetEase(Ease::Linear)
        .OnComplete([callBack] { Run(callBack); });
}

// The second hop starts from the first one's callback, because both would otherwise move the
// object at once. Only the second scales, to 1.1. The callbacks use this controller and are
// therefore bound to it, while the object is checked on its own.
void BaseGameViewController::DoubleJump(Transform* tran, Action action) {
    engine::Ref<Transform> rt = tran;
    Jump(tran, engine::Bound(this, [this, rt, action] {
        if (!rt) return;
        Jump(rt.get(), engine::Bound(this, [this, action] {
            if (action) NextStep(action, 0.3f);
        }), true, 1.1f, 0.5f, 1, 0.5f);
    }), false, 1.1f, 0.5f, 1, 0.5f);
}

void BaseGameViewController::ItemScaleChange(Transform* item, std::string type, float changesize) {
    PlayRandomSmallParticle(item->position());
    // Both kinds end at the starting scale, and changesize is the amount added to it. Any other
    // type shows the particle alone.
    if (type == "shake") {
        Shake(item, nullptr, changesize, 1);
    } else if (type == "scale") {
        tween::PunchScale(item, Vector3(changesize, changesize, changesize), 0.6f, 1, 1).SetEase(Ease::Linear);
    }
}

void BaseGameViewController::ShakeEffect(Transform* target, float duration, Action callBack) {
    // Both shakes last equally long, so the callback is hung on just one of them and runs once.
    tween::ShakePosition(target, duration, 0.05f, 1, 90, false, false).SetEase(Ease::Linear);
    tween::ShakeScale(target, duration, 0.05f, 3, 90, false).SetEase(Ease::Linear).OnComplete(
        [callBack] { Run(callBack); });
}

void BaseGameViewController::BGDoScale(float scalesize, float delay) {
    if (!bg) return;
    // Only x is read, so the background is expected to be scaled evenly; y and z come back to the
    // x value too. With delay = 2 it changes until 0.5 s, holds until 2 and is back at 2.5. A
    // delay of at least 0.5 keeps the two tweens apart.
    float r0 = bg->localScale().x;
    tween::Scale(bg.get(), scalesize, 0.5f);
    tween::Scale(bg.get(), r0, 0.5f).SetDelay(delay);
}

// ---- presentation ------------------------------------------------------------------

void BaseGameViewController::ShowBlackLayer(Transform* tran, Action action, float endScale, float delay) {
    // The backdrop is a child named "Black" of the product itself. Without it nothing is presented
    // and action does not run.
    Transform* black = tran->Find("Black");
    if (!black) return;
    black->gameObject()->SetActive(true);
    tween::Scale(tran, endScale, 0.6f).SetDelay(delay);
    engine::Ref<Transform> rt = tran;
    // After the move come two hops of 0.5 s, each started by the end of the one before, and only
    // then NextStep with the action. Each wait is a chance for the product to go, hence the
    // repeated check.
    tween::Move(tran, Vector3(0, 0, -1), 0.6f).SetDelay(delay).OnComplete(engine::Bound(this, [this, rt, action] {
        if (!rt) return;
        Jump(rt.get(), engine::Bound(this, [this, rt, action] {
            if (!rt) return;
            Jump(rt.get(), engine::Bound(this, [this, action] {
                if (action) NextStep(action, 0.3f);
            }), false, 1.1f, 0.5f, 1, 0.5f);
        }), false, 1.1f, 0.5f, 1, 0.5f);
        // Jump only starts its tweens and returns, so the voice begins together with the first
        // hop.
        PlayAwardVo(false);
    }));
}

// ---- icon replacement --------------------------------------------------------------

namespace {
// Steps shared by both replacements: place the icon, stop the running flights,
// grow it and fly it onto the target. Returns the flight, or an inert handle
// without an icon.
engine::Tween FlyIcon(Transform* icon, Transform* decRoot, Transform* target, Transform* currentIcon,
                      float startScale, float endScale) {
    // icon and target must exist here: the callers check iconD, and target has to come valid from
    // theirs.
    icon->position(currentIcon ? currentIcon->position() : Vector3(0, -6, 0));
    // The kill comes before the two new tweens, which run on the same icon and would be stopped
    // along with the old ones.
    tween::Kill(icon);
    if (decRoot) tween::Kill(decRoot);
    icon->localScale(Vector3(startScale, startScale, startScale));
    tween::Scale(icon, endScale, 0.5f).SetDelay(0.3f).SetEase(Ease::Linear);
    // The target's position is read once, so a target that moves during the flight is not
    // followed.
    return tween::Move(icon, target->position(), 0.6f).SetEase(Ease::OutBack);
}

void Park(Transform* icon, float x) {
    icon->position(Vector3(x, 0, 0));
    icon->eulerAngles(Vector3(0, 0, 0));
    icon->localScale(Vector3(0.5f, 0.5f, 0.5f));
}
}  // namespace

void BaseGameViewController::ReplaceIcon(Transform* target, Action callback, Transform* currentIcon, float endScale,
                                         engine::ParticleSystem* part) {
    (void)part;
    // Without the icon the callback does not run either.
    if (!iconD) return;
    engine::Ref<Transform> rt = target;
    FlyIcon(iconD.get(), dec.get(), target, currentIcon, 0.5f, endScale).OnComplete(engine::Bound(this, [this, rt, callback, endScale] {
        Sfx("often/magic1");
        if (endScale < 2 && rt) Shake(rt.get(), nullptr, 0.1f, 1);
        // Parked before the callback, so a callback that starts the next replacement does not have
        // its icon pulled off the stage.
        if (iconD) Park(iconD.get(), -10);
        Run(callback);
        // Checked after the callback: an inactive target can still be changed there before it
        // shows, and one the callback hides is shown again.
        if (rt && !rt->gameObject()->activeSelf()) rt->gameObject()->SetActive(true);
    }));
}

void BaseGameViewController::AnchoredReplaceIcon(Transform* target, Action callback, Transform* currentIcon,
                                                 float endScale, engine::ParticleSystem* part) {
    (void)part;
    if (!iconD) return;
    engine::Ref<Transform> rt = target;
    // The start must lie below the end for the icon to grow: an endScale of 1 starts at 0.5, one
    // of 0.3 at 0.055. Exactly 0.5 takes the small start.
    float start = endScale > 0.5f ? 0.5f : 0.055f;
    FlyIcon(iconD.get(), dec.get(), target, currentIcon, start, endScale).OnComplete(engine::Bound(this, [this, rt, callback, endScale] {
        // Here the icon is squashed on arrival and stays for another 0.5 s, where ReplaceIcon
        // shakes the target and parks the icon at once.
        if (endScale > 0.5f && iconD) Shake(iconD.get(), nullptr, 0.1f, 1);
        // A routine of this controller: it goes with it.
        StartCoroutine(DelayCallBack(0.5f, [this, rt, callback] {
            Sfx("often/magic1");
            if (iconD) Park(iconD.get(), -15);
            Run(callback);
            if (rt && !rt->gameObject()->activeSelf()) rt->gameObject()->SetActive(true);
        }));
    }));
}

// ---- particles ---------------------------------------------------------------------

void BaseGameViewController::ActiveParticleShow(engine::ParticleSystem* ps, Vector3 pos, std::string sound) {
    // tool_small stands in when no system is given; with neither, only the sound plays.
    if (!ps) ps = tool_small.get();
    if (ps) {
        ps->transform()->position(pos);
        ps->Play();
    }
    Sfx(sound);
}

void BaseGameViewController::ActiveParticleShow(engine::ParticleSystem* ps, Transform* posTrans, std::string sound) {
    // Without a transform the effect plays at the world origin.
    ActiveParticleShow(ps, posTrans ? posTrans->position() : Vector3::zero(), std::move(sound));
}

// ---- waiting -----------------------------------------------------------------------

engine::Routine BaseGameViewController::ToolStandBy(std::vector<engine::Ref<engine::Object>> obs, Action callback) {
    (void)obs;
    // The callback runs ten times, at 3, 6 and so on up to 30 s after the start, and then the
    // routine ends by itself. It does not notice whether the child has acted; whoever started it
    // has to stop it.
    for (int i = 0; i < 10; ++i) {
        co_await engine::Seconds(3);
        Run(callback);
    }
}

}  // namespace game
