// Internal: the tween record, the timeline of sequences and the per-engine
// manager that owns and updates every tween. Game code uses Tween.h.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine::detail {

struct TweenCore;

// One entry of a sequence's timeline: a child tween or a callback.
struct SequenceItem {
    double at = 0;          // start, seconds from the sequence's start
    double span = 0;        // child: delay + all its cycles; callback: 0
    TweenCore* child = nullptr;
    std::function<void()> callback;
    bool fired = false;     // callback: fired in the current pass
};

struct SequenceData {
    std::vector<SequenceItem> items;  // kept sorted by `at`, stable
    double lastTweenAt = 0;           // where Join puts the next tween
    double timeline = 0;              // position reached on the timeline in the current cycle
    bool anyTargeted = false;         // a child with a target was ever added
};

struct TweenCore {
    uint32_t slot = 0;
    uint32_t generation = 0;

    // What it animates.
    std::unique_ptr<TweenPlugin> plugin;
    std::unique_ptr<SequenceData> seq;  // set for sequences
    std::function<void()> endCall;      // delayed calls: runs before OnComplete

    // Target: dies with it. `targetObject` is the GameObject of a component target.
    Ref<Object> target;
    Ref<GameObject> targetObject;
    bool hasTarget = false;

    // Timing.
    double delay = 0;
    double duration = 0;
    int loops = 1;  // -1: for ever
    LoopType loopType = LoopType::Restart;
    EaseSpec ease;
    bool relative = false;
    bool realTime = false;
    bool autoKill = true;

    // State.
    double elapsed = 0;        // seconds since it began, delay included
    int completedCycles = 0;
    int renderedCycle = -1;    // sequences: the cycle the timeline is in
    int cycleBase = 0;         // whole plays to add, set by an Incremental parent sequence
    uint32_t epoch = 0;        // bumped by every jump (restart, complete), so callers notice
    bool captured = false;     // start values read
    bool startFired = false;
    bool completed = false;
    bool killed = false;
    bool playing = true;
    bool locked = false;       // has begun updating or belongs to a sequence
    TweenCore* parent = nullptr;

    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;
    // Routines awaiting Completed(): resumed once, right after onComplete.
    std::vector<std::function<void()>> completionWaiters;

    bool isSequence() const { return seq != nullptr; }
    double totalDuration() const;  // delay excluded; infinity for endless loops
    bool TargetGone() const { return hasTarget && !target; }
};

class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The current engine's manager (made on first use); Find never makes one.
    static TweenManager& Get();
    static TweenManager* Find();

    TweenCore* Create(Object* target, std::unique_ptr<TweenPlugin> plugin, float duration);
    TweenCore* CreateSequence();
    TweenCore* Resolve(uint32_t slot, uint32_t generation) const;

    // Once a frame, after Update.
    void Update();

    // Advances `t` to `elapsed` (seconds since it began, delay included) and
    // fires its callbacks on the way. False once it is dead.
    bool Goto(TweenCore* t, double elapsed, bool callbacks);
    void Complete(TweenCore* t);
    // Marks dead; `fireKill` runs OnKill. Freed at the end of the next update.
    void Kill(TweenCore* t, bool fireKill);
    void Restart(TweenCore* t, bool includeDelay);
    // Dies with no callback (target gone).
    void Die(TweenCore* t) { Kill(t, false); }
    // Its target is gone, or (a sequence without a target) those of all its
    // targeted children are: it dies at the next update.
    bool Doomed(const TweenCore* t) const { return t->TargetGone() || (t->seq && SequenceOrphaned(t)); }

    // Sequence building.
    bool CanNest(TweenCore* seq, TweenCore* child) const;
    void Insert(TweenCore* seq, double at, TweenCore* child, bool prepend, bool join);
    void InsertCallback(TweenCore* seq, double at, std::function<void()> f, bool prepend);
    void AddInterval(TweenCore* seq, double seconds, bool prepend);

    // By target.
    int KillTarget(Object* target, bool complete);
    int ForTarget(Object* target, const std::function<void(TweenCore*)>& fn);
    int KillAll(bool complete);
    int activeCount() const;
    bool IsTweening(Object* target);

    Ease defaultEase = Ease::OutQuad;

private:
    struct Slot {
        std::unique_ptr<TweenCore> core;
        uint32_t generation = 1;
    };
    TweenCore* Allocate();
    void Free(TweenCore* t);
    void Compact();

    void Render(TweenCore* t, int cycle, double localPos, bool callbacks);
    void RenderSequence(TweenCore* t, int cycle, double linearPos, bool callbacks);
    void SweepForward(TweenCore* s, double to, bool callbacks);
    void SweepBackward(TweenCore* s, double to);
    void RewindChild(TweenCore* c);
    bool Finish(TweenCore* t, bool callbacks);
    bool Fire(TweenCore* t, const std::function<void()>& fn);
    bool MatchesTarget(const TweenCore* t, Object* target, const GameObject* asObject) const;
    bool OwnedBy(const TweenCore* seq, Object* target, const GameObject* asObject) const;
    bool SequenceOrphaned(const TweenCore* s) const;
    // Each live top-level tween of the list as it stands (those started meanwhile
    // wait for the next pass); a doomed one dies instead, untouched.
    void ForEachLiveRoot(const std::function<void(TweenCore*)>& fn);

    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    std::vector<TweenCore*> active_;  // top-level, in creation order
    bool dirty_ = false;              // something was killed since the last compaction
    int updating_ = 0;
    int hook_ = 0;
};

}  // namespace engine::detail
