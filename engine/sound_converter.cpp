/*
 * Scales linear PCM of 1 to 4 bytes a sample to planar floats and lets libswresample turn them
 * into interleaved 16-bit samples at the device's rate and channel count. Convert checks the
 * format, has Configure supply a matching context, fills one plane per channel and appends the
 * result to the caller's vector. The context outlives a call, because it carries resampling
 * history from one block to the next. Nothing here locks, so Convert and Reset must not run at the
 * same time.
 */
#include "engine/sound_converter.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

/// One sample as a number from -1 to 1.
float SampleAt(const uint8_t* bytes, int size, const AudioFormat& format) {
  // For 16 bits this is 32768, so -32768 becomes -1 and 32767 stays just below 1.
  const double full = std::ldexp(1.0, SampleBits(size, format) - 1);
  return static_cast<float>(static_cast<double>(LinearSample(bytes, size, format)) / full);
}

}  // namespace

int SampleBits(int size, const AudioFormat& format) {
  const int width = size * 8;
  // A bit count of zero, or one too large for the bytes, falls back to their full width.
  return format.bits > 0 && format.bits <= width ? format.bits : width;
}

int64_t LinearSample(const uint8_t* bytes, int size, const AudioFormat& format) {
  uint32_t raw = 0;
  for (int i = 0; i < size; ++i) {
    const int shift = format.big_endian ? (size - 1 - i) * 8 : i * 8;
    raw |= uint32_t{bytes[i]} << shift;
  }
  const int width = size * 8;
  int64_t value = 0;
  if (format.is_unsigned) {
    value = int64_t{raw} - (int64_t{1} << (width - 1));
  } else {
    // Flipping the sign bit and subtracting its weight extends the sign: 0xFFFE in two bytes
    // becomes 0x7FFE, and 32766 - 32768 gives -2.
    value = width == 32
                ? int64_t{static_cast<int32_t>(raw)}
                : (int64_t{raw} ^ (int64_t{1} << (width - 1))) - (int64_t{1} << (width - 1));
  }
  // With 12 bits in two bytes the range is -2048 to 2047, so 5000 becomes 2047.
  const int64_t full = int64_t{1} << (SampleBits(size, format) - 1);
  return std::clamp(value, -full, full - 1);
}

SoundConverter::~SoundConverter() { swr_free(&context_); }

// With the context gone, the next Configure has to build a new one, even for unchanged formats.
void SoundConverter::Reset() { swr_free(&context_); }

bool SoundConverter::Configure(const AudioFormat& source, DeviceFormat device) {
  if (context_ && source == source_ && device == device_) return true;
  swr_free(&context_);
  AVChannelLayout in_layout{}, out_layout{};
  av_channel_layout_default(&in_layout, source.channels);
  av_channel_layout_default(&out_layout, device.channels);
  const int made =
      swr_alloc_set_opts2(&context_, &out_layout, AV_SAMPLE_FMT_S16, device.sample_rate, &in_layout,
                          AV_SAMPLE_FMT_FLTP, source.sample_rate, 0, nullptr);
  av_channel_layout_uninit(&in_layout);
  av_channel_layout_uninit(&out_layout);
  if (made < 0 || swr_init(context_) < 0) {
    swr_free(&context_);
    return false;
  }
  source_ = source;
  device_ = device;
  return true;
}

bool SoundConverter::Convert(const CCodecBase& codec, DeviceFormat device, float gain,
                             std::vector<int16_t>& samples) {
  const AudioFormat& format = codec.output_format.audio;
  const int size = (format.bits + 7) / 8;
  if (format.tag != AudioTag::Pcm || size < 1 || size > 4 || format.channels < 1 ||
      format.channels > 8 || format.sample_rate <= 0 || device.channels < 1 ||
      !Configure(format, device)) {
    return false;
  }
  const size_t frame_bytes = format.planar ? size : static_cast<size_t>(size) * format.channels;
  // The division drops an incomplete last frame: 4098 bytes of 16-bit stereo give 1024 frames.
  const size_t count = codec.output.length / frame_bytes;
  planes_.resize(static_cast<size_t>(format.channels));
  for (int channel = 0; channel < format.channels; ++channel) {
    std::vector<float>& plane = planes_[static_cast<size_t>(channel)];
    plane.resize(count);
    const uint8_t* base =
        format.planar ? codec.output.planes[std::min(channel, 2)] : codec.output.planes[0];
    if (!base) return false;
    const size_t step = format.planar ? size : frame_bytes;
    const size_t offset = format.planar ? 0 : static_cast<size_t>(channel) * size;
    for (size_t i = 0; i < count; ++i)
      plane[i] = SampleAt(base + offset + i * step, size, format) * gain;
  }
  // This is an upper bound that counts samples still held in the context; the vector is cut to the
  // real number after the conversion.
  const int out_count = swr_get_out_samples(context_, static_cast<int>(count));
  if (out_count <= 0) return true;
  const size_t start = samples.size();
  samples.resize(start + static_cast<size_t>(out_count) * device.channels);
  std::vector<const uint8_t*> inputs;
  for (const std::vector<float>& plane : planes_)
    inputs.push_back(reinterpret_cast<const uint8_t*>(plane.data()));
  // Taken only after the resize, which may move the vector's storage.
  uint8_t* output = reinterpret_cast<uint8_t*>(samples.data() + start);
  const int made =
      swr_convert(context_, &output, out_count, inputs.data(), static_cast<int>(count));
  samples.resize(start + static_cast<size_t>(std::max(made, 0)) * device.channels);
  return true;
}

}  // namespace engine
