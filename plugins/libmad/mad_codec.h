// The MPEG audio decoder over libmad. It hands the engine one frame at a time as planar PCM in
// libmad's own fixed point, straight from libmad's buffers.
#pragma once

#include <mad.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/codec.h"

namespace plugins::mad {

using namespace engine::literals;

constexpr engine::FourCC kMadCodecClass = "LMAD"_cc;

/// Frames of another sample rate or channel count that must follow one another before the output
/// takes them on, so that one odd frame doesn't make the sound device start again.
constexpr int kFormatHold = 16;

struct CMadCodec : engine::CCodecBase {
  CMadCodec();
  ~CMadCodec() override;

  mad_stream stream;
  mad_frame frame;
  mad_synth synth;
  bool open = false;  ///< Whether the three are initialised.

  /// What libmad reads, from `stream.buffer` on; the bytes before `stream.next_frame` are done.
  std::vector<uint8_t> input;
  bool guard_added = false;  ///< The zeros after the last frame, which libmad needs to decode it.

  /// The bytes that were buffered when the last timed packet came, and its time: the next frame
  /// starts that much earlier.
  int64_t bytes_before_packet = 0;
  std::optional<engine::Ticks> packet_time;
  /// Of the next frame, once it is known, until a frame goes out.
  std::optional<engine::Ticks> next_time;

  int frames_to_drop = 0;      ///< The first frame after a jump lacks its bit reservoir.
  int64_t ticks_per_byte = 0;  ///< In 1/4096 of a tick.
  int format_hold = 0;
};

void MadCreate(CMadCodec& codec);
engine::Result MadUpdateInput(CMadCodec& codec);
engine::Result MadProcess(CMadCodec& codec, const engine::CodecPacket* packet,
                          engine::FlowState flow);
void MadFlush(CMadCodec& codec);

/// Registers the codec class.
void MadRegister();

}  // namespace plugins::mad
