// Engine: one world — the object table, the scenes, time, the frame loop,
// routines and delayed calls, per-engine state and the hooks through which the
// other engine modules take part in each frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Object.h"
#include "engine/time/Routine.h"

namespace engine {

class Behaviour;
class GameObject;
class Scene;
struct RoutineState;

struct EngineConfig {
    bool headless = true;
    std::string contentRoot;   // folder holding project.json, scenes/, Resources/, StreamingAssets/
    std::string dataDir;       // persistent data folder (settings, screenshots, ...)
    std::string platform;      // "android" (default), "desktop", ...
    uint32_t randomSeed = 0;   // 0 = seeded from the clock
    bool quietLog = false;     // keep log lines off stderr
};

// Where in the frame a hook runs. One frame: FrameStart (input) -> fixed steps
// (FixedStep, FixedUpdate, AfterFixedUpdate, fixed-step waits) -> Update ->
// routines and delayed calls -> AfterUpdate (tweens) -> LateUpdate -> Render ->
// end-of-frame waits -> EndOfFrame -> deferred destroys -> SceneActivation.
enum class Phase { FrameStart, FixedStep, AfterFixedUpdate, AfterUpdate, AfterLateUpdate, Render, EndOfFrame, SceneActivation, Shutdown };

struct TimeState {
    double time = 0, unscaledTime = 0, realtime = 0, fixedTime = 0;
    float deltaTime = 0, unscaledDeltaTime = 0, timeScale = 1.0f, fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 0.3333333f;
    double fixedAccumulator = 0;
    uint64_t fixedStepCount = 0;
    int frameCount = 0;
    int targetFrameRate = -1;
    bool inFixedStep = false;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();
    uint32_t serial() const { return serial_; }
    const EngineConfig& config() const { return config_; }
    void SetPlatform(const std::string& p) { config_.platform = p; }

    // Runs one frame with the given unscaled duration.
    void Frame(float unscaledDelta);
    bool quitRequested() const { return quit_; }
    void RequestQuit() { quit_ = true; }

    // Hooks of other modules; returns an id for RemoveHook. Lower order runs first.
    int AddHook(Phase phase, int order, std::function<void()> fn);
    void RemoveHook(int id);

    // Object table.
    void Register(Object* o);
    Object* Resolve(const ObjectId& id) const {
        if (id.engineSerial != serial_ || id.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[id.index];
        return s.generation == id.generation ? s.obj : nullptr;
    }
    size_t objectCount() const { return liveObjects_; }
    // Frees the object's slot and deletes it.
    void Free(Object* o);
    // Frees the object's slot only (an object that ends by other means, e.g. on the stack).
    void Release(Object* o);
    void MarkForDestroy(Object* o, float delay);

    // Behaviours and lifecycle.
    void AddBehaviour(Behaviour* b);
    void RemoveBehaviour(Behaviour* b);
    void QueueStart(Behaviour* b);
    // Brings a component up: Awake, OnEnable, queued Start (as its state allows).
    void Activate(Behaviour* b);
    void Deactivate(Behaviour* b);

    // Routines and delayed calls.
    Coroutine StartRoutine(Behaviour* owner, Routine r, const std::string& method = {});
    // Set by StartCoroutine(name) for the routine that the named method starts.
    std::string nextRoutineName;
    Coroutine lastStarted;
    void StopRoutine(const Coroutine& c);
    void StopRoutines(Behaviour* owner, const std::string* method = nullptr);
    void AddInvoke(Behaviour* owner, const std::string& method, float delay, float repeat);
    void CancelInvokes(Behaviour* owner, const std::string* method);
    bool IsInvoking(const Behaviour* owner, const std::string* method) const;
    size_t routineCount() const;
    // Every behaviour that is awake, enabled and on an active object, in creation order.
    void ForEachActiveBehaviour(const std::function<void(Behaviour*)>& fn);
    // Every live object of the table (assets included).
    void ForEachObject(const std::function<void(Object*)>& fn);

    TimeState& time() { return time_; }
    // Counts end-of-frame passes (end-of-frame waits use it).
    uint64_t phaseSerial() const { return phaseSerial_; }
    std::mt19937& rng() { return rng_; }

    // Per-engine state (see PerEngine.h).
    void* FindState(std::type_index t) const;
    void* AddState(std::type_index t, void* p, void (*del)(void*));
    // FindState through a slot number (see PerEngine.h): the answer is kept per slot.
    void* FindStateSlot(int slot, std::type_index t);

    // Log sinks (the harness records lines here).
    using LogSink = std::function<void(LogType, const std::string&)>;
    int AddLogSink(LogSink s);
    void RemoveLogSink(int id);
    void EmitLog(LogType t, const std::string& text);

    // Scenes. The engine keeps the loaded scenes, the persistent scene and the
    // asset pool of templates.
    std::vector<Scene*>& loadedScenes() { return scenes_; }
    Scene* persistentScene() { return persistent_.get(); }
    Scene* activeScene() const { return active_; }
    void SetActiveScene(Scene* s) { active_ = s; }
    Scene* AddScene(const std::string& name, const std::string& path, int buildIndex);
    // Destroys every object of the loaded scenes (not the persistent one) at once.
    void UnloadAllScenes();
    void UnloadScene(Scene* s);

    // Calls a callback in user code; an exception is logged as an error and the frame goes on.
    static bool Guard(const char* what, const std::function<void()>& fn);

private:
    void RunHooks(Phase p);
    void RunPendingStarts();
    void ResumeRoutines(int which);
    void RunInvokes();
    void ProcessDestroys();
    void Compact();
    void ResumeOne(const std::shared_ptr<RoutineState>& s);

    struct Slot {
        Object* obj = nullptr;
        uint32_t generation = 1;
    };
    struct Hook {
        int id;
        Phase phase;
        int order;
        std::function<void()> fn;
    };
    struct Invoke {
        Ref<Behaviour> owner;
        const Behaviour* raw;
        std::string method;
        double at;
        float repeat;
        bool cancelled = false;
    };
    struct State {
        std::type_index type;
        void* p;
        void (*del)(void*);
    };
    struct Delayed {
        Ref<Object> obj;
        double at;
    };

    EngineConfig config_;
    uint32_t serial_;
    Engine* previous_ = nullptr;
    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    size_t liveObjects_ = 0;
    std::vector<Behaviour*> behaviours_;
    bool behavioursHoles_ = false;
    std::vector<Ref<Behaviour>> pendingStart_;
    std::vector<std::shared_ptr<RoutineState>> routines_;
    std::vector<Invoke> invokes_;
    std::vector<Ref<Object>> pendingDestroy_;
    std::vector<Delayed> delayedDestroy_;
    std::vector<Hook> hooks_;
    int nextHookId_ = 1;
    std::vector<std::pair<int, LogSink>> logSinks_;
    int nextSinkId_ = 1;
    std::vector<State> states_;
    std::vector<void*> stateSlots_;
    TimeState time_;
    std::mt19937 rng_;
    std::vector<Scene*> scenes_;
    std::unique_ptr<Scene> persistent_;
    Scene* active_ = nullptr;
    bool quit_ = false;
    bool shuttingDown_ = false;
    uint64_t phaseSerial_ = 0;

    friend struct RoutineState;
    friend class Behaviour;
};

struct RoutineState {
    Routine::Handle leaf;
    Ref<Behaviour> owner;
    const Behaviour* ownerRaw = nullptr;
    std::string method;
    Routine::Handle root;
    WaitSpec wait;
    bool done = false;
    bool running = false;
    bool stopped = false;
    // Callback waits: this state's own handle, the serial of the current wait, and
    // whether its resume came while the routine was still starting the wait.
    std::weak_ptr<RoutineState> self;
    uint64_t waitSerial = 0;
    bool resumedEarly = false;
    // Goes on with `s` if it still waits on the Callback wait `serial`.
    static void ResumeFromCallback(Engine* e, const std::shared_ptr<RoutineState>& s, uint64_t serial);
    ~RoutineState();
};

}  // namespace engine
