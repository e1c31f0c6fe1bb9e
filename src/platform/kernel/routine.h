#pragma once
// Routines: step-wise operations written as C++20 coroutines. A routine belongs to a component
// and waits between its steps:
//
//   Routine Lamp::blink() {
//       for (;;) {
//           light->setEnabled(!light->enabled());
//           co_await WaitSeconds{0.5f};        // scaled game time
//       }
//   }
//   handle = startRoutine(blink());
//
// A routine runs at once up to its first wait. It keeps running while its component is
// disabled; deactivating or destroying the object stops it for good.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace tr {

class World;

enum class WaitKind : uint8_t { None, NextFrame, ScaledSeconds, RealSeconds, Condition };

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    double until = 0;                 // scaled or real seconds, by kind
    uint64_t frame = 0;               // the frame in which the wait began (NextFrame)
    std::function<bool()> condition;  // Condition: resume once it returns true
};

class Routine {
  public:
    struct promise_type {
        World* world = nullptr;
        RoutineWait wait;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }
    // Hands the coroutine over to the scheduler.
    Handle release() { return std::exchange(h_, {}); }

  private:
    Handle h_;
};

// Identifies a started routine, for stopping it; 0 is "none".
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

namespace detail {
double scaledNow(World& w);
double realNow(World& w);
uint64_t frameNow(World& w);
}  // namespace detail

// Waits `seconds` of scaled game time (frozen while the time scale is 0).
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        auto& p = h.promise();
        p.wait = {WaitKind::ScaledSeconds, detail::scaledNow(*p.world) + seconds, 0, {}};
    }
    void await_resume() const noexcept {}
};

// Waits `seconds` of real time, whatever the time scale.
struct WaitRealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        auto& p = h.promise();
        p.wait = {WaitKind::RealSeconds, detail::realNow(*p.world) + seconds, 0, {}};
    }
    void await_resume() const noexcept {}
};

// Waits until the routine phase of the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        auto& p = h.promise();
        p.wait.kind = WaitKind::NextFrame;
        p.wait.frame = detail::frameNow(*p.world);
    }
    void await_resume() const noexcept {}
};

// Waits until `condition` is true, checked once a frame in the routine phase.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) {
        h.promise().wait = {WaitKind::Condition, 0, 0, std::move(condition)};
    }
    void await_resume() const noexcept {}
};

}  // namespace tr
