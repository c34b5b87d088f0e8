/*
 * Passes control between nested coroutines and builds the waits they suspend on. The coroutines of
 * one started routine share a RoutineState root, whose leaf is the innermost one: awaiting a
 * Routine moves leaf to the child, and the child's end moves it back to the parent. Wait functions
 * only fill in a WaitSpec, which is recorded when the coroutine suspends.
 */
#include "engine/time/Routine.h"

#include <exception>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

namespace engine {

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        // Ownership moves with the handle; left in `o`, the frame would be destroyed twice.
        o.h_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) {
    promise_type& child = h_.promise();
    child.root = parent.promise().root;
    child.parent = parent;
    if (child.root) child.root->leaf = h_;
    return h_;  // run the nested routine now
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    RoutineState* root = p.root;
    // After a failure or a stop the parent is not resumed, so the whole chain ends with the child.
    if (p.parent && !p.failed && root && !root->stopped) {
        root->leaf = p.parent;
        return p.parent;  // the outer routine goes on from its co_await
    }
    if (root) root->done = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    failed = true;
    try {
        throw;
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Exception in routine: ") + e.what());
    } catch (...) {
        Debug::LogError("Exception in routine: unknown exception");
    }
    if (root) root->done = true;
}

bool Coroutine::running() const {
    auto s = state_.lock();
    return s && !s->done;
}

namespace {
WaitSpec Wait(WaitSpec::Kind kind, double until = 0) {
    WaitSpec w;
    w.kind = kind;
    w.until = until;
    return w;
}
}  // namespace

WaitAwaiter NextFrame() { return {Wait(WaitSpec::Kind::NextFrame)}; }
WaitAwaiter EndOfFrame() { return {Wait(WaitSpec::Kind::EndOfFrame)}; }
WaitAwaiter FixedStep() { return {Wait(WaitSpec::Kind::FixedStep)}; }
// `until` carries the length of the wait here, not yet a clock value.
WaitAwaiter Seconds(float t) { return {Wait(WaitSpec::Kind::Seconds, t)}; }
WaitAwaiter RealSeconds(float t) { return {Wait(WaitSpec::Kind::RealSeconds, t)}; }
WaitAwaiter detail::UntilImpl(std::function<bool()> pred) {
    WaitSpec w = Wait(WaitSpec::Kind::Until);
    w.pred = std::move(pred);
    return {w};
}
WaitAwaiter detail::WhileImpl(std::function<bool()> pred) {
    WaitSpec w = Wait(WaitSpec::Kind::While);
    w.pred = std::move(pred);
    return {w};
}

bool CallbackAwaiter::await_suspend(Routine::Handle h) {
    Resume resume = detail::BeginCallbackWait(h);
    if (!resume) {
        Debug::LogError("OnCallback awaited outside a started routine: going on at once");
        return false;
    }
    // The wait is begun before `start` runs, so a resume made inside `start` already has a wait to
    // answer. EndCallbackWait then reports it, and returning false carries on without suspending.
    if (start) start(resume);  // a throw ends the routine, as one from its body would
    return !detail::EndCallbackWait(h);
}


}  // namespace engine
