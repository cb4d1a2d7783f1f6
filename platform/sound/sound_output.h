// The machine's sound device, through SDL.
#pragma once

#include <memory>

#include "platform/sound/sound_device.h"

namespace platform {

class SoundOutput final : public SoundDevice {
 public:
  /// None when the machine has no sound device, or it won't take any format near this one.
  static std::unique_ptr<SoundOutput> Open(Format wanted);

  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;
  ~SoundOutput() override;

  Format format() const override { return format_; }
  void SetPaused(bool paused) override;
  void Queue(std::span<const int16_t> samples) override;
  int64_t QueuedFrames() const override;
  void Clear() override;

 private:
  static std::unique_ptr<SoundOutput> OpenHere(Format wanted);
  SoundOutput(uint32_t device, Format format) : device_(device), format_(format) {}

  uint32_t device_;
  Format format_;
};

}  // namespace platform
