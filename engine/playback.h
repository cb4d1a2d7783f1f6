// One medium being played: a thread that reads ahead into a bounded buffer, one that decodes and
// shows the pictures in time, one that decodes the sound into the device, and the clock that
// keeps them in step: the sound's, or the wall's when there is no sound to follow.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include "engine/decoder.h"
#include "engine/demuxer.h"
#include "engine/picture_scaler.h"
#include "engine/player.h"
#include "engine/sound_converter.h"

namespace platform {
class SoundOutput;
}

namespace engine {

class Playback {
 public:
  Playback(PictureSink& sink, PlayerListener listener);
  ~Playback();

  void Open(std::string url, Ticks duration);
  int64_t Get(PlayerParam param) const;
  void Set(PlayerParam param, int value);
  void SetViewport(const Viewport& viewport);
  void Seek(Fraction fraction);
  void Stop();

 private:
  enum class Kind { Video, Audio };
  struct Item {
    MediaPacket packet;
    std::shared_ptr<Decoder> decoder;  ///< A new one for what follows.
    uint64_t generation = 0;
    bool end = false;  ///< No packet: the stream ended.
  };
  struct Queue {
    std::deque<Item> items;
    bool ended = false;   ///< Its decoding thread has shown or played the last of it.
    bool exists = false;  ///< A decodable stream feeds it.
  };

  struct Reading;

  void ReadLoop(std::stop_token stop);
  void DecodeLoop(Kind kind, std::stop_token stop);
  void TickLoop(std::stop_token stop);

  bool OpenMedia(const std::string& url);
  /// Queues the packet for its stream's decoding thread, if that stream plays.
  void Route(Reading& reading, MediaPacket packet);
  /// When reading gives no packet: false when nothing could be played or the data failed, which
  /// has been reported.
  bool EndReading(const Reading& reading, Result result);
  void ReportOpen();
  void DoSeek(std::unique_lock<std::mutex>& lock);

  void ShowVideo(const CCodecBase& codec, uint64_t generation, std::stop_token& stop);
  void PlaySound(const CCodecBase& codec, uint64_t generation, std::stop_token& stop);
  /// False when a seek came in between.
  bool ShowFrame(const Frame& frame, uint64_t generation);

  Ticks ClockLocked() const;
  bool RunningLocked() const { return playing_ && !seeking_ && !clock_held_; }
  void SetClockLocked(Ticks time);
  /// Around a change of what RunningLocked depends on: the clock keeps its time across it.
  void ReanchorLocked();
  void ApplyRunningLocked();
  void HandOverClock(std::unique_lock<std::mutex>& lock, uint64_t generation,
                     std::stop_token& stop);
  bool WaitForClock(Ticks time, uint64_t generation, std::stop_token& stop);
  void Notify(PlayerEvent event);
  void ReportError(int number, std::u16string_view text);

  PictureSink& sink_;
  PlayerListener listener_;
  std::atomic<bool> error_reported_ = false;

  Host read_host_;   ///< Of the stream and the format: its stop is replaced after each seek.
  Host codec_host_;  ///< Of the codecs.
  std::stop_source read_stop_;
  std::stop_source codec_stop_;
  std::unique_ptr<Demuxer> demuxer_;

  mutable std::mutex mutex_;
  std::condition_variable_any changed_;
  Queue video_, audio_;
  size_t buffered_bytes_ = 0;
  size_t buffer_limit_;
  bool read_ended_ = false;
  bool opened_ = false;
  bool end_reported_ = false;
  uint64_t generation_ = 0;
  std::optional<Fraction> pending_seek_;
  Ticks seek_target_ = kNoTime;  ///< Outputs before it are decoded and not shown.
  bool show_next_ = true;  ///< Show the next picture at once, even while paused: the first one too.

  bool playing_ = true;
  bool seeking_ = false;
  bool covered_ = false;
  bool full_screen_ = false;
  int volume_ = kMaxVolume;
  bool mute_ = false;
  Viewport viewport_;
  Ticks known_duration_ = kNoTime;
  Ticks duration_ = kNoTime;
  int64_t shown_ = 0;
  std::chrono::steady_clock::time_point last_shown_;
  int64_t dropped_ = 0;
  DropLevel drop_level_ = DropLevel::None;

  // The clock: the sound's while it plays, else the wall's from an anchor.
  std::optional<Ticks> clock_anchor_;  ///< None until the first output after an open or a seek.
  Ticks estimated_position_ = 0;       ///< What the clock shows until then.
  std::chrono::steady_clock::time_point anchor_wall_;
  bool clock_held_ = false;  ///< The pictures have run dry while reading goes on.
  bool sound_leads_ = false;
  Ticks presented_end_ = kNoTime;  ///< The latest picture or sound that was presented.
  Ticks sound_start_ = 0;  ///< The clock's time when the device had `sound_frames_` less to play.
  int64_t sound_frames_ = 0;  ///< Queued to the device since then.

  std::unique_ptr<platform::SoundOutput> sound_;
  bool sound_failed_ = false;
  SoundConverter converter_;
  std::vector<int16_t> samples_;

  std::mutex picture_mutex_;  ///< Taken before `mutex_`.
  PictureScaler scaler_;
  std::optional<Frame> last_frame_;

  std::jthread reader_, video_thread_, audio_thread_, ticker_;
};

}  // namespace engine
