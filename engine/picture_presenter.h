// Decodes the pictures on a thread of its own and shows each when the clock reaches it: it skips
// those before a seek's target, drops those too late, scales them for the viewport and keeps the
// last one for showing again. It tells when the last picture has had its time.
//
// Its locks come after the read-ahead's and before the clock's; the one held while a picture is
// on its way to the sink comes first.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/clock.h"
#include "engine/picture_scaler.h"
#include "engine/picture_sink.h"
#include "engine/player.h"
#include "engine/read_ahead.h"
#include "engine/time_source.h"

namespace engine {

/// How much the codec should skip to catch up with a picture this late.
DropLevel DropLevelFor(Ticks late);
/// Whether a picture this late is dropped, this long after the last one that was shown.
bool DropsPicture(Ticks late, Ticks since_shown);

class PicturePresenter {
 public:
  using Ended = std::function<void(uint64_t generation)>;
  PicturePresenter(PictureSink& sink, ReadAhead& reading, Clock& clock, const TimeSource& time,
                   Ended ended);
  ~PicturePresenter();

  void Start();
  void RequestStop();
  void Join();

  /// Waits for a picture on its way, so that none from before the seek follows it.
  void Seek(uint64_t generation);
  /// Pictures before it are decoded and not shown; kNoTime shows them all.
  void SetTarget(uint64_t generation, Ticks target);

  void SetViewport(const Viewport& viewport);
  void SetCovered(bool covered);
  void SetFullScreen(bool full_screen);
  bool covered() const;
  bool full_screen() const;
  int64_t shown() const;
  int64_t dropped() const;

 private:
  void Run(std::stop_token stop);
  void Present(const CCodecBase& codec, uint64_t generation, std::stop_token& stop);
  /// False when a seek came in between.
  bool Show(const Frame& frame, uint64_t generation);
  /// Where the last picture's time ends: its own length after it.
  Ticks LastPictureEnd() const;
  void Repaint();

  PictureSink& sink_;
  ReadAhead& reading_;
  Clock& clock_;
  const TimeSource& time_;
  Ended ended_;

  std::mutex showing_;  ///< Held while a picture goes to the sink; taken before `mutex_`.
  PictureScaler scaler_;
  std::optional<Frame> last_frame_;

  mutable std::mutex mutex_;
  uint64_t generation_ = 0;
  Ticks target_ = kNoTime;
  bool show_next_ = true;  ///< Show the next picture at once, even while paused: the first one too.
  bool covered_ = false;
  bool full_screen_ = false;
  Viewport viewport_;
  DropLevel drop_level_ = DropLevel::None;
  int64_t shown_ = 0;
  int64_t dropped_ = 0;
  Ticks last_shown_ = kNoTime;   ///< On the time source.
  Ticks last_time_ = kNoTime;    ///< Of the latest picture of the generation.
  Ticks last_length_ = kNoTime;  ///< From the one before it, or the stream's rate.

  std::jthread thread_;
};

}  // namespace engine
