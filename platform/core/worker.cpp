#include "platform/core/worker.h"

#include <condition_variable>
#include <mutex>
#include <system_error>

#include "platform/core/message_loop.h"

namespace platform {

void Worker::Start(Body body) {
  Stop();
  running_ = true;
  try {
    thread_ = std::jthread([this, body = std::move(body)](std::stop_token stop) {
      body(std::move(stop));
      running_ = false;
      WakeUiThread();
    });
  } catch (const std::system_error&) {
    // Else a later Stop would wait for a run that never began.
    running_ = false;
    throw;
  }
}

void Worker::Stop() {
  thread_.request_stop();
  if (OnUiThread()) ServeCallsUntil([this] { return !running_; });
  if (thread_.joinable()) thread_.join();
}

bool SleepUntil(std::chrono::steady_clock::time_point time, const std::stop_token& stop) {
  std::mutex mutex;
  std::unique_lock lock(mutex);
  std::condition_variable_any().wait_until(lock, stop, time, [] { return false; });
  return !stop.stop_requested();
}

}  // namespace platform
