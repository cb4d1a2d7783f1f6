// The AVI reader's use of the index: what the file's tail shows of it, the OpenDML super indexes of
// the header, loading it for dropped frames and non-interleaved files, and seeking by it.
#include <algorithm>
#include <optional>

#include "engine/errors.h"
#include "plugins/splitter/avi_format.h"

namespace splitter {
namespace {

constexpr int64_t kTailSize = 16384;
constexpr uint32_t kKeyFrame = 0x10;
// In a standard index the top bit of the size field marks a chunk that is not a key frame, and the
// low 31 bits are its size: 0x80001000 is a 4096-byte chunk that is no key.
constexpr uint32_t kNotKey = 0x80000000;
constexpr uint32_t kSizeBits = 0x7FFFFFFF;
/// Frames past an index's end that a seek to the key frame before a time still looks in.
constexpr int64_t kKeyMargin = 300;
// With fewer idx1 entries than this left, a seek walks them even if no block's counters reach the
// target, so that the last key picture is still found.
constexpr int64_t kEntriesLeftToWalk = 1024;
constexpr int64_t kCheckedEntries = 1024;
// The fixed head of a standard index, its own id and size included; the entries follow it
// directly.
constexpr int64_t kChunkIndexHead = 32;
/// The id and size before a chunk's body, where index offsets point.
constexpr int64_t kChunkHead = 8;
/// An entry of a standard index: offset and size.
constexpr int64_t kStandardEntry = 8;
/// Entries of a standard index read at a time.
constexpr int64_t kStandardPiece = 1024;
constexpr int64_t kIdx1Entry = CAviFormat::kEntrySize;

uint32_t Le32(const uint8_t* bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
         uint32_t{bytes[3]} << 24;
}

bool IsVideo(const AviStream& stream) { return stream.format.type == PacketType::Video; }

// Visits the streams that `reader` serves. With several readers each lands on its own place, so a
// seek must leave the counters of the other readers' streams alone.
template <class Each>
void ForEachStreamOf(CAviFormat& avi, const FormatReader& reader, Each each) {
  for (const auto& stream : avi.streams) {
    auto& avi_stream = static_cast<AviStream&>(*stream);
    if (&AviReaderOf(avi, avi_stream) == &reader) each(avi_stream);
  }
}

// Gives NotSupported in every case. The message appears once per open file however many seeks
// fail, and not at all when `report` is false, as while loading the index.
Result SeekFail(CAviFormat& avi, bool report) {
  if (report && !std::exchange(avi.seek_error_shown, true) && avi.host) {
    engine::ShowError(*avi.host, engine::FormatError::AviIndexUnusable);
  }
  return Result::NotSupported;
}

// OpenDML standard indexes -------------------------------------------------------------------

enum class IndexWalk { Done, Stopped, Unreadable };

/// Calls `each(position, raw size)` for the chunks of the standard index at `at` until it answers
/// false; at most `limit` of them.
template <class Each>
IndexWalk ForEachChunk(FormatReader& reader, int64_t at, Each each, int64_t limit = INT64_MAX) {
  // `at` must be the position of the index chunk's id, not of its body, because the head read here
  // starts with id and size.
  std::array<uint8_t, kChunkIndexHead> head{};
  if (reader.ReadAt(at, head) != head.size()) return IndexWalk::Unreadable;
  FormatReader fields{engine::Bytes(head)};
  uint32_t size = 0, count = 0;
  uint16_t longs = 0;
  uint8_t subtype = 0, type = 0;
  uint64_t base = 0;
  if (!fields.ReadLE(Pad<4>{}, size, longs, subtype, type, count, Pad<4>{}, base) || longs != 2 ||
      type != 1 || size < kChunkIndexHead - kChunkHead) {
    return IndexWalk::Unreadable;
  }
  // The count is not taken at its word: the chunk's size bounds it too. A size field of 8024
  // leaves (8024 - 24) / 8 = 1000 entries, even if the count says 5000.
  const int64_t entries = std::min(
      {int64_t{count}, (int64_t{size} - (kChunkIndexHead - kChunkHead)) / kStandardEntry, limit});
  std::vector<uint8_t> piece;
  for (int64_t first = 0; first < entries; first += kStandardPiece) {
    piece.resize(static_cast<size_t>(std::min(kStandardPiece, entries - first) * kStandardEntry));
    // Unreadable can come after `each` has already seen earlier pieces, so callers must not take
    // what it gathered for a complete result.
    if (reader.ReadAt(at + kChunkIndexHead + first * kStandardEntry, piece) != piece.size()) {
      return IndexWalk::Unreadable;
    }
    for (size_t i = 0; i < piece.size(); i += kStandardEntry) {
      // A base beyond any file gives no position in it.
      const uint64_t data = base + Le32(&piece[i]);
      // Offsets point at a chunk's body; taking off 8 gives the position of its id, where reading
      // has to resume.
      const int64_t position =
          data > uint64_t{INT64_MAX} ? -1 : static_cast<int64_t>(data) - kChunkHead;
      if (!each(position, Le32(&piece[i + 4]))) return IndexWalk::Stopped;
    }
  }
  return IndexWalk::Done;
}

// Samples the start of the first standard index. One empty chunk means a dropped frame, which sets
// index_required and ends the walk.
void CheckStandardIndex(CAviFormat& avi, FormatReader& reader, const AviStream& stream) {
  ForEachChunk(
      reader, stream.super_index.front().position,
      [&](int64_t, uint32_t size) {
        if ((size & kSizeBits) == 0) avi.index_required = true;
        return !avi.index_required;
      },
      kCheckedEntries);
}

/// The chunk of `stream` that a seek lands on within one standard index: by counter, or by
/// position; -1 when this index has none, -2 when it can't be read.
int64_t ScanStandardIndex(FormatReader& reader, AviStream& stream, SuperEntry& entry,
                          int64_t target_counter, int64_t target_position, bool previous_key) {
  const bool video = IsVideo(stream);
  // A target slightly past this index's end still scans it, so that its last key frame is
  // remembered in stream.key should the next index begin with frames that are no keys.
  const int64_t margin = video && previous_key ? kKeyMargin : 0;
  if (target_counter >= 0 && target_counter >= entry.end + margin) return -1;
  // The highest position costs a full walk, so it is kept in the entry and later searches by
  // position can rule the index out at once. An index without chunks stays at -1 and is walked
  // again.
  if (entry.largest < 0) {
    int64_t largest = -1;
    if (ForEachChunk(reader, entry.position, [&](int64_t position, uint32_t) {
          largest = std::max(largest, position);
          return true;
        }) == IndexWalk::Unreadable) {
      return -2;
    }
    entry.largest = largest;
  }
  // seek_counter is still untouched here; CountFrom relies on that to keep the value it set
  // beforehand.
  if (target_position >= 0 && target_position > entry.largest) return -1;
  stream.seek_counter = entry.start;
  int64_t answer = -1;
  // The counter at the top of each step is that of the chunk's start. It grows only after a chunk
  // has been passed over, so on a hit it belongs to the chunk found.
  const IndexWalk walk = ForEachChunk(reader, entry.position, [&](int64_t position, uint32_t raw) {
    const int64_t size = raw & kSizeBits;
    const bool key = !(raw & kNotKey) && size > 0;
    if (target_counter >= 0) {
      // Passed over: chunks before the target, and for video also frames that are no keys. With
      // keys at 0 and 250, target 100 and previous_key, frame 0 is remembered and 1 to 249 are
      // passed.
      if (stream.seek_counter < target_counter || (video && !key)) {
        if (previous_key && key)
          stream.key = {.position = position, .counter = stream.seek_counter};
      } else if (previous_key && stream.seek_counter > target_counter && stream.key.position >= 0) {
        // The first key beyond the target proves that the remembered one is the nearest before it.
        // In the example, 250 sends the answer back to frame 0, and the counter must go back with
        // it.
        answer = stream.key.position;
        stream.seek_counter = stream.key.counter;
        return false;
      } else {
        // A key exactly at the target, or the first one after it when no earlier key is wanted or
        // known.
        answer = position;
        return false;
      }
    } else if (position >= target_position) {
      answer = position;
      return false;
    }
    stream.seek_counter += AviChunkUnits(stream, size);
    return true;
  });
  return walk == IndexWalk::Unreadable ? -2 : answer;
}

/// The position of `stream`'s chunk that holds its counter `counter`; -1 when none does, -2 when
/// its index can't be read.
int64_t PlayingChunk(FormatReader& reader, const AviStream& stream, int64_t counter) {
  for (const SuperEntry& entry : stream.super_index) {
    // The entries' ranges are half open: a counter equal to one entry's end belongs to the next.
    if (counter < entry.start || counter >= entry.end) continue;
    int64_t running = entry.start, found = -1;
    const IndexWalk walk =
        ForEachChunk(reader, entry.position, [&](int64_t position, uint32_t raw) {
          const int64_t size = raw & kSizeBits;
          const int64_t units = AviChunkUnits(stream, size);
          // Empty chunks hold nothing to play and are never the answer. For sound counted in
          // bytes, a 1000-byte chunk starting at 4000 holds counter 4500, since 4500 < 5000.
          if (size > 0 && counter < running + units) {
            found = position;
            return false;
          }
          running += units;
          // Once the count has passed the target no later chunk can hold it, so the walk ends with
          // none found.
          return running <= counter;
        });
    return walk == IndexWalk::Unreadable ? -2 : found;
  }
  return -1;
}

/// The counter of `stream`'s first chunk at or after `position`, or of its end.
void CountFrom(FormatReader& reader, AviStream& stream, int64_t position) {
  if (stream.super_index.empty()) return;
  // The end is the answer if no index reaches `position`: those that lie wholly before it are
  // skipped without changing the counter.
  stream.seek_counter = stream.super_index.back().end;
  for (SuperEntry& entry : stream.super_index) {
    if (ScanStandardIndex(reader, stream, entry, -1, position, false) >= 0) break;
  }
  stream.seek_counter = std::min(stream.seek_counter, stream.super_index.back().end);
}

Result SeekByOpenDml(CAviFormat& avi, FormatReader& reader, AviStream& sync, int64_t counter,
                     bool previous_key, int64_t& target, std::optional<engine::Ticks>& landing) {
  std::vector<SuperEntry>& entries = sync.super_index;
  // A time past the end is brought back to the last unit, so that the search still has something
  // to find.
  counter = std::min(counter, entries.back().end - 1);
  int64_t answer = -1;
  for (SuperEntry& entry : entries) {
    // sync.key lives on from one entry to the next, so a key in an earlier index can answer a
    // search that runs into a later one.
    answer = ScanStandardIndex(reader, sync, entry, counter, -1, previous_key);
    if (answer == -2) return SeekFail(avi, true);
    if (answer >= 0) break;
  }
  if (answer < 0) {
    // No index gave an answer: the last key met before the target serves instead, and failing that
    // the highest chunk of the last index, if its position is known.
    if (previous_key && sync.key.position >= 0) {
      answer = sync.key.position;
      sync.seek_counter = sync.key.counter;
    } else if (entries.back().largest >= 0) {
      answer = entries.back().largest;
      sync.seek_counter = entries.back().end;
    } else {
      return SeekFail(avi, true);
    }
  }
  // Reading starts at the earliest chunk of what the other streams play at the picture's time.
  int64_t from = answer;
  if (IsVideo(sync)) {
    // Taken before CountFrom moves the counter back below, since it must stay the time of the
    // picture and not of the place where reading starts.
    const engine::Ticks time =
        sync.start_time + engine::MulDiv64(sync.seek_counter, sync.scale, sync.rate);
    bool unreadable = false;
    ForEachStreamOf(avi, reader, [&](const AviStream& other) {
      if (&other == &sync || other.super_index.empty()) return;
      const int64_t playing =
          PlayingChunk(reader, other,
                       engine::MulDiv64(std::max<engine::Ticks>(time - other.start_time, 0),
                                        other.rate, other.scale));
      unreadable = unreadable || playing == -2;
      if (playing >= 0) from = std::min(from, playing);
    });
    if (unreadable) return SeekFail(avi, true);
    // Reading then begins ahead of the picture, so its time goes out through `landing` and the
    // sync stream is counted anew from the earlier position.
    if (from < answer) {
      landing = time;
      CountFrom(reader, sync, from);
    }
  }
  // The walk above counted the sync stream alone; the others get their counters by position, at
  // their first chunk from `from` on.
  ForEachStreamOf(avi, reader, [&](AviStream& other) {
    if (&other != &sync) CountFrom(reader, other, from);
  });
  target = from;
  return Result::Ok;
}

// idx1 ------------------------------------------------------------------------------------------

struct Idx1Entry {
  FourCC id;
  uint32_t flags;
  uint32_t offset;
  uint32_t size;
};

// Rounds up: 1300 entries make 3 blocks, of which the last holds 276.
int64_t BlockCount(const CAviFormat& avi) {
  return (avi.entry_count + CAviFormat::kBlockEntries - 1) / CAviFormat::kBlockEntries;
}

int64_t EntriesIn(const CAviFormat& avi, int64_t block) {
  return std::min<int64_t>(CAviFormat::kBlockEntries,
                           avi.entry_count - block * CAviFormat::kBlockEntries);
}

// `index` counts within the block that LoadIndexBlock last read, not within the whole index.
Idx1Entry EntryAt(const CAviFormat& avi, int64_t index) {
  const uint8_t* bytes = &avi.index_block[static_cast<size_t>(index) * CAviFormat::kEntrySize];
  return {FourCC{Le32(bytes)}, Le32(bytes + 4), Le32(bytes + 8), Le32(bytes + 12)};
}

// Null for ids that do not begin with two digits and for numbers beyond the stream headers met;
// callers pass over such entries.
AviStream* StreamOf(const CAviFormat& avi, const Idx1Entry& entry) {
  const int number = AviStreamNumber(entry.id);
  return number >= 0 && number < avi.headers ? AviFindStream(avi, number) : nullptr;
}

// With movi_start at 2000, a relative offset of 4 and an absolute one of 2000 both give 2000.
// offset_base must have been settled from block 0 first.
int64_t PositionOf(const CAviFormat& avi, const Idx1Entry& entry) {
  return int64_t{entry.offset} + avi.movi_start - avi.offset_base;
}

Result FindIdx1(CAviFormat& avi, FormatReader& reader, bool report) {
  const std::optional<int64_t> length = reader.Length();
  // Steps from chunk to chunk after "movi". The walk ends at idx1 or where a whole chunk head can
  // no longer be read; without a known end of "movi" it does not begin.
  for (int64_t at = avi.movi_end; at >= 0;) {
    std::array<uint8_t, kChunkHead> head{};
    if (reader.ReadAt(at, head) != head.size()) return SeekFail(avi, report);
    const FourCC id{Le32(head.data())};
    const int64_t size = Le32(head.data() + 4);
    if (id == "idx1"_cc) {
      int64_t count = size / kIdx1Entry;
      // A file cut short may promise more entries than it has; those beyond its end are not
      // counted.
      if (length) count = std::min(count, (*length - at - kChunkHead) / kIdx1Entry);
      avi.entry_count = std::max<int64_t>(count, 0);
      for (const auto& stream : avi.streams) {
        // One more than the blocks: element b is the counter where block b starts, and b + 1 where
        // it ends. Only the first element, 0, is valid until ComputeBlocks has run.
        static_cast<AviStream&>(*stream).block_starts.assign(BlockCount(avi) + 1, 0);
      }
      avi.index_position = at + kChunkHead;
      avi.blocks_computed = 0;
      avi.cached_block = -1;
      return Result::Ok;
    }
    // An odd-sized chunk before may have left a pad byte.
    at += at % 2 != 0 ? 1 : kChunkHead + size;
  }
  return SeekFail(avi, report);
}

Result LoadIndexBlock(CAviFormat& avi, FormatReader& reader, int64_t block, bool report) {
  if (avi.cached_block == block) return Result::Ok;
  const auto bytes = static_cast<size_t>(EntriesIn(avi, block)) * CAviFormat::kEntrySize;
  const int64_t at =
      avi.index_position + block * int64_t{CAviFormat::kBlockEntries * CAviFormat::kEntrySize};
  // A failed read may have overwritten part of the buffer, so the old block is disowned before
  // reading.
  avi.cached_block = -1;
  // index_block must already have room for the block, up to 512 × 16 = 8192 bytes.
  if (reader.ReadAt(at, std::span(avi.index_block).first(bytes)) != bytes) {
    return SeekFail(avi, report);
  }
  avi.cached_block = block;
  // Offsets count from the "movi" list type, or from the file's start.
  if (block == 0 && bytes > 0) {
    // The first entry decides for the whole index: an offset equal to movi_start can only be
    // absolute for a chunk standing first in the list.
    avi.offset_base = EntryAt(avi, 0).offset == avi.movi_start ? avi.movi_start : 4;
  }
  return Result::Ok;
}

/// Computes each stream's counter at the end of the blocks up to `block`.
Result ComputeBlocks(CAviFormat& avi, FormatReader& reader, int64_t block, bool report) {
  // Blocks are summed in order, each from the end of the one before, and blocks_computed lets a
  // later call go on from there. When a load fails it stays at that block, which is then tried
  // again.
  for (; avi.blocks_computed <= block; ++avi.blocks_computed) {
    const int64_t computing = avi.blocks_computed;
    if (const Result result = LoadIndexBlock(avi, reader, computing, report);
        result != Result::Ok) {
      return result;
    }
    for (const auto& stream : avi.streams) {
      auto& s = static_cast<AviStream&>(*stream);
      if (s.block_starts.size() > static_cast<size_t>(computing + 1)) {
        s.block_starts[computing + 1] = s.block_starts[computing];
      }
    }
    for (int64_t i = 0; i < EntriesIn(avi, computing); ++i) {
      const Idx1Entry entry = EntryAt(avi, i);
      AviStream* stream = StreamOf(avi, entry);
      if (stream && stream->block_starts.size() > static_cast<size_t>(computing + 1)) {
        // Chunks are counted whether or not their stream uses this reader, since the sums are
        // shared by all seeks.
        stream->block_starts[computing + 1] += AviChunkUnits(*stream, entry.size);
      }
    }
  }
  return Result::Ok;
}

int64_t BlockStart(const AviStream& stream, int64_t block) {
  return static_cast<size_t>(block) < stream.block_starts.size() ? stream.block_starts[block] : 0;
}

/// An idx1 entry: its block and its place there.
struct Idx1Place {
  int64_t block = -1;
  int64_t entry = -1;
  auto operator<=>(const Idx1Place&) const = default;
};

/// Lands on the entry at `place`: the reader's streams count up to it.
Result SeekToEntry(CAviFormat& avi, FormatReader& reader, Idx1Place place, int64_t& target) {
  if (const Result result = LoadIndexBlock(avi, reader, place.block, true); result != Result::Ok) {
    return result;
  }
  // Starts from the block's sums and adds the entries before the one landed on, so that each
  // counter excludes the chunk about to be read.
  ForEachStreamOf(avi, reader, [&](AviStream& stream) {
    stream.seek_counter = BlockStart(stream, place.block);
  });
  for (int64_t i = 0; i < place.entry; ++i) {
    const Idx1Entry entry = EntryAt(avi, i);
    AviStream* stream = StreamOf(avi, entry);
    if (stream && &AviReaderOf(avi, *stream) == &reader) {
      stream->seek_counter += AviChunkUnits(*stream, entry.size);
    }
  }
  target = PositionOf(avi, EntryAt(avi, place.entry));
  return Result::Ok;
}

/// Finds the entry to land on; `landed` stays none when the seek goes to the end.
Result FindInIdx1(CAviFormat& avi, FormatReader& reader, AviStream& sync, int64_t counter,
                  bool previous_key, int64_t& target, Idx1Place& landed) {
  if (avi.index_position < 0) {
    if (const Result result = FindIdx1(avi, reader, true); result != Result::Ok) return result;
  }
  const bool video = IsVideo(sync);
  // Without video every entry inside "movi" counts as a key, so there is no earlier key picture to
  // go back to.
  previous_key = previous_key && video;
  const auto remembered = [&] {
    landed = {sync.key.block, sync.key.entry};
    return SeekToEntry(avi, reader, landed, target);
  };
  const int64_t blocks = BlockCount(avi);
  for (int64_t block = 0; block < blocks; ++block) {
    if (const Result result = ComputeBlocks(avi, reader, block, true); result != Result::Ok) {
      return result;
    }
    const int64_t start = BlockStart(sync, block), end = BlockStart(sync, block + 1);
    // A block qualifies when its end lies beyond the target, or beyond 300 units before it when an
    // earlier key is wanted. For counter 1000, a block that ends at 701 is then already walked,
    // and its keys are remembered.
    const bool holds = end > start && end > (previous_key ? counter - kKeyMargin : counter);
    const bool near_end =
        avi.entry_count - block * int64_t{CAviFormat::kBlockEntries} < kEntriesLeftToWalk;
    if (!holds && !near_end) continue;
    ForEachStreamOf(avi, reader,
                    [&](AviStream& stream) { stream.seek_counter = BlockStart(stream, block); });
    for (int64_t walking = block; walking < blocks; ++walking) {
      // A key picture found further on is counted to from its block's start.
      if (const Result result = ComputeBlocks(avi, reader, walking, true); result != Result::Ok) {
        return result;
      }
      // ComputeBlocks reads nothing for blocks it has summed before, so the cache may hold another
      // block and must be loaded explicitly.
      if (const Result result = LoadIndexBlock(avi, reader, walking, true); result != Result::Ok) {
        return result;
      }
      for (int64_t i = 0; i < EntriesIn(avi, walking); ++i) {
        const Idx1Entry entry = EntryAt(avi, i);
        AviStream* stream = StreamOf(avi, entry);
        if (!stream || &AviReaderOf(avi, *stream) != &reader) continue;
        if (stream == &sync) {
          const int64_t position = PositionOf(avi, entry);
          // An entry that points outside "movi" is never landed on, though its size still counts.
          const bool inside = position >= avi.movi_start && position < avi.movi_end;
          const bool key = inside && (!video || (entry.flags & kKeyFrame));
          if (key && sync.seek_counter >= counter) {
            // An exact hit is taken as it is; only a key beyond the target gives way to the
            // remembered one.
            if (previous_key && sync.seek_counter > counter && sync.key.entry >= 0) {
              return remembered();
            }
            target = position;
            landed = {walking, i};
            return Result::Ok;
          }
          // Reached only for keys before the target, so the last one stored is the nearest.
          if (key) sync.key = {.block = walking, .entry = i};
        }
        stream->seek_counter += AviChunkUnits(*stream, entry.size);
      }
    }
    // The walk went on to the last entry, so trying later blocks would repeat it.
    break;
  }
  // No key at or after the target: the last one before it is used, whichever kind of seek was
  // asked for. With none at all, the streams stand at their end and reading resumes behind "movi".
  if (sync.key.entry >= 0) return remembered();
  ForEachStreamOf(avi, reader, [&](AviStream& stream) {
    stream.seek_counter = BlockStart(stream, avi.blocks_computed);
  });
  target = avi.movi_end;
  return Result::Ok;
}

/// Of `stream`'s entries before `landed`, the one that holds what plays at `time`, if one does.
Result EntryPlaying(CAviFormat& avi, FormatReader& reader, const AviStream& stream,
                    engine::Ticks time, Idx1Place landed, std::optional<Idx1Place>& playing) {
  const int64_t counter = engine::MulDiv64(std::max<engine::Ticks>(time - stream.start_time, 0),
                                           stream.rate, stream.scale);
  // Goes back to the block in which the counter falls. The sums up to the landed block exist,
  // because finding it computed them.
  int64_t block = landed.block;
  while (block > 0 && BlockStart(stream, block) > counter) --block;
  int64_t running = BlockStart(stream, block);
  std::optional<Idx1Place> found;
  int64_t found_end = 0;
  for (; block <= landed.block; ++block) {
    if (const Result result = LoadIndexBlock(avi, reader, block, true); result != Result::Ok) {
      return result;
    }
    // In the landed block only the entries before the landing place are looked at; what comes
    // after it is read anyway.
    const int64_t entries = block == landed.block ? landed.entry : EntriesIn(avi, block);
    for (int64_t i = 0; i < entries && running <= counter; ++i) {
      const Idx1Entry entry = EntryAt(avi, i);
      if (StreamOf(avi, entry) != &stream) continue;
      const int64_t units = AviChunkUnits(stream, entry.size);
      if (entry.size > 0) {
        // Overwritten by each later entry that starts at or before the counter, so the last one
        // with data stays. Empty entries move the count but are not kept.
        found = Idx1Place{block, i};
        found_end = running + units;
      }
      running += units;
    }
  }
  // If even that entry ends before the counter, the stream's data for this time lies at or after
  // the landing place and needs no earlier start.
  if (found && found_end > counter) playing = found;
  return Result::Ok;
}

/// Also gives the time of the key picture landed on, when reading starts before it.
Result SeekByIdx1(CAviFormat& avi, FormatReader& reader, AviStream& sync, int64_t counter,
                  bool previous_key, int64_t& target, std::optional<engine::Ticks>& landing) {
  Idx1Place landed;
  if (const Result result = FindInIdx1(avi, reader, sync, counter, previous_key, target, landed);
      result != Result::Ok || landed.entry < 0 || !IsVideo(sync)) {
    return result;
  }
  // Sound laid ahead of the pictures holds what plays at the key picture before it in the file:
  // reading starts at the earliest such entry, and the engine passes what plays before.
  const engine::Ticks time =
      sync.start_time + engine::MulDiv64(sync.seek_counter, sync.scale, sync.rate);
  Idx1Place earliest = landed;
  std::optional<Result> failed;
  // The callback cannot leave the loop, so the first failure is kept and the remaining streams are
  // skipped.
  ForEachStreamOf(avi, reader, [&](AviStream& stream) {
    std::optional<Idx1Place> playing;
    if (&stream == &sync || failed) return;
    if (const Result result = EntryPlaying(avi, reader, stream, time, landed, playing);
        result != Result::Ok) {
      failed = result;
    } else if (playing && *playing < earliest) {
      earliest = *playing;
    }
  });
  if (failed) return *failed;
  // The counters set while finding the entry still hold: EntryPlaying changes none of them.
  if (earliest == landed) return Result::Ok;
  landing = time;
  // Recounts the reader's streams, the sync stream among them, for the earlier place; `time` was
  // taken before this.
  return SeekToEntry(avi, reader, earliest, target);
}

}  // namespace

void AviScanTail(CAviFormat& avi) {
  FormatReader& reader = avi.reader();
  const std::optional<int64_t> length = reader.Length();
  if (!length || *length < kIdx1Entry) return;
  const int64_t start = std::max<int64_t>(0, *length - kTailSize);
  std::vector<uint8_t> tail(static_cast<size_t>(*length - start));
  // From here on the work is done in memory, and `at` is an offset into the tail, not a file
  // position.
  if (reader.ReadAt(start, tail) != tail.size()) return;
  const auto n = static_cast<int64_t>(tail.size());
  const auto is_word = [&](int64_t at) {
    return std::all_of(&tail[at], &tail[at + 4], [](uint8_t c) { return kAviIdCharacters[c]; });
  };
  // The last idx1 entry: one before a JUNK chunk, or one whose flags look like an entry's.
  int64_t last = -1;
  // Entries can end at any alignment, so every byte offset is tried from the end backwards until
  // one fits.
  for (int64_t at = n - 12; at >= 0 && last < 0; --at) {
    if (!is_word(at)) continue;
    if (FourCC{Le32(&tail[at])} == "JUNK"_cc) {
      if (at >= kIdx1Entry && AviIsDigit(tail[at - kIdx1Entry]) &&
          AviIsDigit(tail[at - kIdx1Entry + 1]))
        last = at - kIdx1Entry;
    } else if (AviIsDigit(tail[at]) && AviIsDigit(tail[at + 1]) && at + kIdx1Entry <= n) {
      const uint32_t flags = Le32(&tail[at + 4]);
      if (flags == 0 || flags == kKeyFrame) last = at;
    }
  }
  if (last < 0) return;
  avi.tail_index = true;
  // Only the first eight streams have tail statistics; entries of others still count in
  // tail_entries and end a run.
  std::array<bool, CAviFormat::kTailStreams> seen{};
  int previous = -1;
  // Backwards, but never before the start of what was read.
  for (int64_t at = last; at >= 0; at -= kIdx1Entry) {
    if (const int number = AviStreamNumber(FourCC{Le32(&tail[at])}); number >= 0) {
      const uint32_t offset = Le32(&tail[at + 8]), size = Le32(&tail[at + 12]);
      ++avi.tail_entries;
      if (number < static_cast<int>(CAviFormat::kTailStreams)) {
        // A run is an unbroken series of one stream's entries. Streams 0, 0, 1, 0 give two runs
        // for stream 0 and one for stream 1.
        if (number != previous) ++avi.tail_runs[number];
        // The same offset in two successive entries of a stream is a repeated frame, which only
        // the index can tell of.
        if (seen[number] && avi.tail_last_offsets[number] == offset) avi.index_required = true;
        seen[number] = true;
        avi.tail_last_offsets[number] = offset;
      }
      previous = number;
      // An empty entry at the offset of the one before it, whose offset field lies 8 bytes back.
      if (size == 0 && at >= kIdx1Entry && Le32(&tail[at - 8]) == offset) {
        avi.index_required = true;
        break;
      }
    }
    if (at >= kChunkHead && FourCC{Le32(&tail[at - kChunkHead])} == "idx1"_cc) {
      // The 8 bytes before the first entry are the chunk's head, so the chunk starts at the file
      // position of the tail plus at - 8.
      avi.tail_idx1 = start + at - kChunkHead;
      break;
    }
  }
}

void AviReadSuperIndex(CAviFormat& avi, FormatReader& reader, int64_t chunk_position,
                       int64_t size) {
  uint16_t longs = 0;
  uint8_t subtype = 0, type = 0;
  uint32_t count = 0;
  FourCC id{};
  uint64_t base = 0;
  // These fields fill 24 bytes, after which the entries follow.
  if (!reader.ReadLE(longs, subtype, type, count, id, base, Pad<4>{}) || count == 0) return;
  AviStream* stream = AviFindStream(avi, AviStreamNumber(id));
  if (!stream) return;
  if (type == 1 && longs == 2) {
    // A standard index in the header: the file may go on in further RIFF lists.
    avi.file_size = reader.Length().value_or(-1);
    // The header's index is kept as the single entry of a super index, so that seeking and loading
    // treat both kinds alike. Its chunks are read here at once for their units and highest
    // position.
    SuperEntry entry{.position = chunk_position, .size = size + kChunkHead};
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t offset = 0, chunk_size = 0;
      // Entries cut off by the end of the data are dropped; what was counted so far is kept.
      if (!reader.ReadLE(offset, chunk_size)) break;
      if (const uint64_t data = base + offset; data <= uint64_t{INT64_MAX}) {
        entry.largest = std::max(entry.largest, static_cast<int64_t>(data) - kChunkHead);
      }
      entry.end += AviChunkUnits(*stream, chunk_size & kSizeBits);
    }
    stream->super_index.push_back(entry);
  } else if (type == 0 && longs == 4) {
    avi.file_size = reader.Length().value_or(-1);
    int64_t running = 0;
    for (uint32_t i = 0; i < count; ++i) {
      uint64_t offset = 0;
      uint32_t index_size = 0, duration = 0;
      if (!reader.ReadLE(offset, index_size, duration) || offset > uint64_t{INT64_MAX}) break;
      // Each end is the start of the next entry: durations of 3000 and 2500 at one unit per chunk
      // give 0-3000 and 3000-5500. The cap keeps absurd durations from overflowing the running
      // sum.
      const int64_t end =
          std::min(engine::kHuge, running + engine::MulDiv64(duration, stream->units_per_chunk, 1));
      stream->super_index.push_back({static_cast<int64_t>(offset), index_size, running, end, -1});
      running = end;
    }
    if (!stream->super_index.empty() && !avi.tail_index && !avi.index_required &&
        IsVideo(*stream)) {
      // Needed only while nothing else has told: a tail with idx1 entries was examined by
      // AviScanTail already.
      CheckStandardIndex(avi, reader, *stream);
    }
  }
}

void AviLoadIndex(CAviFormat& avi, FormatReader& reader) {
  bool open_dml = false;
  for (const auto& entry : avi.streams) {
    auto& stream = static_cast<AviStream&>(*entry);
    stream.counter = 0;
    stream.lowest = INT64_MAX;
    stream.highest = 0;
    stream.last_position = 0;
    stream.dropped.clear();
    for (const SuperEntry& super : stream.super_index) {
      open_dml = true;
      const IndexWalk walk =
          ForEachChunk(reader, super.position, [&](int64_t position, uint32_t raw) {
            const int64_t size = raw & kSizeBits;
            if (size > 0) {
              stream.lowest = std::min(stream.lowest, position);
              stream.highest = std::max(stream.highest, position);
            } else {
              // The counter before the chunk is added, hence the number of the dropped frame
              // itself.
              stream.dropped.push_back(stream.counter);
            }
            stream.counter += AviChunkUnits(stream, size);
            return true;
          });
      // Leaves the rest of this stream's indexes, as their counters would no longer connect; the
      // other streams are still loaded.
      if (walk == IndexWalk::Unreadable) break;
    }
  }
  // idx1 is read only when no stream has OpenDML indexes. A file without it is no error here, so
  // nothing is reported.
  if (!open_dml && (avi.index_position >= 0 || FindIdx1(avi, reader, false) == Result::Ok)) {
    int64_t previous = -1;
    for (int64_t block = 0; block < BlockCount(avi); ++block) {
      if (ComputeBlocks(avi, reader, block, false) != Result::Ok ||
          LoadIndexBlock(avi, reader, block, false) != Result::Ok) {
        break;
      }
      for (int64_t i = 0; i < EntriesIn(avi, block); ++i) {
        const Idx1Entry entry = EntryAt(avi, i);
        AviStream* stream = StreamOf(avi, entry);
        if (!stream) continue;
        const int64_t position = PositionOf(avi, entry);
        // A frame that repeats the one before it has no chunk of its own.
        if ((entry.size == 0 && position == previous) || position == stream->last_position) {
          stream->dropped.push_back(stream->counter);
        }
        if (entry.size > 0) {
          stream->lowest = std::min(stream->lowest, position);
          stream->highest = std::max(stream->highest, position);
        }
        stream->counter += AviChunkUnits(*stream, entry.size);
        stream->last_position = position;
        previous = position;
      }
    }
  }
  for (const auto& entry : avi.streams) {
    auto& stream = static_cast<AviStream&>(*entry);
    std::ranges::sort(stream.dropped);
    // Only streams with at least one chunk that has data get a range and a reader for it; the rest
    // keep the reader they have.
    if (stream.highest > 0) {
      stream.reader = &engine::Format_FindReader(avi, stream.lowest, stream.highest);
    }
  }
  // Each reader starts at its range; the calling one never goes back over what it has read.
  for (const engine::RangeReader& range : avi.readers) {
    if (!range.lowest) continue;
    if (range.reader.get() != &reader || *range.lowest > reader.position()) {
      (void)range.reader->Seek(*range.lowest);
    }
  }
}

Result AviSeek(CAviFormat& avi, const engine::SeekRequest& request) {
  engine::Ticks time = request.time;
  if (avi.movi_start < 0) {
    // Without a "movi" list there is nothing to search, and only a return to the very start can be
    // served.
    if (time > 0 || request.position > 0) return Result::NotSupported;
    AviResynchronising(avi, avi.reader()) = false;
    return engine::Format_Seek(avi, 0);
  }
  // The time of the key picture landed on, at which every stream resumes.
  std::optional<engine::Ticks> resume;
  for (size_t index = 0; index < avi.readers.size(); ++index) {
    const engine::RangeReader& range = avi.readers[index];
    // The first reader is always moved; a further one only when streams were given to it with a
    // range.
    if (index > 0 && !range.lowest) continue;
    FormatReader& reader = *range.reader;
    const int64_t saved = reader.position();
    int64_t target = -1;
    if (time <= 0 && request.position <= 0) {
      // The start needs no index: the reader goes to its lowest chunk, or to the start of "movi".
      target = range.lowest.value_or(avi.movi_start);
      ForEachStreamOf(avi, reader, [](AviStream& stream) { stream.seek_counter = 0; });
    } else {
      auto* sync = static_cast<AviStream*>(engine::Format_DefSyncStream(avi, reader));
      // A reader without a stream to steer by keeps its place.
      if (!sync) continue;
      // The frame that is showing at that time: a seek to the key picture before it may land on
      // this one, never on the next.
      const int64_t counter = engine::MulDiv64(std::max<engine::Ticks>(time - sync->start_time, 0),
                                               sync->rate, sync->scale);
      // A key remembered by an earlier seek must not answer this one.
      sync->key = {};
      std::optional<engine::Ticks> landing;
      const Result result =
          sync->super_index.empty()
              ? SeekByIdx1(avi, reader, *sync, counter, request.previous_key, target, landing)
              : SeekByOpenDml(avi, reader, *sync, counter, request.previous_key, target, landing);
      if (result != Result::Ok) return result;
      // The other reader lands on the moment of the picture found.
      if (IsVideo(*sync)) {
        // If reading starts ahead of the picture, seek_counter describes that earlier place, so
        // `landing` takes precedence. The changed `time` is what the readers still to come are
        // sent to.
        time = landing.value_or(sync->start_time +
                                engine::MulDiv64(sync->seek_counter, sync->scale, sync->rate));
        if (index == 0) resume = time;
      }
    }
    if (target < 0) continue;
    // The streams' counters are set only after the reader has moved. Until then the seek has
    // worked in seek_counter, so a reader that cannot go there returns to its old place with its
    // counters unchanged.
    if (!reader.Seek(target)) {
      (void)reader.Seek(saved);
      return Result::NotSupported;
    }
    ForEachStreamOf(avi, reader,
                    [](AviStream& stream) { AviSetCounter(stream, stream.seek_counter); });
    AviResynchronising(avi, reader) = false;
  }
  engine::Format_AfterSeek(avi);
  // With a reader of their own for some streams, each reader went to the time by itself.
  const bool one_reader =
      std::none_of(avi.readers.begin() + 1, avi.readers.end(),
                   [](const engine::RangeReader& r) { return r.lowest.has_value(); });
  if (resume && one_reader) engine::Format_ResumeAt(avi, avi.reader(), *resume);
  return Result::Ok;
}

}  // namespace splitter
