/*
 * Owns and advances the tweens of one engine. Each frame Update passes every running top-level
 * tween to Goto, which turns elapsed time into a cycle and a position; Render then eases that
 * position and hands it to the plugin, or sweeps a sequence's timeline, which calls Goto on the
 * children. Callbacks run in the middle of this and may restart, complete or kill the tween, so
 * the code checks `killed` and `epoch` after each one. Kill only marks a record and makes its
 * handles stale; Compact frees it once no pass is running, which keeps raw TweenCore pointers
 * usable during the pass.
 */
#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/PerEngine.h"
#include "engine/core/SlotTable.h"
#include "engine/time/Time.h"

namespace engine::detail {

namespace {
// Frame times are sums of float steps: 30 steps of 1/60 s may land a hair short
// of 0.5. Times this close to a boundary count as having reached it.
constexpr double kEps = 1e-5;
// A tween whose cycles are far shorter than a frame reports at most this many
// cycle ends per update.
constexpr int kMaxCyclesPerUpdate = 1000;

// Completed passes of `t`'s whole play, in its own cycles: where it ends up
// relative to its start after playing through (for Incremental parents).
int EndFactor(const TweenCore* t) {
    int loops = t->loops < 0 ? 1 : t->loops;
    switch (t->loopType) {
    case LoopType::Incremental: return loops;
    // An even number of passes ends back at the start value, so 2 loops add nothing to the next
    // round and 3 loops add one step.
    case LoopType::Yoyo: return loops % 2;
    case LoopType::Restart: return 1;
    }
    return 1;
}

// Untargeted tweens give false, so they cannot keep a sequence alive once its targeted children
// are gone.
bool HasLiveTargeted(const TweenCore* c) {
    if (c->killed) return false;
    if (c->hasTarget) return !c->TargetGone();
    if (c->seq)
        for (auto& it : c->seq->items)
            if (it.child && HasLiveTargeted(it.child)) return true;
    return false;
}

bool EverTargeted(const TweenCore* c) { return c->hasTarget || (c->seq && c->seq->anyTargeted); }
}  // namespace

double TweenCore::totalDuration() const {
    // Returned early because a zero duration times infinity would be NaN.
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return duration * loops;
}

TweenManager::TweenManager() {
    // Without a current engine no hook is set, and tweens move only when Update is called by hand.
    if (Engine* e = Engine::Current()) hook_ = e->AddHook(Phase::AfterUpdate, 100, [this] { Update(); });
}

// The engine is going away with its hooks; nothing to unhook.
TweenManager::~TweenManager() = default;

TweenManager& TweenManager::Get() { return PerEngine<TweenManager>(); }

TweenManager* TweenManager::Find() {
    if (!Engine::Current()) return nullptr;
    return PerEngineIfAny<TweenManager>();
}

TweenCore* TweenManager::Allocate() {
    const uint32_t idx = TakeSlot(slots_, freeSlots_);
    // Taken after TakeSlot, which may grow slots_ and move its elements. The record itself sits
    // behind a unique_ptr, so TweenCore pointers survive such a move.
    Slot& s = slots_[idx];
    s.core = std::make_unique<TweenCore>();
    s.core->slot = idx;
    s.core->generation = s.generation;
    return s.core.get();
}

void TweenManager::Free(TweenCore* t) {
    // Children go first, while the item list that names them still exists. They are freed nowhere
    // else, so a child pointer in a sequence stays valid even after that child was killed.
    if (t->seq)
        for (auto& it : t->seq->items)
            if (it.child) Free(it.child);
    uint32_t idx = t->slot;
    Slot& s = slots_[idx];
    // Kill has usually moved the generation on already, and then the two differ and nothing is
    // bumped twice. The wrap from the highest value goes to 1, so no slot ever has generation 0.
    if (s.generation == t->generation) s.generation = s.generation + 1 ? s.generation + 1 : 1;
    s.core.reset();
    freeSlots_.push_back(idx);
}

TweenCore* TweenManager::Create(Object* target, std::unique_ptr<TweenPlugin> plugin, float duration) {
    TweenCore* t = Allocate();
    t->plugin = std::move(plugin);
    // Negative, NaN and infinite durations become 0, which means an instant tween.
    t->duration = std::isfinite(duration) && duration > 0.0f ? duration : 0.0;
    if (target) {
        t->target = Ref<Object>(target);
        t->hasTarget = true;
        // Recorded as well so that a call naming the GameObject also finds tweens on its
        // components.
        if (auto* c = target->AsComponent()) t->targetObject = Ref<GameObject>(c->gameObject());
    }
    active_.push_back(t);
    return t;
}

TweenCore* TweenManager::CreateSequence() {
    TweenCore* t = Allocate();
    t->seq = std::make_unique<SequenceData>();
    t->ease.type = Ease::Linear;  // a sequence's own time runs evenly unless told otherwise
    active_.push_back(t);
    return t;
}

TweenCore* TweenManager::Resolve(uint32_t slot, uint32_t generation) const {
    if (slot >= slots_.size()) return nullptr;
    const Slot& s = slots_[slot];
    // Kill bumps the slot's generation, so an old handle fails here even after the slot has been
    // reused.
    if (s.generation != generation || !s.core || s.core->killed) return nullptr;
    return s.core.get();
}

// ---- the frame update ----

void TweenManager::Update() {
    if (!active_.empty()) {
        const double dtGame = Time::deltaTime();
        const double dtReal = Time::unscaledDeltaTime();
        ++updating_;
        // Tweens made during this pass are appended and wait for the next frame.
        const size_t n = active_.size();
        // Walks by index because a callback may create a tween and make active_ reallocate.
        for (size_t i = 0; i < n; ++i) {
            TweenCore* t = active_[i];
            if (t->killed || t->parent) continue;
            const double dt = t->realTime ? dtReal : dtGame;
            // Paused, kept after completing, or frozen (time scale 0): still dies with its target.
            if (!t->playing || t->completed || !(dt > 0.0)) {
                if (Doomed(t)) Die(t);
                continue;
            }
            t->locked = true;
            Goto(t, t->elapsed + dt, true);  // dies there when its target is gone
        }
        --updating_;
    }
    // Only the outermost pass compacts; a nested one would shift the list under the loop that is
    // still walking it.
    if (updating_ == 0) Compact();
}

void TweenManager::Compact() {
    if (!dirty_) return;
    dirty_ = false;
    // Free only after the pass: freeing a sequence frees its children, which
    // may still be listed further on (added to it since the last compaction).
    std::vector<TweenCore*> dead;
    size_t w = 0;
    for (size_t r = 0; r < active_.size(); ++r) {
        TweenCore* t = active_[r];
        // Tested before `killed`: a child that is dead must still be left for its sequence to
        // free, or it would be freed twice.
        if (t->parent) continue;  // moved into a sequence, which owns it now
        if (t->killed) { dead.push_back(t); continue; }
        active_[w++] = t;
    }
    active_.resize(w);
    for (TweenCore* t : dead) Free(t);
}

// Returns whether the tween is still alive, also when there is no function to call. Callers stop
// at once on false.
bool TweenManager::Fire(TweenCore* t, const std::function<void()>& fn) {
    if (fn) {
        // A copy: the callback may replace or destroy the tween's own.
        std::function<void()> f = fn;
        Engine::Guard("tween callback", f);
        // The callback may have destroyed the target at once: then no further
        // callback and no further write.
        if (!t->killed && Doomed(t)) Die(t);
    }
    return !t->killed;
}

bool TweenManager::SequenceOrphaned(const TweenCore* s) const {
    // A sequence that never held a targeted child, such as one made of callbacks alone, has
    // nothing to lose and is never orphaned.
    if (s->hasTarget || !s->seq->anyTargeted) return false;
    for (auto& it : s->seq->items)
        if (it.child && HasLiveTargeted(it.child)) return false;
    return true;
}

bool TweenManager::Goto(TweenCore* t, double e, bool cb) {
    if (t->killed) return false;
    if (Doomed(t)) { Die(t); return false; }
    const bool backward = e < t->elapsed;
    t->elapsed = e;

    if (backward) {
        // Only a yoyo sequence plays its children backwards: values, no callbacks.
        t->completed = false;
        // Nothing was written yet, so there is no value to take back.
        if (!t->captured) return true;
        if (e + kEps < t->delay) {
            t->completedCycles = 0;
            Render(t, 0, 0.0, false);
            return !t->killed;
        }
        double p = std::max(0.0, e - t->delay), d = t->duration;
        if (d <= kEps) return true;
        // With delay 0.2 and duration 0.5, an elapsed time of 0.9 gives p = 0.7, so cycle 1 at
        // local 0.2.
        int n = static_cast<int>(std::floor((p + kEps) / d));
        double local = p - n * d;
        // Exactly at the end the division names a cycle that does not exist: 2 loops of 0.5 at p =
        // 1.0 give n = 2, which becomes cycle 1 at its full length.
        if (t->loops >= 0 && n >= t->loops) { n = t->loops - 1; local = d; }
        t->completedCycles = n;
        Render(t, n, std::max(0.0, local), false);
        return !t->killed;
    }

    if (t->completed) return true;
    if (e + kEps < t->delay) return true;  // still waiting
    // Each forward step takes a new epoch and remembers it. If a callback restarts or completes
    // this tween, the numbers differ and this call returns without overwriting the newer state.
    const uint32_t epoch = ++t->epoch;
    // Start values are read when the delay is over, not at creation, so a tween queued behind
    // another starts from where that one left the target. `captured` and `startFired` survive a
    // rewind: a restart reuses the same start values and does not run onStart again.
    if (!t->captured) {
        t->captured = true;
        if (t->plugin) t->plugin->Capture(t->relative);
        if (!t->startFired) {
            t->startFired = true;
            if (cb && !Fire(t, t->onStart)) return false;
            if (t->epoch != epoch || t->completed) return !t->killed;
        }
    }

    const double p = std::max(0.0, e - t->delay);
    const double d = t->duration;
    if (d <= kEps) {
        if (t->loops < 0) {
            // Endless and instant: one cycle per update.
            Render(t, t->completedCycles, d, cb);
            if (t->killed) return false;
            ++t->completedCycles;
            if (cb && !Fire(t, t->onStepComplete)) return false;
            return true;
        }
        return Finish(t, cb);
    }

    // Held in a long long because a long frame over a tiny duration could exceed an int. For p =
    // 1.1 and d = 0.25 this gives 4 finished cycles.
    long long n = static_cast<long long>(std::floor((p + kEps) / d));
    const bool finishing = t->loops >= 0 && n >= t->loops;
    if (finishing) n = t->loops;
    // The last cycle is left to Finish. With 3 loops of 0.5 at p = 1.7, n is 3 and the loop below
    // handles cycles 0 and 1 only.
    const long long fullBefore = finishing ? n - 1 : n;  // cycles that end before the current one
    // An endless 0.001 s cycle after a 5 s step has 5000 ends to report; the count jumps to 4000
    // and the last 1000 are played.
    if (fullBefore - t->completedCycles > kMaxCyclesPerUpdate)
        t->completedCycles = static_cast<int>(fullBefore - kMaxCyclesPerUpdate);
    while (t->completedCycles < fullBefore) {
        const int c = t->completedCycles;
        // Rendering each passed end, rather than jumping to the current cycle, lets a sequence run
        // the children and callbacks that remained in that cycle.
        Render(t, c, d, cb);  // the end of that cycle
        if (t->killed) return false;
        if (t->epoch != epoch) return true;
        // Counted before the callback, so a restart made inside it is not undone afterwards.
        t->completedCycles = c + 1;
        if (cb && !Fire(t, t->onStepComplete)) return false;
        if (t->epoch != epoch || t->completed) return !t->killed;
    }
    if (finishing) return Finish(t, cb);
    Render(t, static_cast<int>(n), p - static_cast<double>(n) * d, cb);
    if (t->killed) return false;
    if (t->epoch != epoch) return true;
    if (cb && !Fire(t, t->onUpdate)) return false;
    return true;
}

bool TweenManager::Finish(TweenCore* t, bool cb) {
    // An endless tween finishes at the end of the cycle it is in. A loop count of 0 is treated as
    // one cycle.
    const int last = t->loops < 0 ? t->completedCycles : std::max(0, t->loops - 1);
    const uint32_t epoch = ++t->epoch;
    Render(t, last, t->duration, cb);  // the final value, written once
    if (t->killed) return false;
    if (t->epoch != epoch) return true;
    t->completedCycles = last + 1;
    // Set before the callbacks so that they see a completed tween and can restart it.
    t->completed = true;
    if (cb) {
        for (const std::function<void()>* f : {&t->onUpdate, &t->onStepComplete, &t->endCall, &t->onComplete}) {
            if (!Fire(t, *f)) return false;
            if (t->epoch != epoch) return true;  // restarted or completed again from the callback
        }
        if (!t->completionWaiters.empty()) {
            // Moved out first, so a routine that waits again while being resumed lands in the
            // emptied list and not in the one being walked.
            std::vector<std::function<void()>> waiters = std::move(t->completionWaiters);
            t->completionWaiters.clear();
            for (const std::function<void()>& w : waiters)
                if (!Fire(t, w)) return false;
        }
    }
    // Children stay alive after completing because the parent may loop or play backwards and need
    // them again.
    if (!t->parent && t->autoKill) Kill(t, true);
    return !t->killed;
}

void TweenManager::Render(TweenCore* t, int cycle, double local, bool cb) {
    if (t->TargetGone()) { Die(t); return; }
    const double d = t->duration;
    // A tween of zero length has only its end, hence 1.
    double lin = d > 0.0 ? local / d : 1.0;
    lin = std::clamp(lin, 0.0, 1.0);
    // Odd yoyo cycles mirror the position before easing, so the way back retraces the same curve:
    // 0.2 into a 0.5 s cycle is 0.4 forwards and 0.6 on the way back.
    const bool back = t->loopType == LoopType::Yoyo && (cycle & 1);
    const float fl = static_cast<float>(back ? 1.0 - lin : lin);
    if (t->seq) {
        RenderSequence(t, cycle, fl, cb);
        return;
    }
    if (!t->plugin) return;
    TweenFrame f;
    f.linear = fl;
    f.t = t->ease.Evaluate(fl, defaultEase);
    const int own = t->loopType == LoopType::Incremental ? cycle : 0;
    // Whole steps to add to the value. An Incremental child with 3 loops, in its own cycle 1 while
    // its Incremental parent is in cycle 2, gets 1 + 2 * 3 = 7.
    f.cycles = own + t->cycleBase * EndFactor(t);
    t->plugin->Apply(f);
}

// ---- sequences ----

void TweenManager::RewindChild(TweenCore* c) {
    if (c->killed) return;
    // Makes any Goto or sweep still running on this tween stop when control returns to it.
    ++c->epoch;
    c->completed = false;
    c->completedCycles = 0;
    c->elapsed = 0;
    if (!c->captured || c->TargetGone()) return;
    if (c->seq) {
        auto& items = c->seq->items;
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            it->fired = false;
            if (it->child) RewindChild(it->child);
        }
        c->seq->timeline = 0;
        // Marks the timeline as not entered, so the next render counts as a first cycle and does
        // not rewind the children a second time.
        c->renderedCycle = -1;
        return;
    }
    Render(c, 0, 0.0, false);
}

void TweenManager::RenderSequence(TweenCore* t, int cycle, double lin, bool cb) {
    SequenceData& s = *t->seq;
    const double D = t->duration;
    // Clamped because an ease may overshoot, and the timeline has nothing before 0 or after its
    // duration.
    const double pos = std::clamp(static_cast<double>(t->ease.Evaluate(static_cast<float>(lin), Ease::Linear)), 0.0, 1.0) * D;
    if (cycle != t->renderedCycle) {
        const bool first = t->renderedCycle < 0;
        t->renderedCycle = cycle;
        const int base = (t->loopType == LoopType::Incremental ? cycle : 0) + t->cycleBase * EndFactor(t);
        for (auto& it : s.items)
            if (it.child) it.child->cycleBase = base;
        if (!first) {
            // A yoyo keeps its timeline position, since the next cycle sets out from the point
            // where this one ended.
            if (t->loopType != LoopType::Yoyo) {
                // Back to the start values, latest first so the earliest child's start wins.
                for (auto it = s.items.rbegin(); it != s.items.rend(); ++it)
                    if (it->child) RewindChild(it->child);
                s.timeline = 0;
            }
            for (auto& it : s.items) it.fired = false;
        }
    }
    // Chosen by position rather than by cycle: an ease that dips can move the timeline backwards
    // within a forward cycle.
    if (pos >= s.timeline) SweepForward(t, pos, cb);
    else SweepBackward(t, pos);
}

void TweenManager::SweepForward(TweenCore* t, double to, bool cb) {
    SequenceData& s = *t->seq;
    const double from = s.timeline;
    // Stop at every start and end in between, so that callbacks and children
    // run in time order even when one update crosses several of them.
    std::vector<double> stops;
    for (auto& it : s.items) {
        if (it.at > from + kEps && it.at < to - kEps) stops.push_back(it.at);
        double end = it.at + it.span;
        if (it.child && end > from + kEps && end < to - kEps) stops.push_back(end);
    }
    std::sort(stops.begin(), stops.end());
    // Back-to-back tweens share a boundary. Going from 0.2 to 1.1 over two 0.5 s children gives
    // the stops 0.5, 1.0 and 1.1, with 0.5 visited once.
    stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
    stops.push_back(to);

    const uint32_t epoch = t->epoch;
    for (double x : stops) {
        for (size_t i = 0; i < s.items.size(); ++i) {
            // The reference holds across callbacks because a sequence that has begun is locked and
            // refuses new items.
            SequenceItem& it = s.items[i];
            if (x + kEps < it.at) continue;  // not reached yet
            if (!it.child) {
                if (it.fired) continue;
                // Marked even when callbacks are off, so a callback passed over silently does not
                // run later in the same cycle.
                it.fired = true;
                if (cb) {
                    std::function<void()> f = it.callback;
                    if (f) Engine::Guard("tween callback", f);
                    if (!t->killed && Doomed(t)) Die(t);
                    if (t->killed || t->epoch != epoch) return;
                }
                continue;
            }
            TweenCore* c = it.child;
            if (c->killed) continue;
            const double local = std::clamp(x - it.at, 0.0, it.span);
            // A finished child is left alone unless the timeline has moved back before its end.
            if (c->completed && local >= c->elapsed) continue;
            if (c->captured && local == c->elapsed) continue;  // already there: no second write or OnUpdate
            Goto(c, local, cb);
            if (t->killed || t->epoch != epoch) return;
        }
        s.timeline = x;
    }
}

void TweenManager::SweepBackward(TweenCore* t, double to) {
    SequenceData& s = *t->seq;
    // Latest first, so where several children drive the same value the earliest one writes last.
    // Callback items have no child and are skipped.
    for (auto it = s.items.rbegin(); it != s.items.rend(); ++it) {
        TweenCore* c = it->child;
        if (!c || c->killed || !c->captured) continue;
        Goto(c, std::clamp(to - it->at, 0.0, it->span), false);
        if (t->killed) return;
    }
    s.timeline = to;
}

bool TweenManager::CanNest(TweenCore* seq, TweenCore* child) const {
    if (!seq || !seq->seq || !child) return false;
    // Items added now would shift or lengthen a timeline whose position is already in use.
    if (seq->locked) {
        Debug::LogWarning("tween: a sequence that has started cannot take more tweens");
        return false;
    }
    if (child->locked || child->parent) {
        Debug::LogWarning("tween: a tween that has started or already belongs to a sequence cannot be added to one");
        return false;
    }
    for (const TweenCore* p = seq; p; p = p->parent)
        if (p == child) {
            Debug::LogWarning("tween: a sequence cannot contain itself");
            return false;
        }
    return true;
}

void TweenManager::Insert(TweenCore* seq, double at, TweenCore* child, bool prepend, bool join) {
    if (!CanNest(seq, child)) return;
    SequenceData& s = *seq->seq;
    // Its infinite length would make the whole sequence infinite.
    if (child->loops < 0) {
        Debug::LogWarning("tween: an endless tween inside a sequence plays one cycle");
        child->loops = 1;
    }
    // The child's delay takes up room on the timeline: delay 0.2 with 2 loops of 0.5 makes a span
    // of 1.2.
    const double span = child->delay + child->totalDuration();
    if (prepend) {
        for (auto& it : s.items) it.at += span;
        s.lastTweenAt += span;
        seq->duration += span;
        at = 0;
    } else if (join) {
        at = s.lastTweenAt;
    }
    at = std::max(0.0, at);
    // From here the sequence drives and frees the child. Update skips it at once because it has a
    // parent, and dirty_ makes the next compaction drop it from active_.
    child->parent = seq;
    child->locked = true;
    dirty_ = true;
    SequenceItem item;
    item.at = at;
    item.span = span;
    item.child = child;
    // Stable by start time: among equal starts, the one added first runs first
    // (a prepended item goes before everything at 0).
    auto pos = prepend ? s.items.begin()
                       : std::upper_bound(s.items.begin(), s.items.end(), at,
                                          [](double a, const SequenceItem& e) { return a < e.at; });
    s.items.insert(pos, std::move(item));
    // After a prepend this is 0, so a Join that follows runs beside the prepended tween.
    s.lastTweenAt = at;
    seq->duration = std::max(seq->duration, at + span);
    // Passed up through all enclosing sequences, because each of them judges by its own flag
    // whether it can be orphaned.
    if (EverTargeted(child))
        for (TweenCore* p = seq; p && p->seq; p = p->parent) p->seq->anyTargeted = true;
}

void TweenManager::InsertCallback(TweenCore* seq, double at, std::function<void()> f, bool prepend) {
    if (!seq || !seq->seq) return;
    if (seq->locked) {
        Debug::LogWarning("tween: a sequence that has started cannot take more callbacks");
        return;
    }
    SequenceData& s = *seq->seq;
    // Unlike a prepended tween, a prepended callback takes no time, so the other items are not
    // shifted.
    at = prepend ? 0.0 : std::max(0.0, at);
    SequenceItem item;
    item.at = at;
    item.callback = std::move(f);
    auto pos = prepend ? s.items.begin()
                       : std::upper_bound(s.items.begin(), s.items.end(), at,
                                          [](double a, const SequenceItem& e) { return a < e.at; });
    s.items.insert(pos, std::move(item));
    // A callback placed after the last tween lengthens the sequence, otherwise the timeline would
    // never reach it.
    seq->duration = std::max(seq->duration, at);
}

void TweenManager::AddInterval(TweenCore* seq, double seconds, bool prepend) {
    if (!seq || !seq->seq || !(seconds > 0)) return;
    if (seq->locked) {
        Debug::LogWarning("tween: a sequence that has started cannot take more intervals");
        return;
    }
    // An interval is not stored as an item. In front it shifts everything later; at the back only
    // the duration grows.
    if (prepend) {
        for (auto& it : seq->seq->items) it.at += seconds;
        seq->seq->lastTweenAt += seconds;
    }
    seq->duration += seconds;
}

// ---- control ----

void TweenManager::Kill(TweenCore* t, bool fireKill) {
    if (t->killed) return;
    // Set before anything else runs, so a second Kill from within onKill returns at once.
    t->killed = true;
    dirty_ = true;
    Slot& s = slots_[t->slot];
    s.generation = s.generation + 1 ? s.generation + 1 : 1;  // handles go inert at once
    if (t->seq)
        for (auto& it : t->seq->items)
            if (it.child && !it.child->killed) Kill(it.child, false);
    // Runs last, when the children are dead too. They die without their own onKill.
    if (fireKill) Fire(t, t->onKill);
}

void TweenManager::Complete(TweenCore* t) {
    if (t->killed || t->completed || t->parent) return;
    if (Doomed(t)) { Die(t); return; }
    t->locked = true;
    // A tween completed during its delay or before its first update has no start values yet, and
    // the plugin needs them for the final write.
    if (!t->captured) {
        t->captured = true;
        if (t->plugin) t->plugin->Capture(t->relative);
        if (!t->startFired) {
            t->startFired = true;
            const uint32_t epoch = t->epoch;
            if (!Fire(t, t->onStart) || t->epoch != epoch || t->completed) return;
        }
    }
    if (t->loops >= 0) {
        // Straight to the last cycle: the cycles skipped report no step ends.
        t->completedCycles = std::max(t->completedCycles, t->loops - 1);
        t->elapsed = t->delay + t->totalDuration();
    }
    Finish(t, true);
}

void TweenManager::Restart(TweenCore* t, bool includeDelay) {
    if (t->killed || t->parent) return;
    // Puts the start value back immediately and not at the next update.
    RewindChild(t);
    // Starting at `delay` skips the wait: with a delay of 0.5, elapsed begins at 0.5 and the next
    // update already moves the target.
    t->elapsed = includeDelay ? 0.0 : t->delay;
    t->playing = true;
}

bool TweenManager::MatchesTarget(const TweenCore* t, Object* target, const GameObject* asObject) const {
    if (!t->hasTarget) return false;
    if (t->target.id() == target->id()) return true;
    // A GameObject matches tweens on any of its components, whereas a component matches only its
    // own.
    return asObject && t->targetObject.id() == asObject->id();
}

// True when every live targeted child belongs to `target` and there is at least one. A single
// child with another target makes it false, so a shared sequence is not treated as belonging to
// one object.
bool TweenManager::OwnedBy(const TweenCore* seq, Object* target, const GameObject* asObject) const {
    bool any = false;
    for (auto& it : seq->seq->items) {
        const TweenCore* c = it.child;
        if (!c || c->killed) continue;
        if (c->hasTarget) {
            if (!MatchesTarget(c, target, asObject)) return false;
            any = true;
        } else if (c->seq && c->seq->anyTargeted) {
            if (!OwnedBy(c, target, asObject)) return false;
            any = true;
        }
    }
    return any;
}

int TweenManager::KillTarget(Object* target, bool complete) {
    if (!target) return 0;
    const GameObject* go = (target ? target->AsGameObject() : nullptr);
    int count = 0;
    // For sequences shared with other targets: only the matching children are killed, and the
    // sequence plays on with the rest.
    std::function<void(TweenCore*)> children = [&](TweenCore* s) {
        for (size_t i = 0; i < s->seq->items.size(); ++i) {
            TweenCore* c = s->seq->items[i].child;
            if (!c || c->killed) continue;
            if (Doomed(c)) { Die(c); continue; }
            if (MatchesTarget(c, target, go)) {
                // Complete refuses tweens that have a parent, so a child is advanced to the end of
                // its span instead.
                if (complete && !c->completed) Goto(c, c->delay + c->totalDuration(), true);
                Kill(c, true);
                ++count;
            } else if (c->seq) {
                children(c);
            }
            if (s->killed) return;
        }
    };
    ForEachLiveRoot([&](TweenCore* t) {
        const bool mine = MatchesTarget(t, target, go) || (t->seq && !t->hasTarget && OwnedBy(t, target, go));
        if (mine) {
            if (complete) Complete(t);
            // Does nothing if auto-kill already ended the tween inside Complete; it is counted
            // either way.
            Kill(t, true);
            ++count;
        } else if (t->seq) {
            children(t);
        }
    });
    return count;
}

int TweenManager::ForTarget(Object* target, const std::function<void(TweenCore*)>& fn) {
    if (!target) return 0;
    const GameObject* go = (target ? target->AsGameObject() : nullptr);
    int count = 0;
    ForEachLiveRoot([&](TweenCore* t) {
        // Matching children of a shared sequence are not visited, only top-level tweens.
        if (MatchesTarget(t, target, go) || (t->seq && !t->hasTarget && OwnedBy(t, target, go))) {
            fn(t);
            ++count;
        }
    });
    return count;
}

bool TweenManager::IsTweening(Object* target) {
    if (!target) return false;
    const GameObject* go = (target ? target->AsGameObject() : nullptr);
    std::function<bool(const TweenCore*)> any = [&](const TweenCore* t) {
        // Paused tweens and those waiting out a delay still count as tweening; completed ones kept
        // for a restart do not.
        if (t->killed || t->completed) return false;
        if (MatchesTarget(t, target, go)) return true;
        if (t->seq)
            for (auto& it : t->seq->items)
                if (it.child && any(it.child)) return true;
        return false;
    };
    for (TweenCore* t : active_)
        if (!t->parent && any(t)) return true;
    return false;
}

int TweenManager::KillAll(bool complete) {
    int count = 0;
    ForEachLiveRoot([&](TweenCore* t) {
        if (complete) Complete(t);
        Kill(t, true);
        ++count;
    });
    return count;
}

void TweenManager::ForEachLiveRoot(const std::function<void(TweenCore*)>& fn) {
    const size_t n = active_.size();
    for (size_t i = 0; i < n; ++i) {
        TweenCore* t = active_[i];
        if (t->killed || t->parent) continue;
        if (Doomed(t)) {  // never touch what a dead target's tween holds
            Die(t);
            continue;
        }
        fn(t);
    }
}

// Counts a sequence as one, whatever it contains, and includes paused tweens and completed ones
// that were kept.
int TweenManager::activeCount() const {
    int n = 0;
    for (const TweenCore* t : active_)
        if (!t->killed && !t->parent) ++n;
    return n;
}

}  // namespace engine::detail
