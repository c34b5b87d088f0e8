// Routines: timed sequences written as C++20 coroutines, owned by a Behaviour and
// resumed by the engine's frame loop.
//
//   engine::Routine Fridge::CloseAndCool() { co_await engine::Seconds(0.5f); ... }
//   StartCoroutine(CloseAndCool());
//
// Take coroutine parameters by value, never by reference.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

struct RoutineState;

struct WaitSpec {
    enum class Kind { None, NextFrame, EndOfFrame, FixedStep, Seconds, RealSeconds, Until, While, Callback };
    Kind kind = Kind::None;
    double until = 0;          // Seconds / RealSeconds: the clock value to reach
    uint64_t stamp = 0;        // frame or fixed-step counter when the wait began; Callback: the wait's serial
    std::function<bool()> pred;
};

class Routine {
public:
    struct promise_type {
        RoutineState* root = nullptr;
        std::coroutine_handle<promise_type> parent;
        bool failed = false;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(h_); }
    Handle release() { Handle h = h_; h_ = {}; return h; }

    // Awaiting a routine inside a routine runs it as a nested step: it runs at
    // once up to its first wait, and the outer routine goes on when it ends.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent);
    void await_resume() const noexcept {}

private:
    Handle h_;
};

// A handle to a started routine, for StopCoroutine.
class Coroutine {
public:
    Coroutine() = default;
    explicit Coroutine(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool running() const;
    explicit operator bool() const { return running(); }
    std::shared_ptr<RoutineState> state() const { return state_.lock(); }

private:
    std::weak_ptr<RoutineState> state_;
};

namespace detail {
// Records the wait on the routine that `h` belongs to.
void SetWait(Routine::Handle h, WaitSpec spec);
// A Callback wait: records it and returns the resume call for it (empty when `h`
// runs outside the engine's routines).
std::function<void()> BeginCallbackWait(Routine::Handle h);
// Whether the resume call was made while the routine was still starting the wait.
bool EndCallbackWait(Routine::Handle h);
}

// Every awaitable below sets the kind of wait and suspends; the engine resumes.
struct WaitAwaiter {
    WaitSpec spec;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { detail::SetWait(h, std::move(spec)); }
    void await_resume() const noexcept {}
};

WaitAwaiter NextFrame();
WaitAwaiter EndOfFrame();
WaitAwaiter FixedStep();
// Game (scaled) time; Seconds(0) waits one frame.
WaitAwaiter Seconds(float t);
WaitAwaiter RealSeconds(float t);
// A lambda written inside a `co_await` expression is destroyed twice by g++ 12
// (the compiler's coroutine lowering runs its destructor again when the
// expression ends), so what it captures must survive that: `this`, pointers,
// references and Ref handles do; a captured std::string, std::function or
// shared_ptr by value would be freed twice. The awaitables that take a callable
// refuse one that is not trivially destructible.
template <class F>
constexpr bool kSafeInCoAwait = std::is_trivially_destructible_v<std::decay_t<F>>;

namespace detail {
WaitAwaiter UntilImpl(std::function<bool()> pred);
WaitAwaiter WhileImpl(std::function<bool()> pred);
}

// Resumes in the first frame in which pred() holds (checked after Update).
template <class F>
WaitAwaiter Until(F pred) {
    static_assert(kSafeInCoAwait<F>, "capture only this, pointers, references or Ref handles in a co_await's lambda");
    return detail::UntilImpl(std::move(pred));
}
// Resumes in the first frame in which pred() no longer holds.
template <class F>
WaitAwaiter While(F pred) {
    static_assert(kSafeInCoAwait<F>, "capture only this, pointers, references or Ref handles in a co_await's lambda");
    return detail::WhileImpl(std::move(pred));
}

// Goes on from a callback, at the moment the callback is called: inside the
// tween update, animation event or click that calls it, in the same frame and at
// the same point a plain callback would run. `start` is given `resume` and hands
// it to whatever calls back:
//
//   co_await engine::OnCallback([&](engine::Resume resume) {
//       Skeletons::PlayAnimation(cow, "2work", resume);
//   });
//
// `resume` may be called at once (the routine then goes on without waiting) or
// later, once; further calls, and calls after the routine stopped (its owner
// destroyed or deactivated, or StopCoroutine), do nothing. A resume never made
// leaves the routine waiting until it is stopped.
using Resume = std::function<void()>;
struct CallbackAwaiter {
    std::function<void(Resume)> start;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
template <class F>
CallbackAwaiter OnCallback(F start) {
    static_assert(kSafeInCoAwait<F>, "capture only this, pointers, references or Ref handles in a co_await's lambda");
    return CallbackAwaiter{std::function<void(Resume)>(std::move(start))};
}

// A callback bound to its owner: it runs `f` only while `owner` lives, so a
// click, tween or animation callback whose owner was destroyed is skipped.
template <class T, class F>
auto Bound(T* owner, F f) {
    return [ref = Ref<T>(owner), f = std::move(f)](auto&&... args) {
        if (ref) f(std::forward<decltype(args)>(args)...);
    };
}

}  // namespace engine
