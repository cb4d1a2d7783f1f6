// What the packets of a stream hold: as a reader finds it, or as a codec produces it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/fourcc.h"
#include "engine/ticks.h"

namespace engine {

enum class PacketType { None = 0, Video = 1, Audio = 2, Other = 3 };

/// A WAVE format tag, or one of the engine's for sound that has none. Any other value may occur.
enum class AudioTag : uint32_t {
  Unknown = 0,
  Pcm = 1,
  Adpcm = 2,
  ALaw = 6,
  MuLaw = 7,
  ImaAdpcm = 0x11,
  Mpeg = 0x50,
  Mp3 = 0x55,
  AmrNarrow = 87,
  AmrWide = 88,
  Qdm2 = 0x450,
  Ac3 = 0x2000,
  Aac = 0xAAC0,
  Qcelp = 0xCC00,
  Speex = 0xCD00,
  Extensible = 0xFFFE,
  QuickTimeIma = 0x10011,
};

struct AudioFormat {
  AudioTag tag = AudioTag::Unknown;
  int channels = 0;
  int sample_rate = 0;
  int block_align = 0;
  /// Of linear PCM, the bits that count, sign included. A sample takes whole bytes: 29 bits are the
  /// low ones of four bytes, and a value beyond them is clipped.
  int bits = 0;
  bool big_endian = false;
  bool is_unsigned = false;
  bool planar = false;  ///< One plane for each channel.

  bool operator==(const AudioFormat&) const = default;
};

/// The layout of decoded pictures.
enum class PixelFormat { Compressed, Yuv420, Yuv410, Rgb24, Rgb32, Rgb555, Palette8 };

/// A pixel's width over its height, in 16.16 fixed point.
constexpr int kSquareAspect = 0x10000;

struct VideoFormat {
  FourCC fourcc = FourCC::None;
  int width = 0;
  int height = 0;
  int aspect = 0;  ///< 0 when unknown.
  int bit_count = 0;
  PixelFormat pixels = PixelFormat::Compressed;
  bool full_range = false;        ///< Y, U and V use 0 to 255.
  bool fragmented = false;        ///< Packets need not be whole pictures.
  bool slide_show = false;        ///< Less than one picture a second.
  std::vector<uint32_t> palette;  ///< 0x00RRGGBB.

  bool operator==(const VideoFormat&) const = default;
};

struct PacketFormat {
  PacketType type = PacketType::None;
  int64_t byte_rate = 0;
  Fraction packet_rate;  ///< Packets a second; zero when unknown.
  std::vector<uint8_t> extra;
  AudioFormat audio;
  VideoFormat video;
  FourCC other = FourCC::None;  ///< What a stream of type Other holds: "TEXT", "DXSB".

  bool operator==(const PacketFormat&) const = default;
};

/// Derives what follows from the fields that a reader has filled. Video: the FourCC goes to upper
/// case. Linear PCM, A-law and µ-law: the block align and byte rate, where they are 0; linear PCM
/// of 8 bits becomes unsigned.
void PacketFormatDefault(PacketFormat& format);

/// Interleaved, signed, little-endian PCM of `bits`, at the rate and with the channels of `source`.
PacketFormat PacketFormatPCM(const PacketFormat& source, int bits);

}  // namespace engine
