// Where the player's clock reads the time of the wall: the machine's steady clock, or a test's own
// that moves only when the test says.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>

#include "engine/ticks.h"

namespace engine {

class TimeSource {
 public:
  virtual ~TimeSource() = default;

  virtual Ticks Now() const = 0;
  /// Waits on `changed` until `woken` holds, `stop` is asked or this source's time reaches
  /// `until`. It may return sooner: the caller looks again at what it waits for.
  virtual void WaitUntil(std::condition_variable_any& changed, std::unique_lock<std::mutex>& lock,
                         std::stop_token stop, Ticks until,
                         const std::function<bool()>& woken) const = 0;
};

/// Waits on `changed` until `woken` holds or `stop` is asked, however long that takes; returns
/// `woken()`. Through the time source, so that a test's own knows who waits for nothing but others.
bool WaitFor(const TimeSource& time, std::condition_variable_any& changed,
             std::unique_lock<std::mutex>& lock, std::stop_token stop,
             const std::function<bool()>& woken);

/// The machine's steady clock.
const TimeSource& SteadyTime();

}  // namespace engine
