// The raw MP3 format: a bare MPEG audio stream, read by the engine's raw-audio base. The first
// frame's VBR header (Xing or VBRI) adds the duration, the average byte rate and a seek table, so
// that seeks in files of variable bit rate land near the right place.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/raw_audio.h"

namespace plugins::mad {

using namespace engine::literals;

constexpr engine::FourCC kMp3FormatClass = "MP3_"_cc;

struct CMp3Format : engine::CRawAudio {
  int64_t frames = 0;  ///< From the VBR header; 0 without one.
  int64_t bytes = 0;   ///< From the VBR header, else the size of the data.
  bool has_toc = false;
  /// Entry k: where k % of the duration lies, in 1/256 of the bytes.
  std::array<uint8_t, 100> toc{};
  std::vector<int64_t> vbri;  ///< The bytes of each VBRI segment.
  /// The time of each VBRI segment, from the frames that the table says each holds; 0 when it
  /// doesn't say.
  engine::Ticks vbri_entry_time = 0;
};

void Mp3FormatRegister();

}  // namespace plugins::mad
