// ASF over MMS over HTTP: the server frames the header and each data packet in chunks, and seeks by
// being asked for the stream again from a time, through the Pragma headers of the HTTP stream.
#include <cstdio>
#include <random>
#include <string>

#include "engine/stream.h"
#include "plugins/splitter/asf_format.h"

namespace splitter {
namespace {

using namespace engine;

enum ChunkType : uint16_t {
  kHeaderChunk = 0x4824,  // "$H"
  kDataChunk = 0x4424,    // "$D"
  kEndChunk = 0x4524,     // "$E"
};
/// Bit 7 of the "$" may be set.
constexpr uint16_t kTypeMask = 0xFF7F;
constexpr int kChunksPerCall = 16;
constexpr int64_t kChunkHeader = 8;  // After the type and the length.
/// The Data Object's header, which the header chunk carries after the Header Object.
constexpr int64_t kDataObjectHeader = 50;

struct Chunk {
  uint16_t type = 0;
  BlockRef body;
};

/// The next chunk of one of the wanted type, passing over others; none at the end, or at an end
/// chunk, which is consumed by exactly its length.
std::optional<Chunk> NextChunk(CAsfFormat& asf, uint16_t wanted) {
  FormatReader& reader = asf.reader();
  for (int count = 0; count < kChunksPerCall && !asf.chunks_ended; ++count) {
    uint16_t type = 0, length = 0;
    if (!reader.ReadLE(type, length)) {
      asf.chunks_ended = true;
      return std::nullopt;
    }
    type &= kTypeMask;
    const Section chunk(reader, length);
    if (type == kEndChunk) {
      asf.chunks_ended = true;
      return std::nullopt;
    }
    if (type != wanted || !reader.Skip(kChunkHeader)) continue;
    std::optional<BlockRef> body = reader.ReadAsRef(reader.Remaining());
    if (!body || chunk.cut_short()) {
      asf.chunks_ended = true;
      return std::nullopt;
    }
    return Chunk{type, std::move(*body)};
  }
  return std::nullopt;
}

/// The header chunks joined, up to the first data packet.
BlockRef ReadHeaderChunks(CAsfFormat& asf) {
  BlockRef header;
  int64_t wanted = 0;  // Bytes, once the Header Object's size is known.
  bool sized = false;
  while (!sized || std::ssize(header) < wanted) {
    std::optional<Chunk> chunk = NextChunk(asf, kHeaderChunk);
    if (!chunk) break;
    header.Append(chunk->body);
    if (!sized && header.size() >= 24) {
      std::vector<uint8_t> scratch;
      const Bytes bytes = header.Slice(16, 8).Flatten(scratch);
      uint64_t size = 0;
      for (int i = 7; i >= 0; --i) size = size << 8 | bytes[static_cast<size_t>(i)];
      wanted = static_cast<int64_t>(std::min<uint64_t>(size, kHuge)) + kDataObjectHeader;
      sized = true;
    }
  }
  return header;
}

void AsfHttpResetParser(CAsfFormat& asf) {
  AsfResetParser(asf);
  asf.chunk.reset();
  asf.chunks_ended = false;
}

/// Asks the server for the streams in use from `time`.
Result AsfHttpRequest(CAsfFormat& asf, Ticks time) {
  if (asf.streams.empty()) return Result::NotSupported;
  CStreamBase* input = asf.reader().input();
  // Only a server of this kind sends Pragma headers.
  if (!input || input->pragma_received.empty()) return Result::NotSupported;
  asf.pending_time_base = time;
  std::string entries;
  int listed = 0;
  for (const auto& stream : asf.streams) {
    if (!stream->in_use) continue;
    if (listed++ > 0) entries += ' ';
    entries += "ffff:" + std::to_string(stream->number) + ":0";
  }
  char text[512];
  std::snprintf(text, sizeof text,
                "Pragma: no-cache,rate=1.000000,stream-time=%lld,"
                "stream-offset=4294967295:4294967295,request-context=2,max-duration=0,"
                "xPlayStrm=1,xClientGUID={3300AD50-2C39-46c0-AE0A-132C%08X},"
                "stream-switch-count=%d,stream-switch-entry=",
                static_cast<long long>(TicksToMilliseconds(time)), asf.client_id, listed);
  input->pragma_to_send = std::string(text) + entries + "\n";
  input->re_request = true;
  const Result result = Format_SeekForce(asf, 0);
  if (result == Result::Ok) asf.broadcast_start = asf.broadcast;
  return result;
}

Match AsfHttpRecognise(CAsfFormat&, Bytes head) {
  if (head.size() < 2) return Match::No;
  return ((head[0] & 0x7F) | head[1] << 8) == kHeaderChunk ? Match::Certain : Match::No;
}

Result AsfHttpInit(CAsfFormat& asf) {
  asf.pending_time_base = 0;
  AsfHttpResetParser(asf);
  const BlockRef header = ReadHeaderChunks(asf);
  FormatReader header_reader(header);
  if (const Result result = AsfParseHeader(asf, header_reader); result != Result::Ok) {
    return result;
  }
  AsfHttpResetParser(asf);
  asf.min_packet = 0;  // Packets are sized by their chunks.
  asf.client_id = std::random_device{}();
  asf.header_complete = true;
  std::optional<Chunk> first = NextChunk(asf, kDataChunk);
  if (!first && asf.reader().Eof()) return AsfHttpRequest(asf, 0);  // The answer was the header.
  if (first) asf.chunk = std::make_unique<FormatReader>(first->body);
  return Result::Ok;
}

Result AsfHttpReadPacket(CAsfFormat& asf, FormatReader&, MediaPacket& packet) {
  for (int count = 0; count < kChunksPerCall; ++count) {
    if (!asf.chunk) {
      std::optional<Chunk> next = NextChunk(asf, kDataChunk);
      if (!next) return asf.chunks_ended ? Result::EndOfData : Result::NoPacketYet;
      asf.chunk = std::make_unique<FormatReader>(next->body);
    }
    const Result result = AsfReadObject(asf, *asf.chunk, packet, true);
    if (result != Result::EndOfData) return result;
    // The chunk is used up: its positions mean nothing to the next one.
    AsfResetParser(asf);
    asf.chunk.reset();
  }
  return Result::NoPacketYet;
}

Result AsfHttpSeek(CAsfFormat& asf, const SeekRequest& request) {
  if (request.time < 0) return Result::NotSupported;
  return AsfHttpRequest(asf, request.time);
}

}  // namespace

void AsfHttpCreate(CAsfFormat& asf) {
  asf.recognise = AsfHttpRecognise;
  asf.init = AsfHttpInit;
  asf.read_packet = AsfHttpReadPacket;
  asf.seek = AsfHttpSeek;
  asf.reset_parser = AsfHttpResetParser;
  asf.save_parse_state = {};
}

}  // namespace splitter
