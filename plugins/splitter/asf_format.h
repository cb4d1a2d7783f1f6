// The ASF reader, for Windows Media files and for the same delivered over MMS over HTTP.
//
// asf_header.cpp reads the header objects into streams and comments; asf_packets.cpp turns the
// data packets into media objects; asf_http.cpp strips the chunk framing of MMS over HTTP and seeks
// by asking the server again.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/format.h"

namespace splitter {

using namespace engine::literals;

constexpr engine::FourCC kAsfClass = "RASF"_cc;
constexpr engine::FourCC kAsfHttpClass = "RASH"_cc;

/// As it stands in the file: a 32-bit and two 16-bit little-endian numbers, then 8 bytes.
using Guid = std::array<uint8_t, 16>;

/// One object being joined from its fragments, as a chain of references into the input.
struct AsfAssembly {
  int64_t collected = 0;
  int64_t size = 0;
  engine::Ticks time = 0;
  engine::BlockRef chain;
};

struct AsfStream : engine::FormatStream {
  int64_t time_offset = 0;  ///< Milliseconds: the stream's own offset minus the preroll.
  int span = 0;             ///< Of audio spread; 0 or 1 needs no descrambling.
  int virtual_packet = 0;
  int virtual_chunk = 0;
  AsfAssembly assembly;
  AsfAssembly saved;
};

/// Where the packet parser stands; kept whole so that a seek's search can save and restore it.
struct AsfParser {
  bool key = false;
  bool multiple = false;
  bool compressed = false;
  int64_t data_end = -1;        ///< Of the current packet's payloads.
  uint32_t property_flags = 0;  ///< With a multiple-payload packet's length type in bits 14-15.
  int64_t padding = 0;          ///< After `data_end`.
  AsfStream* stream = nullptr;
  int payloads_left = 0;
  int64_t payload_end = -1;
  int64_t object_offset = 0;
  int64_t object_size = 0;   ///< From the payload's replicated data.
  int64_t presentation = 0;  ///< Milliseconds.
  int64_t next_presentation = 0;
  int64_t delta = 0;
};

struct CAsfFormat : engine::CFormatBase {
  int64_t min_packet = 0;
  int64_t max_packet = 0;
  int64_t preroll = 0;  ///< Milliseconds.
  uint32_t client_id = 0;
  /// The next payload's presentation time becomes every stream's zero.
  bool broadcast_start = false;
  bool broadcast = false;
  std::vector<std::pair<int, int64_t>> bitrates;  ///< Stream number, bits a second.

  AsfParser parser;
  AsfParser saved;
  /// Ticks that the first packet after a request turns into the time offset; kNoTime for none.
  engine::Ticks pending_time_base = engine::kNoTime;

  // Over MMS over HTTP only.
  std::unique_ptr<engine::FormatReader> chunk;  ///< The body of the current data chunk.
  bool chunks_ended = false;
};

// Between the parts of the reader.

engine::Result AsfParseHeader(CAsfFormat& asf, engine::FormatReader& reader);

/// One media object from the packets at the reader, or NoPacketYet. `clip_to_reader` makes a
/// packet end where the reader's data ends, as a chunk of MMS over HTTP does.
engine::Result AsfReadObject(CAsfFormat& asf, engine::FormatReader& reader,
                             engine::MediaPacket& packet, bool clip_to_reader);
void AsfResetParser(CAsfFormat& asf);
void AsfReleaseStream(CAsfFormat& asf, engine::FormatStream& stream);
void AsfSaveParseState(CAsfFormat& asf, bool save);

/// The slots of the file reader, which the one over HTTP starts from.
void AsfCreate(CAsfFormat& asf);
void AsfHttpCreate(CAsfFormat& asf);

void AsfRegister();
void AsfUnregister();

}  // namespace splitter
