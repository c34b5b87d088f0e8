/*
 * Implements the public tween API as a thin layer over cores held by TweenManager. A handle stores
 * a slot, a generation and an engine serial rather than a pointer, and its methods look the core
 * up through core() on each call. Once the tween is gone, setters and controls do nothing and
 * queries return zero, false or null. Sequence methods translate their meaning into a time and
 * flags for the manager, and the functions in namespace tween create tweens or act on them by
 * target.
 */
#include "engine/tween/Tween.h"

#include <cmath>
#include <limits>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/tween/TweenCore.h"

namespace engine {

using detail::TweenCore;
using detail::TweenManager;

namespace {
const std::vector<std::pair<const char*, int>> kLoopNames = {
    {"Restart", int(LoopType::Restart)}, {"Yoyo", int(LoopType::Yoyo)}, {"Incremental", int(LoopType::Incremental)}};
const std::vector<std::pair<const char*, int>> kRotateNames = {
    {"Shortest", int(RotateMode::Shortest)}, {"Beyond360", int(RotateMode::Beyond360)}};
const std::vector<std::pair<const char*, int>> kPathNames = {
    {"Linear", int(PathType::Linear)}, {"CatmullRom", int(PathType::CatmullRom)}};
}  // namespace

const std::vector<std::pair<const char*, int>>* EnumNames<LoopType>::names() { return &kLoopNames; }
const std::vector<std::pair<const char*, int>>* EnumNames<RotateMode>::names() { return &kRotateNames; }
const std::vector<std::pair<const char*, int>>* EnumNames<PathType>::names() { return &kPathNames; }

// ---- handles ----

TweenCore* TweenHandle::core() const {
    // Generation 0 marks an empty handle, which is what FromCore returns for a null core.
    if (gen_ == 0) return nullptr;
    Engine* e = Engine::Current();
    // Slots and generations mean something only within one engine. Without the serial check, a
    // handle kept from an earlier engine could match an unrelated tween in the current one.
    if (!e || e->serial() != serial_) return nullptr;
    TweenManager* m = TweenManager::Find();
    TweenCore* c = m ? m->Resolve(slot_, gen_) : nullptr;
    // A tween whose target is gone is dead to its handle at once, even before
    // the next update drops it.
    return c && !m->Doomed(c) ? c : nullptr;
}

TweenHandle TweenHandle::FromCore(const TweenCore* c) {
    TweenHandle h;
    if (!c) return h;
    h.slot_ = c->slot;
    h.gen_ = c->generation;
    h.serial_ = Engine::Current() ? Engine::Current()->serial() : 0;
    return h;
}

bool TweenHandle::IsActive() const { return core() != nullptr; }

bool TweenHandle::IsPlaying() const {
    TweenCore* c = core();
    if (!c || c->completed) return false;
    // A tween inside a sequence moves only if every enclosing sequence is playing too, so one
    // paused ancestor makes this false.
    for (TweenCore* p = c; p; p = p->parent)
        if (!p->playing) return false;
    return true;
}

bool TweenHandle::IsComplete() const {
    TweenCore* c = core();
    return c && c->completed;
}

void TweenHandle::Kill(bool complete) {
    TweenCore* c = core();
    if (!c) return;
    TweenManager& m = TweenManager::Get();
    if (complete) {
        if (c->parent) {
            // Goto takes a time that includes the delay: a delay of 1 and a total duration of 6
            // give 7. A nested tween is moved to its end this way, while a top-level one goes
            // through Complete.
            if (!c->completed) m.Goto(c, c->delay + c->totalDuration(), true);
        } else {
            m.Complete(c);
        }
    }
    // Completing can already have killed the tween, so the flag is checked to avoid killing it
    // twice.
    if (!c->killed) m.Kill(c, true);
}

void TweenHandle::Complete() {
    if (TweenCore* c = core()) TweenManager::Get().Complete(c);
}

void TweenHandle::Pause() {
    // Only the flag changes; elapsed time stays where it is, so Play carries on from the same
    // point.
    if (TweenCore* c = core()) c->playing = false;
}

void TweenHandle::Play() {
    if (TweenCore* c = core()) c->playing = true;
}

void TweenHandle::TogglePause() {
    if (TweenCore* c = core()) c->playing = !c->playing;
}

void TweenHandle::Restart(bool includeDelay) {
    if (TweenCore* c = core()) TweenManager::Get().Restart(c, includeDelay);
}

float TweenHandle::Duration(bool includeLoops) const {
    TweenCore* c = core();
    if (!c) return 0.0f;
    // Neither figure includes the delay, which Delay() reports separately.
    return static_cast<float>(includeLoops ? c->totalDuration() : c->duration);
}

float TweenHandle::Elapsed(bool includeLoops) const {
    TweenCore* c = core();
    if (!c) return 0.0f;
    // `elapsed` counts from the start of the delay, so the difference is negative until the delay
    // has passed, and is reported as 0.
    double p = std::max(0.0, c->elapsed - c->delay);
    // Endless tweens have loops = -1 and therefore no upper limit.
    if (c->loops >= 0) p = std::min(p, c->totalDuration());
    if (!includeLoops) {
        // A finished tween reports a full cycle. Subtracting its cycles would give 0 instead: 6 -
        // 2 * 3 for three loops of 2 seconds.
        if (c->completed) return static_cast<float>(c->duration);
        // With duration 2, delay 1 and elapsed 6, p is 5; two completed cycles leave 1 second into
        // the third.
        p -= c->duration * c->completedCycles;
        p = std::clamp(p, 0.0, c->duration);
    }
    return static_cast<float>(p);
}

float TweenHandle::Delay() const {
    TweenCore* c = core();
    return c ? static_cast<float>(c->delay) : 0.0f;
}

int TweenHandle::Loops() const {
    TweenCore* c = core();
    return c ? c->loops : 0;
}

int TweenHandle::CompletedLoops() const {
    TweenCore* c = core();
    return c ? c->completedCycles : 0;
}

Object* TweenHandle::Target() const {
    TweenCore* c = core();
    return c ? c->target.get() : nullptr;
}

WaitAwaiter TweenHandle::WaitForCompletion() const {
    // The condition holds its own copy of the handle, so it does not depend on this object staying
    // alive. It is also met when the tween is killed, so a waiting routine does not hang.
    TweenHandle h = *this;
    return Until([h] { return !h.IsActive() || h.IsComplete(); });
}

void TweenHandle::await_suspend(Routine::Handle h) const { WaitForCompletion().await_suspend(h); }

CallbackAwaiter TweenHandle::Completed() const {
    TweenHandle h = *this;
    return OnCallback([h](Resume resume) {
        TweenCore* c = h.core();
        // With a dead or finished tween there is nothing left to wait for, so the routine resumes
        // at once rather than joining the waiters.
        if (!c || c->completed) {
            resume();
            return;
        }
        c->completionWaiters.push_back(std::move(resume));
    });
}

void TweenHandle::DoSetEase(const EaseSpec& e) const {
    // The setters are const because they change the shared core, not the handle; every copy of the
    // handle sees the result.
    if (TweenCore* c = core()) c->ease = e;
}

void TweenHandle::DoSetDelay(float d) const {
    TweenCore* c = core();
    if (!c) return;
    if (c->parent || c->captured) {
        Debug::LogWarning("tween: SetDelay after the tween started or joined a sequence is ignored");
        return;
    }
    // Negative, infinite and NaN delays all become 0.
    c->delay = std::isfinite(d) && d > 0.0f ? d : 0.0;
}

void TweenHandle::DoSetLoops(int loops, LoopType type) const {
    TweenCore* c = core();
    if (!c) return;
    if (c->parent) {
        Debug::LogWarning("tween: SetLoops on a tween inside a sequence is ignored");
        return;
    }
    // Any negative count is stored as -1, the value that the endless checks rely on, and 0 is
    // raised to a single run.
    c->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    c->loopType = type;
}

void TweenHandle::DoSetRelative(bool r) const {
    if (TweenCore* c = core()) c->relative = r;
}

void TweenHandle::DoSetRealTime(bool r) const {
    if (TweenCore* c = core()) c->realTime = r;
}

void TweenHandle::DoSetTarget(Object* t) const {
    TweenCore* c = core();
    if (!c) return;
    c->target = Ref<Object>(t);
    c->hasTarget = t != nullptr;
    // Cleared first so that changing from a component to a plain object or to null does not leave
    // the old component's GameObject behind.
    c->targetObject.reset();
    if (auto* comp = t ? t->AsComponent() : nullptr) c->targetObject = Ref<GameObject>(comp->gameObject());
    // Marks every enclosing sequence as containing a targeted tween. Setting a null target leaves
    // marks made earlier in place.
    if (t)
        for (TweenCore* p = c->parent; p && p->seq; p = p->parent) p->seq->anyTargeted = true;
}

void TweenHandle::DoSetAutoKill(bool a) const {
    if (TweenCore* c = core()) c->autoKill = a;
}

void TweenHandle::DoSetCallback(Callback which, std::function<void()> fn) const {
    TweenCore* c = core();
    if (!c) return;
    switch (which) {
    // Each event has one slot, so a new callback replaces the previous one and an empty function
    // clears it.
    case Callback::Start: c->onStart = std::move(fn); break;
    case Callback::Update: c->onUpdate = std::move(fn); break;
    case Callback::StepComplete: c->onStepComplete = std::move(fn); break;
    case Callback::Complete: c->onComplete = std::move(fn); break;
    case Callback::Kill: c->onKill = std::move(fn); break;
    }
}

// ---- sequences ----

namespace {
// Yields null for a dead handle or for a tween that is not a sequence. The builder methods then
// skip their work but still return the sequence, so a chain of calls continues harmlessly.
TweenCore* SeqCore(const Sequence& s) {
    TweenCore* c = s.core();
    return c && c->seq ? c : nullptr;
}
}  // namespace

Sequence& Sequence::Append(const TweenHandle& t) {
    // The current duration is the insertion time, so the tween starts where the sequence ends so
    // far. The last two arguments select prepending and joining; Prepend and Join each set one of
    // them.
    if (TweenCore* s = SeqCore(*this)) TweenManager::Get().Insert(s, s->duration, t.core(), false, false);
    return *this;
}

Sequence& Sequence::Prepend(const TweenHandle& t) {
    if (TweenCore* s = SeqCore(*this)) TweenManager::Get().Insert(s, 0.0, t.core(), true, false);
    return *this;
}

Sequence& Sequence::Join(const TweenHandle& t) {
    if (TweenCore* s = SeqCore(*this)) TweenManager::Get().Insert(s, 0.0, t.core(), false, true);
    return *this;
}

Sequence& Sequence::Insert(float time, const TweenHandle& t) {
    if (TweenCore* s = SeqCore(*this)) TweenManager::Get().Insert(s, time, t.core(), false, false);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (TweenCore* s = SeqCore(*this)) TweenManager::Get().AddInterval(s, seconds, false);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (TweenCore* s = SeqCore(*this)) TweenManager::Get().AddInterval(s, seconds, true);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> f) {
    // The duration is read at the time of this call: on a sequence 2 seconds long, the callback
    // sits at 2 even if more is appended later.
    if (TweenCore* s = SeqCore(*this)) TweenManager::Get().InsertCallback(s, s->duration, std::move(f), false);
    return *this;
}

Sequence& Sequence::PrependCallback(std::function<void()> f) {
    if (TweenCore* s = SeqCore(*this)) TweenManager::Get().InsertCallback(s, 0.0, std::move(f), true);
    return *this;
}

Sequence& Sequence::InsertCallback(float time, std::function<void()> f) {
    if (TweenCore* s = SeqCore(*this)) TweenManager::Get().InsertCallback(s, time, std::move(f), false);
    return *this;
}

// ---- making tweens ----

Tween detail::MakeTween(Object* target, std::unique_ptr<TweenPlugin> plugin, float duration) {
    // The empty Tween returned here ignores later setters, so chained calls after it still work.
    // The plugin is destroyed on return.
    if (!Engine::Current()) {
        Debug::LogError("tween: no engine is running");
        return Tween();
    }
    TweenCore* c = TweenManager::Get().Create(target, std::move(plugin), duration);
    return Tween(TweenHandle::FromCore(c));
}

namespace tween {

void SetDefaultEase(Ease e) {
    if (!Engine::Current()) return;
    // Unset would leave nothing to resolve to, and a bare Custom carries no curve or function, so
    // both fall back to OutQuad. Without an engine the call has no effect and must be repeated
    // once one is running.
    TweenManager::Get().defaultEase = (e == Ease::Unset || e == Ease::Custom) ? Ease::OutQuad : e;
}

Ease DefaultEase() {
    TweenManager* m = TweenManager::Find();
    return m ? m->defaultEase : Ease::OutQuad;
}

Tween Custom(Object* target, std::unique_ptr<TweenPlugin> plugin, float duration) {
    return detail::MakeTween(target, std::move(plugin), duration);
}

Sequence NewSequence() {
    if (!Engine::Current()) {
        Debug::LogError("tween: no engine is running");
        return Sequence();
    }
    return Sequence(TweenHandle::FromCore(TweenManager::Get().CreateSequence()));
}

Tween DelayedCall(float delay, std::function<void()> fn, bool realTime) {
    // The tween has no target, no plugin and zero duration, so the delay is the whole wait. The
    // function goes into endCall, which leaves the OnComplete slot free for the caller, and the
    // returned handle can cancel the call.
    Tween t = detail::MakeTween(nullptr, nullptr, 0.0f);
    if (TweenCore* c = t.core()) {
        c->delay = std::isfinite(delay) && delay > 0.0f ? delay : 0.0;
        c->realTime = realTime;
        c->endCall = std::move(fn);
    }
    return t;
}

int Kill(Object* target, bool complete) {
    TweenManager* m = TweenManager::Find();
    // Having no manager means there are no tweens, so the functions by target return 0 or false
    // instead of creating one.
    return m ? m->KillTarget(target, complete) : 0;
}

int Complete(Object* target) {
    TweenManager* m = TweenManager::Find();
    if (!m) return 0;
    return m->ForTarget(target, [m](TweenCore* t) { m->Complete(t); });
}

int Pause(Object* target) {
    TweenManager* m = TweenManager::Find();
    // Sets the same flag as TweenHandle::Pause, so tweens paused by target can be resumed through
    // their handles and the other way round.
    return m ? m->ForTarget(target, [](TweenCore* t) { t->playing = false; }) : 0;
}

int Play(Object* target) {
    TweenManager* m = TweenManager::Find();
    return m ? m->ForTarget(target, [](TweenCore* t) { t->playing = true; }) : 0;
}

bool IsTweening(Object* target) {
    TweenManager* m = TweenManager::Find();
    return m && m->IsTweening(target);
}

int KillAll(bool complete) {
    TweenManager* m = TweenManager::Find();
    return m ? m->KillAll(complete) : 0;
}

int ActiveCount() {
    TweenManager* m = TweenManager::Find();
    return m ? m->activeCount() : 0;
}

}  // namespace tween

}  // namespace engine
