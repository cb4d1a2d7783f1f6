/*
 * Ties the read-ahead, the two presenters and the clock together by a generation number that each
 * seek raises. Seek hands the new number to every part; the read-ahead answers through Seeked with
 * the real target, and each part later reports its end through PartEnded. Reports with an older
 * number are ignored, so nothing from before a seek can move the clock or end the playback. A
 * ticker thread reports the position meanwhile.
 */
#include "engine/playback.h"

#include <algorithm>

namespace engine {
namespace {

// Only whole blocks are counted: 100 KB buffered gives a fill of 3.
constexpr size_t kFillBlock = 32 * 1024;
constexpr Ticks kPositionPeriod = kTicksPerSecond / 4;

}  // namespace

Playback::Playback(PictureSink& sink, PlayerListener listener, const TimeSource& time,
                   SoundOpener sound)
    : listener_(std::move(listener)),
      time_(time),
      clock_(time),
      reading_(*this, clock_,
               [this](int number, std::u16string_view text) { ReportError(number, text); }),
      pictures_(sink, reading_, clock_, time,
                [this](uint64_t generation) { PartEnded(kPictures, generation); }),
      sounds_(reading_, clock_, std::move(sound),
              [this](uint64_t generation) { PartEnded(kSound, generation); }) {}

// All threads are asked to stop before the first join, so that they wind down side by side. The
// read-ahead is joined last, since both presenters work from it.
Playback::~Playback() {
  ticker_.request_stop();
  reading_.RequestStop();
  pictures_.RequestStop();
  sounds_.RequestStop();
  if (ticker_.joinable()) ticker_.join();
  pictures_.Join();
  sounds_.Join();
  reading_.Join();
}

void Playback::ReportError(int number, std::u16string_view text) {
  // The exchange lets one caller through, even when two threads fail at once.
  if (error_reported_.exchange(true)) return;
  if (listener_.error) listener_.error(number, text);
}

void Playback::Notify(PlayerEvent event) {
  if (listener_.notify) listener_.notify(event);
}

void Playback::Open(std::string url, Ticks duration) {
  // The ticker also marks that Open has run: a second call does nothing.
  if (ticker_.joinable()) return;
  reading_.Open(std::move(url), duration);
  pictures_.Start();
  sounds_.Start();
  ticker_ = std::jthread([this](std::stop_token stop) { TickLoop(stop); });
}

void Playback::Opened() {
  Notify(PlayerEvent::Opened);
  Notify(PlayerEvent::PlayState);
}

void Playback::Seeked(uint64_t generation, Ticks target, bool exact) {
  {
    // Held over the check and the updates, so that no new seek can slip in between and have its
    // clock position replaced by this older target.
    std::lock_guard lock(mutex_);
    if (generation != generation_) return;
    clock_.Seek(generation, target);
    // Without an exact target no picture is held back, and showing begins with the first one
    // decoded.
    pictures_.SetTarget(generation, exact ? target : kNoTime);
    sounds_.SetTarget(generation, exact ? target : kNoTime);
  }
  Notify(PlayerEvent::Position);
}

void Playback::PartEnded(Part part, uint64_t generation) {
  {
    std::lock_guard lock(mutex_);
    if (generation != generation_ || end_reported_) return;
    ended_[part] = true;
    // Reading must always have ended, but a presenter counts only if its stream exists: with sound
    // alone, kRead and kSound are enough.
    if (!ended_[kRead] || (reading_.Exists(StreamKind::Video) && !ended_[kPictures]) ||
        (reading_.Exists(StreamKind::Audio) && !ended_[kSound])) {
      return;
    }
    end_reported_ = true;
    clock_.Rest();
  }
  Notify(PlayerEvent::PlayState);
  Notify(PlayerEvent::End);
}

void Playback::TickLoop(std::stop_token stop) {
  std::mutex idle;
  // Nothing notifies this condition; a wait is meant to end by time or by the stop token. The loop
  // below checks the clock again, so waking early doesn't shorten the period.
  std::condition_variable_any never;
  for (;;) {
    {
      std::unique_lock lock(idle);
      const Ticks until = time_.Now() + kPositionPeriod;
      while (!stop.stop_requested() && time_.Now() < until)
        time_.WaitUntil(never, lock, stop, until, [] { return false; });
    }
    if (stop.stop_requested()) return;
    if (reading_.opened() && clock_.running()) Notify(PlayerEvent::Position);
  }
}

int64_t Playback::Get(PlayerParam param) const {
  switch (param) {
    case PlayerParam::BufferSize: return static_cast<int64_t>(reading_.BufferLimit() / 1024);
    case PlayerParam::BufferFill: return static_cast<int64_t>(reading_.Buffered() / kFillBlock);
    case PlayerParam::Position: {
      // Never past the end, whatever the clock says between the last picture and the end.
      const Ticks duration = reading_.Duration();
      const Ticks position = std::max<Ticks>(clock_.Now(), 0);
      // An unknown duration sets no upper limit.
      return duration > 0 ? std::min(position, duration) : position;
    }
    case PlayerParam::Play: return clock_.playing() ? 1 : 0;
    case PlayerParam::Covered: return pictures_.covered() ? 1 : 0;
    case PlayerParam::FullScreen: return pictures_.full_screen() ? 1 : 0;
    case PlayerParam::Volume: return sounds_.volume();
    case PlayerParam::Mute: return sounds_.mute() ? 1 : 0;
    case PlayerParam::Duration: return std::max<Ticks>(reading_.Duration(), 0);
    case PlayerParam::Seeking: return clock_.seeking() ? 1 : 0;
    case PlayerParam::ShownPictures: return pictures_.shown();
    case PlayerParam::DroppedPictures: return pictures_.dropped();
  }
  return 0;
}

void Playback::Set(PlayerParam param, int value) {
  switch (param) {
    case PlayerParam::Play: {
      bool restart = false;
      {
        // Released before Seek is called below, which takes the same mutex and would otherwise
        // deadlock.
        std::lock_guard lock(mutex_);
        restart = value != 0 && end_reported_;
      }
      const bool changed = clock_.playing() != (value != 0);
      clock_.SetPlaying(value != 0);
      // Playing again after the end starts from the beginning.
      if (restart) Seek({0, 1});
      if (changed) Notify(PlayerEvent::PlayState);
      break;
    }
    case PlayerParam::Seeking: clock_.SetSeeking(value != 0); break;
    case PlayerParam::Covered: pictures_.SetCovered(value != 0); break;
    case PlayerParam::FullScreen: pictures_.SetFullScreen(value != 0); break;
    case PlayerParam::Volume: sounds_.SetVolume(value); break;
    case PlayerParam::Mute: sounds_.SetMute(value != 0); break;
    default: break;
  }
}

void Playback::SetViewport(const Viewport& viewport) { pictures_.SetViewport(viewport); }

void Playback::Seek(Fraction fraction) {
  if (fraction.denominator <= 0) return;
  // Held to the end, so that a quick answer from the read-ahead waits in Seeked until the estimate
  // below is set, and then replaces it.
  std::lock_guard lock(mutex_);
  const uint64_t generation = ++generation_;
  std::fill(std::begin(ended_), std::end(ended_), false);
  end_reported_ = false;
  const Ticks duration = reading_.Duration();
  pictures_.Seek(generation);
  sounds_.Seek(generation);
  reading_.Seek(fraction, generation);
  if (duration > 0) {
    // An estimate until Seeked brings the real target: 1/4 of a minute's duration puts the clock
    // at 15 seconds. With no duration known, the clock keeps its position under the new
    // generation.
    clock_.Seek(generation, MulDiv64(duration, fraction.numerator, fraction.denominator));
  } else {
    clock_.Seek(generation, clock_.Now());
  }
}

void Playback::Stop() {
  // Pausing comes first, so that the seek doesn't go on playing from the start.
  Set(PlayerParam::Play, 0);
  Seek({0, 1});
}

}  // namespace engine
