/*
 * Tells the presentation time from one of three sources: the estimate before a start, an anchor
 * plus the wall time since, or the frames that the device has played. One mutex guards all the
 * state, and methods ending in Locked expect it to be held. Changes end in NotifyLocked where
 * waiters must look again, and the generation makes calls from before a seek fall through without
 * effect.
 */
#include "engine/clock.h"

#include <algorithm>

namespace engine {
namespace {

/// How often the clock looks at a device that tells nothing when it has played.
constexpr Ticks kDevicePoll = kTicksPerSecond / 100;
/// Sound that comes this much after where the sound before it ended has a gap before it.
constexpr Ticks kSoundGap = kTicksPerSecond / 20;

}  // namespace

void Clock::NotifyLocked() {
  ++changes_;
  changed_.notify_all();
}

// The count is read under the lock that NotifyLocked's callers hold, so no change slips by between
// a waiter's check and its sleep.
void Clock::WaitLocked(std::unique_lock<std::mutex>& lock, std::stop_token stop, Ticks until) {
  const uint64_t seen = changes_;
  time_.WaitUntil(changed_, lock, stop, until, [&] { return changes_ != seen; });
}

// The time is read before the change and becomes the new anchor after it. A clock anchored at 100
// that is paused 500 ticks later is anchored at 600, and goes on from 600 however long the pause
// was.
template <class Change>
void Clock::Rerun(Change change) {
  const Ticks now = NowLocked();
  change();
  if (anchor_) {
    anchor_ = now;
    anchor_wall_ = time_.Now();
  }
  if (device_) device_->SetPaused(!RunningLocked());
  NotifyLocked();
}

void Clock::Seek(uint64_t generation, Ticks estimate) {
  std::lock_guard lock(mutex_);
  // An equal generation is accepted and starts over; just the older ones are dropped.
  if (generation < generation_) return;
  generation_ = generation;
  anchor_.reset();
  estimate_ = estimate;
  presented_end_ = kNoTime;
  sound_leads_ = false;
  if (device_) device_->SetPaused(!RunningLocked());
  NotifyLocked();
}

void Clock::Start(uint64_t generation, Ticks time) {
  std::lock_guard lock(mutex_);
  // The first start wins, and a time below zero counts as none.
  if (generation != generation_ || anchor_ || time < 0) return;
  anchor_ = time;
  anchor_wall_ = time_.Now();
  NotifyLocked();
}

void Clock::SetPlaying(bool playing) {
  std::lock_guard lock(mutex_);
  Rerun([&] { playing_ = playing; });
}

void Clock::SetSeeking(bool seeking) {
  std::lock_guard lock(mutex_);
  Rerun([&] { seeking_ = seeking; });
}

void Clock::Hold(bool held) {
  std::lock_guard lock(mutex_);
  // Repeating the same value must not wake the waiters.
  if (held_ != held) Rerun([&] { held_ = held; });
}

bool Clock::playing() const {
  std::lock_guard lock(mutex_);
  return playing_;
}

bool Clock::seeking() const {
  std::lock_guard lock(mutex_);
  return seeking_;
}

bool Clock::running() const {
  std::lock_guard lock(mutex_);
  return RunningLocked();
}

Ticks Clock::Now() const {
  std::lock_guard lock(mutex_);
  return NowLocked();
}

Ticks Clock::NowLocked() const {
  if (sound_leads_ && device_) {
    // Base 480, given 4800 and 2880 still queued make 2400 frames played, or 50 ms at 48000 Hz.
    // Frames that reach the device before SoundQueued counts them can make this negative, hence
    // the floor of 0.
    const int64_t played = sound_base_ + sound_given_ - device_->QueuedFrames();
    return sound_start_ + ToTicks(std::max<int64_t>(played, 0), device_->format().sample_rate);
  }
  if (!anchor_) return estimate_;
  return RunningLocked() ? *anchor_ + (time_.Now() - anchor_wall_) : *anchor_;
}

bool Clock::WaitUntil(Ticks time, uint64_t generation, std::stop_token stop) {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (stop.stop_requested() || generation != generation_) return false;
    const bool running = RunningLocked();
    // While the device leads, a wait of 40 ms is taken in steps of at most 10 ms, since its
    // progress wakes nobody.
    const Ticks ahead = time - NowLocked();
    if (running && ahead <= 0) return true;
    // The wall's clock moves as the time source does; the device's only as it plays. A clock
    // that stands still is told when it runs again.
    const bool by_wall = running && anchor_ && !sound_leads_;
    WaitLocked(lock, stop,
               time_.Now() + (by_wall   ? ahead
                              : running ? std::min(ahead, kDevicePoll)
                                        : kDevicePoll));
  }
}

bool Clock::WaitForStart(uint64_t generation, Ticks limit, std::stop_token stop) {
  std::unique_lock lock(mutex_);
  const Ticks until = time_.Now() + limit;
  for (;;) {
    if (stop.stop_requested() || generation != generation_) return false;
    // Running out of time also gives true, so true doesn't prove that the clock has started.
    if (anchor_ || sound_leads_ || time_.Now() >= until) return true;
    WaitLocked(lock, stop, until);
  }
}

bool Clock::Sleep(Ticks duration, uint64_t generation, std::stop_token stop) {
  std::unique_lock lock(mutex_);
  // The end is fixed once, so being woken early by a change doesn't lengthen the sleep.
  const Ticks until = time_.Now() + duration;
  for (;;) {
    if (stop.stop_requested() || generation != generation_) return false;
    if (time_.Now() >= until) return true;
    WaitLocked(lock, stop, until);
  }
}

void Clock::Attach(platform::SoundDevice* device) {
  std::lock_guard lock(mutex_);
  if (!device) sound_leads_ = false;
  device_ = device;
  if (device_) device_->SetPaused(!RunningLocked());
}

bool Clock::sound_leads() const {
  std::lock_guard lock(mutex_);
  return sound_leads_;
}

Ticks Clock::PlaceSound(uint64_t generation, Ticks time) {
  std::lock_guard lock(mutex_);
  if (generation != generation_ || !device_) return 0;
  if (sound_leads_) {
    // The times of the medium place its sound: what is queued says nothing of a gap.
    const Ticks end = sound_start_ + ToTicks(sound_given_, device_->format().sample_rate);
    // Sound 30 ms after the end gets no silence; 80 ms after, it gets all 80.
    return time >= 0 && time - end > kSoundGap ? time - end : 0;
  }
  Rerun([&] {
    const Ticks now = NowLocked();
    // With a started clock at 1000, sound of 1300 starts at 1000 behind 300 of silence, while
    // sound of 900 sets the clock back to 900.
    sound_start_ = time >= 0 && (time < now || !anchor_) ? time : now;
    sound_base_ = device_->QueuedFrames();
    sound_given_ = 0;
    sound_leads_ = true;
    if (!anchor_) anchor_ = sound_start_;
  });
  return time >= 0 ? std::max<Ticks>(time - sound_start_, 0) : 0;
}

void Clock::SoundQueued(uint64_t generation, int64_t frames) {
  std::lock_guard lock(mutex_);
  if (generation == generation_ && sound_leads_) sound_given_ += frames;
}

void Clock::HandOver(uint64_t generation) {
  std::lock_guard lock(mutex_);
  if (generation != generation_ || !sound_leads_) return;
  // Read while sound still leads; afterwards the device no longer counts.
  const Ticks now = NowLocked();
  Rerun([&] {
    sound_leads_ = false;
    anchor_ = now;
  });
  presented_end_ = std::max(presented_end_, now);
}

void Clock::Presented(uint64_t generation, Ticks end) {
  std::lock_guard lock(mutex_);
  if (generation == generation_) presented_end_ = std::max(presented_end_, end);
}

void Clock::Rest() {
  std::lock_guard lock(mutex_);
  // Read before the lead is dropped, as NowLocked depends on it.
  const Ticks at = presented_end_ >= 0 ? presented_end_ : NowLocked();
  sound_leads_ = false;
  playing_ = false;
  anchor_ = at;
  anchor_wall_ = time_.Now();
  if (device_) device_->SetPaused(true);
  NotifyLocked();
}

}  // namespace engine
