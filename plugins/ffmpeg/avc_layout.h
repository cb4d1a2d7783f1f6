// What an H.264 stream's decoder configuration tells of its pictures' layout, read from its first
// sequence parameter set: the engine shows 8-bit 4:2:0 only, and a stream of another layout is
// refused when its input is set rather than decoded to nothing.
#pragma once

#include <cstdint>
#include <span>

namespace plugins::ffmpeg {

/// False when the configuration (an `avcC` record or Annex B NAL units) names a layout other than
/// 8-bit 4:2:0; true when it does or says nothing that can be read.
bool AvcLayoutShowable(std::span<const uint8_t> configuration);

}  // namespace plugins::ffmpeg
