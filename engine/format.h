// The base of the container readers, and the services that the engine gives them. A reader fills
// the slots; the engine (demuxer.h) calls them, all on one thread.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/block_ref.h"
#include "engine/format_reader.h"
#include "engine/node.h"
#include "engine/packet_format.h"
#include "engine/ticks.h"

namespace engine {

/// One stream of a container. A reader derives from it for fields of its own.
struct FormatStream {
  virtual ~FormatStream() = default;

  int number = 0;  ///< As the container numbers it.
  PacketFormat format;
  FormatReader* reader = nullptr;  ///< The one that feeds it: the first, unless a reader says so.
  /// Cleared by the engine when nothing will play the stream, so that it need not be read.
  bool in_use = true;
  /// Format_AddStream leads it to the host's listener.
  CommentTarget comments;

  // The engine's.
  int index = 0;  ///< In the order of Format_AddStream.
  /// Counts the calls of Format_PrepairStream that changed the format.
  int revision = 0;
  std::shared_ptr<const PacketFormat> prepared;  ///< The format as of the last of them.
};

/// The engine presets it like this before each `read_packet`.
struct MediaPacket {
  BlockRef data;
  Ticks time = kNoTime;  ///< The decode time.
  /// Of a picture, where the container tells it: it differs from the decode time when pictures
  /// are coded out of their order.
  Ticks presentation = kNoTime;
  Ticks end_time = kNoTime;  ///< Of a subtitle.
  FormatStream* stream = nullptr;
  bool key = true;
  /// Of a picture before its stream's start, such as those from the key picture before a cut:
  /// decoded for the pictures that refer to it, never given out.
  bool decode_only = false;
};

/// The engine gives a time, or a position with the time that it expects there, or 0 for both.
struct SeekRequest {
  Ticks time = kNoTime;
  int64_t position = -1;
  bool previous_key = true;  ///< Land on the key picture before the time, not the one after it.
};

/// How well the start of an input fits a reader.
enum class Match { No, Possible, Certain };

/// How much of the input `recognise` sees, if there is that much.
constexpr size_t kHeadSize = 4096;
constexpr size_t kMaxStreams = 66;
constexpr size_t kMaxReaders = 2;

/// A reader of the format with the part of the file that it serves.
struct RangeReader {
  std::unique_ptr<FormatReader> reader;
  std::optional<int64_t> lowest;  ///< None until Format_FindReader has given the reader out.
  int64_t highest = 0;
};

struct CFormatBase : Node {
  /// Judges the head of the input. Readers are tried from the best match down; one that says No is
  /// tried only if the content type or the extension names it.
  Slot<Match(CFormatBase&, Bytes head)> recognise;
  /// Ok when the input, which stands at 0, is of this format. Each attempt gets a new node.
  Slot<Result(CFormatBase&)> init;
  /// Ok, with or without a packet; NoPacketYet; EndOfData. After any other result the engine goes
  /// on reading. The data also ends when a call gives no packet and either leaves the reader at Eof
  /// or has long stopped advancing.
  Slot<Result(CFormatBase&, FormatReader&, MediaPacket&)> read_packet;
  /// May come after a read that was cancelled anywhere.
  Slot<Result(CFormatBase&, const SeekRequest&)> seek;

  // Optional.
  /// The input has jumped: forget what was half parsed.
  Slot<void(CFormatBase&)> reset_parser;
  /// The input has jumped: forget what was half assembled.
  Slot<void(CFormatBase&, FormatStream&)> release_stream;
  /// Format_SeekByPacket saves (true) before it searches, and restores (false) if it fails.
  Slot<void(CFormatBase&, bool save)> save_parse_state;

  /// The first reader, which is all that most formats use.
  FormatReader& reader() const { return *readers.front().reader; }

  std::vector<RangeReader> readers;
  std::vector<std::unique_ptr<FormatStream>> streams;

  Ticks duration = kNoTime;
  int64_t file_size = -1;  ///< Preset to the input's length, where that is known.
  int64_t data_start = 0;
  int64_t packet_size = 0;  ///< When all packets have one size.
  int64_t byte_rate = 0;    ///< Of all streams together.
  Ticks time_offset = 0;    ///< The engine adds it to the times of packets.
  bool header_complete = false;
  /// `seek` takes only positions, so the engine searches for the one of a time.
  bool seeks_by_position = false;

  // The engine's.
  Ticks seek_time = kNoTime;        ///< Of the last seek.
  std::deque<MediaPacket> pending;  ///< Read by a seek's search, and not yet delivered.
  std::function<std::unique_ptr<CStreamBase>()> open_again;  ///< For the second reader.
};

/// Appends `stream`; null when the table is full.
FormatStream* Format_AddStream(CFormatBase& format, std::unique_ptr<FormatStream> stream);

template <class Stream = FormatStream>
Stream* Format_AddStream(CFormatBase& format) {
  return static_cast<Stream*>(Format_AddStream(format, std::make_unique<Stream>()));
}

/// Drops the last stream, which must not have been prepared.
void Format_RemoveStream(CFormatBase& format);
/// The stream with that number in the container, or null.
FormatStream* Format_FindStream(const CFormatBase& format, int number);
/// Announces that the stream's format is filled, or has changed. A stream that is never prepared
/// isn't played.
void Format_PrepairStream(FormatStream& stream);

/// Reads a WAVEFORMATEX of `size` bytes into the stream's format, resolving the extensible tag.
/// False when it is too short. Either way the reader is left after those bytes.
[[nodiscard]] bool Format_WaveFormat(FormatReader& reader, FormatStream& stream, int64_t size);
/// The same for a BITMAPINFOHEADER.
[[nodiscard]] bool Format_BitmapInfo(FormatReader& reader, FormatStream& stream, int64_t size);

/// The reader for a stream whose chunks lie in that range: one whose range overlaps it, else a
/// second reader on an input of its own, else the nearest. Its range grows to hold this one.
FormatReader& Format_FindReader(CFormatBase& format, int64_t lowest, int64_t highest);
/// The stream of `reader` that a seek goes by: video before sound, one in use before others.
FormatStream* Format_DefSyncStream(const CFormatBase& format, const FormatReader& reader);

/// Moves the first reader to `position`, then does Format_AfterSeek.
Result Format_Seek(CFormatBase& format, int64_t position);
/// The same, but the input is made to seek even if the position is buffered or unchanged.
Result Format_SeekForce(CFormatBase& format, int64_t position);
/// A `seek` slot for a format that finds its packets again from any position after `data_start` (at
/// a multiple of `packet_size`, if that is set).
Result Format_SeekByPacket(CFormatBase& format, const SeekRequest& request);
/// Ends a seek in which the format has positioned its readers itself: calls `reset_parser`, and
/// `release_stream` for each stream.
void Format_AfterSeek(CFormatBase& format);
/// Ends a seek that has put `reader` at or before each of its streams' packets playing at `time`,
/// the time of the key picture landed on: reads on until every stream is past `time`, and keeps
/// for delivery, per stream, the last packet that starts no later and those after it. Reading goes
/// at least past `picture`, the key picture's place, whose stream may be made only there. A key
/// picture seen at `time` but decoded earlier gives its decode time as `decoded`.
void Format_ResumeAt(CFormatBase& format, FormatReader& reader, Ticks time, int64_t picture = -1,
                     Ticks decoded = kNoTime);

}  // namespace engine
