// The machine's sound device: interleaved 16-bit samples are queued to it and played in turn.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace platform {

class SoundOutput {
 public:
  struct Format {
    int sample_rate = 44100;
    int channels = 2;
  };

  /// None when the machine has no sound device, or it won't take any format near this one.
  static std::unique_ptr<SoundOutput> Open(Format wanted);

  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;
  ~SoundOutput();

  /// What the device plays: the samples must be in this format.
  Format format() const { return format_; }

  /// Starts paused.
  void SetPaused(bool paused);
  void Queue(std::span<const int16_t> samples);
  /// Sample frames queued and not yet taken by the device.
  int64_t QueuedFrames() const;
  /// Forgets what is queued.
  void Clear();

 private:
  static std::unique_ptr<SoundOutput> OpenHere(Format wanted);
  SoundOutput(uint32_t device, Format format) : device_(device), format_(format) {}

  uint32_t device_;
  Format format_;
};

}  // namespace platform
