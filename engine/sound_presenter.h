// Decodes the sound on a thread of its own and plays it on the device in its own time: silence
// fills where the sound starts after the clock or leaves a gap, and only a little is queued ahead,
// so that volume and pause take effect at once. At its end the last sound is heard before the
// wall's clock takes over. Without a device the sound keeps its time on the wall's clock, unheard.
//
// Its lock comes after the read-ahead's and the picture presenter's, and before the clock's.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/clock.h"
#include "engine/player.h"
#include "engine/read_ahead.h"
#include "engine/sound_converter.h"
#include "platform/sound/sound_device.h"

namespace engine {

/// Opens the device for sound of about this format: none when the machine has no sound.
using SoundOpener =
    std::function<std::unique_ptr<platform::SoundDevice>(platform::SoundDevice::Format wanted)>;
/// The machine's device.
SoundOpener MachineSound();

class SoundPresenter {
 public:
  using Ended = std::function<void(uint64_t generation)>;
  SoundPresenter(ReadAhead& reading, Clock& clock, SoundOpener opener, Ended ended);
  ~SoundPresenter();

  void Start();
  void RequestStop();
  void Join();

  void Seek(uint64_t generation);
  /// Sound before it is decoded and not played; kNoTime plays it all.
  void SetTarget(uint64_t generation, Ticks target);
  void SetVolume(int volume);
  void SetMute(bool mute);
  int volume() const;
  bool mute() const;

 private:
  void Run(std::stop_token stop);
  void Present(const CCodecBase& codec, uint64_t generation, std::stop_token& stop);
  /// Starts the clock at the sound's time unless pictures do so first.
  bool StartClock(Ticks time, uint64_t generation, std::stop_token& stop);
  /// Waits until the device has room for a little more.
  bool WaitForRoom(uint64_t generation, std::stop_token& stop);
  bool QueueSilence(Ticks length, uint64_t generation, std::stop_token& stop);
  /// At the end of the sound: true once it has all been heard, or its time has passed.
  bool Finish(uint64_t generation, std::stop_token& stop);

  ReadAhead& reading_;
  Clock& clock_;
  SoundOpener opener_;
  Ended ended_;

  // Of the sound's thread alone.
  std::unique_ptr<platform::SoundDevice> device_;
  bool device_failed_ = false;
  SoundConverter converter_;
  std::vector<int16_t> samples_;
  Ticks silent_end_ = kNoTime;  ///< Without a device: where the sound's time ends.

  mutable std::mutex mutex_;
  uint64_t generation_ = 0;
  Ticks target_ = kNoTime;
  int volume_ = kMaxVolume;
  bool mute_ = false;

  std::jthread thread_;
};

}  // namespace engine
