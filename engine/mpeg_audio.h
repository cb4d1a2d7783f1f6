// The four-byte header of an MPEG audio frame, which raw MPEG audio is found and measured by.
#pragma once

#include <optional>

#include "engine/block_ref.h"

namespace engine {

struct MpegAudioHeader {
  int version = 1;  ///< 1, 2, or 25 for MPEG-2.5.
  int layer = 3;
  int bit_rate = 0;  ///< Bits a second.
  int sample_rate = 0;
  int channels = 2;
  int frame_bytes = 0;
  int samples = 0;  ///< A frame's, in each channel.
};

/// None unless `bytes` begins with a valid header that gives a bit rate.
std::optional<MpegAudioHeader> ParseMpegAudioHeader(Bytes bytes);

}  // namespace engine
