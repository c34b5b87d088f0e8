/*
 * Runs the game: it owns the object slots, behaviours, routines, delayed calls, hooks, scenes and
 * per-engine state, and Frame drives them in a fixed order. Objects are reached through ids with a
 * generation, so a stale reference can be told from a live one. Game callbacks may add or remove
 * things during a walk, so the loops use indexes, copies or swapped batches, and removal is mostly
 * a mark that a later step cleans up. Exceptions from callbacks are logged and the frame goes on.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Reflection.h"
#include "engine/core/SlotTable.h"
#include "engine/core/Transform.h"
#include "engine/io/Scene.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
uint32_t g_serial = 0;

void LogException(const char* what, const char* where) {
    Debug::LogError(std::string("Exception in ") + where + ": " + what);
}
}  // namespace

// Keeps one failing callback from ending the frame. A variable assigned inside stmt keeps its
// earlier value when the call throws, and several callers rely on that default.
#define ICEPOP_GUARDED(where, stmt)                              \
    try {                                                        \
        stmt;                                                    \
    } catch (const std::exception& ex) {                         \
        LogException(ex.what(), where);                          \
    } catch (...) {                                              \
        LogException("unknown exception", where);                \
    }

Engine* Engine::Current() { return g_current; }

Engine::Engine(EngineConfig config) : config_(std::move(config)), serial_(++g_serial) {
    // Engines nest: the new one becomes current and the destructor puts the previous one back.
    previous_ = g_current;
    g_current = this;
    if (config_.platform.empty()) config_.platform = "android";
    uint32_t seed = config_.randomSeed;
    // Seed 0 asks for a seed from the clock; any other value gives a repeatable sequence.
    if (seed == 0) seed = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    rng_.seed(seed);
    slots_.reserve(1024);
    slots_.push_back({});  // index 0 is never used, so a zeroed id never resolves
    persistent_.reset(new Scene());
    persistent_->name_ = "DontDestroyOnLoad";
    persistent_->buildIndex_ = -1;
    persistent_->loaded_ = true;
    // AddScene hands out handles from 1 upwards, so -1 cannot clash with an ordinary scene.
    persistent_->handle_ = -1;
    // An empty scene to hold objects made in code before any scene is loaded.
    active_ = AddScene("Untitled", "", -1);
}

Engine::~Engine() {
    shuttingDown_ = true;
    // Callbacks and destructors run below look up Engine::Current(), so it must be this engine
    // until teardown ends.
    g_current = this;
    RunHooks(Phase::Shutdown);
    ForEachActiveBehaviour([](Behaviour* b) { ICEPOP_GUARDED("OnApplicationQuit", b->OnApplicationQuit()); });
    // Routines first: their frames may hold handles, never raw objects.
    for (auto& r : routines_) r->stopped = true;
    routines_.clear();
    invokes_.clear();
    UnloadAllScenes();
    UnloadScene(persistent_.get());
    persistent_.reset();
    // Whatever is left: templates and other assets, loose components.
    for (size_t i = 1; i < slots_.size(); ++i) {
        // Each slot is read afresh at its turn, because freeing one object may release others.
        // Root objects go first, then what is neither object nor component, then the rest.
        if (Object* o = slots_[i].obj) {
            if (auto* go = dynamic_cast<GameObject*>(o); go && !go->transform()->parent()) Free(go);
        }
    }
    for (size_t i = 1; i < slots_.size(); ++i) {
        if (Object* o = slots_[i].obj) {
            if (dynamic_cast<GameObject*>(o) || dynamic_cast<Component*>(o)) continue;
            Free(o);
        }
    }
    for (size_t i = 1; i < slots_.size(); ++i)
        if (Object* o = slots_[i].obj) Free(o);
    // Per-engine state, newest first; destructors may create more state, so loop.
    while (!states_.empty()) {
        // The entry is copied and popped before its deleter runs, so a destructor can push new
        // state. Clearing the slot cache stops look-ups from returning the pointer being deleted.
        State s = states_.back();
        states_.pop_back();
        stateSlots_.clear();
        s.del(s.p);
    }
    g_current = previous_;
}

// The function form of the guard: true when fn finished, false when it threw and the exception was
// logged.
bool Engine::Guard(const char* what, const std::function<void()>& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& ex) {
        LogException(ex.what(), what);
    } catch (...) {
        LogException("unknown exception", what);
    }
    return false;
}

// ---------------------------------------------------------------- hooks

int Engine::AddHook(Phase phase, int order, std::function<void()> fn) {
    int id = nextHookId_++;
    Hook h{id, phase, order, std::move(fn)};
    // Hooks stay sorted by phase, then order. upper_bound puts a newcomer after its equals: with
    // orders 0, 0, 10 in one phase, another 0 lands third, so ties run in the order they were
    // added.
    auto it = std::upper_bound(hooks_.begin(), hooks_.end(), h, [](const Hook& a, const Hook& b) {
        if (a.phase != b.phase) return a.phase < b.phase;
        return a.order < b.order;
    });
    hooks_.insert(it, std::move(h));
    return id;
}

void Engine::RemoveHook(int id) {
    hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [id](const Hook& h) { return h.id == id; }),
                 hooks_.end());
}

void Engine::RunHooks(Phase p) {
    std::vector<std::function<void()>*> run;
    for (auto& h : hooks_)
        if (h.phase == p) run.push_back(&h.fn);
    if (run.empty()) return;
    // Hooks may add hooks: copy the callables of this phase first.
    std::vector<std::function<void()>> fns;
    // Running the copies means a hook added meanwhile waits for the next run of the phase, and one
    // removed meanwhile still runs this time.
    fns.reserve(run.size());
    for (auto* f : run) fns.push_back(*f);
    for (auto& f : fns) ICEPOP_GUARDED("engine hook", f());
}

// ---------------------------------------------------------------- objects

void Engine::Register(Object* o) {
    const uint32_t idx = TakeSlot(slots_, freeSlots_);
    slots_[idx].obj = o;
    // The id joins slot, generation and engine serial, so an id from another engine or from an
    // earlier user of the slot does not match.
    o->id_ = {idx, slots_[idx].generation, serial_};
    ++liveObjects_;
}

void Engine::Free(Object* o) {
    if (!o) return;
    detail::HierarchyChanged();
    Release(o);
    delete o;
}

void Engine::Release(Object* o) {
    const ObjectId id = o->id_;
    // Only the slot's present occupant may release it. A second release, or an object of another
    // engine, changes nothing.
    if (id.engineSerial == serial_ && id.index < slots_.size() && slots_[id.index].obj == o) {
        Slot& s = slots_[id.index];
        s.obj = nullptr;
        // The new generation makes old ids to this slot stale. On wrap-around 0 is skipped and
        // becomes 1.
        if (++s.generation == 0) s.generation = 1;
        freeSlots_.push_back(id.index);
        --liveObjects_;
    }
}

void Engine::MarkForDestroy(Object* o, float delay) {
    if (delay > 0) {
        // A delayed request does not set the mark, so an immediate destroy can still overtake it.
        // The due moment is in scaled game time.
        delayedDestroy_.push_back({Ref<Object>(o), time_.time + delay});
        return;
    }
    // The mark keeps an object from being queued twice.
    if (o->markedForDestroy_) return;
    o->markedForDestroy_ = true;
    pendingDestroy_.push_back(Ref<Object>(o));
}

void Engine::ProcessDestroys() {
    if (!delayedDestroy_.empty()) {
        std::vector<Delayed> keep;
        for (auto& d : delayedDestroy_) {
            // The object went away by other means before its time, so the entry is dropped.
            if (!d.obj) continue;
            // The small margin absorbs rounding: an entry due at 3.0 is taken at 2.9999995.
            if (time_.time + 1e-6 >= d.at) MarkForDestroy(d.obj.get(), 0);
            else keep.push_back(d);
        }
        delayedDestroy_.swap(keep);
    }
    // Destroy callbacks may destroy more objects: those go in this pass too.
    while (!pendingDestroy_.empty()) {
        std::vector<Ref<Object>> batch;
        // Callbacks push into the emptied list while this batch is walked. An object destroyed by
        // an earlier entry of the batch comes back as null and is skipped.
        batch.swap(pendingDestroy_);
        for (auto& r : batch)
            if (Object* o = r.get()) o->DestroyNow();
    }
}

void Engine::ForEachObject(const std::function<void(Object*)>& fn) {
    // The size is read on each step, so objects that fn creates in new slots at the end are
    // visited too.
    for (size_t i = 1; i < slots_.size(); ++i)
        if (Object* o = slots_[i].obj) fn(o);
}

// ---------------------------------------------------------------- behaviours

void Engine::AddBehaviour(Behaviour* b) {
    // The stored position lets RemoveBehaviour find the entry without a search; Compact must keep
    // it up to date.
    b->loopIndex_ = behaviours_.size();
    behaviours_.push_back(b);
}

void Engine::RemoveBehaviour(Behaviour* b) {
    if (b->loopIndex_ < behaviours_.size() && behaviours_[b->loopIndex_] == b) {
        // The entry is only blanked, because a frame loop may be walking the list by index.
        // Compact closes the holes later.
        behaviours_[b->loopIndex_] = nullptr;
        behavioursHoles_ = true;
    }
    StopRoutines(b);
    CancelInvokes(b, nullptr);
}

void Engine::QueueStart(Behaviour* b) {
    // Start runs once, and a behaviour waits in the queue at most once.
    if (b->started_ || b->startQueued_) return;
    b->startQueued_ = true;
    pendingStart_.push_back(Ref<Behaviour>(b));
}

void Engine::Activate(Behaviour* b) {
    GameObject* go = b->gameObject();
    if (!go || !go->activeInHierarchy()) return;
    if (!b->awoken_) {
        // Set before the call, so that code in Awake which enables the behaviour does not run
        // Awake again.
        b->awoken_ = true;
        Ref<Behaviour> keep(b);
        ICEPOP_GUARDED("Awake", b->Awake());
        // Awake may have destroyed the behaviour or switched its object off; the weak reference
        // tells whether b may still be used.
        if (!keep || !go->activeInHierarchy()) return;
    }
    if (b->enabled_ && !b->enabledCalled_) {
        // Pairs OnEnable with OnDisable: a repeated Activate does nothing here until Deactivate
        // clears the flag.
        b->enabledCalled_ = true;
        ICEPOP_GUARDED("OnEnable", b->OnEnable());
    }
    if (b->enabled_ && !b->started_) QueueStart(b);
}

void Engine::Deactivate(Behaviour* b) {
    if (b->enabledCalled_) {
        // Cleared before the call, so a nested switch-off inside OnDisable does not call it a
        // second time.
        b->enabledCalled_ = false;
        ICEPOP_GUARDED("OnDisable", b->OnDisable());
    }
}

void Engine::RunPendingStarts() {
    // Start may bring up further behaviours; the loop runs their Start in the same call.
    while (!pendingStart_.empty()) {
        std::vector<Ref<Behaviour>> batch;
        batch.swap(pendingStart_);
        for (auto& r : batch) {
            Behaviour* b = r.get();
            if (!b) continue;
            // Cleared before the checks below, so a behaviour that is off now can be queued again
            // by Activate.
            b->startQueued_ = false;
            if (b->started_) continue;
            if (!b->isActiveAndEnabled()) continue;  // queued again when it comes up
            b->started_ = true;
            ICEPOP_GUARDED("Start", b->Start());
        }
    }
}

void Engine::ForEachActiveBehaviour(const std::function<void(Behaviour*)>& fn) {
    // The count is fixed up front: behaviours added by fn are left out of this walk.
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n && i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->awoken_ && b->isActiveAndEnabled()) fn(b);
    }
}

void Engine::Compact() {
    if (!behavioursHoles_) return;
    size_t w = 0;
    // Moves live entries down without changing their order: A, null, C becomes A, C, and C's index
    // goes from 2 to 1.
    for (size_t r = 0; r < behaviours_.size(); ++r) {
        if (Behaviour* b = behaviours_[r]) {
            b->loopIndex_ = w;
            behaviours_[w++] = b;
        }
    }
    behaviours_.resize(w);
    behavioursHoles_ = false;
}

// ---------------------------------------------------------------- the frame

void Engine::Frame(float unscaledDelta) {
    g_current = this;
    TimeState& t = time_;
    ++t.frameCount;
    t.unscaledDeltaTime = unscaledDelta;
    // The limit applies before the time scale: with a maximum of 0.1 and a scale of 0.5, a frame
    // of 0.3 seconds advances game time by 0.05. The unscaled clocks take the full 0.3.
    float scaled = std::min(unscaledDelta, t.maximumDeltaTime) * t.timeScale;
    t.deltaTime = scaled;
    t.time += scaled;
    t.unscaledTime += unscaledDelta;
    t.realtime += unscaledDelta;

    RunHooks(Phase::FrameStart);
    // The loops below skip whatever has not started, so Start has to run before them.
    RunPendingStarts();

    // Fixed steps count scaled time: at time scale 0 none runs.
    t.fixedAccumulator += scaled;
    const double fixedDt = t.fixedDeltaTime;
    int guard = 0;
    // With a step of 0.02 and 0.05 gathered, two steps run and 0.01 is carried over. The margin
    // lets a step run when rounding left the sum just short, and one frame runs at most 16 steps.
    while (fixedDt > 0 && t.fixedAccumulator + 1e-7 >= fixedDt && guard++ < 16) {
        t.fixedAccumulator -= fixedDt;
        t.fixedTime += fixedDt;
        t.inFixedStep = true;
        RunHooks(Phase::FixedStep);
        // Behaviours added during the loop wait for the next one. Removal leaves a null in place,
        // so the indexes below n stay valid.
        size_t n = behaviours_.size();
        for (size_t i = 0; i < n; ++i) {
            Behaviour* b = behaviours_[i];
            // The default FixedUpdate sets skipFixed_, so a behaviour without its own version is
            // called once and then passed over.
            if (!b || !b->started_ || b->skipFixed_ || !b->enabled_ || !b->gameObject()->activeInHierarchy()) continue;
            ICEPOP_GUARDED("FixedUpdate", b->FixedUpdate());
        }
        RunHooks(Phase::AfterFixedUpdate);
        // Counted before the routines resume: a wait made during this step carries the old count
        // and ends now, while one made on resuming carries the new count and lasts until the next
        // step.
        ++t.fixedStepCount;
        ResumeRoutines(0);
        t.inFixedStep = false;
    }
    // After 16 steps the remaining time is dropped, so a slow frame does not burden the following
    // ones with catch-up steps.
    if (guard >= 16) t.fixedAccumulator = 0;

    // Behaviours brought up during the fixed steps get their Start here and can take part in this
    // frame's Update.
    RunPendingStarts();
    {
        size_t n = behaviours_.size();
        for (size_t i = 0; i < n; ++i) {
            Behaviour* b = behaviours_[i];
            if (!b || !b->started_ || b->skipUpdate_ || !b->enabled_ || !b->gameObject()->activeInHierarchy()) continue;
            ICEPOP_GUARDED("Update", b->Update());
        }
    }
    ResumeRoutines(1);
    RunInvokes();
    RunHooks(Phase::AfterUpdate);
    {
        size_t n = behaviours_.size();
        for (size_t i = 0; i < n; ++i) {
            Behaviour* b = behaviours_[i];
            if (!b || !b->started_ || b->skipLate_ || !b->enabled_ || !b->gameObject()->activeInHierarchy()) continue;
            ICEPOP_GUARDED("LateUpdate", b->LateUpdate());
        }
    }
    RunHooks(Phase::AfterLateUpdate);
    RunHooks(Phase::Render);
    // Raised before the resume, so waits made earlier in the frame end now, and a routine that
    // waits for the end of frame again is held until the next one.
    ++phaseSerial_;
    ResumeRoutines(2);
    RunHooks(Phase::EndOfFrame);
    // Queued destroys are carried out only here, so an object marked during the frame remains
    // through Update, LateUpdate and Render. Scene activation follows once they are gone.
    ProcessDestroys();
    RunHooks(Phase::SceneActivation);
    // Entries may move only outside the behaviour loops; inside one, a shift would make it skip or
    // repeat behaviours.
    Compact();
    // Finished routines stay listed until here, because ResumeRoutines walks the list by index.
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const std::shared_ptr<RoutineState>& s) { return s->done; }),
                    routines_.end());
}

// ---------------------------------------------------------------- routines

RoutineState::~RoutineState() {
    // Covers states dropped while still suspended. ResumeOne and StopRoutine empty root after
    // destroying it, so the frame is not destroyed twice.
    if (root) root.destroy();
}

Coroutine Engine::StartRoutine(Behaviour* owner, Routine r, const std::string& method) {
    if (!r.valid() || !owner) return {};
    GameObject* go = owner->gameObject();
    if (!go || !go->activeInHierarchy()) {
        Debug::LogError("Coroutine couldn't be started because the the game object '" + (go ? go->name() : std::string()) +
                        "' is inactive!");
        // A name left by StartCoroutine must not pass to the next routine that does start.
        nextRoutineName.clear();
        return {};
    }
    auto s = std::make_shared<RoutineState>();
    s->owner = Ref<Behaviour>(owner);
    s->ownerRaw = owner;
    // An explicit method name wins; otherwise the name left by StartCoroutine is taken and cleared
    // in one step.
    s->method = method.empty() ? std::exchange(nextRoutineName, std::string()) : method;
    lastStarted = Coroutine(s);
    s->root = r.release();
    s->root.promise().root = s.get();
    s->leaf = s->root;
    s->self = s;
    // Listed before the first resume, so the routine can be found and stopped by its own code
    // during that run.
    routines_.push_back(s);
    // Runs up to the first wait. The routine may already be finished when the handle is returned.
    ResumeOne(s);
    return Coroutine(s);
}

void Engine::ResumeOne(const std::shared_ptr<RoutineState>& s) {
    if (s->done || s->stopped) return;
    s->running = true;
    // The old wait is cleared first; the code being resumed sets a new one if it suspends again.
    s->wait = WaitSpec{};
    // The leaf is the frame that made the last wait, which may be nested inside the root routine.
    Routine::Handle h = s->leaf;
    h.resume();
    s->running = false;
    // A stop requested during the run only set the flag. The frame can be destroyed now that
    // control has come back from it.
    if (s->stopped) s->done = true;
    if (s->done && s->root) {
        s->root.destroy();
        s->root = {};
    }
}

void Engine::StopRoutine(const Coroutine& c) {
    auto s = c.state();
    if (!s || s->done) return;
    s->stopped = true;
    // A running frame must not be destroyed from within itself; ResumeOne finishes the job after
    // it returns.
    if (!s->running) {
        s->done = true;
        if (s->root) {
            s->root.destroy();
            s->root = {};
        }
    }
}

void Engine::StopRoutines(Behaviour* owner, const std::string* method) {
    for (size_t i = 0; i < routines_.size(); ++i) {
        auto s = routines_[i];
        // Compares the raw pointer as an identity only, which works even when the weak reference
        // no longer resolves.
        if (s->done || s->ownerRaw != owner) continue;
        if (method && s->method != *method) continue;
        StopRoutine(Coroutine(s));
    }
}

size_t Engine::routineCount() const {
    size_t n = 0;
    for (auto& s : routines_)
        if (!s->done) ++n;
    return n;
}

// Frame passes 0 after a fixed step, 1 after Update and 2 at the end of the frame; each pass
// releases only its own kinds of wait.
void Engine::ResumeRoutines(int which) {
    const TimeState& t = time_;
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        // Holding a shared pointer keeps the state alive and reachable while the resumed code
        // starts routines and the list reallocates.
        std::shared_ptr<RoutineState> s = routines_[i];
        if (s->done || s->running) continue;
        if (!s->owner) {
            StopRoutine(Coroutine(s));
            continue;
        }
        const WaitSpec& w = s->wait;
        bool ready = false;
        using K = WaitSpec::Kind;
        switch (which) {
            case 0:
                ready = w.kind == K::FixedStep && w.stamp < t.fixedStepCount;
                break;
            case 1: {
                // A wait lasts at least until the next frame, even for 0 seconds: one stamped in
                // frame 10 fails 10 < 10 and passes in frame 11.
                bool later = w.stamp < static_cast<uint64_t>(t.frameCount);
                switch (w.kind) {
                    case K::NextFrame: ready = later; break;
                    case K::Seconds: ready = later && t.time + 1e-6 >= w.until; break;
                    case K::RealSeconds: ready = later && t.realtime + 1e-6 >= w.until; break;
                    case K::Until: {
                        // False is the waiting answer here, so an empty or throwing condition
                        // keeps the routine suspended.
                        bool v = false;
                        ICEPOP_GUARDED("routine condition", v = w.pred && w.pred());
                        ready = later && v;
                        break;
                    }
                    case K::While: {
                        // For this kind true means keep waiting, so an empty or throwing condition
                        // again holds the routine.
                        bool v = true;
                        ICEPOP_GUARDED("routine condition", v = !w.pred || w.pred());
                        ready = later && !v;
                        break;
                    }
                    default: break;
                }
                break;
            }
            case 2:
                ready = w.kind == K::EndOfFrame && w.stamp < phaseSerial_;
                break;
        }
        if (ready) ResumeOne(s);
    }
}

namespace detail {
// Turns a requested wait into one ResumeRoutines can test, by stamping it with the counter of its
// kind: fixed steps, end-of-frame serial or frames.
void SetWait(Routine::Handle h, WaitSpec spec) {
    RoutineState* root = h.promise().root;
    if (!root) return;
    Engine* e = Engine::Current();
    using K = WaitSpec::Kind;
    if (e) {
        TimeState& t = e->time();
        switch (spec.kind) {
            case K::FixedStep: spec.stamp = t.fixedStepCount; break;
            case K::EndOfFrame: spec.stamp = e->phaseSerial(); break;
            default: spec.stamp = static_cast<uint64_t>(t.frameCount); break;
        }
        // The duration becomes a point in time: 2 seconds asked for at 10 gives 12. Real-time
        // waits use the unscaled clock.
        if (spec.kind == K::Seconds) spec.until += t.time;
        if (spec.kind == K::RealSeconds) spec.until += t.realtime;
    }
    root->wait = std::move(spec);
    // The next resume must enter the frame that is waiting, not the outermost one.
    root->leaf = h;
}

std::function<void()> BeginCallbackWait(Routine::Handle h) {
    RoutineState* root = h.promise().root;
    Engine* e = Engine::Current();
    if (!root || !e) return {};
    std::shared_ptr<RoutineState> s = root->self.lock();
    if (!s) return {};
    WaitSpec spec;
    spec.kind = WaitSpec::Kind::Callback;
    // The serial starts at 1 and grows with each callback wait, so a callback left from an earlier
    // wait no longer matches.
    spec.stamp = ++root->waitSerial;
    root->wait = std::move(spec);
    root->leaf = h;
    root->resumedEarly = false;
    // The callback holds the state weakly: it does not keep the routine alive, and does nothing
    // once the state is gone.
    return [e, weak = root->self, serial = root->waitSerial] {
        if (std::shared_ptr<RoutineState> st = weak.lock()) RoutineState::ResumeFromCallback(e, st, serial);
    };
}

// True when the callback fired while the routine was still running, which means there is nothing
// left to wait for. The early mark and the wait are cleared for the next use.
bool EndCallbackWait(Routine::Handle h) {
    RoutineState* root = h.promise().root;
    if (!root || !root->resumedEarly) return false;
    root->resumedEarly = false;
    root->wait = WaitSpec{};
    return true;
}
}  // namespace detail

void RoutineState::ResumeFromCallback(Engine* e, const std::shared_ptr<RoutineState>& s, uint64_t serial) {
    // Ignores a callback for a routine that has ended, or that has moved on to another wait.
    if (s->done || s->stopped || s->wait.kind != WaitSpec::Kind::Callback || s->wait.stamp != serial) return;
    if (s->running) {  // called back while still handing out the resume: no wait at all
        s->resumedEarly = true;
        // Serials begin at 1, so stamp 0 makes a second call of the same callback fail the test
        // above.
        s->wait.stamp = 0;
        return;
    }
    if (!s->owner) {
        e->StopRoutine(Coroutine(s));
        return;
    }
    // The callback may arrive while another engine is current, or none; the routine must see its
    // own, and the old value is restored afterwards.
    Engine* previous = g_current;
    g_current = e;
    e->ResumeOne(s);
    g_current = previous;
}

// ---------------------------------------------------------------- delayed calls

void Engine::AddInvoke(Behaviour* owner, const std::string& method, float delay, float repeat) {
    // A negative delay counts as 0. The weak reference tells whether the owner still exists, and
    // the raw pointer serves for comparing owners.
    Invoke inv{Ref<Behaviour>(owner), owner, method, time_.time + std::max(0.0f, delay), repeat};
    invokes_.push_back(std::move(inv));
    invokes_.back().cancelled = false;
    // An invoke never fires in the frame that made it.
    invokes_.back().at = std::max(invokes_.back().at, time_.time + 1e-9);
}

void Engine::CancelInvokes(Behaviour* owner, const std::string* method) {
    // Entries are only marked, since this may be called from a method that RunInvokes is running;
    // that loop erases them at its end. A null method matches every name.
    for (auto& i : invokes_)
        if (i.raw == owner && (!method || i.method == *method)) i.cancelled = true;
}

bool Engine::IsInvoking(const Behaviour* owner, const std::string* method) const {
    for (auto& i : invokes_)
        if (!i.cancelled && i.raw == owner && (!method || i.method == *method) && i.owner) return true;
    return false;
}

namespace detail {
bool CallMessageOn(Component* c, const std::string& method, const MessageArg& arg);
}

void Engine::RunInvokes() {
    // Calls added by the invoked methods lie beyond n and wait for the next run. Entries are
    // reached by index because such additions may move the whole list.
    size_t n = invokes_.size();
    for (size_t k = 0; k < n; ++k) {
        if (invokes_[k].cancelled) continue;
        Behaviour* b = invokes_[k].owner.get();
        if (!b) {
            invokes_[k].cancelled = true;
            continue;
        }
        if (time_.time + 1e-6 < invokes_[k].at) continue;
        // Copied, as the entry may move during the call while the name is still needed for the
        // error text.
        std::string method = invokes_[k].method;
        // Settled before the call, so a repeating method can cancel itself. The next time builds
        // on the due time, not on the present: due at 2.0 with a repeat of 0.5 gives 2.5 even if
        // the frame was late.
        if (invokes_[k].repeat > 0) invokes_[k].at += invokes_[k].repeat;
        else invokes_[k].cancelled = true;
        bool called = false;
        ICEPOP_GUARDED("Invoke", called = detail::CallMessageOn(b, method, MessageArg{}));
        if (!called)
            Debug::LogError("Trying to Invoke method: " + b->typeName() + "." + method + " couldn't be called.");
    }
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](const Invoke& i) { return i.cancelled; }),
                   invokes_.end());
}

// ---------------------------------------------------------------- state, logs

void* Engine::FindState(std::type_index t) const {
    for (auto& s : states_)
        if (s.type == t) return s.p;
    return nullptr;
}

// Answers from the cache when the slot is filled and otherwise searches by type. A miss is not
// stored, so state added later is still found.
void* Engine::FindStateSlot(int slot, std::type_index t) {
    if (slot < static_cast<int>(stateSlots_.size()) && stateSlots_[slot]) return stateSlots_[slot];
    void* p = FindState(t);
    if (p) {
        if (slot >= static_cast<int>(stateSlots_.size())) stateSlots_.resize(slot + 1, nullptr);
        stateSlots_[slot] = p;
    }
    return p;
}

// The engine takes ownership of p: its destructor calls del on the entries, newest first.
// Duplicates are not checked, and FindState returns the earliest entry of a type.
void* Engine::AddState(std::type_index t, void* p, void (*del)(void*)) {
    states_.push_back({t, p, del});
    return p;
}

namespace detail {
void* PerEngineFind(std::type_index t) {
    Engine* e = Engine::Current();
    return e ? e->FindState(t) : nullptr;
}
int NextPerEngineSlot() {
    // One counter serves the whole process, so a slot number means the same type of state in each
    // engine while the cached pointers stay separate.
    static std::atomic<int> next{0};
    return next++;
}
void* PerEngineFindSlot(int slot, std::type_index t) {
    Engine* e = Engine::Current();
    return e ? e->FindStateSlot(slot, t) : nullptr;
}
void* PerEngineAdd(std::type_index t, void* p, void (*del)(void*)) {
    Engine* e = Engine::Current();
    if (!e) {
        // No engine: keep one process-wide instance rather than fail.
        static std::vector<std::pair<void*, void (*)(void*)>> orphans;
        orphans.push_back({p, del});
        return p;
    }
    return e->AddState(t, p, del);
}
}  // namespace detail

int Engine::AddLogSink(LogSink s) {
    int id = nextSinkId_++;
    logSinks_.push_back({id, std::move(s)});
    return id;
}

void Engine::RemoveLogSink(int id) {
    logSinks_.erase(std::remove_if(logSinks_.begin(), logSinks_.end(), [id](auto& p) { return p.first == id; }),
                    logSinks_.end());
}

void Engine::EmitLog(LogType t, const std::string& text) {
    // The loop walks the list itself, so a sink must not add or remove sinks during its call.
    for (auto& [id, sink] : logSinks_) sink(t, text);
}

// ---------------------------------------------------------------- scenes

Scene* Engine::AddScene(const std::string& name, const std::string& path, int buildIndex) {
    // Shared by all engines in the process, so two of them do not give out the same handle.
    static int handles = 0;
    auto* s = new Scene();
    s->name_ = name;
    s->path_ = path;
    s->buildIndex_ = buildIndex;
    s->handle_ = ++handles;
    s->loaded_ = true;
    scenes_.push_back(s);
    detail::HierarchyChanged();
    return s;
}

void Engine::UnloadScene(Scene* s) {
    if (!s) return;
    // Destroying roots may create objects (rarely): loop until the scene is empty.
    for (int guard = 0; !s->roots_.empty() && guard < 8; ++guard) {
        // Destroying changes the scene's root list, so the loop works on a copy. Weak references
        // skip roots that went away along with an earlier one.
        std::vector<Ref<GameObject>> roots;
        for (GameObject* g : s->roots_) roots.push_back(Ref<GameObject>(g));
        for (auto& r : roots)
            if (GameObject* g = r.get()) Object::DestroyImmediate(g);
    }
    s->loaded_ = false;
    auto it = std::find(scenes_.begin(), scenes_.end(), s);
    if (it != scenes_.end()) scenes_.erase(it);
    detail::HierarchyChanged();
    // The first remaining scene takes over, or none when the list is empty.
    if (active_ == s) active_ = scenes_.empty() ? nullptr : scenes_.front();
    // The persistent scene is owned by its smart pointer, which the engine's destructor resets;
    // other scenes are deleted here, so s must not be used afterwards.
    if (s != persistent_.get()) delete s;
}

void Engine::UnloadAllScenes() {
    // Works on a copy, because UnloadScene erases from scenes_.
    std::vector<Scene*> all = scenes_;
    for (Scene* s : all) UnloadScene(s);
    active_ = nullptr;
}

}  // namespace engine
