// The Java-bridge seam: how game code reaches the Android host layer. Classes are
// found by name, static fields read, methods called by name with typed arguments
// (String, int, long, boolean, float) and typed results. An error raised by the
// host travels back to the caller as a JavaException. The host answers later by
// calling a method by name on a scene object, with one text argument; those
// callbacks are queued and delivered on the main thread at the start of a frame.
//
//   engine::platform::JavaClass cls("com.common.ads.AdsManager");
//   engine::platform::JavaObject ads = cls.GetStatic("instance");
//   std::string id = ads.CallString("getAdid", {2720});
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine::platform {

enum class JavaType { Void, String, Int, Long, Boolean, Float, Object };
const char* JavaTypeName(JavaType t);

// One argument or result of a host call. Arguments are boxed by their C++ type:
// text -> String, int -> int, int64_t -> long, bool -> boolean, float -> float.
struct JavaValue {
    JavaType type = JavaType::Void;
    std::string text;      // String
    int64_t integer = 0;   // int, long; host object handle for Object
    bool boolean = false;  // boolean
    float real = 0;        // float

    JavaValue() = default;
    JavaValue(const char* s) : type(JavaType::String), text(s ? s : "") {}
    JavaValue(std::string s) : type(JavaType::String), text(std::move(s)) {}
    JavaValue(int32_t v) : type(JavaType::Int), integer(v) {}
    JavaValue(int64_t v) : type(JavaType::Long), integer(v) {}
    JavaValue(bool v) : type(JavaType::Boolean), boolean(v) {}
    JavaValue(float v) : type(JavaType::Float), real(v) {}
    // Java has no unsigned or double arguments on the wire; pick int, long or float.
    JavaValue(double) = delete;
    JavaValue(uint32_t) = delete;
    JavaValue(uint64_t) = delete;

    static JavaValue None() { return {}; }
    static JavaValue ObjectHandle(int64_t handle) {
        JavaValue v;
        v.type = JavaType::Object;
        v.integer = handle;
        return v;
    }
    // As the host's records print it: "text", 5, 5L, true, 1.5f, none.
    std::string ToText() const;
};

// An error raised inside the host (or by the bridge when a class, field or method
// does not exist): "java.lang.NoSuchMethodError: ...".
class JavaException : public std::runtime_error {
public:
    explicit JavaException(const std::string& what) : std::runtime_error(what) {}
};

// What a host implementation provides. Object handles are positive numbers; 0 is null.
class JavaHost {
public:
    virtual ~JavaHost() = default;
    virtual bool HasClass(const std::string& className) = 0;
    // The object held by a static field; 0 when the field holds null. Throws when
    // the class or field does not exist.
    virtual int64_t GetStaticObject(const std::string& className, const std::string& field) = 0;
    virtual std::string ClassOf(int64_t handle) = 0;
    // Calls `method` on the object (or, with handle 0, the static method of the
    // class). The method's declared signature must match the argument types and
    // the expected result type, as a Java method lookup would.
    virtual JavaValue Invoke(int64_t handle, const std::string& className, const std::string& method,
                             const std::vector<JavaValue>& args, JavaType expected) = 0;
};

// A host object. Copies share the same host object; a default one is null.
class JavaObject {
public:
    JavaObject() = default;
    bool isNull() const { return handle_ == 0; }
    explicit operator bool() const { return handle_ != 0; }
    const std::string& className() const { return className_; }
    int64_t handle() const { return handle_; }

    void Call(const std::string& method, const std::vector<JavaValue>& args = {}) const;
    std::string CallString(const std::string& method, const std::vector<JavaValue>& args = {}) const;
    bool CallBool(const std::string& method, const std::vector<JavaValue>& args = {}) const;
    int32_t CallInt(const std::string& method, const std::vector<JavaValue>& args = {}) const;
    int64_t CallLong(const std::string& method, const std::vector<JavaValue>& args = {}) const;
    float CallFloat(const std::string& method, const std::vector<JavaValue>& args = {}) const;
    JavaObject CallObject(const std::string& method, const std::vector<JavaValue>& args = {}) const;
    // The general form: the result as the host returned it.
    JavaValue Invoke(const std::string& method, const std::vector<JavaValue>& args, JavaType expected) const;

private:
    friend class JavaClass;
    JavaObject(int64_t handle, std::string cls, uint32_t engineSerial)
        : handle_(handle), className_(std::move(cls)), engineSerial_(engineSerial) {}
    int64_t handle_ = 0;
    std::string className_;
    uint32_t engineSerial_ = 0;
};

// A host class found by name; throws "java.lang.ClassNotFoundException: NAME"
// when the host has no such class (and on platforms without a Java host).
class JavaClass {
public:
    explicit JavaClass(std::string className);
    const std::string& name() const { return name_; }
    // The object in a static field (null object when the field holds null).
    JavaObject GetStatic(const std::string& field) const;
    void CallStatic(const std::string& method, const std::vector<JavaValue>& args = {}) const;
    JavaValue InvokeStatic(const std::string& method, const std::vector<JavaValue>& args, JavaType expected) const;

private:
    std::string name_;
};

class JavaBridge {
public:
    // The current engine's host: the simulated Android host on the android
    // platform, none elsewhere (then every lookup throws).
    static JavaHost* host();
    // Replaces the host for the current engine (null restores the default).
    static void SetHost(JavaHost* host);
    static bool available() { return host() != nullptr; }
};

// Callbacks from the host to the game, by object name and method name with one
// text argument. They are queued and delivered on the main thread at the start
// of the next frame, as a message by name to the active object of that name (a
// missing object or receiver is logged, never fatal). Callbacks posted while a
// batch is being delivered wait for the following frame.
class HostCallbackChannel {
public:
    // Safe from any thread.
    void Post(const std::string& objectName, const std::string& method, const std::string& arg);
    size_t pendingCount() const;

private:
    friend class HostCallbacks;
    struct Item {
        std::string object, method, arg;
    };
    mutable std::mutex mutex_;
    std::deque<Item> items_;
};

class HostCallbacks {
public:
    // On the main thread: queues a callback for the current engine.
    static void Post(const std::string& objectName, const std::string& method, const std::string& arg);
    // The current engine's queue, taken on the main thread and handed to a host
    // thread, which may post through it for as long as it holds it (posts after
    // the engine is gone are dropped).
    static std::shared_ptr<HostCallbackChannel> Channel();
    // Delivers everything queued so far (the frame hook calls this).
    static void DeliverPending();
    static size_t pendingCount();
};

}  // namespace engine::platform
