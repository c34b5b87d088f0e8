/*
 * Carries calls from the game to a Java host and brings the host's messages back. Outgoing calls
 * from JavaClass and JavaObject end in the host's Invoke, with the host looked up again each time
 * through JavaBridge::host(). Objects are plain numeric handles stamped with the serial of the
 * engine they came from, and 0 stands for null. Incoming messages are queued under a mutex, then
 * delivered by a frame-start hook to game objects found by name. Failures on the outgoing side
 * surface as JavaException, while a message without a receiver object only logs a warning.
 */
#include "engine/platform/JavaBridge.h"

#include <cstdio>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/PerEngine.h"
#include "engine/platform/Application.h"
#include "engine/platform/SimulatedAndroidHost.h"

namespace engine::platform {

const char* JavaTypeName(JavaType t) {
    switch (t) {
        case JavaType::Void: return "void";
        case JavaType::String: return "String";
        case JavaType::Int: return "int";
        case JavaType::Long: return "long";
        case JavaType::Boolean: return "boolean";
        case JavaType::Float: return "float";
        case JavaType::Object: return "Object";
    }
    return "?";
}

// The suffixes and quotes keep types apart in the text: 5 as an Int gives 5, as a Long 5L, and the
// String gives "5" in quotes. Quotes inside a string are not escaped. Object reads the same
// integer field as its handle, so 7 gives object#7 and 0 gives null.
std::string JavaValue::ToText() const {
    switch (type) {
        case JavaType::Void: return "none";
        case JavaType::String: return "\"" + text + "\"";
        case JavaType::Int: return std::to_string(integer);
        case JavaType::Long: return std::to_string(integer) + "L";
        case JavaType::Boolean: return boolean ? "true" : "false";
        case JavaType::Float: return engine::ToString(real) + "f";
        case JavaType::Object: return integer ? "object#" + std::to_string(integer) : "null";
    }
    return "?";
}

namespace {

struct BridgeState {
    JavaHost* overrideHost = nullptr;
    bool overridden = false;
};

// 0 stands for "no engine current".
uint32_t CurrentSerial() {
    Engine* e = Engine::Current();
    return e ? e->serial() : 0;
}

// Turns a missing host into an exception, so callers can use the returned pointer without a check
// of their own.
JavaHost* RequireHost(const std::string& what) {
    JavaHost* h = JavaBridge::host();
    if (!h) throw JavaException("java.lang.ClassNotFoundException: " + what + " (no Java host on this platform)");
    return h;
}

// A handle means something only to the host that issued it. Without this check, an object kept
// from an earlier engine could address an unrelated object that happens to have the same number.
void CheckSerial(uint32_t serial) {
    if (serial != CurrentSerial())
        throw JavaException("java.lang.IllegalStateException: host object of another engine");
}

}  // namespace

JavaHost* JavaBridge::host() {
    if (!Engine::Current()) return nullptr;
    auto& s = PerEngine<BridgeState>();
    // An installed host wins before the platform is looked at, so it also serves platforms other
    // than Android.
    if (s.overridden) return s.overrideHost;
    if (Application::platform() != RuntimePlatform::Android) return nullptr;
    return &PerEngine<SimulatedAndroidHost>();
}

void JavaBridge::SetHost(JavaHost* host) {
    auto& s = PerEngine<BridgeState>();
    // Passing null removes the override and brings back the choice by platform; it does not switch
    // Java off. Only the raw pointer is kept, so the host must stay alive for as long as it is
    // installed.
    s.overridden = host != nullptr;
    s.overrideHost = host;
}

// ---- JavaClass / JavaObject ----

JavaClass::JavaClass(std::string className) : name_(std::move(className)) {
    JavaHost* h = RequireHost(name_);
    // An unknown class fails here at construction, not at the first call.
    if (!h->HasClass(name_)) throw JavaException("java.lang.ClassNotFoundException: " + name_);
}

JavaObject JavaClass::GetStatic(const std::string& field) const {
    JavaHost* h = RequireHost(name_);
    int64_t handle = h->GetStaticObject(name_, field);
    // A null static field becomes a null JavaObject without an exception; the exception comes only
    // when a method is called on it.
    if (handle == 0) return {};
    return JavaObject(handle, h->ClassOf(handle), CurrentSerial());
}

void JavaClass::CallStatic(const std::string& method, const std::vector<JavaValue>& args) const {
    InvokeStatic(method, args, JavaType::Void);
}

JavaValue JavaClass::InvokeStatic(const std::string& method, const std::vector<JavaValue>& args,
                                  JavaType expected) const {
    // Handle 0 tells the host that the call is static and the class name alone picks the target.
    return RequireHost(name_)->Invoke(0, name_, method, args, expected);
}

JavaValue JavaObject::Invoke(const std::string& method, const std::vector<JavaValue>& args, JavaType expected) const {
    // The null test comes first, so a null object reports a null pointer and not a foreign engine.
    // The serial is checked before the host sees the handle.
    if (handle_ == 0) throw JavaException("java.lang.NullPointerException: call of " + method + " on a null object");
    CheckSerial(engineSerial_);
    return RequireHost(className_)->Invoke(handle_, className_, method, args, expected);
}

void JavaObject::Call(const std::string& method, const std::vector<JavaValue>& args) const {
    Invoke(method, args, JavaType::Void);
}
std::string JavaObject::CallString(const std::string& method, const std::vector<JavaValue>& args) const {
    return Invoke(method, args, JavaType::String).text;
}
bool JavaObject::CallBool(const std::string& method, const std::vector<JavaValue>& args) const {
    return Invoke(method, args, JavaType::Boolean).boolean;
}
int32_t JavaObject::CallInt(const std::string& method, const std::vector<JavaValue>& args) const {
    // Java ints travel in the 64-bit integer field and are narrowed here.
    return static_cast<int32_t>(Invoke(method, args, JavaType::Int).integer);
}
int64_t JavaObject::CallLong(const std::string& method, const std::vector<JavaValue>& args) const {
    return Invoke(method, args, JavaType::Long).integer;
}
float JavaObject::CallFloat(const std::string& method, const std::vector<JavaValue>& args) const {
    return Invoke(method, args, JavaType::Float).real;
}
JavaObject JavaObject::CallObject(const std::string& method, const std::vector<JavaValue>& args) const {
    JavaValue v = Invoke(method, args, JavaType::Object);
    if (v.integer == 0) return {};
    // The class name is asked of the host for the returned handle, since the call itself yields
    // only a number. The serial can be passed on because Invoke has just matched it against the
    // current engine.
    return JavaObject(v.integer, RequireHost(className_)->ClassOf(v.integer), engineSerial_);
}

// ---- host callbacks ----

void HostCallbackChannel::Post(const std::string& objectName, const std::string& method, const std::string& arg) {
    // Host threads may post while the main thread swaps the queue, so each access to items_ takes
    // this lock.
    std::lock_guard<std::mutex> lock(mutex_);
    items_.push_back({objectName, method, arg});
}

size_t HostCallbackChannel::pendingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return items_.size();
}

namespace {

// Owned by the engine; host threads keep the channel alive through their own
// shared pointer, so a late post lands in a queue nobody reads instead of in
// freed memory.
struct CallbackQueue {
    std::shared_ptr<HostCallbackChannel> channel = std::make_shared<HostCallbackChannel>();
    int hook = 0;
    // The hook is registered when the queue is first asked for, and from then on it empties the
    // queue at the start of each frame.
    CallbackQueue() {
        if (Engine* e = Engine::Current())
            hook = e->AddHook(Phase::FrameStart, 50, [] { HostCallbacks::DeliverPending(); });
    }
};

}  // namespace

std::shared_ptr<HostCallbackChannel> HostCallbacks::Channel() { return PerEngine<CallbackQueue>().channel; }

void HostCallbacks::Post(const std::string& objectName, const std::string& method, const std::string& arg) {
    // Finds the channel through the current engine; a host thread should post through a channel
    // pointer it already holds.
    Channel()->Post(objectName, method, arg);
}

size_t HostCallbacks::pendingCount() { return Channel()->pendingCount(); }

void HostCallbacks::DeliverPending() {
    HostCallbackChannel& ch = *Channel();
    std::deque<HostCallbackChannel::Item> batch;
    {
        std::lock_guard<std::mutex> lock(ch.mutex_);
        // Taking the whole queue in one swap releases the lock before any receiver runs. A
        // receiver that posts would otherwise lock the same mutex twice. Its message lands in the
        // emptied queue: if A and B are being delivered and A posts C, C waits for the next
        // delivery.
        batch.swap(ch.items_);
    }
    for (auto& c : batch) {
        // Looked up for each message in posting order, so an earlier receiver can still create or
        // remove the object a later one names. A missing object drops that message alone.
        GameObject* go = GameObject::Find(c.object);
        if (!go) {
            Debug::LogWarning("Host callback " + c.method + ": no active object named \"" + c.object + "\"");
            continue;
        }
        Engine::Guard("host callback", [&] { go->SendMessage(c.method, c.arg, SendMessageOptions::RequireReceiver); });
    }
}

}  // namespace engine::platform
