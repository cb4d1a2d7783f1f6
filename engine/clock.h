// The time by which pictures and sound are presented: the sound device's while sound leads, else
// the wall's from an anchor that the first picture or sound after an open or a seek sets. It runs
// while playing, not seeking, and not held for pictures that have run dry.
//
// Its lock is the innermost of the playback's: it calls nothing of the others.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <stop_token>

#include "engine/ticks.h"
#include "engine/time_source.h"
#include "platform/sound/sound_device.h"

namespace engine {

class Clock {
 public:
  explicit Clock(const TimeSource& time) : time_(time) {}

  /// What is presented from here on belongs to `generation`; the clock shows `estimate` until the
  /// first picture or sound of it starts the clock. An older generation is ignored.
  void Seek(uint64_t generation, Ticks estimate);
  /// The first picture or sound of the generation starts the clock at its time.
  void Start(uint64_t generation, Ticks time);

  void SetPlaying(bool playing);
  void SetSeeking(bool seeking);
  /// Pictures have run dry while reading goes on: without sound to follow, the clock waits.
  void Hold(bool held);
  bool playing() const;
  bool seeking() const;
  bool running() const;

  Ticks Now() const;
  /// Where the clock reads the wall; the playback's other waits go through it too.
  const TimeSource& time() const { return time_; }

  /// Waits until the clock runs and has reached `time`. False when a seek came in between or
  /// `stop` was asked.
  bool WaitUntil(Ticks time, uint64_t generation, std::stop_token stop);
  /// Waits until something has started the clock, for at most `limit` of the wall: false as
  /// WaitUntil.
  bool WaitForStart(uint64_t generation, Ticks limit, std::stop_token stop);
  /// Waits this long on the wall, for what the clock can't tell of: false as WaitUntil.
  bool Sleep(Ticks duration, uint64_t generation, std::stop_token stop);

  /// The device that sound goes to: paused whenever the clock doesn't run. None detaches it.
  void Attach(platform::SoundDevice* device);
  bool sound_leads() const;
  /// The sound of `time` is about to go to the device: returns the silence to queue before it.
  /// The first after a start or a seek takes the lead: where the clock stands before it, from
  /// there; where the clock stands after it, or it has no time, at its own. Each later one that
  /// comes after the end of the sound before it leaves a gap that silence fills.
  Ticks PlaceSound(uint64_t generation, Ticks time);
  /// Frames were queued to the device since sound took the lead.
  void SoundQueued(uint64_t generation, int64_t frames);
  /// The last sound has been heard: the wall's clock takes over from where it ended.
  void HandOver(uint64_t generation);

  /// A picture or sound of the generation was presented up to `end`.
  void Presented(uint64_t generation, Ticks end);
  /// At the end: pauses where the last picture or sound was, or where it stands if none was.
  void Rest();

 private:
  Ticks NowLocked() const;
  bool RunningLocked() const { return playing_ && !seeking_ && !(held_ && !sound_leads_); }
  /// Around a change of what RunningLocked depends on: the clock keeps its time across it.
  template <class Change>
  void Rerun(Change change);
  /// Wakes those who wait for the clock, to look at it again.
  void NotifyLocked();
  void WaitLocked(std::unique_lock<std::mutex>& lock, std::stop_token stop, Ticks until);

  const TimeSource& time_;
  mutable std::mutex mutex_;
  std::condition_variable_any changed_;
  uint64_t changes_ = 0;  ///< Told by NotifyLocked.
  uint64_t generation_ = 0;
  bool playing_ = true;
  bool seeking_ = false;
  bool held_ = false;
  std::optional<Ticks> anchor_;  ///< None until started.
  Ticks anchor_wall_ = 0;        ///< The time source's when the anchor was set.
  Ticks estimate_ = 0;           ///< Shown until started.
  Ticks presented_end_ = kNoTime;

  platform::SoundDevice* device_ = nullptr;
  bool sound_leads_ = false;
  Ticks sound_start_ = 0;    ///< The clock's time when the device had `sound_base_` queued.
  int64_t sound_base_ = 0;   ///< Queued when sound took the lead.
  int64_t sound_given_ = 0;  ///< Queued since.
};

}  // namespace engine
