// The base of the codec classes. The engine (decoder.h) pulls: it passes a packet to `process`, and
// then calls again without one for as long as the answer is Ok or Dropped.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/block_ref.h"
#include "engine/node.h"
#include "engine/packet_format.h"

namespace engine {

/// How far the player has fallen behind.
enum class DropLevel { None = 0, Light = 1, Heavy = 2 };

struct FlowState {
  DropLevel drop_level = DropLevel::None;
  /// Set in the calls without a packet at the end of the stream: give up what is held back. Only
  /// `flush` or `update_input` follows them.
  bool draining = false;
};

struct CodecPacket {
  Bytes data;                    ///< Never empty. Valid during the call only, and not padded.
  Ticks time = kNoTime;          ///< The decode time.
  bool key = true;               ///< Also set by the formats that don't know.
  Ticks presentation = kNoTime;  ///< Where the container tells it.
  /// Decode the picture for those that refer to it, and give no output of it.
  bool decode_only = false;
};

/// A picture or a run of samples. The planes are the codec's, valid until its next call.
struct CodecOutput {
  std::array<const uint8_t*, 3> planes{};
  std::array<int, 3> pitches{};  ///< Of a picture.
  size_t length = 0;             ///< Of sound: the bytes in each plane.
  /// When to present it. The engine clears this after each output, and gives an output without a
  /// time the one that follows from the output before it.
  Ticks time = kNoTime;
};

/// The engine chooses the class whose content types name the stream: "vcodec/" and the FourCC in
/// lower case, or "acodec/0x0055".
struct CCodecBase : Node {
  /// `input_format` is new: open the decoder and fill `output_format` as far as it is known.
  Slot<Result(CCodecBase&)> update_input;
  /// Ok: `output` is ready, laid out as `output_format` now says. NeedMoreInput; Dropped, once for
  /// each picture that is lost, also the quiet losses that `lost` leaves out; BadData, after which
  /// the next packet starts afresh.
  Slot<Result(CCodecBase&, const CodecPacket* packet, FlowState)> process;
  /// The stream jumps: forget all input.
  Slot<void(CCodecBase&)> flush;
  /// Optional. Puts the last picture into `output` again: Ok, or NeedMoreInput when there is none.
  Slot<Result(CCodecBase&)> resend;

  /// A codec corrects it as it learns more; `packet_rate` spaces pictures that have no time.
  PacketFormat input_format;
  /// The engine looks at it with every output, so a change needs no announcement.
  PacketFormat output_format;
  CodecOutput output;
  /// The pictures lost that the codec tells of, as it does after a heavy drop; those passed over
  /// while it waits for a key frame after opening or a jump go untold. The engine counts them and
  /// sets this back to 0.
  int lost = 0;
};

}  // namespace engine
