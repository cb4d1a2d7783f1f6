// A thread that the UI thread can wait for even while that thread is sending to it.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <stop_token>
#include <thread>

namespace platform {

class Worker {
 public:
  using Body = std::function<void(std::stop_token)>;

  ~Worker() { Stop(); }

  /// Stops an earlier run first. Throws std::system_error when no thread can be made.
  void Start(Body body);
  /// Requests a stop through the body's token and waits for the body to return. On the UI thread
  /// the wait serves sent messages. The handler of a message that this very thread is sending must
  /// not call it: each would wait for the other.
  void Stop();
  bool running() const { return running_; }

 private:
  std::jthread thread_;
  std::atomic<bool> running_ = false;
};

/// Returns false, at once, when a stop is requested.
bool SleepUntil(std::chrono::steady_clock::time_point time, const std::stop_token& stop);

inline bool SleepFor(std::chrono::steady_clock::duration time, const std::stop_token& stop) {
  return SleepUntil(std::chrono::steady_clock::now() + time, stop);
}

}  // namespace platform
