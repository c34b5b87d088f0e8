// Tweens: values animated from their start to an end over a duration, eased,
// with a delay, loops, relative ends, callbacks and a target object, updated by
// the engine once a frame after Update (game time, or real time when asked).
//
//   auto t = engine::tween::LocalMoveX(hand, 3.0f, 0.5f).SetEase(engine::Ease::OutBack).SetDelay(0.2f);
//   t.OnComplete([this] { ... });
//   co_await t;                                   // inside a Routine: waits for the end
//   engine::tween::Kill(hand);                    // stops every tween of `hand`, no callbacks
//
//   auto s = engine::tween::NewSequence();
//   s.Append(tween::Scale(logo, 1.2f, 0.15f)).Join(tween::RotateZ(logo, 10, 0.15f))
//    .AppendInterval(0.2f).AppendCallback([] { ... }).SetLoops(-1);
//
// Rules every tween keeps:
// - Handles (Tween, Sequence) are weak: a finished or killed tween's handle is
//   inert, and every call on it does nothing.
// - Start values are read when the tween starts, after its delay; relative end
//   values are added to them then. A tween of 0 s writes its end value and
//   completes at the next tween update, never inside the call that made it.
// - At the end the final value is written once, then OnStepComplete, OnComplete
//   and (when it dies) OnKill run once each.
// - A tween with a target (every kind below sets one; SetTarget for the others)
//   dies silently, with no callback and no access to the target, once the target
//   reads as gone (destroyed). Inside a sequence only that child dies; a
//   sequence without a target of its own dies, silently, once every child that
//   has a target has lost it.
// - Tweens update in the order they were made: where several drive the same
//   value, the last one updated wins. Single-axis kinds write only their axis.
// - A time scale of 0 freezes game-time tweens; SetRealTime tweens go on.
// - Callbacks may kill tweens (their own included), destroy objects and start
//   new tweens; tweens started during an update first update in the next frame.
//
// Kinds for other modules' types are built on the generic forms below, in the
// module that owns the type, with the object that owns the value as the target
// (so Kill(thatObject) stops them and they die with it). The entry points:
//
//   tween::To(target, getter, setter, end, d [, PropertyOptions])
//       float, Vector2, Vector3, Vector4, Color or Rect, deduced from `end`;
//       PropertyOptions{axis::X} (or Y, Z, W) limits it to some components.
//   tween::ToAlpha(target, getColor, setColor, alpha, d)   only the alpha
//   tween::To(target, setColor, gradient, d)               through a gradient
//   tween::Jump / Punch / Shake(target, getVector3, setVector3, ...)
//       the effect kinds over any value (Vector2 accessors convert, z = 0)
//   tween::TypeText(target, setText, fullText, d [, richText])
//       typing, paced in UTF-16 units, rich-text tags not typed (TextTyping.h)
//   tween::Virtual(target, from, to, d, onValue)           a value with no property
//   tween::Custom(target, plugin, d)                       a TweenPlugin of one's own
//
// For example:
//
//   // render: sprite renderer fade and colour, a material parameter
//   Tween Fade(SpriteRenderer* r, float a, float d) {
//       return tween::ToAlpha(r, [r] { return r->color(); }, [r](Color c) { r->color(c); }, a, d);
//   }
//   tween::To(r, [r] { return r->color(); }, [r](Color c) { r->color(c); }, Color::red(), d);
//   tween::To(m, [m] { return m->GetFloat("_Fill"); }, [m](float v) { m->SetFloat("_Fill", v); }, 2.2f, d);
//   // ui: graphic / canvas group alpha, anchored position (both or one axis),
//   // size, fill amount with a per-step callback, scroll position
//   tween::To(g, [g] { return g->alpha(); }, [g](float a) { g->alpha(a); }, 0.0f, d);
//   tween::To(rt, [rt] { return rt->anchoredPosition(); }, [rt](Vector2 p) { rt->anchoredPosition(p); }, end, d);
//   tween::To(rt, get, set, Vector2{x, 0}, d, {axis::X});
//   tween::To(img, [img] { return img->fillAmount(); }, [img](float f) { img->fillAmount(f); }, 1.0f, d).OnUpdate(step);
//   tween::To(sr, [sr] { return sr->normalizedPosition(); }, [sr](Vector2 p) { sr->normalizedPosition(p); }, end, 0.4f);
//   // ui: anchored jump and shake
//   tween::Jump(rt, [rt] { return Vector3(rt->anchoredPosition()); }, [rt](Vector3 p) { rt->anchoredPosition(p); },
//               Vector3(x, y, 0), 30.0f, 1, d);
//   // ui: typing a text out (the text is set empty at the start, whole at the end)
//   tween::TypeText(text, [text](const std::string& s) { text->text(s); }, page, d).SetEase(Ease::Linear);
//
// Capturing the raw target pointer in the accessors is safe: they are never
// called once the target is gone, because the tween dies first. Never capture a
// pointer to anything other than the target. For a kind the forms here cannot
// express, derive from TweenPlugin (TweenPlugin.h) and call tween::Custom.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/time/Routine.h"
#include "engine/tween/Curve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenPlugin.h"

namespace engine {

class Transform;

enum class LoopType {
    Restart = 0,  // each cycle rewinds to the values captured at the start
    Yoyo,         // cycles alternate forwards and backwards
    Incremental,  // each cycle goes on from where the last ended, by the same change
};
template <>
struct EnumNames<LoopType> {
    static const std::vector<std::pair<const char*, int>>* names();
};

enum class RotateMode {
    Shortest = 0,  // each Euler angle takes the shortest way (at most 180 degrees)
    Beyond360,     // Euler angles move linearly to the end, which may lie beyond 360
};
template <>
struct EnumNames<RotateMode> {
    static const std::vector<std::pair<const char*, int>>* names();
};

enum class PathType {
    Linear = 0,   // straight segments
    CatmullRom,   // a smooth curve through every point
};
template <>
struct EnumNames<PathType> {
    static const std::vector<std::pair<const char*, int>>* names();
};

namespace detail {
struct TweenCore;
}

// The part of every tween handle that takes no chaining: queries and control.
class TweenHandle {
public:
    TweenHandle() = default;

    // Alive: not yet killed and its target not gone (a completed tween with
    // auto-kill off stays alive).
    bool IsActive() const;
    // Alive, not paused and not complete.
    bool IsPlaying() const;
    bool IsComplete() const;
    explicit operator bool() const { return IsActive(); }

    // Kills the tween; with `complete`, it first jumps to its end and fires its
    // callbacks. OnKill runs in both cases.
    void Kill(bool complete = false);
    // Jumps to the end (the end of the current cycle for endless loops), writes
    // the final value and fires OnComplete once; then dies unless auto-kill is off.
    void Complete();
    void Pause();
    void Play();
    void TogglePause();
    // Rewinds to the start values and plays again (a completed tween with
    // auto-kill off included).
    void Restart(bool includeDelay = true);

    // Seconds of one cycle, or of every cycle (-1 loops: infinity) plus nothing
    // for the delay.
    float Duration(bool includeLoops = true) const;
    // Seconds played after the delay (of every cycle, or of the current one).
    float Elapsed(bool includeLoops = true) const;
    float Delay() const;
    int Loops() const;
    int CompletedLoops() const;
    Object* Target() const;

    // Awaiting: `co_await tween;` (or `co_await tween.WaitForCompletion();`)
    // inside a Routine resumes in the first frame after the tween completes or dies.
    WaitAwaiter WaitForCompletion() const;
    // `co_await tween.Completed();` goes on inside the tween's completion, right
    // after its OnComplete, in the frame and at the point an OnComplete callback
    // runs. A tween killed or dying with its target never completes, and the
    // routine waits until it is stopped, as an OnComplete would never run; a handle
    // already dead or complete goes on at once.
    CallbackAwaiter Completed() const;
    bool await_ready() const noexcept { return !IsActive() || IsComplete(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}

    bool operator==(const TweenHandle& o) const { return slot_ == o.slot_ && gen_ == o.gen_ && serial_ == o.serial_; }
    bool operator!=(const TweenHandle& o) const { return !(*this == o); }

    // Internal: the live tween (null when dead) and handle construction.
    detail::TweenCore* core() const;
    static TweenHandle FromCore(const detail::TweenCore* c);

protected:
    void DoSetEase(const EaseSpec& e) const;
    void DoSetDelay(float d) const;
    void DoSetLoops(int loops, LoopType type) const;
    void DoSetRelative(bool r) const;
    void DoSetRealTime(bool r) const;
    void DoSetTarget(Object* t) const;
    void DoSetAutoKill(bool a) const;
    enum class Callback { Start, Update, StepComplete, Complete, Kill };
    void DoSetCallback(Callback which, std::function<void()> fn) const;

    uint32_t slot_ = 0;
    uint32_t gen_ = 0;
    uint32_t serial_ = 0;
};

// Chainable settings, shared by Tween and Sequence. Settings that shape time
// (delay, loops, relative, real time) are read when the tween starts, so set
// them in the frame the tween is made, before it is added to a sequence.
template <class Self>
class TweenSettings : public TweenHandle {
public:
    Self& SetEase(Ease e) { DoSetEase(EaseSpec{e}); return self(); }
    // Back eases: overshoot (1.70158 by default). Elastic: amplitude.
    Self& SetEase(Ease e, float overshootOrAmplitude) {
        EaseSpec s{e};
        s.overshoot = overshootOrAmplitude;
        DoSetEase(s);
        return self();
    }
    Self& SetEase(Ease e, float amplitude, float period) {
        EaseSpec s{e};
        s.overshoot = amplitude;
        s.period = period;
        DoSetEase(s);
        return self();
    }
    // An authored curve as the ease: progress 0..1 spans its keys.
    Self& SetEase(const AnimationCurve& curve) {
        EaseSpec s{Ease::Custom};
        s.curve = std::make_shared<AnimationCurve>(curve);
        DoSetEase(s);
        return self();
    }
    Self& SetEase(std::function<float(float)> fn) {
        EaseSpec s{Ease::Custom};
        s.fn = std::move(fn);
        DoSetEase(s);
        return self();
    }
    Self& SetDelay(float seconds) { DoSetDelay(seconds); return self(); }
    // loops: number of cycles, -1 for ever (0 counts as 1).
    Self& SetLoops(int loops, LoopType type = LoopType::Restart) { DoSetLoops(loops, type); return self(); }
    Self& SetRelative(bool relative = true) { DoSetRelative(relative); return self(); }
    // Real time: counts unscaled frame time, so a time scale of 0 does not stop it.
    Self& SetRealTime(bool realTime = true) { DoSetRealTime(realTime); return self(); }
    Self& SetTarget(Object* target) { DoSetTarget(target); return self(); }
    // Off: the tween stays alive (and can be restarted) after it completes.
    Self& SetAutoKill(bool autoKill) { DoSetAutoKill(autoKill); return self(); }

    // Each callback replaces the previous one of its kind.
    Self& OnStart(std::function<void()> f) { DoSetCallback(Callback::Start, std::move(f)); return self(); }
    Self& OnUpdate(std::function<void()> f) { DoSetCallback(Callback::Update, std::move(f)); return self(); }
    Self& OnStepComplete(std::function<void()> f) { DoSetCallback(Callback::StepComplete, std::move(f)); return self(); }
    Self& OnComplete(std::function<void()> f) { DoSetCallback(Callback::Complete, std::move(f)); return self(); }
    Self& OnKill(std::function<void()> f) { DoSetCallback(Callback::Kill, std::move(f)); return self(); }

private:
    Self& self() { return static_cast<Self&>(*this); }
};

class Tween : public TweenSettings<Tween> {
public:
    Tween() = default;
    explicit Tween(const TweenHandle& h) : TweenSettings<Tween>() { static_cast<TweenHandle&>(*this) = h; }
};

// A timeline of tweens, intervals and callbacks, itself a tween (loops, eases,
// callbacks, control). Children are placed when added; a sequence can no longer
// be changed once it has started, and a tween that has started, or already
// belongs to a sequence, cannot be added.
class Sequence : public TweenSettings<Sequence> {
public:
    Sequence() = default;
    explicit Sequence(const TweenHandle& h) { static_cast<TweenHandle&>(*this) = h; }
    operator Tween() const { return Tween(static_cast<const TweenHandle&>(*this)); }

    // After everything so far.
    Sequence& Append(const TweenHandle& t);
    // Before everything so far (which moves later by its length).
    Sequence& Prepend(const TweenHandle& t);
    // At the start of the tween added last, running alongside it.
    Sequence& Join(const TweenHandle& t);
    // At `time` seconds from the sequence's start, alongside whatever is there.
    Sequence& Insert(float time, const TweenHandle& t);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> f);
    Sequence& PrependCallback(std::function<void()> f);
    Sequence& InsertCallback(float time, std::function<void()> f);
};

namespace tween {

// ---- settings (per engine) ----
// The ease of tweens that set none (Ease::Unset). OutQuad unless changed.
void SetDefaultEase(Ease e);
Ease DefaultEase();

// ---- transforms ----
// World and local position; the single-axis forms write only their axis.
Tween Move(Transform* t, Vector3 to, float duration, bool snapping = false);
Tween MoveX(Transform* t, float to, float duration, bool snapping = false);
Tween MoveY(Transform* t, float to, float duration, bool snapping = false);
Tween MoveZ(Transform* t, float to, float duration, bool snapping = false);
// To another object's world position, read when the tween starts.
Tween Move(Transform* t, const Transform* destination, float duration, bool snapping = false);
Tween LocalMove(Transform* t, Vector3 to, float duration, bool snapping = false);
Tween LocalMoveX(Transform* t, float to, float duration, bool snapping = false);
Tween LocalMoveY(Transform* t, float to, float duration, bool snapping = false);
Tween LocalMoveZ(Transform* t, float to, float duration, bool snapping = false);

// Local scale.
Tween Scale(Transform* t, Vector3 to, float duration);
Tween Scale(Transform* t, float to, float duration);
Tween ScaleX(Transform* t, float to, float duration);
Tween ScaleY(Transform* t, float to, float duration);
Tween ScaleZ(Transform* t, float to, float duration);

// Rotation to Euler angles in degrees, from the current angles as read back
// (normalised to [0, 360)): Shortest takes each angle the short way; Beyond360
// moves linearly, so from 30 to -720 turns by -750. SetRelative adds `to` to the
// start angles and turns that far (any amount). The Z forms leave x and y alone.
Tween Rotate(Transform* t, Vector3 to, float duration, RotateMode mode = RotateMode::Shortest);
Tween LocalRotate(Transform* t, Vector3 to, float duration, RotateMode mode = RotateMode::Shortest);
Tween RotateZ(Transform* t, float to, float duration, RotateMode mode = RotateMode::Shortest);
Tween LocalRotateZ(Transform* t, float to, float duration, RotateMode mode = RotateMode::Shortest);

// Jumps to `to` in `numJumps` arcs of height `power` (upwards along y; 0 is a
// straight move, negative arcs go down), ending exactly at `to`. The move along
// the line is eased; each arc is a parabola in time.
Tween Jump(Transform* t, Vector3 to, float power, int numJumps, float duration, bool snapping = false);
Tween LocalJump(Transform* t, Vector3 to, float power, int numJumps, float duration, bool snapping = false);

// Punch: swings from the start towards start + punch and back, `vibrato` swings
// a second (at least one out and one back), dying out to end exactly at the
// start. `elasticity` (0..1) is how far each swing goes past the start the other way.
Tween PunchPosition(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1.0f, bool snapping = false);
Tween PunchScale(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1.0f);
Tween PunchRotation(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1.0f);

// Shake: jumps between random offsets of size `strength` about the start,
// `vibrato` per second, ending exactly at the start. Each new direction turns
// 180 degrees from the last, plus or minus up to `randomness` degrees; with
// `fadeOut` the offsets die down to 0. A float strength shakes in the plane the
// 2D game sees: position (s, s, 0), rotation about z only (0, 0, s), scale (s, s, s).
// Random draws come from the engine's generator, so seeded runs repeat exactly.
Tween ShakePosition(Transform* t, float duration, float strength = 1.0f, int vibrato = 10, float randomness = 90.0f,
                    bool snapping = false, bool fadeOut = true);
Tween ShakePosition(Transform* t, float duration, Vector3 strength, int vibrato = 10, float randomness = 90.0f,
                    bool snapping = false, bool fadeOut = true);
Tween ShakeRotation(Transform* t, float duration, float strength = 90.0f, int vibrato = 10, float randomness = 90.0f,
                    bool fadeOut = true);
Tween ShakeRotation(Transform* t, float duration, Vector3 strength, int vibrato = 10, float randomness = 90.0f,
                    bool fadeOut = true);
Tween ShakeScale(Transform* t, float duration, float strength = 1.0f, int vibrato = 10, float randomness = 90.0f,
                 bool fadeOut = true);
Tween ShakeScale(Transform* t, float duration, Vector3 strength, int vibrato = 10, float randomness = 90.0f,
                 bool fadeOut = true);

// Along a path from the current position through `points`, at an even speed.
// `resolution`: samples per segment used to measure a curved path.
Tween Path(Transform* t, std::vector<Vector3> points, float duration, PathType type = PathType::Linear,
           int resolution = 10);
Tween LocalPath(Transform* t, std::vector<Vector3> points, float duration, PathType type = PathType::Linear,
                int resolution = 10);

// ---- any value through a getter and a setter ----
// `mask` limits the tween to some components (axis::X ..., axis::Alpha); the
// others are re-read and written back unchanged. With a target, the tween dies
// when the target does and is found by Kill(target).
template <class V>
    requires TweenValue<V>
Tween To(Object* target, std::function<V()> getter, std::function<void(V)> setter, std::type_identity_t<V> to,
         float duration, PropertyOptions options = {});
template <class V>
    requires TweenValue<V>
Tween To(std::function<V()> getter, std::function<void(V)> setter, std::type_identity_t<V> to, float duration) {
    return To<V>(nullptr, std::move(getter), std::move(setter), to, duration);
}
// Without a target, deducing the value type from `to` (the caller keeps what
// the accessors touch alive for as long as the tween runs).
template <class G, class S, class V>
    requires TweenValue<V> && std::is_invocable_v<G&>
Tween To(G&& getter, S&& setter, V to, float duration) {
    return To<V>(nullptr, std::function<V()>(std::forward<G>(getter)), std::function<void(V)>(std::forward<S>(setter)),
                 to, duration);
}
// Deduces the value type from `to`.
template <class G, class S, class V>
    requires TweenValue<V>
Tween To(Object* target, G&& getter, S&& setter, V to, float duration, PropertyOptions options = {}) {
    return To<V>(target, std::function<V()>(std::forward<G>(getter)), std::function<void(V)>(std::forward<S>(setter)), to,
                 duration, options);
}
// Only the alpha of a colour.
Tween ToAlpha(Object* target, std::function<Color()> getter, std::function<void(Color)> setter, float alpha,
              float duration);
// Through a gradient: the setter receives gradient.Evaluate(eased progress).
Tween To(Object* target, std::function<void(Color)> setter, const Gradient& gradient, float duration);

// A value with no property behind it: `onValue` receives it at every update.
// Virtual(0, 1, d, fn) is a plain progress.
Tween Virtual(Object* target, float from, float to, float duration, std::function<void(float)> onValue);
inline Tween Virtual(float from, float to, float duration, std::function<void(float)> onValue) {
    return Virtual(nullptr, from, to, duration, std::move(onValue));
}

// Calls `fn` after `delay` seconds (game time, or real time), at the first tween
// update at or after that moment; 0 means the next update.
Tween DelayedCall(float delay, std::function<void()> fn, bool realTime = false);

// Vector3 forms of the effect kinds, for values other than a transform's
// (anchored positions, sizes ...): see Jump, Punch* and Shake* above.
Tween Jump(Object* target, std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 to,
           float power, int numJumps, float duration, bool snapping = false);
Tween Punch(Object* target, std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 punch,
            float duration, int vibrato = 10, float elasticity = 1.0f, bool snapping = false);
Tween Shake(Object* target, std::function<Vector3()> getter, std::function<void(Vector3)> setter, float duration,
            Vector3 strength, int vibrato = 10, float randomness = 90.0f, bool snapping = false, bool fadeOut = true);

// Types `text` into a string over `duration`: the setter receives the typed
// prefix, from empty to the whole text (written verbatim at the end). With
// `richText`, tags such as <color=#ff0000>..</color>, <b>, <i>, <size=..> are
// not typed: they appear with the first character they wrap, and open tags are
// closed after the typed part. Pacing counts UTF-16 code units.
Tween TypeText(Object* target, std::function<void(const std::string&)> setter, std::string text, float duration,
               bool richText = true);

// A kind of one's own: the plugin animates, the core times it.
Tween Custom(Object* target, std::unique_ptr<TweenPlugin> plugin, float duration);

// ---- sequences ----
Sequence NewSequence();

// ---- by target ----
// Tweens of `target`: those whose target it is; for a GameObject also those of
// its components. A sequence counts as a tween of X when X is its own target, or
// when it has none and all of its children with a target are X's. Other
// sequences lose only their children of X. Returns how many were killed.
int Kill(Object* target, bool complete = false);
int Complete(Object* target);
int Pause(Object* target);
int Play(Object* target);
bool IsTweening(Object* target);
int KillAll(bool complete = false);
// Top-level tweens alive in the current engine.
int ActiveCount();

}  // namespace tween

// ---- template definitions ----
namespace detail {
Tween MakeTween(Object* target, std::unique_ptr<TweenPlugin> plugin, float duration);
}

template <class V>
    requires TweenValue<V>
Tween tween::To(Object* target, std::function<V()> getter, std::function<void(V)> setter, std::type_identity_t<V> to,
                float duration, PropertyOptions options) {
    using P = PropertyPlugin<V, FunctionAccess<V>>;
    auto plugin = std::make_unique<P>(FunctionAccess<V>{std::move(getter), std::move(setter)}, to, options);
    return detail::MakeTween(target, std::move(plugin), duration);
}

}  // namespace engine
