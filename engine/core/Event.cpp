/*
 * Turns scene data into event listeners that call a method by name, copies them for cloned
 * objects, and runs them. A record holds a target, a method name and a mode that says which of its
 * argument fields counts. Reading resolves references through the ReadContext, copying remaps them
 * through the CopyContext, and a call wraps the chosen argument in a MessageArg before it goes to
 * the target object or component. Listeners added by code live in the Event template; for those
 * only the logging of exceptions is here.
 */
#include "engine/core/Event.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace detail {

// Defined in GameObject.cpp and declared here by hand, so both signatures must change together.
bool CallMessageOn(Component* c, const std::string& method, const MessageArg& arg);

void LogListenerException(const char* what) { Debug::LogError(std::string("Exception in event listener: ") + what); }

// A target that no longer resolves makes the call a no-op. The rest runs under Guard, so an
// exception in one target does not keep the event's later calls from running.
void InvokePersistent(const PersistentCall& call, const MessageArg& eventArg) {
    Object* target = call.target.get();
    if (!target) return;
    MessageArg arg;
    using M = PersistentCall::Mode;
    switch (call.mode) {
        case M::EventArgs: arg = eventArg; break;
        // Leaves arg empty, so just handlers without a parameter can match.
        case M::Void: break;
        case M::Object: arg = MakeMessageArg(call.objectArg.get()); break;
        case M::Int: arg = MakeMessageArg(call.intArg); break;
        case M::Float: arg = MakeMessageArg(call.floatArg); break;
        case M::String: arg = MakeMessageArg(call.stringArg); break;
        case M::Bool: arg = MakeMessageArg(call.boolArg); break;
    }
    Engine::Guard(("event call " + call.method).c_str(), [&] {
        if (auto* go = target->AsGameObject()) {
            // Handled by name before the message look-up. An argument that does not convert to
            // bool leaves the object as it is.
            if (call.method == "SetActive") {
                bool v = false;
                if (ConvertMessageArg(arg, v)) go->SetActive(v);
                return;
            }
            // This route reaches Behaviours of an active object and says nothing when none
            // answers; a component target below is called without an activity check and warns.
            go->SendMessageArg(call.method, arg, SendMessageOptions::DontRequireReceiver);
            return;
        }
        if (auto* c = target->AsComponent()) {
            if (call.method == "enabled") {
                bool v = false;
                if (auto* b = dynamic_cast<Behaviour*>(c); b && ConvertMessageArg(arg, v)) b->enabled(v);
                return;
            }
            if (!CallMessageOn(c, call.method, arg))
                Debug::LogWarning("Event call: " + c->typeName() + " has no method " + call.method);
        }
    });
}

// [{"target": {"ref": "/Canvas/Btn", "component": "Fridge"}, "method": "Open", "arg": 3}]
// "arg" may be a number (int unless "argType": "float"), a string, a bool, a reference,
// or absent ("mode": "void" for no argument, the event's own argument otherwise).
void ReadPersistentCalls(std::vector<PersistentCall>& out, const Json& j, ReadContext& ctx) {
    out.clear();
    if (j.is_null()) return;
    if (!j.is_array()) {
        ctx.Warn("expected an array of calls");
        return;
    }
    // Sized up front, so a faulty entry keeps its default values and still counts: three entries
    // with a bad second one give three records.
    out.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        const Json& e = j[i];
        PersistentCall& c = out[i];
        if (!e.is_object() || !e.contains("method") || !e.contains("target")) {
            ctx.Warn("a call needs \"target\" and \"method\"");
            continue;
        }
        c.method = e["method"].get<std::string>();
        FieldTraits<Ref<Object>>::Read(c.target, e["target"], ctx);
        std::string mode = e.value("mode", std::string());
        if (e.contains("arg")) {
            const Json& a = e["arg"];
            std::string type = e.value("argType", std::string());
            if (a.is_boolean()) { c.mode = PersistentCall::Mode::Bool; c.boolArg = a.get<bool>(); }
            else if (a.is_number_float() || type == "float") { c.mode = PersistentCall::Mode::Float; c.floatArg = a.get<float>(); }
            else if (a.is_number()) { c.mode = PersistentCall::Mode::Int; c.intArg = a.get<int>(); }
            else if (a.is_string()) { c.mode = PersistentCall::Mode::String; c.stringArg = a.get<std::string>(); }
            else if (a.is_object()) { c.mode = PersistentCall::Mode::Object; FieldTraits<Ref<Object>>::Read(c.objectArg, a, ctx); }
        } else {
            c.mode = mode == "void" ? PersistentCall::Mode::Void : PersistentCall::Mode::EventArgs;
        }
    }
}

void CopyPersistentCalls(std::vector<PersistentCall>& d, const std::vector<PersistentCall>& s, CopyContext& ctx) {
    // The plain copy still refers to the source's objects; the loop swaps in the ids from ctx,
    // whose map must be complete by now.
    d = s;
    for (auto& c : d) {
        c.target = Ref<Object>::FromId(ctx.Map(c.target.id()));
        c.objectArg = Ref<Object>::FromId(ctx.Map(c.objectArg.id()));
    }
}

}  // namespace detail

}  // namespace engine
