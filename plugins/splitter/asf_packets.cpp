// The data packets of ASF: each packet holds payloads, each payload a fragment of a media object
// (or, compressed, several small objects); the fragments of an object are joined by reference.
#include <algorithm>

#include "plugins/splitter/asf_format.h"

namespace splitter {
namespace {

using namespace engine;

/// How far one call reads before it hands back.
constexpr int64_t kReadBound = 0x8000;
/// An object larger than this is damage: it would hold its fragments forever.
constexpr int64_t kMaxObject = 64 << 20;

/// A field whose width a 2-bit length type gives.
std::optional<int64_t> ReadVarField(FormatReader& reader, uint32_t type, int64_t fallback) {
  switch (type & 3) {
    case 1:
      if (const std::optional<uint8_t> byte = reader.ReadByte()) return *byte;
      return std::nullopt;
    case 2: {
      uint16_t value = 0;
      if (reader.ReadLE(value)) return value;
      return std::nullopt;
    }
    case 3: {
      uint32_t value = 0;
      if (reader.ReadLE(value)) return value;
      return std::nullopt;
    }
    default: return fallback;
  }
}

AsfStream* FindStream(CAsfFormat& asf, int number) {
  return static_cast<AsfStream*>(Format_FindStream(asf, number));
}

/// Reads a packet's header. False at the end of the data; true also for a packet given up on,
/// whose payloads are then none.
bool ReadPacketHeader(CAsfFormat& asf, FormatReader& reader, bool clip_to_reader) {
  AsfParser& parser = asf.parser;
  parser.payloads_left = 0;
  const int64_t start = reader.position();
  if (asf.min_packet > 0 && asf.min_packet == asf.max_packet) {
    // So that a packet that is given up on is still skipped whole.
    parser.data_end = start + asf.min_packet;
    parser.padding = 0;
  }
  std::optional<uint8_t> flags = reader.ReadByte();
  if (!flags) return false;
  if (*flags & 0x80) {
    if (*flags != 0x82 && *flags != 0x90) return true;
    if (!reader.Skip(*flags & 0x0F) || !(flags = reader.ReadByte())) return false;
  }
  const std::optional<uint8_t> property = reader.ReadByte();
  if (!property) return false;
  parser.multiple = *flags & 1;
  parser.property_flags = *property;
  const std::optional<int64_t> length = ReadVarField(reader, *flags >> 5, asf.max_packet);
  const std::optional<int64_t> sequence = ReadVarField(reader, *flags >> 1, 0);
  const std::optional<int64_t> padding = ReadVarField(reader, *flags >> 3, 0);
  if (!length || !sequence || !padding) return false;
  if (*length < 8 || *length > asf.max_packet) return true;
  if (*padding >= asf.max_packet) return true;
  uint32_t send_time = 0;
  if (!reader.ReadLE(send_time, Pad<2>{})) return false;
  if (asf.pending_time_base != kNoTime) {
    if (!asf.broadcast_start)
      asf.time_offset = asf.pending_time_base - MillisecondsToTicks(send_time);
    asf.pending_time_base = kNoTime;
  }
  int payloads = 1;
  if (parser.multiple) {
    const std::optional<uint8_t> count = reader.ReadByte();
    if (!count) return false;
    payloads = *count & 0x3F;
    parser.property_flags |= uint32_t{*count & 0xC0u} << 8;
  }
  parser.data_end = start + *length - *padding;
  parser.padding = *padding + std::max<int64_t>(asf.min_packet - *length, 0);
  if (clip_to_reader) {
    // A chunk holds the packet without its padding.
    const int64_t chunk_end = reader.position() + reader.Remaining();
    parser.padding = chunk_end - parser.data_end;
    if (parser.padding < 0) {
      parser.data_end = chunk_end;
      parser.padding = 0;
    }
  }
  if (reader.position() >= parser.data_end) return true;
  parser.payloads_left = payloads;
  return true;
}

/// Reads a payload's header. False at the end of the data.
bool ReadPayloadHeader(CAsfFormat& asf, FormatReader& reader) {
  AsfParser& parser = asf.parser;
  const std::optional<uint8_t> number = reader.ReadByte();
  if (!number) {
    parser.payloads_left = 0;
    return false;
  }
  parser.key = *number & 0x80;
  parser.stream = FindStream(asf, *number & 0x7F);
  const uint32_t property = parser.property_flags;
  const std::optional<int64_t> object = ReadVarField(reader, property >> 4, 0);
  const std::optional<int64_t> offset = ReadVarField(reader, property >> 2, 0);
  const std::optional<int64_t> replicated = ReadVarField(reader, property, 0);
  if (!object || !offset || !replicated) {
    parser.payloads_left = 0;
    return false;
  }
  parser.compressed = *replicated == 1;
  if (parser.compressed) {
    const std::optional<uint8_t> delta = reader.ReadByte();
    if (!delta) return false;
    parser.presentation = parser.next_presentation = *offset;
    parser.delta = *delta;
    parser.object_offset = 0;
  } else {
    parser.object_offset = *offset;
    parser.object_size = -1;  // The payload is the whole object unless replicated data says.
    if (*replicated > 1 && *replicated < 8) {
      parser.payloads_left = 0;
      return true;
    }
    if (*replicated >= 8) {
      uint32_t size = 0, time = 0;
      if (!parser.stream) {
        if (!reader.Skip(*replicated)) return false;
      } else if (!reader.ReadLE(size, time) || !reader.Skip(*replicated - 8)) {
        return false;
      } else {
        parser.object_size = size;
        parser.presentation = time;
      }
    }
  }
  if (asf.broadcast_start) {
    asf.broadcast_start = false;
    for (const auto& stream : asf.streams) {
      static_cast<AsfStream&>(*stream).time_offset = -parser.presentation;
    }
  }
  if (parser.multiple) {
    const std::optional<int64_t> length = ReadVarField(reader, property >> 14, 0);
    if (!length) return false;
    parser.payload_end = reader.position() + *length;
    if (parser.payload_end > parser.data_end) {
      parser.payloads_left = 0;
      parser.payload_end = -1;
      return true;
    }
  } else {
    parser.payload_end = parser.data_end;
  }
  if (!parser.stream) {
    std::ignore = reader.Skip(
        std::clamp<int64_t>(parser.payload_end - reader.position(), 0, reader.Remaining()));
    parser.payload_end = -1;
    --parser.payloads_left;
  }
  return true;
}

/// Reorders the chunks of an audio-spread object. The row width comes from the virtual packet,
/// and no chunk reaches outside the object.
BlockRef Descramble(const AsfStream& stream, const BlockRef& object) {
  const auto chunk = static_cast<size_t>(stream.virtual_chunk);
  const auto width = static_cast<size_t>(stream.virtual_packet / stream.virtual_chunk);
  const size_t size = object.size();
  const size_t chunks = (size + chunk - 1) / chunk;
  BlockRef result;
  size_t row = 0, column = 0;
  for (size_t produced = 0; produced < chunks; ++produced) {
    const size_t index = row * width + column;
    if (index * chunk < size) result.Append(object.Slice(index * chunk, chunk));
    if (++row == static_cast<size_t>(stream.span)) {
      row = 0;
      ++column;
    }
  }
  return result;
}

/// Skips to the end of the current payload, or of the current packet; false when the data ends
/// before it.
[[nodiscard]] bool SkipTo(FormatReader& reader, int64_t position) {
  return reader.Skip(std::max<int64_t>(position - reader.position(), 0));
}

}  // namespace

Result AsfReadObject(CAsfFormat& asf, FormatReader& reader, MediaPacket& packet,
                     bool clip_to_reader) {
  AsfParser& parser = asf.parser;
  const int64_t bound = reader.position() + kReadBound;
  for (;;) {
    if (parser.payloads_left <= 0) {
      if (reader.position() >= bound) return Result::NoPacketYet;
      if (parser.data_end >= 0) {
        const bool reached = SkipTo(reader, parser.data_end + parser.padding);
        parser.data_end = -1;
        if (!reached) return Result::EndOfData;
      }
      if (!ReadPacketHeader(asf, reader, clip_to_reader)) {
        return reader.Eof() ? Result::EndOfData : Result::NoPacketYet;
      }
      continue;
    }
    if (parser.payload_end < 0) {
      if (!ReadPayloadHeader(asf, reader)) {
        return reader.Eof() ? Result::EndOfData : Result::NoPacketYet;
      }
      continue;
    }
    const int64_t remaining = parser.payload_end - reader.position();
    if (remaining <= 0) {
      parser.payload_end = -1;
      --parser.payloads_left;
      continue;
    }
    AsfStream& stream = *parser.stream;
    AsfAssembly& assembly = stream.assembly;
    int64_t fragment = remaining;
    if (parser.compressed) {
      const std::optional<uint8_t> length = reader.ReadByte();
      if (!length) return Result::EndOfData;
      if (*length == 0 || *length > remaining - 1) {
        if (!SkipTo(reader, parser.payload_end)) return Result::EndOfData;
        continue;
      }
      fragment = *length;
      parser.object_size = *length;
      parser.presentation = parser.next_presentation;
      parser.next_presentation += parser.delta;
    }
    if (assembly.collected != parser.object_offset) {
      AsfReleaseStream(asf, stream);
      if (parser.object_offset != 0) {  // The start of this object was lost.
        if (!SkipTo(reader, reader.position() + fragment)) return Result::EndOfData;
        continue;
      }
    }
    if (assembly.collected == 0) {
      assembly.size = parser.object_size >= 0 ? parser.object_size : fragment;
      assembly.time =
          std::max<Ticks>(MillisecondsToTicks(parser.presentation + stream.time_offset), 0);
      if (assembly.size > kMaxObject) {
        if (!SkipTo(reader, reader.position() + fragment)) return Result::EndOfData;
        continue;
      }
    }
    // A fragment never runs past its object.
    const int64_t take = std::min(fragment, assembly.size - assembly.collected);
    std::optional<BlockRef> bytes = reader.ReadAsRef(take);
    if (!bytes || !SkipTo(reader, reader.position() + fragment - take)) return Result::EndOfData;
    assembly.chain.Append(*bytes);
    assembly.collected += take;
    if (assembly.collected < assembly.size) continue;
    // Sound is marked by few writers, yet each of its objects can be decoded alone.
    packet.key = parser.key || stream.format.type == PacketType::Audio;
    packet.time = assembly.time;
    packet.stream = &stream;
    packet.data = stream.span > 1 ? Descramble(stream, assembly.chain) : std::move(assembly.chain);
    assembly = {};
    return Result::Ok;
  }
}

void AsfResetParser(CAsfFormat& asf) {
  asf.parser.payloads_left = 0;
  asf.parser.payload_end = -1;
  asf.parser.data_end = -1;
  asf.parser.stream = nullptr;
}

void AsfReleaseStream(CAsfFormat&, FormatStream& stream) {
  static_cast<AsfStream&>(stream).assembly = {};
}

void AsfSaveParseState(CAsfFormat& asf, bool save) {
  if (save) {
    asf.saved = asf.parser;
    AsfResetParser(asf);
    for (const auto& stream : asf.streams) {
      auto& own = static_cast<AsfStream&>(*stream);
      own.saved = std::exchange(own.assembly, {});
    }
    return;
  }
  AsfResetParser(asf);
  asf.parser = asf.saved;
  for (const auto& stream : asf.streams) {
    auto& own = static_cast<AsfStream&>(*stream);
    own.assembly = own.saved;
  }
}

}  // namespace splitter
