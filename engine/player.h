// The player node: it plays one medium. No call waits for input or decoding; what takes time is
// reported by a notification. Whoever drives it
//
//  1. sets the viewport and calls Open;
//  2. on Opened reads Duration; playback starts by itself. A failure comes as an error instead;
//  3. on Position and PlayState reads those parameters;
//  4. on End or an error, or whenever it likes, destroys the player, which is quick at any time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/picture_sink.h"
#include "engine/result.h"
#include "engine/ticks.h"

namespace engine {

enum class PlayerParam {
  BufferSize = 32,        ///< Get. The read-ahead buffer, in kilobytes.
  Position = 40,          ///< Get. In ticks.
  Play = 50,              ///< 1 plays, 0 pauses.
  Covered = 59,           ///< While 1, no picture is shown.
  FullScreen = 62,        ///< While 1, pictures fill the viewport's screen.
  Volume = 64,            ///< 0 to kMaxVolume.
  Mute = 65,              ///< 0 or 1.
  Duration = 70,          ///< Get. In ticks; 0 while unknown.
  Seeking = 156,          ///< 1 while the user holds the slider: playback waits, unreported.
  BufferFill = 194,       ///< Get. In blocks of 32 KB; full once all is read.
  ShownPictures = 200,    ///< Get.
  DroppedPictures = 201,  ///< Get. Those lost by being late.
};

constexpr int kMaxVolume = 100;

enum class PlayerEvent {
  Position = 37,  ///< After a seek, and a few times a second while playing.
  PlayState = 50,
  Opened = 162,
  End = 185,
};

/// Both are called on any thread, also from inside a call to the player, and never after it is
/// destroyed. They should only post a message.
struct PlayerListener {
  std::function<void(PlayerEvent)> notify;
  /// The text is for the user. A player reports one error at most.
  std::function<void(int number, std::u16string_view text)> error;
};

struct Viewport {
  Area video;
  Area screen;  ///< Used instead while FullScreen is set.
};

class Playback;

/// Driven from one thread. The plug-ins must be loaded while it lives: see Context.
class Player {
 public:
  Player(PictureSink& sink, PlayerListener listener);
  ~Player();

  /// Starts to open `url`: UTF-8, a network address or a path of this machine. `duration`, if the
  /// caller knows it, stands in for the estimate where the container gives none.
  void Open(std::string url, Ticks duration = kNoTime);

  int64_t Get(PlayerParam param) const;
  /// A parameter that can only be read is left alone.
  void Set(PlayerParam param, int value);

  /// Takes effect at once, also on a paused picture.
  void SetViewport(const Viewport& viewport);
  /// Goes to that part of the duration and shows its picture, playing or paused as before.
  void Seek(Fraction fraction);
  /// Pauses and goes back to the start.
  void Stop();

 private:
  std::unique_ptr<Playback> playback_;
};

}  // namespace engine
