// The WAV and AIFF reader: one reader for RIFF WAVE files and for AIFF and AIFF-C, which differ in
// the order of their chunk sizes and in the chunks that describe the sound. The chunks before the
// sound are read one by one; the sound is then given out in pieces, timed by their position.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/format.h"

namespace splitter {

using namespace engine::literals;

constexpr engine::FourCC kWavClass = "RWAV"_cc;
constexpr engine::FourCC kAiffClass = "RAIF"_cc;

struct CWavFormat : engine::CFormatBase {
  int64_t container_end = 0;  ///< A chunk body that runs past the input is skipped up to here.
  std::optional<int64_t> sound_start;
  int64_t sound_chunk = -1;  ///< Where the chunk that holds the sound starts.
  int64_t sound_end = -1;
  int64_t frame_count = -1;  ///< Sample frames, from "fact" or "COMM".
  bool sizes_left_open =
      false;  ///< The container's size is 0, so a sound of size 0 runs to the end.
};

void WavRegister();
void WavUnregister();

}  // namespace splitter
