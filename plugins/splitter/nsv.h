// The NSV reader: an optional file header, then frames that begin with a sync header (codecs,
// picture size, rate) or a short marker, each with auxiliary chunks, one video and one audio
// payload. Each payload is one packet; H.264 pictures are counted to time them.
#pragma once

#include <cstdint>

#include "engine/format.h"

namespace splitter {

using namespace engine::literals;

constexpr engine::FourCC kNsvClass = "RNSV"_cc;

struct NsvStream : engine::FormatStream {
  engine::FourCC payload = engine::FourCC::None;  ///< What the stream was made for.
  int64_t first_payload = -1;  ///< Position of its first payload since the start or a seek.
};

struct CNsvFormat : engine::CFormatBase {
  engine::Ticks base_time = 1;
  engine::Ticks sync_offset = 0;
  int64_t audio_picture_mark = -1;  ///< Pictures counted at the last sync header, until used.
  bool waiting_for_sync = true;
  uint32_t marker = 0;  ///< The last four bytes searched, the latest lowest.
  engine::FourCC audio = engine::FourCC::None;
  engine::FourCC video = engine::FourCC::None;
  int width = 0;
  int height = 0;
  engine::Fraction frame_rate;
  int aux_left = 0;
  int64_t video_left = 0;
  int64_t audio_left = 0;
  uint64_t h264_window = 0;
  int64_t pictures = 0;
  bool h264_mode = false;
};

void NsvRegister();
void NsvUnregister();

/// The frames a second that a sync header's rate byte stands for.
engine::Fraction NsvFrameRate(uint8_t code);

}  // namespace splitter
