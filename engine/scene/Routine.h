#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace engine {

// What a suspended routine waits for. The World turns durations into deadlines
// when the routine suspends, so awaitables need no clock of their own.
struct RoutineWait {
    enum class Kind { NextFrame, GameSeconds, RealSeconds, Until };
    Kind kind = Kind::NextFrame;
    double seconds = 0.0;
    std::function<bool()> condition;
};

// A routine across frames: a C++20 coroutine started on a component with StartRoutine.
//   Routine Blink() { while (true) { Toggle(); co_await WaitForSeconds(0.5f); } }
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

namespace detail {
struct WaitAwaitable {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};
}  // namespace detail

inline detail::WaitAwaitable NextFrame() { return {{RoutineWait::Kind::NextFrame, 0.0, {}}}; }
// Game time: scaled by the time scale, so it stands still while the time scale is 0.
inline detail::WaitAwaitable WaitForSeconds(double s) { return {{RoutineWait::Kind::GameSeconds, s, {}}}; }
// Real time: unaffected by the time scale.
inline detail::WaitAwaitable WaitForSecondsRealtime(double s) { return {{RoutineWait::Kind::RealSeconds, s, {}}}; }
// Checked once per frame, in the routine stage.
inline detail::WaitAwaitable WaitUntil(std::function<bool()> c) {
    return {{RoutineWait::Kind::Until, 0.0, std::move(c)}};
}

// The caller's side of a routine started on a component.
class RoutineHandle {
public:
    struct Control {
        bool done = false;
    };
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<Control> c) : control_(std::move(c)) {}
    bool valid() const { return control_ != nullptr; }
    bool done() const { return !control_ || control_->done; }
    const std::shared_ptr<Control>& control() const { return control_; }

private:
    std::shared_ptr<Control> control_;
};

// An asynchronous result that an outside service completes on the main thread.
// A routine can co_await it; code without a routine can poll or attach a continuation.
template <class T>
class Future {
public:
    struct State {
        std::optional<T> value;
        std::function<void(const T&)> continuation;
    };
    Future() : state_(std::make_shared<State>()) {}
    bool ready() const { return state_->value.has_value(); }
    const T& value() const { return *state_->value; }
    void Then(std::function<void(const T&)> f) {
        if (ready())
            f(*state_->value);
        else
            state_->continuation = std::move(f);
    }
    void Complete(T v) {
        if (ready()) return;
        state_->value = std::move(v);
        if (auto f = std::move(state_->continuation)) f(*state_->value);
    }

    bool await_ready() const noexcept { return ready(); }
    void await_suspend(Routine::Handle h) {
        auto s = state_;
        h.promise().wait = RoutineWait{RoutineWait::Kind::Until, 0.0, [s] { return s->value.has_value(); }};
    }
    const T& await_resume() const { return *state_->value; }

private:
    std::shared_ptr<State> state_;
};

}  // namespace engine
