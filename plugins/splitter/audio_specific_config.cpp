/*
 * Decodes the bit-packed configuration of an AAC stream. One bit cursor feeds the helpers for
 * object type and frequency, so the fields must be read in stream order. Band replication is
 * signalled either by a first object type of 5 or by a sync word searched for in the bits left
 * over. The returned count stops before that search: the bytes 12 10 in hex give type 2, 44100 Hz,
 * 2 channels and 13 bits.
 */
#include "plugins/splitter/audio_specific_config.h"

namespace splitter {
namespace {

constexpr int32_t kFrequencies[16] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050,
                                      16000, 12000, 11025, 8000,  7350,  0,     0,     0};
constexpr int kSbr = 5;
constexpr int kExtensionSync = 0x2B7;

/// Most significant bit first.
class BitReader {
 public:
  explicit BitReader(engine::Bytes bytes) : bytes_(bytes) {}

  uint32_t Read(int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i, ++position_) {
      const size_t byte = position_ / 8;
      // The position advances past the end too, so left() can go negative.
      const int bit = byte < bytes_.size() ? bytes_[byte] >> (7 - position_ % 8) & 1 : 0;
      value = value << 1 | static_cast<uint32_t>(bit);
    }
    return value;
  }
  uint32_t Peek(int count) {
    const size_t saved = position_;
    const uint32_t value = Read(count);
    position_ = saved;
    return value;
  }
  void Skip(int count) { position_ += static_cast<size_t>(count); }
  int consumed() const { return static_cast<int>(position_); }
  int left() const { return static_cast<int>(bytes_.size() * 8) - consumed(); }

 private:
  engine::Bytes bytes_;
  size_t position_ = 0;
};

int32_t ReadObjectType(BitReader& bits) {
  const auto type = static_cast<int32_t>(bits.Read(5));
  // 31 is an escape: six more bits extend the types to 32-95.
  return type == 31 ? 32 + static_cast<int32_t>(bits.Read(6)) : type;
}

void ReadFrequency(BitReader& bits, int32_t& index, int32_t& frequency) {
  index = static_cast<int32_t>(bits.Read(4));
  // Index 15 spells the rate out in 24 bits; 13 and 14 yield 0.
  frequency = index == 15 ? static_cast<int32_t>(bits.Read(24)) : kFrequencies[index];
}

}  // namespace

int ParseAudioSpecificConfig(AudioSpecificConfig& config, engine::Bytes bytes) {
  BitReader bits(bytes);
  config = {};
  config.object_type = ReadObjectType(bits);
  ReadFrequency(bits, config.frequency_index, config.frequency);
  config.channel_configuration = static_cast<int32_t>(bits.Read(4));
  if (config.object_type == kSbr) {
    config.extension_object_type = kSbr;
    config.sbr_present = 1;
    ReadFrequency(bits, config.extension_frequency_index, config.extension_frequency);
    // The core coding's own type follows and replaces the 5 read first.
    config.object_type = ReadObjectType(bits);
  }
  const int fixed_part = bits.consumed();
  if (config.extension_object_type == kSbr) return fixed_part;
  // A backward-compatible extension may follow anywhere in what is left.
  for (int left = bits.left(); left >= 16; --left) {
    // The loop needs 16 bits: the 11 of the sync word and 5 for a type.
    if (bits.Peek(11) != kExtensionSync) {
      bits.Skip(1);
      continue;
    }
    bits.Skip(11);
    config.extension_object_type = ReadObjectType(bits);
    if (config.extension_object_type == kSbr) {
      config.sbr_present = static_cast<int32_t>(bits.Read(1));
      if (config.sbr_present == 1) {
        ReadFrequency(bits, config.extension_frequency_index, config.extension_frequency);
      }
    }
    break;
  }
  return fixed_part;
}

}  // namespace splitter
