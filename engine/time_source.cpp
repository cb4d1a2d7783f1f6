#include "engine/time_source.h"

#include <chrono>

namespace engine {
namespace {

using std::chrono::steady_clock;

class SteadyClock final : public TimeSource {
 public:
  Ticks Now() const override {
    const auto since = steady_clock::now().time_since_epoch();
    return ToTicks(std::chrono::duration_cast<std::chrono::microseconds>(since).count(), 1000000);
  }
  void WaitUntil(std::condition_variable_any& changed, std::unique_lock<std::mutex>& lock,
                 std::stop_token stop, Ticks until,
                 const std::function<bool()>& woken) const override {
    const Ticks ahead = until - Now();
    if (ahead <= 0) return;
    // Far waits are cut short: those who wait look again anyway.
    const auto wait =
        std::chrono::microseconds(FromTicks(std::min(ahead, kTicksPerSecond), 1000000));
    changed.wait_for(lock, stop, wait, woken);
  }
};

}  // namespace

bool WaitFor(const TimeSource& time, std::condition_variable_any& changed,
             std::unique_lock<std::mutex>& lock, std::stop_token stop,
             const std::function<bool()>& woken) {
  while (!stop.stop_requested() && !woken()) time.WaitUntil(changed, lock, stop, kHuge, woken);
  return woken();
}

const TimeSource& SteadyTime() {
  static const SteadyClock clock;
  return clock;
}

}  // namespace engine
