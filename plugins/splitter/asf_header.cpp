// The ASF header: its objects give the file's packet sizes and duration, a stream for each audio
// and video stream, and the comments of its descriptions and markers.
#include <algorithm>
#include <string>

#include "engine/comments.h"
#include "plugins/splitter/asf_format.h"

namespace splitter {
namespace {

using namespace engine;

consteval uint8_t HexDigit(char digit) {
  return static_cast<uint8_t>(digit <= '9' ? digit - '0' : digit - 'A' + 10);
}

consteval uint8_t HexByte(const char* text, int at) {
  return static_cast<uint8_t>(HexDigit(text[at]) << 4 | HexDigit(text[at + 1]));
}

/// "75B22630-668E-11CF-A6D9-00AA0062CE6C" in the byte order of the file.
consteval Guid MakeGuid(const char (&text)[37]) {
  // Each entry is where a byte's two digits start in the text. The first three groups are
  // little-endian numbers and so run backwards: 75B22630 becomes 30 26 B2 75. The last two groups
  // keep their order, and the gaps step over the dashes.
  constexpr int kOrder[16] = {6, 4, 2, 0, 11, 9, 16, 14, 19, 21, 24, 26, 28, 30, 32, 34};
  Guid guid{};
  for (int i = 0; i < 16; ++i) guid[static_cast<size_t>(i)] = HexByte(text, kOrder[i]);
  return guid;
}

constexpr Guid kHeaderObject = MakeGuid("75B22630-668E-11CF-A6D9-00AA0062CE6C");
constexpr Guid kFileProperties = MakeGuid("8CABDCA1-A947-11CF-8EE4-00C00C205365");
constexpr Guid kStreamProperties = MakeGuid("B7DC0791-A9B7-11CF-8EE6-00C00C205365");
constexpr Guid kAudioMedia = MakeGuid("F8699E40-5B4D-11CF-A8FD-00805F5C442B");
constexpr Guid kVideoMedia = MakeGuid("BC19EFC0-5B4D-11CF-A8FD-00805F5C442B");
constexpr Guid kContentDescription = MakeGuid("75B22633-668E-11CF-A6D9-00AA0062CE6C");
constexpr Guid kDataObject = MakeGuid("75B22636-668E-11CF-A6D9-00AA0062CE6C");
constexpr Guid kHeaderExtension = MakeGuid("5FBF03B5-A92E-11CF-8EE3-00C00C205365");
constexpr Guid kReserved1 = MakeGuid("ABD3D211-A9BA-11CF-8EE6-00C00C205365");
constexpr Guid kAudioSpread = MakeGuid("BFC3CD50-618F-11CF-8BB2-00AA00B4E220");
constexpr Guid kExtendedContentDescription = MakeGuid("D2D0A440-E307-11D2-97F0-00A0C95EA850");
constexpr Guid kMarker = MakeGuid("F487CD01-A951-11CF-8EE6-00C00C205365");
constexpr Guid kStreamBitrateProperties = MakeGuid("7BF875CE-468D-11D1-8D82-006097C9A2B2");
constexpr Guid kExtendedStreamProperties = MakeGuid("14E6A5CB-C672-4332-8399-A96952065B5A");

static_assert(kHeaderObject[0] == 0x30 && kHeaderObject[7] == 0x11 && kHeaderObject[8] == 0xA6);

// A 16-byte id and an 8-byte size. The size stored in the file counts these 24 bytes too, so they
// are subtracted to get an object's body.
constexpr int64_t kObjectHeader = 24;
constexpr int64_t kHundredNanoseconds = 10000000;
// File times count units of 100 ns, 10,000 to the millisecond, while preroll and stream offsets
// are kept in milliseconds.
constexpr int64_t kHundredNanosecondsPerMillisecond = kHundredNanoseconds / 1000;
constexpr int64_t kBroadcastMaxPacket = 4194304;
constexpr size_t kMaxComment = 256;
constexpr uint32_t kBroadcastFlag = 1;

struct ObjectHeader {
  Guid id;
  uint64_t size;
};

std::optional<ObjectHeader> ReadObjectHeader(FormatReader& reader) {
  ObjectHeader header{};
  if (!reader.ReadLE(header.id, header.size)) return std::nullopt;
  return header;
}

/// `bytes` of UTF-16 text, up to its first zero.
std::u16string ReadText(FormatReader& reader, int64_t bytes) {
  std::u16string text;
  const int64_t end = reader.position() + std::max<int64_t>(bytes, 0);
  bool ended = false;
  // Reading goes on after the first zero, so that the reader still ends up behind the whole field.
  // An odd last byte is never read as half a unit: of 5 bytes, two units are read and the Skip
  // below passes the fifth.
  for (uint16_t unit = 0; reader.position() + 2 <= end && reader.ReadLE(unit);) {
    if (unit == 0) ended = true;
    if (!ended) text.push_back(static_cast<char16_t>(unit));
  }
  std::ignore = reader.Skip(std::clamp<int64_t>(end - reader.position(), 0, reader.Remaining()));
  return text;
}

void Send(const CAsfFormat& asf, std::u16string comment) {
  if (!asf.host) return;
  // The limit counts UTF-16 units and includes the key, such as "TITLE=".
  if (comment.size() > kMaxComment) comment.resize(kMaxComment);
  SendComment(asf.host->comments, comment);
}

// Asked before the purely descriptive objects are parsed, so that their texts aren't read when
// nobody receives comments.
bool Listening(const CAsfFormat& asf) { return asf.host && asf.host->comments; }

void ReadFileProperties(CAsfFormat& asf, FormatReader& reader) {
  uint64_t play_duration = 0;
  uint32_t preroll = 0, flags = 0, min_packet = 0, max_packet = 0, bitrate = 0;
  // Everything is read into locals first, so an object that is too short changes no field of the
  // format.
  if (!reader.ReadLE(Pad<32>{}, Pad<8>{}, play_duration, Pad<8>{}, preroll, Pad<4>{}, flags,
                     min_packet, max_packet, bitrate)) {
    return;
  }
  asf.preroll = preroll;
  asf.min_packet = min_packet;
  asf.max_packet = max_packet;
  if (bitrate > 0) asf.byte_rate = bitrate / 8;
  asf.broadcast_start = flags & kBroadcastFlag;
  if (asf.broadcast_start) {
    asf.duration = kNoTime;
    if (asf.max_packet < 1) asf.max_packet = kBroadcastMaxPacket;
  } else {
    // The play duration includes the preroll. With 50,000,000 units (5 s) and a preroll of 3000
    // ms, 20,000,000 units (2 s) remain; if nothing remains, the duration counts as unknown. The
    // cap at kHuge keeps a very large unsigned value from turning negative in the cast.
    const int64_t length = static_cast<int64_t>(std::min<uint64_t>(play_duration, kHuge)) -
                           int64_t{preroll} * kHundredNanosecondsPerMillisecond;
    asf.duration = length > 0 ? ToTicks(length, kHundredNanoseconds) : kNoTime;
  }
  // Kept as a second copy, from which AsfHttpRequest sets broadcast_start again after each
  // successful request.
  asf.broadcast = asf.broadcast_start;
}

// Gives 0 for a stream that has no entry yet. The bitrate table may come before or after the
// stream's own object: this lookup serves the first order, the loop over streams in ReadBitrates
// the second.
int64_t BitrateOf(const CAsfFormat& asf, int number) {
  for (const auto& [stream, bitrate] : asf.bitrates) {
    if (stream == number) return bitrate;
  }
  return 0;
}

void ReadVideoMedia(FormatReader& reader, AsfStream& stream, int64_t type_length) {
  PacketFormat& format = stream.format;
  format = {};
  format.type = PacketType::Video;
  uint16_t data_size = 0;
  if (!reader.ReadLE(Pad<9>{}, data_size)) return;
  int64_t size = data_size;
  // The media data is 11 bytes followed by a bitmap header of 40, and codec data may follow that.
  // Where the stored size admits no codec data but the type length has room for it, the type
  // length decides: 71 with a stored size of 40 gives 60, hence 20 extra bytes.
  if (size <= 40 && type_length > 51) size = type_length - 11;
  uint32_t width = 0, height = 0;
  uint16_t bit_count = 0;
  FourCC compression = FourCC::None;
  if (!reader.ReadLE(Pad<4>{}, width, height, Pad<2>{}, bit_count, compression, Pad<20>{})) return;
  VideoFormat& video = format.video;
  video.width = static_cast<int>(std::min<uint32_t>(width, 0xFFFF));
  video.height = static_cast<int>(std::min<uint32_t>(height, 0xFFFF));
  video.bit_count = bit_count;
  video.fourcc = compression;
  video.aspect = kSquareAspect;
  if (size > 40) format.extra = reader.ReadUpTo(size - 40).ToVector();
  PacketFormatDefault(format);
}

void ReadStreamProperties(CAsfFormat& asf, FormatReader& reader) {
  Guid type{}, correction{};
  uint64_t time_offset = 0;
  uint32_t type_length = 0, correction_length = 0;
  uint16_t flags = 0;
  if (!reader.ReadLE(type, correction, time_offset, type_length, correction_length, flags,
                     Pad<4>{})) {
    return;
  }
  // The stream number is in the low 7 bits; the bits above it are dropped, so 0x8002 means stream
  // 2.
  const int number = flags & 0x7F;
  if (Format_FindStream(asf, number)) return;  // The first definition wins.
  auto* stream = static_cast<AsfStream*>(Format_AddStream(asf, std::make_unique<AsfStream>()));
  if (!stream) return;
  AsfReleaseStream(asf, *stream);
  stream->number = number;
  // Often negative: an offset of 0 with a preroll of 3000 ms gives -3000. The preroll used is the
  // one known at this moment, so this depends on the file properties having been read before.
  stream->time_offset = static_cast<int64_t>(std::min<uint64_t>(time_offset, kHuge) /
                                             kHundredNanosecondsPerMillisecond) -
                        asf.preroll;
  stream->span = 0;
  if (type == kAudioMedia) {
    {
      // The inner braces end this Section before the correction data is read, so that bytes
      // Format_WaveFormat leaves over aren't taken for the start of the spread fields.
      const Section specific(reader, type_length);
      std::ignore = Format_WaveFormat(reader, *stream, type_length);
    }
    if (correction == kAudioSpread) {
      const Section spread(reader, correction_length);
      uint8_t span = 0;
      uint16_t packet = 0, chunk = 0, silence = 0;
      if (reader.ReadLE(span, packet, chunk, silence)) {
        stream->span = span;
        stream->virtual_packet = packet;
        stream->virtual_chunk = chunk;
      }
      // Descrambling needs at least two chunks in a virtual packet: 1000 / 600 gives 1 and turns
      // it off. Testing for a zero chunk first keeps the division valid.
      if (stream->span > 1 && (chunk == 0 || packet / chunk <= 1)) stream->span = 0;
    }
  } else if (type == kVideoMedia) {
    const Section specific(reader, type_length);
    ReadVideoMedia(reader, *stream, type_length);
  }
  if (stream->format.byte_rate == 0) stream->format.byte_rate = BitrateOf(asf, number) / 8;
  // A stream that is neither audio nor video stays in the list without being prepared, and its
  // number remains taken for later definitions.
  if (stream->format.type != PacketType::None) Format_PrepairStream(*stream);
}

void ReadBitrates(CAsfFormat& asf, FormatReader& reader) {
  uint16_t count = 0;
  if (!reader.ReadLE(count)) return;
  for (uint16_t i = 0; i < count; ++i) {
    uint16_t number = 0;
    uint32_t bitrate = 0;
    // A table that breaks off keeps the entries read so far.
    if (!reader.ReadLE(number, bitrate)) return;
    asf.bitrates.emplace_back(number, bitrate);
    for (const auto& stream : asf.streams) {
      if (stream->number == number && stream->format.byte_rate == 0) {
        stream->format.byte_rate = bitrate / 8;
      }
    }
  }
}

void ReadContentDescription(CAsfFormat& asf, FormatReader& reader) {
  std::array<uint16_t, 5> lengths{};
  // All five lengths, in bytes, stand before the first text, and the texts follow in the same
  // order, which kKeys has to match.
  if (!reader.ReadLE(lengths[0], lengths[1], lengths[2], lengths[3], lengths[4])) return;
  constexpr std::u16string_view kKeys[] = {u"TITLE=", u"AUTHOR=", u"COPYRIGHT=", u"COMMENT=",
                                           u"RATING="};
  for (size_t i = 0; i < lengths.size(); ++i) {
    if (lengths[i] == 0) continue;
    const std::u16string text = ReadText(reader, lengths[i]);
    if (!text.empty()) Send(asf, std::u16string(kKeys[i]) + text);
  }
}

void ReadExtendedContentDescription(CAsfFormat& asf, FormatReader& reader) {
  uint16_t count = 0;
  if (!reader.ReadLE(count)) return;
  for (uint16_t i = 0; i < count; ++i) {
    uint16_t name_length = 0, type = 0, value_length = 0;
    if (!reader.ReadLE(name_length)) return;
    std::u16string name = ReadText(reader, name_length);
    if (!reader.ReadLE(type, value_length)) return;
    // Only type 0, text, becomes a comment. Other values are skipped by their length, as the next
    // name starts right behind them.
    if (type != 0) {
      if (!reader.Skip(value_length)) return;
      continue;
    }
    for (char16_t& letter : name) {
      // Raises ASCII letters only, so "Artist" is sent as "ARTIST=" and other characters keep
      // their form.
      if (letter >= u'a' && letter <= u'z') letter = letter - u'a' + u'A';
    }
    Send(asf, name + u"=" + ReadText(reader, value_length));
  }
}

void ReadMarkers(CAsfFormat& asf, FormatReader& reader) {
  uint32_t count = 0;
  uint16_t name_length = 0;
  if (!reader.ReadLE(Pad<16>{}, count, Pad<2>{}, name_length) || !reader.Skip(name_length)) return;
  // The end of the object also stops the loop, so a count larger than the entries present does no
  // harm. Numbers start at 1, and an entry too short to use still takes up its number.
  for (uint32_t number = 1; number <= count && !reader.Eof(); ++number) {
    uint64_t time = 0;
    uint16_t entry_length = 0;
    if (!reader.ReadLE(Pad<8>{}, time, entry_length)) return;
    const Section entry(reader, entry_length);
    uint32_t description_length = 0;
    if (!reader.ReadLE(Pad<8>{}, description_length)) continue;
    // The length counts UTF-16 units, so 10 means 20 bytes. It is widened before doubling, which
    // could overflow 32 bits, and is limited to what the entry still holds.
    const std::u16string description =
        ReadText(reader, std::min<int64_t>(int64_t{description_length} * 2, reader.Remaining()));
    Send(asf, ChapterNameKey(static_cast<int>(number)) + description);
    Send(asf, BuildChapter(static_cast<int>(number),
                           static_cast<int64_t>(std::min<uint64_t>(time, kHuge)),
                           kHundredNanosecondsPerMillisecond));
  }
}

Result ReadHeaderExtension(CAsfFormat& asf, FormatReader& reader, int64_t size) {
  const Section extension(reader, size);
  while (reader.Remaining() > 0) {
    const std::optional<ObjectHeader> object = ReadObjectHeader(reader);
    // A size below 24 would give the body a negative length. Here it fails the whole header parse,
    // not just the extension.
    if (!object || object->size < kObjectHeader) return Result::BadData;
    const Section body(
        reader, static_cast<int64_t>(std::min<uint64_t>(object->size, kHuge)) - kObjectHeader);
    if (object->id != kExtendedStreamProperties) continue;
    uint16_t names = 0, systems = 0;
    if (!reader.ReadLE(Pad<60>{}, names, systems)) continue;
    bool whole = true;
    // The stream names and then the payload systems are lists of variable length that have to be
    // walked to find what follows them. `whole` ends both walks at the first entry that is cut
    // short.
    for (uint16_t i = 0; i < names && whole; ++i) {
      uint16_t length = 0;
      whole = reader.ReadLE(Pad<2>{}, length) && reader.Skip(length);
    }
    for (uint16_t i = 0; i < systems && whole; ++i) {
      uint32_t length = 0;
      whole = reader.ReadLE(Pad<18>{}, length) && reader.Skip(length);
    }
    // What is left after the lists can be a complete Stream Properties object; it is read like one
    // at the top level, and a number already defined is ignored there too.
    if (!whole || reader.Remaining() <= kObjectHeader) continue;
    const std::optional<ObjectHeader> inner = ReadObjectHeader(reader);
    if (inner && inner->id == kStreamProperties) ReadStreamProperties(asf, reader);
  }
  return Result::Ok;
}

Match AsfRecognise(CAsfFormat&, Bytes head) {
  return head.size() >= kHeaderObject.size() && std::ranges::equal(head.first(16), kHeaderObject)
             ? Match::Certain
             : Match::No;
}

Result AsfReadPacket(CAsfFormat& asf, FormatReader& reader, MediaPacket& packet) {
  return AsfReadObject(asf, reader, packet, false);
}

Result AsfInit(CAsfFormat& asf) {
  FormatReader& reader = asf.reader();
  if (const Result result = AsfParseHeader(asf, reader); result != Result::Ok) return result;
  AsfResetParser(asf);
  asf.pending_time_base = kNoTime;
  asf.header_complete = true;
  asf.data_start = reader.position();
  // Only equal, nonzero limits prove that packets have one constant size.
  if (asf.min_packet > 0 && asf.min_packet == asf.max_packet) asf.packet_size = asf.min_packet;
  return Result::Ok;
}

}  // namespace

Result AsfParseHeader(CAsfFormat& asf, FormatReader& reader) {
  Guid id{};
  if (!reader.ReadLE(id) || id != kHeaderObject) return Result::BadData;
  // Entries left from an earlier parse would otherwise be found first by BitrateOf.
  asf.bitrates.clear();
  // Passes the rest of the Header Object's own 30 bytes, its size and object count included.
  // Neither is used: the loop ends at the Data Object or on a failure.
  if (!reader.Skip(14)) return Result::BadData;
  for (;;) {
    const std::optional<ObjectHeader> object = ReadObjectHeader(reader);
    if (!object) return Result::BadData;
    if (object->id == kDataObject) {
      // Together with the 24 bytes already read this passes the 50-byte header of the Data Object,
      // leaving the reader at the first packet. AsfInit takes that position as data_start.
      return reader.Skip(26) ? Result::Ok : Result::BadData;
    }
    if (object->size < kObjectHeader) return Result::BadData;
    // Handlers may return early, and unknown objects aren't read at all; the loop counts on this
    // Section to bring the reader to the next object either way.
    const Section body(
        reader, static_cast<int64_t>(std::min<uint64_t>(object->size, kHuge)) - kObjectHeader);
    if (object->id == kFileProperties) {
      ReadFileProperties(asf, reader);
    } else if (object->id == kStreamProperties) {
      ReadStreamProperties(asf, reader);
    } else if (object->id == kHeaderExtension) {
      Guid reserved{};
      uint32_t size = 0;
      if (reader.ReadLE(reserved, Pad<2>{}, size) && reserved == kReserved1) {
        if (const Result result = ReadHeaderExtension(asf, reader, size); result != Result::Ok)
          return result;
      }
    } else if (object->id == kStreamBitrateProperties) {
      ReadBitrates(asf, reader);
    } else if (object->id == kContentDescription && Listening(asf)) {
      ReadContentDescription(asf, reader);
    } else if (object->id == kExtendedContentDescription && Listening(asf)) {
      ReadExtendedContentDescription(asf, reader);
    } else if (object->id == kMarker && Listening(asf)) {
      ReadMarkers(asf, reader);
    }
  }
}

void AsfCreate(CAsfFormat& asf) {
  asf.recognise = AsfRecognise;
  asf.init = AsfInit;
  asf.read_packet = AsfReadPacket;
  asf.seek = Format_SeekByPacket;
  // The one slot here that AsfHttpCreate doesn't replace, so both readers release streams alike.
  asf.release_stream = AsfReleaseStream;
  asf.reset_parser = AsfResetParser;
  asf.save_parse_state = AsfSaveParseState;
}

void AsfRegister() {
  NodeRegisterClass({kAsfClass, kFormatClass, 999, NewInstance<CAsfFormat>, AsfCreate});
  NodeRegisterClass({kAsfHttpClass, kAsfClass, 1000, nullptr, AsfHttpCreate});
}

void AsfUnregister() {
  // Goes in the reverse order of registration, because the HTTP class is registered on top of the
  // file class.
  NodeUnRegisterClass(kAsfHttpClass);
  NodeUnRegisterClass(kAsfClass);
}

}  // namespace splitter
