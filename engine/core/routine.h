#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>
#include <memory>
#include <vector>

#include "engine/core/object.h"

namespace engine {

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { NextFrame, GameSeconds, RealSeconds, Condition, Child };
    Kind kind = Kind::NextFrame;
    double until = 0;                 // game or real time at which to resume
    int64_t afterFrame = 0;           // resume only in a later frame than this one
    std::function<bool()> condition;  // resume once it returns true
};

// A coroutine run by the world's routine scheduler. Write a member function returning
// Routine and co_await WaitForSeconds, WaitForSecondsRealtime, NextFrame, WaitUntil or another
// Routine; start it with Component::StartRoutine.
class Routine {
  public:
    struct promise_type {
        RoutineWait wait;
        std::coroutine_handle<promise_type> child;  // a nested routine being awaited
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
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }
    bool Valid() const { return static_cast<bool>(handle_); }

    // Awaiting a routine runs it to its end before the awaiting routine goes on.
    bool await_ready() const noexcept { return !handle_; }
    void await_suspend(Handle parent);
    void await_resume() const noexcept {}

  private:
    Handle handle_;
};

// Awaitables.
// Constructors rather than bare aggregates, so WaitForSeconds(t) also builds with compilers
// that lack C++20's parenthesised aggregate initialisation (clang before 16, as on Android).
struct WaitForSeconds {
    explicit WaitForSeconds(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Goes on once the condition holds; does not suspend when it holds already.
// With a condition that captures more than references (a shared_ptr, a string), name the
// awaitable instead of awaiting a temporary: g++ 12 can destroy such a temporary twice.
//     WaitUntil loaded{[request] { return request->isDone; }};
//     co_await loaded;
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

struct WaitWhile {
    explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
    bool await_ready() const { return !condition(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

class Component;

// Runs routines once per frame, after Update. Owned by the world.
class RoutineScheduler {
  public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine up to its first wait; returns an empty handle if it finished at once.
    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle handle);
    bool IsRunning(RoutineHandle handle) const;
    void Step(double gameTime, double realTime, int64_t frame);
    size_t Count() const;
    void StopAll();

  private:
    struct Entry {
        uint64_t id = 0;
        Ref<Component> owner;
        Routine::Handle root;
        bool running = false;  // inside resume: stopping must wait until it suspends
        bool stopRequested = false;
        bool done = false;
    };

    // Resumes the innermost awaited routine; returns true when the whole entry finished.
    bool Resume(Entry& entry);
    bool Ready(const Entry& entry, double gameTime, double realTime, int64_t frame) const;
    static Routine::Handle Innermost(Routine::Handle root);
    void Destroy(Entry& entry);
    void Compact();

    std::vector<std::unique_ptr<Entry>> entries_;
    uint64_t nextId_ = 1;
    bool stepping_ = false;
};

}  // namespace engine
