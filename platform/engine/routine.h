#pragma once
// Timed sequences as C++20 coroutines. A routine is a function returning Task that
// co_awaits waits:
//
//   Task Blink() {
//     co_await waitSeconds(0.5f);   // game time, stretched by the time scale
//     co_await waitRealSeconds(1);  // real time
//     co_await nextFrame();
//     co_await endOfFrame();
//     co_await Other();             // runs another routine to its end first
//   }
//
// Routines are started on a component (Component::startRoutine) and are driven by the
// engine's frame loop; they never run concurrently with anything else.
#if __has_include(<coroutine>)
#include <coroutine>
namespace pd::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace pd::coro
#else
// The browser build's C++ library still keeps coroutines under experimental.
#include <experimental/coroutine>
namespace pd::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace pd::coro
#endif
#include <functional>
#include <memory>
#include <vector>

namespace pd {

class Component;
class Engine;

/// What a suspended routine waits for.
struct Wait {
  enum class Kind { None, GameSeconds, RealSeconds, NextFrame, EndOfFrame, Until };
  Kind kind = Kind::None;
  double seconds = 0;               // duration, turned into a deadline when suspended
  std::function<bool()> condition;  // for Until
};

class Task {
 public:
  struct promise_type {
    Wait wait;
    coro::coroutine_handle<promise_type> child;  // a nested routine to run first
    Task get_return_object() { return Task(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { throw; }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : handle_(h) {}
  Task(Task&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = o.handle_;
      o.handle_ = {};
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { reset(); }

  /// Gives up ownership of the coroutine frame.
  Handle release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }
  bool valid() const { return bool(handle_); }

  // Awaiting a Task runs it as a nested routine.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  void await_suspend(Handle parent) noexcept { parent.promise().child = release(); }
  void await_resume() const noexcept {}

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

struct WaitAwaiter {
  Wait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) noexcept { h.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};

/// Waits s seconds of game time.
inline WaitAwaiter waitSeconds(double s) {
  return {Wait{Wait::Kind::GameSeconds, s, {}}};
}
/// Waits s seconds of real time, unaffected by the time scale.
inline WaitAwaiter waitRealSeconds(double s) {
  return {Wait{Wait::Kind::RealSeconds, s, {}}};
}
/// Resumes in the next frame, after the updates.
inline WaitAwaiter nextFrame() {
  return {Wait{Wait::Kind::NextFrame, 0, {}}};
}
/// Resumes at the end of this frame, after drawing.
inline WaitAwaiter endOfFrame() {
  return {Wait{Wait::Kind::EndOfFrame, 0, {}}};
}
/// Resumes in the first frame in which cond() holds (checked once a frame).
inline WaitAwaiter waitUntil(std::function<bool()> cond) {
  return {Wait{Wait::Kind::Until, 0, std::move(cond)}};
}

/// A started routine. Hold it to stop it and start it again later: a restarted routine
/// goes on from where it stopped; a finished one does nothing when started again.
class Routine {
 public:
  enum class State { Running, Stopped, Finished };
  ~Routine();
  State state() const { return state_; }
  bool finished() const { return state_ == State::Finished; }
  bool running() const { return state_ == State::Running; }

 private:
  friend class RoutineScheduler;
  std::vector<Task::Handle> stack_;  // bottom is the started routine, top is the active one
  Component* owner_ = nullptr;
  State state_ = State::Stopped;
  double deadline_ = 0;
  long long frameArmed_ = -1;  // frame in which the current wait began
  bool armedAtEnd_ = false;    // the wait began during the end-of-frame pass
  bool resuming_ = false;
};

using RoutineHandle = std::shared_ptr<Routine>;

}  // namespace pd
