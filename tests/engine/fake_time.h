// Fake time for the playback's tests: it moves only when the test says, and then from one waiter's
// time to the next, each step only once every thread of the playback waits, so that no picture or
// sound is late for a reason of the machine's. A fake sound device plays as that time passes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/time_source.h"
#include "platform/sound/sound_device.h"

namespace engine_testing {

using engine::Ticks;

class FakeTime final : public engine::TimeSource {
 public:
  Ticks Now() const override { return now_; }

  void WaitUntil(std::condition_variable_any& changed, std::unique_lock<std::mutex>& lock,
                 std::stop_token stop, Ticks until,
                 const std::function<bool()>& woken) const override {
    Waiter self{&changed, until, 0};
    {
      std::lock_guard registry(mutex_);
      entered_ = ++order_;
      waiters_.push_back(&self);
    }
    // What the waiter waits for changes under `lock`, which it holds from its look until it
    // waits: a look that saw nothing stands until someone who ran since begins to wait.
    while (!stop.stop_requested() && now_ < until && !woken()) {
      {
        std::lock_guard registry(mutex_);
        self.looked = ++order_;
      }
      changed.wait_for(lock, kLook);
    }
    std::lock_guard registry(mutex_);
    std::erase(waiters_, &self);
  }

  /// Waits until `threads` wait, none for a time already reached, each having looked at what it
  /// waits for since the last of them (or the test) ran. False after 30 s of the machine's time.
  bool Settle(size_t threads) const {
    {
      std::lock_guard registry(mutex_);
      entered_ = ++order_;
    }
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
      {
        std::lock_guard registry(mutex_);
        if (waiters_.size() >= threads && std::ranges::all_of(waiters_, [&](const Waiter* w) {
              return w->until > now_ && w->looked > entered_;
            })) {
          return true;
        }
      }
      if (std::chrono::steady_clock::now() > give_up) return false;
      std::this_thread::sleep_for(kLook);
    }
  }

  /// Moves on by `by`, stopping at each time that someone waits for, once `threads` have settled.
  void Advance(Ticks by, size_t threads = 0) {
    const Ticks target = now_ + by;
    for (;;) {
      ASSERT_TRUE(Settle(threads)) << "the playback's threads never all waited";
      std::lock_guard registry(mutex_);
      Ticks next = target;
      for (const Waiter* w : waiters_) {
        if (w->until > now_) next = std::min(next, w->until);
      }
      now_ = next;
      for (const Waiter* w : waiters_) w->changed->notify_all();
      if (next == target) break;
    }
    ASSERT_TRUE(Settle(threads)) << "the playback's threads never all waited";
  }

 private:
  static constexpr std::chrono::milliseconds kLook{1};
  struct Waiter {
    std::condition_variable_any* changed;
    Ticks until;
    uint64_t looked;  ///< In `order_`, when it last saw nothing to wake it.
  };

  mutable std::mutex mutex_;
  mutable std::vector<Waiter*> waiters_;
  mutable uint64_t order_ = 0;
  mutable uint64_t entered_ = 0;  ///< In `order_`, when someone last ran.
  std::atomic<Ticks> now_ = 1000 * engine::kTicksPerSecond;
};

/// Plays what is queued to it, a frame for each of its frame's lengths of fake time while it
/// isn't paused, and keeps what it was given.
class FakeSound final : public platform::SoundDevice {
 public:
  FakeSound(const FakeTime& time, Format format) : time_(time), format_(format), at_(time.Now()) {}

  Format format() const override { return format_; }
  void SetPaused(bool paused) override {
    std::lock_guard lock(mutex_);
    PlayLocked();
    paused_ = paused;
  }
  void Queue(std::span<const int16_t> samples) override {
    std::lock_guard lock(mutex_);
    PlayLocked();
    queued_ += static_cast<int64_t>(samples.size()) / format_.channels;
    given_.insert(given_.end(), samples.begin(), samples.end());
  }
  int64_t QueuedFrames() const override {
    std::lock_guard lock(mutex_);
    PlayLocked();
    return queued_;
  }
  void Clear() override {
    std::lock_guard lock(mutex_);
    PlayLocked();
    given_.resize(given_.size() - static_cast<size_t>(queued_ * format_.channels));
    queued_ = 0;
  }
  /// All that was queued and not cleared, in order.
  std::vector<int16_t> given() const {
    std::lock_guard lock(mutex_);
    return given_;
  }

 private:
  void PlayLocked() const {
    const Ticks now = time_.Now();
    if (!paused_) running_ += now - at_;
    at_ = now;
    // Counted from the start, so that the frames played don't drift by rounding.
    const int64_t due = engine::FromTicks(running_, format_.sample_rate);
    queued_ -= std::min(queued_, due - played_);
    played_ = due;
  }

  const FakeTime& time_;
  const Format format_;
  mutable std::mutex mutex_;
  bool paused_ = true;
  mutable Ticks at_;
  mutable Ticks running_ = 0;
  mutable int64_t played_ = 0;
  mutable int64_t queued_ = 0;
  std::vector<int16_t> given_;
};

}  // namespace engine_testing
