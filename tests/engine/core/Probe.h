// A behaviour that records its lifecycle calls, shared by the core tests.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

namespace probe {

// A static inside an inline function is one object for the whole program, so all tests share this
// log and it outlives each harness. Lines left by one test are still there for the next until
// Take() is called.
inline std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

class Probe : public engine::Behaviour {
public:
    // On an active object Awake and OnEnable run inside AddComponent, before the caller can set a
    // label, so they log with this default.
    std::string label = "p";
    engine::Ref<engine::GameObject> other;
    engine::Ref<engine::Transform> child;
    int value = 0;
    std::vector<engine::Ref<engine::GameObject>> list;

    void Awake() override { Log().push_back(label + ".Awake"); }
    void OnEnable() override { Log().push_back(label + ".OnEnable"); }
    // Affects only Start and Update; the other callbacks are logged in any case.
    bool logFrames = true;
    void Start() override { if (logFrames) Log().push_back(label + ".Start"); }
    void Update() override {
        if (logFrames) Log().push_back(label + ".Update");
        // Logged first, then destroyed; Destroy waits for the end of the frame, so the object is
        // still valid when Update returns.
        if (destroySelfInUpdate) engine::Object::Destroy(gameObject());
    }
    void OnDisable() override { Log().push_back(label + ".OnDisable"); }
    void OnDestroy() override { Log().push_back(label + ".OnDestroy"); }

    void Ping() { Log().push_back(label + ".Ping"); }
    void Add(int n) { value += n; Log().push_back(label + ".Add(" + std::to_string(n) + ")"); }
    void Named(std::string s) { Log().push_back(label + ".Named(" + s + ")"); }
    void Hover(engine::GameObject* g) { Log().push_back(label + ".Hover(" + (g ? g->name() : "null") + ")"); }
    void Hover(engine::Transform* t) { Log().push_back(label + ".HoverT(" + (t ? t->gameObject()->name() : "null") + ")"); }

    bool destroySelfInUpdate = false;

    // The fields and methods named here are the ones known to reflection; logFrames and
    // destroySelfInUpdate are not among them.
    static void Describe(engine::TypeInfo<Probe>& t) {
        t.Field("label", &Probe::label).Field("other", &Probe::other).Field("child", &Probe::child);
        t.Field("value", &Probe::value).Field("list", &Probe::list);
        t.Message("Ping", &Probe::Ping).Message("Add", &Probe::Add).Message("Named", &Probe::Named);
        // Hover is overloaded, so the cast is needed to say which version is meant. Both are
        // registered under one name and told apart by the argument type.
        t.Message("Hover", static_cast<void (Probe::*)(engine::GameObject*)>(&Probe::Hover));
        t.Message("Hover", static_cast<void (Probe::*)(engine::Transform*)>(&Probe::Hover));
    }
};

// Returns the lines since the last call and empties the log, so a second call straight after gives
// an empty list.
inline std::vector<std::string> Take() {
    auto v = Log();
    Log().clear();
    return v;
}

}  // namespace probe
