/*
 * Finds the first sequence parameter set in either form of configuration and reads just far enough
 * into it to learn the chroma format and bit depths. The bytes are first freed of emulation bytes,
 * then read bit by bit. Input that is cut short or unknown counts as showable, so only a layout
 * actually read leads to a refusal.
 */
#include "plugins/ffmpeg/avc_layout.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace plugins::ffmpeg {
namespace {

constexpr uint8_t kSpsType = 7;
constexpr int kChroma420 = 1;
constexpr int kChroma444 = 3;
constexpr int kBitDepth = 8;
/// The profiles whose parameter sets carry the chroma format and bit depths.
constexpr uint8_t kHighProfiles[] = {100, 110, 122, 244, 44, 83, 86, 118, 128, 138, 139, 134, 135};

/// Reads the bits of a NAL unit's payload, its emulation bytes taken out; past the end, none.
class Bits {
 public:
  explicit Bits(std::span<const uint8_t> nal) {
    int zeros = 0;
    for (const uint8_t byte : nal) {
      // The bytes 0 0 3 1 become 0 0 1: the 3 is there only to keep a start code from appearing in
      // the payload.
      if (zeros >= 2 && byte == 3) {
        zeros = 0;
        continue;
      }
      zeros = byte == 0 ? zeros + 1 : 0;
      bytes_.push_back(byte);
    }
  }
  std::optional<uint32_t> Read(int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
      if (position_ >= bytes_.size() * 8) return std::nullopt;
      value = value << 1 | ((bytes_[position_ / 8] >> (7 - position_ % 8)) & 1);
      ++position_;
    }
    return value;
  }
  /// An unsigned Exp-Golomb number.
  std::optional<uint32_t> ReadUe() {
    // The bits 00101 have two zeros, the one, then 01 as the rest: (4 - 1) + 1 = 4.
    int zeros = 0;
    for (;;) {
      const std::optional<uint32_t> bit = Read(1);
      if (!bit) return std::nullopt;
      if (*bit) break;
      // With at most 31 zeros, the shift and the sum below fit 32 bits.
      if (++zeros > 31) return std::nullopt;
    }
    const std::optional<uint32_t> rest = Read(zeros);
    if (!rest) return std::nullopt;
    return ((uint32_t{1} << zeros) - 1) + *rest;
  }

 private:
  std::vector<uint8_t> bytes_;
  size_t position_ = 0;
};

bool SpsShowable(std::span<const uint8_t> nal) {
  if (nal.empty() || (nal[0] & 0x1F) != kSpsType) return true;
  Bits bits(nal.subspan(1));
  const std::optional<uint32_t> profile = bits.Read(8);
  // Skips the constraint flags and level, 16 bits together, and the set's id.
  if (!profile || !bits.Read(16) || !bits.ReadUe()) return true;
  // The other profiles don't carry these fields and are 8-bit 4:2:0 by definition.
  if (std::ranges::find(kHighProfiles, *profile) == std::end(kHighProfiles)) return true;
  const std::optional<uint32_t> chroma = bits.ReadUe();
  if (!chroma) return true;
  // Only 4:4:4 has a flag for separate colour planes ahead of the depths.
  if (*chroma == kChroma444 && !bits.Read(1)) return true;
  const std::optional<uint32_t> luma = bits.ReadUe();
  const std::optional<uint32_t> chroma_depth = bits.ReadUe();
  if (!luma || !chroma_depth) return *chroma == kChroma420;
  // Depths are stored less 8, so a luma value of 2 means 10 bits and is refused.
  return *chroma == kChroma420 && *luma + 8 == kBitDepth && *chroma_depth + 8 == kBitDepth;
}

}  // namespace

bool AvcLayoutShowable(std::span<const uint8_t> configuration) {
  // An avcC record starts with version 1, Annex B with a zero byte. Eight bytes reach through the
  // first set's length.
  if (configuration.size() >= 8 && configuration[0] == 1) {
    // avcC: version, profile, compatibility, level, length size, then the parameter sets.
    if ((configuration[5] & 0x1F) == 0) return true;
    const size_t length = size_t{configuration[6]} << 8 | configuration[7];
    if (configuration.size() < 8 + length) return true;
    return SpsShowable(configuration.subspan(8, length));
  }
  // Annex B: NAL units after start codes.
  for (size_t i = 0; i + 3 < configuration.size(); ++i) {
    if (configuration[i] != 0 || configuration[i + 1] != 0 || configuration[i + 2] != 1) continue;
    size_t end = i + 3;
    while (
        end + 2 < configuration.size() &&
        !(configuration[end] == 0 && configuration[end + 1] == 0 && configuration[end + 2] <= 1)) {
      ++end;
    }
    // The scan ran out without a start code, so the last two bytes belong to this unit as well.
    if (end + 2 >= configuration.size()) end = configuration.size();
    const std::span<const uint8_t> nal = configuration.subspan(i + 3, end - i - 3);
    if (!nal.empty() && (nal[0] & 0x1F) == kSpsType) return SpsShowable(nal);
    // The loop's increment then lands on `end`, where the next start code or its leading zero is.
    i = end - 1;
  }
  return true;
}

}  // namespace plugins::ffmpeg
