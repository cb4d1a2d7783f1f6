// The loop of the UI thread, which is the process's first thread. It serves, in turn: calls that
// other threads wait for, input, posted work and timers.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

using Clock = std::chrono::steady_clock;
using Work = std::function<void()>;
using Condition = std::function<bool()>;

bool OnUiThread();

/// Any thread: queues the work behind what is posted already.
void PostToUiThread(Work work);

/// Any thread: returns once the UI thread has done the work.
void RunOnUiThread(const Work& work);

/// Runs the loop until the condition holds. Handlers may nest it, as a modal dialog does. The
/// condition is looked at whenever something was served, and after WakeUiThread.
void RunLoopUntil(const Condition& done);

/// Like RunLoopUntil, but serves nothing except RunOnUiThread, so the UI thread can wait for a
/// thread that is waiting for it.
void ServeCallsUntil(const Condition& done);

/// Any thread: has the UI thread look at the condition that it waits for.
void WakeUiThread();

/// Keeps the object alive until every handler now running has returned.
void DestroyLater(std::shared_ptr<void> object);

/// Calls a function on the UI thread at intervals, until it is stopped or destroyed. The function
/// may do either. Ticks that fall due while it runs are skipped.
class Timer {
 public:
  void Start(Clock::duration period, Work tick);
  void Stop() { state_.reset(); }

  struct State;

 private:
  std::shared_ptr<State> state_;
};

/// The window system, as far as the loop is concerned.
class InputSource {
 public:
  /// Null for none, as in a program without a window.
  static void Install(InputSource* source);

  /// Paints, then collects input. Until the time given (none: for ever) it waits for some.
  virtual void Poll(std::optional<Clock::time_point> wait_until) = 0;
  /// The handling of the oldest input collected; empty when there is none.
  virtual Work TakeInput() = 0;
  /// Any thread: ends the current or the next wait.
  virtual void Interrupt() = 0;

 protected:
  ~InputSource() = default;
};

}  // namespace platform
