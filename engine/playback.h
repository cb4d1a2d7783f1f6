// One medium being played, in parts that each keep their own state: a read-ahead, a picture
// presenter and a sound presenter, each on a thread of its own, and the clock that keeps them in
// step. The playback only answers the driver's calls, and reports the end once every part that
// plays has reported its own.
//
// Locks are taken in this order, and none is held while calling the listener: the playback's, the
// read-ahead's, the picture presenter's (the one for a picture on its way, then its state's), the
// sound presenter's, the clock's.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "engine/clock.h"
#include "engine/picture_presenter.h"
#include "engine/player.h"
#include "engine/read_ahead.h"
#include "engine/sound_presenter.h"
#include "engine/time_source.h"

namespace engine {

class Playback final : ReadAhead::Events {
 public:
  Playback(PictureSink& sink, PlayerListener listener, const TimeSource& time = SteadyTime(),
           SoundOpener sound = MachineSound());
  ~Playback();

  void Open(std::string url, Ticks duration);
  int64_t Get(PlayerParam param) const;
  void Set(PlayerParam param, int value);
  void SetViewport(const Viewport& viewport);
  void Seek(Fraction fraction);
  void Stop();

 private:
  enum Part { kRead, kPictures, kSound, kParts };

  void Opened() override;
  void Seeked(uint64_t generation, Ticks target, bool exact) override;
  void ReadEnded(uint64_t generation) override { PartEnded(kRead, generation); }
  /// Each part reports once for each generation; the end comes when all that play have.
  void PartEnded(Part part, uint64_t generation);
  void TickLoop(std::stop_token stop);
  void Notify(PlayerEvent event);
  void ReportError(int number, std::u16string_view text);

  PlayerListener listener_;
  std::atomic<bool> error_reported_ = false;
  const TimeSource& time_;

  mutable std::mutex mutex_;
  uint64_t generation_ = 0;
  bool ended_[kParts] = {};
  bool end_reported_ = false;

  Clock clock_;
  ReadAhead reading_;
  PicturePresenter pictures_;
  SoundPresenter sounds_;
  std::jthread ticker_;
};

}  // namespace engine
