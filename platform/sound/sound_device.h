// What plays the player's sound: interleaved 16-bit samples are queued to it and played in turn.
// The machine's device is one; a test gives the player one of its own that plays as it is told.
#pragma once

#include <cstdint>
#include <span>

namespace platform {

class SoundDevice {
 public:
  struct Format {
    int sample_rate = 44100;
    int channels = 2;
  };

  virtual ~SoundDevice() = default;

  /// What the device plays: the samples must be in this format.
  virtual Format format() const = 0;
  /// Starts paused.
  virtual void SetPaused(bool paused) = 0;
  virtual void Queue(std::span<const int16_t> samples) = 0;
  /// Sample frames queued and not yet taken by the device.
  virtual int64_t QueuedFrames() const = 0;
  /// Forgets what is queued.
  virtual void Clear() = 0;
};

}  // namespace platform
