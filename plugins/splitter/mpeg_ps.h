// The MPEG program stream reader: MPEG-1 system streams and MPEG-2 program streams, the DVD kind
// with its private streams too. Each PES packet is one packet; a stream is made the first time its
// id comes with a time stamp, and seeking is the engine's search by packet times.
#pragma once

#include <optional>

#include "engine/format.h"

namespace splitter {

using namespace engine::literals;

constexpr engine::FourCC kMpegClass = "MPEG"_cc;

struct CMpegFormat : engine::CFormatBase {
  bool error_shown = false;  ///< Of scrambled content, which is told once.
  /// The first stream's first time, which counts as 0.
  std::optional<engine::Ticks> start_time;
};

void MpegRegister();
void MpegUnregister();

}  // namespace splitter
