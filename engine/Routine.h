// Routines: game sequences written as C++20 coroutines.
//
//   engine::Routine Shop::OpenLater() {
//       co_await engine::WaitForSeconds(2.f);        // game time, stands still at time scale 0
//       co_await engine::WaitForSecondsRealtime(1.f); // real time
//       co_await engine::NextFrame();
//       co_await engine::WaitUntil([this] { return ready; });
//       co_await OtherRoutine();                      // runs it and waits for it to finish
//   }
//   handle = StartCoroutine(OpenLater());
//
// A started routine runs at once, inside StartCoroutine, up to its first wait. The
// scheduler resumes it after the frame's updates once its wait is over. Routines belong
// to a behaviour and stop when it is destroyed or its object is deactivated.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Behaviour;

enum class WaitKind { None, GameTime, RealTime, NextFrame, Until, Child };

struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;
};

struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
};
struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
};
struct NextFrame {};
struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
};
struct WaitWhile {
    std::function<bool()> predicate;
    explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
};

// What a suspended routine waits for; filled in by the awaitables, read by the scheduler.
struct RoutineWait {
    WaitKind kind = WaitKind::None;
    double until = 0;                 // game or real time to resume at
    std::uint64_t frame = 0;          // frame it suspended in (NextFrame)
    std::function<bool()> predicate;  // Until
    RoutineHandle child;              // Child
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        struct Awaiter {
            bool ready;
            bool await_ready() const noexcept { return ready; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        Awaiter await_transform(WaitForSeconds w);
        Awaiter await_transform(WaitForSecondsRealtime w);
        Awaiter await_transform(NextFrame);
        Awaiter await_transform(WaitUntil w);
        Awaiter await_transform(WaitWhile w);
        Awaiter await_transform(Routine child);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    // Hands the coroutine frame over to the scheduler.
    Handle release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Keeps every running routine and resumes the ones whose wait is over.
class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Starts a routine owned by `owner` (may be null for engine-owned ones) and runs it
    // to its first wait. Returns a null handle when it finished at once.
    RoutineHandle Start(Behaviour* owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Behaviour* owner);
    bool IsRunning(RoutineHandle handle) const;
    std::size_t Count() const;

    // Resumes every routine whose wait is over; routines started meanwhile wait their turn.
    void Step(double gameTime, double realTime, std::uint64_t frame);
    void Clear();

    // Used by the awaitables to read the clocks of the running scheduler.
    static RoutineScheduler* Current();
    double gameTime() const { return gameTime_; }
    double realTime() const { return realTime_; }
    std::uint64_t frame() const { return frame_; }
    RoutineHandle StartChild(Routine routine);

private:
    struct Entry;
    void Resume(Entry& e);
    bool Ready(const Entry& e) const;
    Entry* Find(RoutineHandle h) const;
    void Compact();

    std::vector<std::unique_ptr<Entry>> entries_;
    std::uint64_t nextId_ = 1;
    double gameTime_ = 0, realTime_ = 0;
    std::uint64_t frame_ = 0;
    Entry* running_ = nullptr;
    int depth_ = 0;
    static RoutineScheduler* current_;
};

}  // namespace engine
