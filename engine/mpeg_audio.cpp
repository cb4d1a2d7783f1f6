/*
 * Decodes the first four bytes of an MPEG audio frame into its rates, its sample count and its
 * length in bytes, using table lookups and integer arithmetic. It keeps no state and looks at
 * nothing past those bytes, so it can be tried at any offset.
 */
#include "engine/mpeg_audio.h"

namespace engine {
namespace {

// Kilobits a second by bit-rate index, for MPEG-1 layers I-III and MPEG-2 layers I and II/III.
constexpr int kBitRates[5][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
};
constexpr int kSampleRates[3] = {44100, 48000, 32000};

}  // namespace

std::optional<MpegAudioHeader> ParseMpegAudioHeader(Bytes bytes) {
  if (bytes.size() < 4 || bytes[0] != 0xFF || (bytes[1] & 0xE0) != 0xE0) return std::nullopt;
  const int version_bits = bytes[1] >> 3 & 3;
  const int layer_bits = bytes[1] >> 1 & 3;
  const int rate_index = bytes[2] >> 4;
  const int frequency_index = bytes[2] >> 2 & 3;
  // Besides the reserved codes this turns away rate index 0, free format, whose length the header
  // doesn't tell. Rate index 15 and frequency index 3 would also read past the tables.
  if (version_bits == 1 || layer_bits == 0 || rate_index == 0 || rate_index == 15 ||
      frequency_index == 3) {
    return std::nullopt;
  }
  MpegAudioHeader header;
  header.version = version_bits == 3 ? 1 : version_bits == 2 ? 2 : 25;
  header.layer = 4 - layer_bits;
  const int table = header.version == 1 ? header.layer - 1 : header.layer == 1 ? 3 : 4;
  header.bit_rate = kBitRates[table][rate_index] * 1000;
  header.sample_rate = kSampleRates[frequency_index] / (header.version == 1   ? 1
                                                        : header.version == 2 ? 2
                                                                              : 4);
  header.channels = (bytes[3] >> 6) == 3 ? 1 : 2;
  const int padding = bytes[2] >> 1 & 1;
  if (header.layer == 1) {
    header.samples = 384;
    header.frame_bytes = (12 * header.bit_rate / header.sample_rate + padding) * 4;
  } else {
    const bool half = header.layer == 3 && header.version != 1;
    header.samples = half ? 576 : 1152;
    // MPEG-1 layer III at 128000 bits and 44100 Hz gives 18432000 / 44100 = 417 bytes, or 418 with
    // padding.
    header.frame_bytes = (half ? 72 : 144) * header.bit_rate / header.sample_rate + padding;
  }
  return header;
}

}  // namespace engine
