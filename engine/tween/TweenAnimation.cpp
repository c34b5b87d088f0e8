/*
 * Turns authored fields into a live tween and steers it by messages. The first Play reads the
 * fields through Make and keeps the handle in tween_; later calls only drive that handle, so
 * editing a field has no effect until the tween has died and Play builds a new one. Start does the
 * first Play when autoplay is set, and OnDestroy ends the tween with the component.
 */
#include "engine/tween/TweenAnimation.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

const std::vector<std::pair<const char*, int>>* EnumNames<TweenAnimationKind>::names() {
    using K = TweenAnimationKind;
    // These strings are the spellings used for "kind" in scene data, so renaming one breaks scenes
    // that use it. A new kind needs a row here and a case in Make.
    static const std::vector<std::pair<const char*, int>> n{
        {"Move", int(K::Move)},
        {"LocalMove", int(K::LocalMove)},
        {"LocalMoveX", int(K::LocalMoveX)},
        {"LocalMoveY", int(K::LocalMoveY)},
        {"LocalMoveZ", int(K::LocalMoveZ)},
        {"Scale", int(K::Scale)},
        {"Rotate", int(K::Rotate)},
        {"LocalRotate", int(K::LocalRotate)},
        {"PunchPosition", int(K::PunchPosition)},
        {"PunchScale", int(K::PunchScale)},
        {"PunchRotation", int(K::PunchRotation)},
        {"ShakePosition", int(K::ShakePosition)},
        {"ShakeScale", int(K::ShakeScale)},
        {"ShakeRotation", int(K::ShakeRotation)},
    };
    return &n;
}

Tween TweenAnimation::Make() {
    Transform* t = target ? target.get() : transform();
    const Vector3 v = endValue;
    const float d = duration;
    using K = TweenAnimationKind;
    bool effect = false;  // punches and shakes are offsets by nature
    Tween made;
    switch (kind) {
        case K::Move: made = tween::Move(t, v, d); break;
        case K::LocalMove: made = tween::LocalMove(t, v, d); break;
        case K::LocalMoveX: made = tween::LocalMoveX(t, v.x, d); break;
        case K::LocalMoveY: made = tween::LocalMoveY(t, v.y, d); break;
        case K::LocalMoveZ: made = tween::LocalMoveZ(t, v.z, d); break;
        case K::Scale: made = tween::Scale(t, v, d); break;
        case K::Rotate: made = tween::Rotate(t, v, d, RotateMode::Beyond360); break;
        case K::LocalRotate: made = tween::LocalRotate(t, v, d, RotateMode::Beyond360); break;
        case K::PunchPosition: made = tween::PunchPosition(t, v, d, vibrato, elasticity); effect = true; break;
        case K::PunchScale: made = tween::PunchScale(t, v, d, vibrato, elasticity); effect = true; break;
        case K::PunchRotation: made = tween::PunchRotation(t, v, d, vibrato, elasticity); effect = true; break;
        // Shakes take the duration before the strength, the reverse of the punches above.
        case K::ShakePosition: made = tween::ShakePosition(t, d, v, vibrato, randomness); effect = true; break;
        case K::ShakeScale: made = tween::ShakeScale(t, d, v, vibrato, randomness); effect = true; break;
        case K::ShakeRotation: made = tween::ShakeRotation(t, d, v, vibrato, randomness); effect = true; break;
    }
    // With relative set, an endValue.y of 0.2 on a LocalMoveY that starts at 1.0 ends at 1.2;
    // without it, at 0.2.
    if (!effect) made.SetEase(ease).SetRelative(relative);
    // Auto-kill is off so that the handle survives the end: Play and Restart need a completed
    // tween they can still rewind.
    made.SetDelay(delay).SetLoops(loops, loopType).SetAutoKill(false);
    return made;
}

void TweenAnimation::Start() {
    if (autoplay) Play();
}

void TweenAnimation::Play() {
    if (!tween_.IsActive()) {
        if (duration < 0) {
            Debug::LogWarning("TweenAnimation on " + gameObject()->name() + ": a negative duration plays as 0");
            // Written back to the field, so the warning is not repeated by a later Play.
            duration = 0;
        }
        tween_ = Make();
        return;
    }
    // Tested before the plain resume below, because the manager skips completed tweens: setting
    // one playing again would not move it.
    if (tween_.IsComplete()) {
        tween_.Restart();
        return;
    }
    tween_.Play();
}

void TweenAnimation::Pause() { tween_.Pause(); }

void TweenAnimation::Restart() {
    if (!tween_.IsActive()) {
        Play();
        return;
    }
    tween_.Restart(true);
}

// Needed even though tweens die with their target: the target may be another object's transform
// that outlives this component.
void TweenAnimation::OnDestroy() { tween_.Kill(); }

void TweenAnimation::Describe(TypeInfo<TweenAnimation>& t) {
    t.Field("kind", &TweenAnimation::kind)
        .Field("target", &TweenAnimation::target)
        .Field("endValue", &TweenAnimation::endValue)
        .Field("relative", &TweenAnimation::relative)
        .Field("duration", &TweenAnimation::duration)
        .Field("ease", &TweenAnimation::ease)
        .Field("loops", &TweenAnimation::loops)
        .Field("loopType", &TweenAnimation::loopType)
        .Field("delay", &TweenAnimation::delay)
        .Field("autoplay", &TweenAnimation::autoplay)
        .Field("vibrato", &TweenAnimation::vibrato)
        .Field("elasticity", &TweenAnimation::elasticity)
        .Field("randomness", &TweenAnimation::randomness);
    t.Message("Play", &TweenAnimation::Play).Message("Pause", &TweenAnimation::Pause).Message("Restart", &TweenAnimation::Restart);
}

REGISTER_COMPONENT(TweenAnimation, Behaviour);

}  // namespace engine
