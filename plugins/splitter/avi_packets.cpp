// The AVI reader's walk over RIFF and LIST chunks: the header list makes the streams, and the
// stream chunks of "movi" become packets, timed by the stream's counter.
#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>

#include "engine/comments.h"
#include "plugins/splitter/avi_format.h"
#include "plugins/splitter/fourcc_code.h"

namespace splitter {
namespace {

using engine::Section;
using engine::Ticks;

/// Bytes of garbage that one call passes before it lets the engine call again.
constexpr int64_t kResyncBound = 16384;
/// A chunk of an unknown kind that is larger than this is taken for damage.
constexpr int64_t kLargestUnknownChunk = 0x40000;
/// RIFF and LIST sizes that streaming writers leave for "to the end".
constexpr uint32_t kOpenSize = 0xFFFFFFFF;
// Limits the bytes read from a name chunk and, separately, the finished comment text. The
// "LANGUAGE=" prefix counts towards the second limit, so at most 502 units of the name itself
// remain.
constexpr size_t kMaxText = 511;
constexpr size_t kMaxSubtitleHead = 63;
/// Stream headers with a rate this high and a scale of 1 count in thousandths.
constexpr int64_t kMilliRate = 12000;
/// A RIFF size this small bounds nothing.
constexpr uint32_t kLeastRiffBound = 256;
/// Index entries in the file's tail that are enough to judge how its streams are laid out.
constexpr int64_t kTailEntriesToJudge = 256;

// Takes ids such as "00dc": a stream number and then two characters that aren't digits. The number
// must be below the count of stream headers met so far, so before the first "strh" no id passes.
bool IsStreamChunk(const CAviFormat& avi, FourCC id) {
  const int number = AviStreamNumber(id);
  return number >= 0 && number < avi.headers && !AviIsDigit(engine::Letter(id, 2)) &&
         !AviIsDigit(engine::Letter(id, 3));
}

/// An "ix##" chunk: an OpenDML standard index inside "movi".
bool IsChunkIndex(const CAviFormat& avi, FourCC id) {
  // With two stream headers read, "ix01" passes and "ix02" doesn't.
  if (engine::Letter(id, 0) != 'i' || engine::Letter(id, 1) != 'x') return false;
  const uint8_t tens = engine::Letter(id, 2), ones = engine::Letter(id, 3);
  return AviIsDigit(tens) && AviIsDigit(ones) && (tens - '0') * 10 + (ones - '0') < avi.headers;
}

// Stretches the pictures so that they last as long as the sound. Both format readers call it,
// since either stream may be declared first; it does nothing until both header lengths are known
// and non-zero.
void SpreadVideoOverAudio(CAviFormat& avi) {
  if (!avi.host || !avi.host->fit_video_to_audio || !avi.audio_header.length ||
      !avi.video_header.length) {
    return;
  }
  const Ticks audio_duration =
      engine::MulDiv64(avi.audio_header.length, avi.audio_header.scale * engine::kTicksPerSecond,
                       avi.audio_header.rate);
  for (const auto& stream : avi.streams) {
    auto& video = static_cast<AviStream&>(*stream);
    if (video.format.type != PacketType::Video || !video.length) continue;
    // One frame now lasts the audio duration divided by the frame count: 3 seconds of sound over
    // 90 frames gives 1/30 second each. The scale is already in ticks here, as TimeOf expects.
    video.scale = audio_duration;
    video.rate = video.length;
  }
}

void RaiseDuration(CAviFormat& avi, Ticks duration) {
  if (duration > 0) avi.duration = std::max(avi.duration, duration);
}

// Keeps the header's values until the "strf" chunk that follows, which makes the stream from them.
// The count goes up for types that never get a stream too, because the numbers in chunk ids count
// headers, not streams.
void ReadStreamHeader(CAviFormat& avi, FormatReader& reader) {
  FourCC type{};
  if (!reader.ReadLE(type)) return;
  avi.header_type = type;
  // Without this, a "strn" after a header that makes no stream would name the stream before it.
  avi.defining = nullptr;
  ++avi.headers;
  if (type == "vids"_cc) {
    auto& header = avi.video_header;
    uint32_t scale = 0, rate = 0, start = 0, length = 0;
    if (!reader.ReadLE(header.handler, Pad<12>{}, scale, rate, start, length)) return;
    // Both values end up as divisors or multipliers of time, so if either is zero the pair becomes
    // 25 frames a second.
    if (scale == 0 || rate == 0) {
      scale = 1;
      rate = 25;
    } else if (scale == 1 && rate >= kMilliRate) {
      // A scale of 1 with a rate of 23976 would mean 23976 frames a second; with 1000 it means
      // 23.976.
      scale = 1000;
    }
    header = {header.handler, length, rate, scale, start};
  } else if (type == "auds"_cc) {
    uint32_t scale = 0, rate = 0, start = 0, length = 0, sample_size = 0;
    if (!reader.ReadLE(Pad<16>{}, scale, rate, start, length, Pad<8>{}, sample_size)) return;
    avi.audio_header = {rate, scale, length, start, sample_size};
  }
}

// Makes the stream for the header read last and marks it as the one being defined, so that a later
// "strn" finds it. Returns null if the engine gives no stream, and the format readers then stop.
AviStream* AddStream(CAviFormat& avi, FormatReader& reader) {
  AviStream* stream = engine::Format_AddStream<AviStream>(avi);
  if (!stream) return nullptr;
  // The header has been counted already: the third "strh" leaves the count at 3, and its stream
  // answers to chunks numbered 02.
  stream->number = avi.headers - 1;
  stream->reader = &reader;
  avi.defining = stream;
  return stream;
}

void ReadVideoFormat(CAviFormat& avi, FormatReader& reader, int64_t size) {
  AviStream* stream = AddStream(avi, reader);
  if (!stream) return;
  (void)engine::Format_BitmapInfo(reader, *stream, size);
  engine::PacketFormat& format = stream->format;
  // These subtitles carry their times in each chunk, where ReadSubtitle finds them, so the picture
  // format is cleared and the header's rate, start and length aren't used.
  if (format.video.fourcc == "DXSB"_cc) {
    format = {};
    format.type = PacketType::Other;
    format.other = "DXSB"_cc;
  } else {
    const auto& header = avi.video_header;
    if (format.video.fourcc == FourCC{4}) format.video.fourcc = engine::UpperFourCC(header.handler);
    stream->rate = header.rate;
    // The scale is held in ticks, so a time is counter * scale / rate. With a header of 1001 over
    // 30000, frame 30 lies 1.001 seconds after the start.
    stream->scale = header.scale * engine::kTicksPerSecond;
    stream->start_time = engine::MulDiv64(header.start, stream->scale, stream->rate);
    stream->length = header.length;
    format.packet_rate = {header.rate, header.scale};
    if (header.length) {
      RaiseDuration(avi, engine::MulDiv64(header.length, stream->scale, stream->rate));
    }
    // Has to come after the stream's own rate, scale and length are set, or they would overwrite
    // the stretched values.
    SpreadVideoOverAudio(avi);
  }
  engine::Format_PrepairStream(*stream);
}

// Chooses between two ways of counting. With a sample size the counter runs in bytes and the rate
// is bytes a second; without one it runs in header units, normally one for each chunk.
void ReadAudioFormat(CAviFormat& avi, FormatReader& reader, int64_t size) {
  AviStream* stream = AddStream(avi, reader);
  if (!stream) return;
  (void)engine::Format_WaveFormat(reader, *stream, size);
  auto& header = avi.audio_header;
  const engine::AudioFormat& audio = stream->format.audio;
  // A thousand or more units a second is taken to mean blocks, not chunks. Rate 44100 with scale 1
  // takes the block size, while rate 44100 with scale 1152 is about 38 units a second and stays
  // counted by chunk.
  if (header.sample_size == 0 && header.rate >= header.scale * 1000) {
    header.sample_size = audio.block_align;
  }
  int64_t sample_size = header.sample_size;
  stream->counts_bytes = sample_size != 0;
  stream->scale = header.scale * engine::kTicksPerSecond;
  if (sample_size == 0) {
    stream->rate = header.rate;
    // When the header's rate is the sample rate, its scale also serves as the largest byte size
    // that counts as one unit; AviChunkUnits splits larger chunks. Otherwise the limit is so high
    // that a chunk counts as one.
    stream->units_per_chunk = 1;
    stream->unit_limit =
        header.rate == audio.sample_rate && header.scale > 0 ? header.scale : INT32_MAX;
  } else {
    // A block is never larger than WAVEFORMATEX can say.
    sample_size = std::clamp<int64_t>(sample_size, audio.block_align, UINT16_MAX);
    stream->units_per_chunk = sample_size;
    // At 44100 blocks a second of 4 bytes the rate is 176400, so a counter of 88200 bytes stands
    // for half a second.
    stream->rate = header.rate * sample_size;
    // An MP3 rate that some writers round: 4977 for 4976.5625 bytes a second.
    if (audio.tag == engine::AudioTag::Mp3 && header.rate == 4977) {
      // 4977 * 16 - 7 is 79625, and 79625 / 16 is 4976.5625. The scale takes the same factor of
      // 16, which keeps the fraction in whole numbers.
      stream->rate = (4977 * 16 - 7) * sample_size;
      stream->scale *= 16;
    }
  }
  // Start and length are in the header's units, not bytes, so they are converted with the header's
  // own scale and rate instead of the stream's, which may have been multiplied by the block size.
  stream->start_time =
      engine::MulDiv64(header.start, header.scale * engine::kTicksPerSecond, header.rate);
  stream->length = header.length;
  RaiseDuration(
      avi, engine::MulDiv64(header.length, header.scale * engine::kTicksPerSecond, header.rate));
  SpreadVideoOverAudio(avi);
  engine::Format_PrepairStream(*stream);
}

void ReadStreamName(CAviFormat& avi, FormatReader& reader) {
  const engine::BlockRef bytes = reader.ReadUpTo(kMaxText);
  // A name is dropped when no stream is being defined, as after a header of a type that makes
  // none.
  if (bytes.empty() || !avi.defining) return;
  std::vector<uint8_t> scratch;
  std::u16string text = u"LANGUAGE=" + engine::Utf8ToText(bytes.Flatten(scratch));
  if (text.size() > kMaxText) text.resize(kMaxText);
  engine::SendComment(avi.defining->comments, text);
}

/// "[0:00:01.500-0:00:03.000]" and the picture after it.
Result ReadSubtitle(FormatReader& reader, engine::MediaPacket& packet, int64_t size) {
  const Section chunk(reader, size);
  const engine::Bytes head = reader.PeekBuffer(kMaxSubtitleHead);
  const auto close = std::ranges::find(head, ']');
  // The closing bracket is included, so the text's size is also the number of bytes to skip to
  // reach the picture; until then the head has only been peeked at.
  const std::string text(head.begin(), close == head.end() ? head.end() : close + 1);
  int times[8] = {};
  if (std::sscanf(text.c_str(), "[%d:%d:%d.%d-%d:%d:%d.%d", &times[0], &times[1], &times[2],
                  &times[3], &times[4], &times[5], &times[6], &times[7]) != 8 ||
      !reader.Skip(static_cast<int64_t>(text.size()))) {
    return Result::BadData;
  }
  // Takes hours, minutes, seconds and milliseconds: 0:00:01.500 gives 1500. The first four numbers
  // are the start and the last four the end. Widening the hours first keeps the products out of
  // int range.
  const auto milliseconds = [](const int* t) {
    return ((int64_t{t[0]} * 60 + t[1]) * 60 + t[2]) * 1000 + t[3];
  };
  packet.time = engine::MillisecondsToTicks(milliseconds(times));
  packet.end_time = engine::MillisecondsToTicks(milliseconds(times + 4));
  packet.data = reader.ReadUpTo(reader.Remaining());
  return Result::Ok;
}

// The time of the unit the counter stands at. CatchUpAfterResync does the reverse sum to get a
// counter from a time.
Ticks TimeOf(const AviStream& stream, int64_t counter) {
  return stream.start_time + engine::MulDiv64(counter, stream.scale, stream.rate);
}

/// After a jump into the middle of the data, streams that lag behind the time sought catch up.
void CatchUpAfterResync(CAviFormat& avi, const FormatReader& reader) {
  // A negative seek time means there is no target to catch up with.
  if (avi.seek_time < 0) return;
  for (const auto& entry : avi.streams) {
    auto& stream = static_cast<AviStream&>(*entry);
    if (&AviReaderOf(avi, stream) != &reader) continue;
    // A second of lag is tolerated. For a target of 60 seconds, a stream at 58 is moved there,
    // while one at 59.5 or beyond the target keeps its counter.
    if (TimeOf(stream, stream.counter) + engine::kTicksPerSecond < avi.seek_time) {
      AviSetCounter(stream,
                    engine::MulDiv64(avi.seek_time - stream.start_time, stream.rate, stream.scale));
    }
  }
}

// Turns one chunk into a packet and moves the stream's counter on. Ok with packet.stream left
// unset means that the chunk was consumed but gave no packet, as for an empty chunk.
Result ReadStreamChunk(CAviFormat& avi, FormatReader& reader, engine::MediaPacket& packet,
                       AviStream& stream, int64_t size) {
  // Chunks of a stream that has another reader are passed over here, without touching its counter.
  if (&AviReaderOf(avi, stream) != &reader)
    return reader.Skip(size) ? Result::Ok : Result::EndOfData;
  bool& resynchronising = AviResynchronising(avi, reader);
  // The first chunk of a stream on this reader ends the search for a sound position; counters are
  // corrected before this chunk is timed.
  if (resynchronising) {
    CatchUpAfterResync(avi, reader);
    resynchronising = false;
  }
  bool dropped = false;
  // Steps over units listed as dropped at or before the counter. With a counter of 5, a list of 3,
  // 5, 6 and one unit a frame, 3 is passed, 5 moves the counter to 6 and 6 moves it to 7. The
  // cursor advances even if a drop is worth no units, so the loop ends.
  while (stream.dropped_cursor < stream.dropped.size() &&
         stream.dropped[stream.dropped_cursor] <= stream.counter) {
    if (stream.dropped[stream.dropped_cursor++] == stream.counter) {
      stream.counter += AviChunkUnits(stream, 0);
      dropped = true;
    }
  }
  if (size == 0) {
    // An empty chunk is a dropped frame; the index may have counted it already.
    if (!dropped) stream.counter += AviChunkUnits(stream, 0);
    return Result::Ok;
  }
  // A subtitle whose time stamp can't be read gives no packet, yet it still counts and the walk
  // goes on.
  if (stream.format.type == PacketType::Other) {
    if (ReadSubtitle(reader, packet, size) == Result::Ok) packet.stream = &stream;
    stream.counter += AviChunkUnits(stream, size);
    return Result::Ok;
  }
  std::optional<engine::BlockRef> data = reader.ReadAsRef(size);
  if (!data) return Result::EndOfData;
  packet.data = std::move(*data);
  packet.stream = &stream;
  // The time is taken before the counter moves past this chunk, and after dropped units have been
  // added.
  packet.time = TimeOf(stream, stream.counter);
  stream.counter += AviChunkUnits(stream, size);
  return Result::Ok;
}

/// Some recorders write the RIFF size before they know how much follows, and never again: once the
/// movi list or the index at the input's end lies beyond it, the file ends where the input does.
void OutgrowRiffSize(CAviFormat& avi, const FormatReader& reader) {
  const std::optional<int64_t> length = reader.Length();
  // Raises a known end only; an unknown file size, or an input that can't tell its length, changes
  // nothing.
  if (length && avi.file_size > 0 && *length > avi.file_size) avi.file_size = *length;
}

/// The id of the next chunk, scanning past what can't be one; none with the result to return.
std::optional<FourCC> ScanChunkId(CAviFormat& avi, FormatReader& reader, int64_t call_start,
                                  bool& odd_start, Result& result) {
  std::array<uint8_t, 4> id{};
  size_t have = 0;
  for (;;) {
    // Measured from the start of the whole call, so garbage passed in earlier rounds of
    // AviReadPacket's loop counts as well.
    if (reader.position() - call_start >= kResyncBound) {
      result = Result::NoPacketYet;
      return std::nullopt;
    }
    const std::optional<uint8_t> byte = reader.ReadByte();
    if (!byte) {
      result = Result::EndOfData;
      return std::nullopt;
    }
    if (!kAviIdCharacters[*byte]) {
      // An id needs four valid characters in a row, so a byte outside the table throws away those
      // gathered.
      have = 0;
      // After an odd-sized chunk one pad byte is expected; anything else is damage.
      if (!std::exchange(odd_start, false)) AviResynchronising(avi, reader) = true;
      continue;
    }
    id[have++] = *byte;
    if (have < 4) continue;
    const FourCC code = engine::MakeFourCC(id[0], id[1], id[2], id[3]);
    // At an odd position the bytes "x00dc" first give "x00d", which is no stream chunk. Dropping
    // the first byte and reading one more gives "00dc". A stream id found at once is accepted,
    // which covers writers that leave out the pad byte.
    if (odd_start && !IsStreamChunk(avi, code)) {
      // Perhaps the pad byte was a letter: try one byte later.
      odd_start = false;
      std::copy(id.begin() + 1, id.end(), id.begin());
      have = 3;
      continue;
    }
    return code;
  }
}

/// A chunk of the header list; false for one of another kind, which is left unread.
bool ReadHeaderChunk(CAviFormat& avi, FormatReader& reader, FourCC id, int64_t chunk_position,
                     int64_t size) {
  // The kind is settled before anything is read, so that on false the caller can still skip the
  // chunk by its size.
  switch (Code(id)) {
    case Code("strh"_cc):
    case Code("strf"_cc):
    case Code("strn"_cc):
    case Code("indx"_cc): break;
    default: return false;
  }
  const Section chunk(reader, size);
  switch (Code(id)) {
    case Code("strh"_cc): ReadStreamHeader(avi, reader); break;
    case Code("strf"_cc):
      // What "strf" holds depends on the type in the "strh" before it.
      if (avi.header_type == "vids"_cc) {
        ReadVideoFormat(avi, reader, size);
      } else if (avi.header_type == "auds"_cc) {
        ReadAudioFormat(avi, reader, size);
      } else {
        avi.defining = nullptr;
      }
      break;
    case Code("strn"_cc):
      if (size > 0) ReadStreamName(avi, reader);
      break;
    // The first switch lets through four ids, so this one is "indx".
    default: AviReadSuperIndex(avi, reader, chunk_position, size); break;
  }
  return true;
}

// Handles one chunk for each call, or enters one list by reading just its type, so that nested
// lists are walked as one flat row of chunks. Ok may come without a packet. The loop repeats only
// to scan on after damage or a doubtful chunk.
Result AviReadPacket(CAviFormat& avi, FormatReader& reader, engine::MediaPacket& packet) {
  const int64_t call_start = reader.position();
  // RIFF chunks are padded to even positions, so an odd start may have a pad byte in front of the
  // next id.
  bool odd_start = call_start % 2 != 0;
  for (;;) {
    Result result = Result::Ok;
    const std::optional<FourCC> id = ScanChunkId(avi, reader, call_start, odd_start, result);
    if (!id) return result;
    const int64_t chunk_position = reader.position() - 4;
    uint32_t size32 = 0;
    if (!reader.ReadLE(size32)) return Result::EndOfData;
    const bool is_list = *id == "RIFF"_cc || *id == "LIST"_cc;
    const int64_t end_of_data = avi.file_size > 0 ? avi.file_size : engine::kHuge;
    int64_t size = size32;
    if (is_list && size32 == kOpenSize) {
      size = end_of_data - reader.position();
    } else if (size32 > INT32_MAX || (is_list && size32 < 4) ||
               (avi.movi_start >= 0 && avi.file_size > 0 &&
                reader.position() + size > avi.file_size)) {
      // The size is impossible, so it isn't used: scanning goes on right behind the size field.
      // Running past the file's end counts as damage only once "movi" has been entered, because
      // until then OutgrowRiffSize may still move that end.
      AviResynchronising(avi, reader) = true;
      continue;
    }
    const bool resynchronising = AviResynchronising(avi, reader);

    if (IsStreamChunk(avi, *id)) {
      AviStream* stream = AviFindStream(avi, AviStreamNumber(*id));
      // The number belongs to a counted header that made no stream.
      if (!stream) return reader.Skip(size) ? Result::Ok : Result::EndOfData;
      return ReadStreamChunk(avi, reader, packet, *stream, size);
    }
    if (IsChunkIndex(avi, *id)) return reader.Skip(size) ? Result::Ok : Result::EndOfData;

    switch (Code(*id)) {
      case Code("idx1"_cc):
      case Code("JUNK"_cc):
      case Code("avih"_cc): return reader.Skip(size) ? Result::Ok : Result::EndOfData;
      // Only the form type is read, so the chunks inside follow in later calls; this also carries
      // the walk into further RIFF segments.
      case Code("RIFF"_cc): {
        FourCC form{};
        return reader.ReadLE(form) ? Result::Ok : Result::EndOfData;
      }
      case Code("LIST"_cc): {
        FourCC list{};
        if (!reader.ReadLE(list)) return Result::EndOfData;
        // A list's size includes its four type bytes, which have just been read.
        if (list == "odml"_cc) return reader.Skip(size - 4) ? Result::Ok : Result::EndOfData;
        // Other lists are entered simply by returning behind their type. The set-up below runs for
        // the first "movi" alone; later ones are just walked.
        if (list != "movi"_cc || avi.header_complete) return Result::Ok;
        avi.movi_start = reader.position();
        if (avi.movi_start + size - 4 > end_of_data) OutgrowRiffSize(avi, reader);
        // The end is the list's first data byte plus its size less the type: a start of 4096 and a
        // size of 10004 give 14096, or 12000 if the file ends there.
        avi.movi_end =
            std::min(avi.movi_start + size - 4, avi.file_size > 0 ? avi.file_size : engine::kHuge);
        // The same recorders may leave the movi list's size short of the index that follows it.
        avi.movi_end = std::max(avi.movi_end, avi.tail_idx1);
        avi.header_complete = true;
        if (avi.tail_entries >= kTailEntriesToJudge && avi.streams.size() >= 2) {
          // The table has kTailStreams places, while the header count may be higher.
          const size_t tail_streams = std::min<size_t>(avi.headers, CAviFormat::kTailStreams);
          for (size_t number = 0; number < tail_streams; ++number) {
            if (avi.tail_runs[number] < 2) avi.index_required = true;
          }
        }
        if (avi.index_required) AviLoadIndex(avi, reader);
        // Comes after the index is loaded, since AviSetCounter places the cursor in the list of
        // dropped units, which the index may have filled.
        for (const auto& stream : avi.streams) AviSetCounter(static_cast<AviStream&>(*stream), 0);
        return Result::Ok;
      }
      default: break;
    }
    if (!avi.header_complete && ReadHeaderChunk(avi, reader, *id, chunk_position, size)) {
      return Result::Ok;
    }
    // During a resync, or with a size over the bound, the size may itself be garbage. Skipping by
    // it could jump over good chunks, so the scan continues behind the eight bytes already read.
    if (resynchronising || size > kLargestUnknownChunk) continue;
    return reader.Skip(size) ? Result::Ok : Result::EndOfData;
  }
}

engine::Match AviRecognise(CAviFormat&, engine::Bytes head) {
  // Four bytes each for the tag, the size and the form type.
  if (head.size() < 12) return engine::Match::No;
  const std::string_view text = engine::AsChars(head);
  const bool avi =
      text.starts_with("RIFF") && (text.substr(8, 4) == "AVI " || text.substr(8, 4) == "AVIX");
  return avi ? engine::Match::Certain : engine::Match::No;
}

Result AviInit(CAviFormat& avi) {
  avi.index_block.assign(CAviFormat::kBlockEntries * CAviFormat::kEntrySize, 0);
  FormatReader& reader = avi.reader();
  FourCC riff{}, form{};
  uint32_t size = 0;
  if (!reader.ReadLE(riff, size) || riff != "RIFF"_cc) return Result::BadData;
  // The size leaves out the tag and itself, so 1000 bytes declared end at 1008. It can lower a
  // known file size or supply an unknown one, but never raise it.
  if (size > kLeastRiffBound && size != kOpenSize) {
    const int64_t declared = int64_t{size} + 8;
    if (avi.file_size <= 0 || avi.file_size > declared) avi.file_size = declared;
  }
  if (!reader.ReadLE(form)) return Result::BadData;
  AviScanTail(avi);
  // An index found in the tail shows that the file goes on to the input's end, so the declared
  // size gives way.
  if (avi.tail_index) OutgrowRiffSize(avi, reader);
  return Result::Ok;
}

void AviCreate(CAviFormat& avi) {
  avi.recognise = AviRecognise;
  avi.init = AviInit;
  avi.read_packet = AviReadPacket;
  avi.seek = AviSeek;
}

}  // namespace

// How far a chunk moves its stream's counter: its bytes, or a number of units. With a limit of
// 1152, a chunk of 1152 bytes is one unit and one of 2305 is three, as a part counts as a whole.
int64_t AviChunkUnits(const AviStream& stream, int64_t size) {
  if (stream.counts_bytes) return size;
  // An empty chunk of pictures repeats the last one; one of sound holds no frame at all.
  if (size == 0 && stream.format.type == PacketType::Audio) return 0;
  if (size > stream.unit_limit && stream.unit_limit > 0) {
    return (size + stream.unit_limit - 1) / stream.unit_limit;
  }
  return 1;
}

// Jumps should go through here, not set the counter directly: the cursor must stand at the first
// dropped unit not below it. With 3 and 8 dropped, a counter of 5 puts it on 8. The list must be
// sorted for the search.
void AviSetCounter(AviStream& stream, int64_t counter) {
  stream.counter = counter;
  stream.dropped_cursor = static_cast<size_t>(std::ranges::lower_bound(stream.dropped, counter) -
                                              stream.dropped.begin());
}

AviStream* AviFindStream(const CAviFormat& avi, int number) {
  // The cast holds because AddStream makes the streams as AviStream.
  return static_cast<AviStream*>(engine::Format_FindStream(avi, number));
}

FormatReader& AviReaderOf(const CAviFormat& avi, const AviStream& stream) {
  return stream.reader ? *stream.reader : avi.reader();
}

// The flag is kept for each reader, so damage met by one doesn't disturb the others. A reader
// asked about for the first time gets an entry that starts as false.
bool& AviResynchronising(CAviFormat& avi, const FormatReader& reader) {
  for (AviReaderState& state : avi.reader_states) {
    if (state.reader == &reader) return state.resynchronising;
  }
  return avi.reader_states.emplace_back(AviReaderState{&reader, false}).resynchronising;
}

void AviRegister() {
  engine::NodeRegisterClass({.node_class = kAviClass,
                             .parent = engine::kFormatClass,
                             .priority = 1000,
                             .instance = engine::NewInstance<CAviFormat>,
                             .create = AviCreate});
}

void AviUnregister() { engine::NodeUnRegisterClass(kAviClass); }

}  // namespace splitter
