// Turns decoded sound of any linear layout into the interleaved 16-bit samples of the device.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/codec.h"

struct SwrContext;

namespace engine {

struct DeviceFormat {
  int sample_rate = 0;
  int channels = 0;

  bool operator==(const DeviceFormat&) const = default;
};

/// One sample of linear PCM, `size` bytes at `bytes`, as a signed number of `format.bits` bits,
/// clipped to them where the bytes hold more.
int64_t LinearSample(const uint8_t* bytes, int size, const AudioFormat& format);
/// The bits that `format`'s samples count, sign included.
int SampleBits(int size, const AudioFormat& format);

class SoundConverter {
 public:
  SoundConverter() = default;
  SoundConverter(const SoundConverter&) = delete;
  SoundConverter& operator=(const SoundConverter&) = delete;
  ~SoundConverter();

  /// Appends the output of `codec`, resampled for `device` and scaled by `gain` (0 to 1), to
  /// `samples`. False for sound that isn't linear PCM.
  bool Convert(const CCodecBase& codec, DeviceFormat device, float gain,
               std::vector<int16_t>& samples);
  /// Forgets the samples held for resampling: the sound jumps.
  void Reset();

 private:
  bool Configure(const AudioFormat& source, DeviceFormat device);

  SwrContext* context_ = nullptr;
  AudioFormat source_;
  DeviceFormat device_;
  std::vector<std::vector<float>> planes_;
};

}  // namespace engine
