// What the MP4 reader does with the sample tables: it keeps them compact, finishes each track,
// gives the tracks their readers, reads packets chunk by chunk and seeks by scanning the tables.
#include <algorithm>
#include <optional>

#include "engine/comments.h"
#include "plugins/splitter/mp4_format.h"

namespace splitter {
namespace {

using engine::FormatReader;
using engine::PacketType;
using engine::Pad;
using engine::Result;
using engine::Section;
using engine::Ticks;

// Larger packets than these are damage, not data.
constexpr int64_t kMaxPacket = 64 << 20;
constexpr int64_t kMaxChapterSamples = 100;
// A key picture this close after the time asked for is as good as one on it: 1/256 s.
constexpr int kKeyTolerance = 256;
constexpr Ticks kAllKeyTolerance = 1023;
/// Picture rates are kept in thousandths of a picture a second.
constexpr int64_t kRateDenominator = 1000;
constexpr int64_t kMillisecondsPerSecond = 1000;
/// Encoders lay up to some 2000 samples before the sound, a few packets.
constexpr int64_t kPrimingPackets = 4;

[[nodiscard]] bool ReadTableHeader(FormatReader& reader, uint32_t& count) {
  return reader.ReadBE(Pad<4>{}, count);
}

SampleCursor ResetCursor(const Mp4Track& track) {
  SampleCursor cursor;
  cursor.time = track.composition_offset;
  cursor.size = track.constant_size;
  if (!track.times.empty()) cursor.left_in_time_entry = track.times.front().count;
  if (!track.syncs.empty()) {
    if (!cursor.sync.Next(track.syncs, cursor.next_sync)) cursor.next_sync = kNoMoreSync;
  } else {
    cursor.next_sync = track.all_sync ? 0 : kNoSyncInfo;
  }
  return cursor;
}

bool IsKey(const Mp4Track& track, const SampleCursor& cursor) {
  return track.all_sync || cursor.next_sync == cursor.sample;
}

bool HasKeyInfo(const Mp4Track& track, const SampleCursor& cursor) {
  return track.all_sync || cursor.next_sync != kNoSyncInfo;
}

/// Moves the sync decoder past the current sample; a table that goes back or repeats can't hold it.
void PassSync(const Mp4Track& track, SampleCursor& cursor) {
  if (track.all_sync || cursor.next_sync == kNoSyncInfo) return;
  while (cursor.next_sync <= cursor.sample) {
    if (!cursor.sync.Next(track.syncs, cursor.next_sync)) cursor.next_sync = kNoMoreSync;
  }
}

/// Begins the track's next chunk that holds samples, at its offset in the file; false once the
/// chunks or the samples are used up.
bool BeginChunk(const Mp4Track& track, SampleCursor& cursor) {
  while (cursor.chunk < track.chunk_offsets.size() && cursor.sample < track.sample_count) {
    const auto chunk = static_cast<int64_t>(cursor.chunk++);
    while (cursor.map_entry + 1 < track.chunk_map.size() &&
           chunk >= track.chunk_map[cursor.map_entry + 1].first_chunk) {
      ++cursor.map_entry;
    }
    cursor.left_in_chunk = std::min(track.chunk_map[cursor.map_entry].samples_per_chunk,
                                    track.sample_count - cursor.sample);
    if (cursor.left_in_chunk > 0) {
      cursor.offset = track.chunk_offsets[chunk];
      return true;
    }
  }
  cursor.left_in_chunk = 0;
  return false;
}

/// Advances the time over `count` samples.
void PassTime(const Mp4Track& track, SampleCursor& cursor, int64_t count) {
  while (count > 0) {
    if (cursor.left_in_time_entry == 0) {
      if (cursor.time_entry + 1 >= track.times.size()) return;
      cursor.left_in_time_entry = track.times[++cursor.time_entry].count;
      continue;
    }
    const int64_t take = std::min(count, cursor.left_in_time_entry);
    cursor.time =
        std::min(engine::kHuge,
                 cursor.time + engine::MulDiv64(take, track.times[cursor.time_entry].delta, 1));
    cursor.left_in_time_entry -= take;
    count -= take;
  }
}

/// Moves the composition offset on to the sample being taken; the last one holds to the end.
void TakeComposition(const Mp4Track& track, SampleCursor& cursor) {
  if (track.composition_runs.empty()) return;
  while (cursor.left_in_composition_run == 0) {
    if (!cursor.composition_runs.Next(track.composition_runs, cursor.left_in_composition_run) ||
        !cursor.composition_offsets.Next(track.composition_offsets, cursor.composition)) {
      cursor.left_in_composition_run = INT64_MAX;
    }
  }
  --cursor.left_in_composition_run;
}

/// Takes the next packet off the cursor and gives its size in bytes.
int64_t TakeSample(const Mp4Track& track, SampleCursor& cursor) {
  if (track.whole_chunk) {
    const int64_t count = cursor.left_in_chunk;
    PassTime(track, cursor, count);
    cursor.sample += count;
    cursor.left_in_chunk = 0;
    if (track.constant_size == 1 && track.samples_per_block > 0 && track.bytes_per_block > 0) {
      return engine::MulDiv64(count, track.bytes_per_block, track.samples_per_block);
    }
    return engine::MulDiv64(count, track.constant_size, 1);
  }
  PassTime(track, cursor, 1);
  TakeComposition(track, cursor);
  ++cursor.sample;
  --cursor.left_in_chunk;
  if (track.constant_size == 0 && !cursor.sizes.Next(track.sizes, cursor.size)) cursor.size = 0;
  return cursor.size;
}

/// The same, and moves the offset past the packet.
int64_t NextSampleSize(const Mp4Track& track, SampleCursor& cursor) {
  const int64_t size = TakeSample(track, cursor);
  cursor.offset = std::min(engine::kHuge, cursor.offset + std::max<int64_t>(size, 0));
  return size;
}

/// Passes over one whole chunk that has been begun.
void PassChunk(const Mp4Track& track, SampleCursor& cursor) {
  while (cursor.left_in_chunk > 0) {
    PassSync(track, cursor);
    NextSampleSize(track, cursor);
  }
}

void FinishCursor(const Mp4Track& track, SampleCursor& cursor) {
  cursor.chunk = track.chunk_offsets.size();
  cursor.left_in_chunk = 0;
}

FormatReader& ReaderOf(const CMp4Format& mp4, const Mp4Track& track) {
  return track.reader ? *track.reader : mp4.reader();
}

Mp4Track*& CurrentTrack(CMp4Format& mp4, const FormatReader& reader) {
  for (Mp4ReaderState& state : mp4.reader_states) {
    if (state.reader == &reader) return state.current;
  }
  return mp4.reader_states.emplace_back(Mp4ReaderState{&reader, nullptr}).current;
}

Mp4Track& TrackOf(engine::FormatStream& stream) { return static_cast<Mp4Track&>(stream); }

/// Puts the reader at the chunk that comes first in the file among its tracks. A track that a seek
/// left inside a chunk goes on from its sample there.
Mp4Track* NextChunk(CMp4Format& mp4, FormatReader& reader) {
  for (;;) {
    Mp4Track* best = nullptr;
    SampleCursor best_cursor;
    for (const auto& stream : mp4.streams) {
      Mp4Track& track = TrackOf(*stream);
      if (!track.in_use || &ReaderOf(mp4, track) != &reader) continue;
      SampleCursor cursor = track.cursor;
      if ((cursor.left_in_chunk > 0 || BeginChunk(track, cursor)) &&
          (!best || cursor.offset < best_cursor.offset)) {
        best = &track;
        best_cursor = cursor;
      }
    }
    if (!best) return nullptr;
    best->cursor = best_cursor;
    if (reader.Seek(best_cursor.offset)) return best;
    // A chunk beyond the data is passed over, so that the track's other tables stay in step.
    PassChunk(*best, best->cursor);
  }
}

void ReadTextChapters(CMp4Format& mp4, Mp4Track& track) {
  FormatReader& reader = mp4.reader();
  SampleCursor cursor = ResetCursor(track);
  int number = 1;
  while (BeginChunk(track, cursor)) {
    while (cursor.left_in_chunk > 0) {
      const int64_t time = cursor.time;
      const int64_t position = cursor.offset;
      NextSampleSize(track, cursor);
      uint16_t length = 0;
      if (reader.Seek(position) && reader.ReadBE(length) && length > 0) {
        mp4.key = engine::ChapterNameKey(number);
        {
          const Section text(reader, length);
          Mp4ReadText(mp4, reader);
        }
        Mp4SendComment(
            mp4, engine::BuildChapter(number, engine::MulDiv64(time, kMillisecondsPerSecond, 1),
                                      track.time_scale));
        ++number;
      }
    }
  }
  mp4.key.clear();
}

bool HasCompositions(const Mp4Track& track) {
  return !track.whole_chunk && !track.composition_runs.empty();
}

/// How far a cursor's times run ahead of the track's place in the movie, in media units. Without
/// an edit list, a track whose pictures are reordered starts when its first one is seen.
int64_t Excess(const Mp4Track& track) {
  if (!track.media_start) return 0;
  return *track.media_start - (HasCompositions(track) ? track.first_composition : 0);
}

/// The movie's time of a cursor's time; what lies before the track's start is at its start.
Ticks Placed(const Mp4Track& track, int64_t media_time) {
  return engine::ToTicks(std::max<int64_t>(media_time - Excess(track), 0), track.time_scale) +
         track.delay;
}

/// A cursor's time of the movie's time.
int64_t Unplaced(const Mp4Track& track, Ticks time) {
  return engine::FromTicks(std::max<Ticks>(time - track.delay, 0), track.time_scale) +
         Excess(track);
}

/// When the sample that the cursor takes next is seen, in media units as the cursor counts them.
int64_t SeenTime(const Mp4Track& track, const SampleCursor& cursor) {
  if (!HasCompositions(track)) return cursor.time;
  SampleCursor next = cursor;
  TakeComposition(track, next);
  return cursor.time - track.composition_offset + next.composition - track.first_composition;
}

/// Pictures before an edit's start are not shown: the first one at or after it opens the track.
/// Sound from the start on plays, also the part of a packet after it; a start within the first
/// few packets is the encoder's priming, which the decoder passes over itself.
void PlaceStart(Mp4Track& track) {
  if (!track.media_start) return;
  if (track.format.type == PacketType::Audio && !track.times.empty() &&
      *track.media_start <= kPrimingPackets * track.times.front().delta) {
    track.media_start.reset();
  }
  if (!track.media_start || track.format.type != PacketType::Video) return;
  const int64_t start = Excess(track);  // As SeenTime counts.
  std::optional<int64_t> first;
  SampleCursor cursor = ResetCursor(track);
  while (BeginChunk(track, cursor)) {
    while (cursor.left_in_chunk > 0) {
      const int64_t seen = SeenTime(track, cursor);
      if (seen >= start) first = std::min(first.value_or(seen), seen);
      PassSync(track, cursor);
      NextSampleSize(track, cursor);
    }
  }
  if (first) *track.media_start += *first - start;
}

/// The sample of a track that is playing at `target` media units: the last one that starts no
/// later. None when the track has ended by then, unless `or_last`.
std::optional<SampleCursor> Cover(const Mp4Track& track, int64_t target, bool or_last) {
  SampleCursor cursor = ResetCursor(track);
  std::optional<SampleCursor> last;
  while (BeginChunk(track, cursor)) {
    while (cursor.left_in_chunk > 0) {
      SampleCursor next = cursor;
      PassSync(track, next);
      NextSampleSize(track, next);
      if (next.time > target) return cursor;
      last = cursor;
      cursor = next;
    }
  }
  return or_last ? last : std::nullopt;
}

/// The key sample to land on for `target` media units, or the first sample at `position`; else the
/// last key sample.
std::optional<SampleCursor> FindKey(const Mp4Track& track, std::optional<int64_t> target,
                                    int64_t position, bool seekable, bool previous_key) {
  SampleCursor cursor = ResetCursor(track);
  std::optional<SampleCursor> candidate;
  while (BeginChunk(track, cursor)) {
    while (cursor.left_in_chunk > 0) {
      const bool key = IsKey(track, cursor);
      if (target && (!seekable || key)) {
        const int64_t seen = SeenTime(track, cursor);
        if (seen >= *target)
          return previous_key && seen != *target && candidate ? candidate : cursor;
      }
      if (position >= 0 && cursor.offset >= position) return cursor;
      if (key || !HasKeyInfo(track, cursor)) candidate = cursor;
      PassSync(track, cursor);
      NextSampleSize(track, cursor);
    }
  }
  return candidate;
}

/// Seeks the streams of one reader; `time` becomes the time landed on.
Result SeekReader(CMp4Format& mp4, FormatReader& reader, Ticks& time, int64_t position,
                  bool previous_key) {
  engine::FormatStream* sync = engine::Format_DefSyncStream(mp4, reader);
  if (!sync) return Result::Ok;
  Mp4Track& track = TrackOf(*sync);
  std::optional<int64_t> target;
  if (time >= 0) target = Unplaced(track, time);
  const bool seekable =
      track.format.type == PacketType::Video && (!track.syncs.empty() || track.all_sync);
  if (!seekable) previous_key = false;
  if (track.all_sync) previous_key = true;
  if (previous_key && target) *target += track.time_scale / kKeyTolerance + 1;

  // Without key samples to go by, a stream plays on from the sample under the time.
  const std::optional<SampleCursor> found =
      target && !seekable ? Cover(track, *target, true)
                          : FindKey(track, target, position, seekable, previous_key);
  if (!found || !reader.Seek(found->offset)) return Result::NotSupported;

  track.cursor = *found;
  const Ticks landed = Placed(track, SeenTime(track, track.cursor));
  if (time >= 0 && (!track.all_sync || std::abs(landed - time) <= kAllKeyTolerance)) time = landed;

  // The other streams go on from the time landed on, wherever their chunks lie: a phone may store
  // the sound of a second before its pictures.
  for (const auto& stream : mp4.streams) {
    Mp4Track& other = TrackOf(*stream);
    if (&other == &track || &ReaderOf(mp4, other) != &reader) continue;
    if (time >= 0) {
      const std::optional<SampleCursor> cover = Cover(other, Unplaced(other, time), false);
      other.cursor = cover.value_or(ResetCursor(other));
      if (!cover) FinishCursor(other, other.cursor);
      continue;
    }
    other.cursor = ResetCursor(other);
    for (;;) {
      SampleCursor next = other.cursor;
      if (!BeginChunk(other, next) || next.offset >= found->offset) break;
      other.cursor = next;
      PassChunk(other, other.cursor);
    }
  }
  // The stream whose sample comes first in the file is read first.
  CurrentTrack(mp4, reader) = nullptr;
  return Result::Ok;
}

/// The samples of a track as its chunk map counts them.
int64_t TotalSamples(const Mp4Track& track) {
  const auto chunks = static_cast<int64_t>(track.chunk_offsets.size());
  int64_t total = 0;
  for (size_t entry = 0; entry < track.chunk_map.size(); ++entry) {
    const int64_t next =
        entry + 1 < track.chunk_map.size() ? track.chunk_map[entry + 1].first_chunk : chunks;
    const int64_t run = std::min(next, chunks) - track.chunk_map[entry].first_chunk;
    if (run > 0) {
      total = std::min(engine::kHuge,
                       total + engine::MulDiv64(run, track.chunk_map[entry].samples_per_chunk, 1));
    }
  }
  return total;
}

}  // namespace

// Sample tables --------------------------------------------------------------------------------

void Mp4ReadTimes(CMp4Format& mp4, FormatReader& reader) {
  Mp4Track* track = mp4.track;
  uint32_t count = 0;
  if (!track || !ReadTableHeader(reader, count)) return;
  track->times.clear();
  for (uint32_t index = 0; index < count; ++index) {
    uint32_t samples = 0, delta = 0;
    if (!reader.ReadBE(samples, delta)) break;
    track->times.push_back({samples, delta});
  }
}

void Mp4ReadChunkMap(CMp4Format& mp4, FormatReader& reader) {
  Mp4Track* track = mp4.track;
  uint32_t count = 0;
  if (!track || !ReadTableHeader(reader, count)) return;
  track->chunk_map.clear();
  for (uint32_t index = 0; index < count; ++index) {
    uint32_t first = 0, samples = 0;
    if (!reader.ReadBE(first, samples, Pad<4>{})) break;
    track->chunk_map.push_back({int64_t{first} - 1, samples});
  }
}

void Mp4ReadChunkOffsets(CMp4Format& mp4, FormatReader& reader) {
  Mp4Track* track = mp4.track;
  uint32_t count = 0;
  if (!track || !ReadTableHeader(reader, count)) return;
  std::vector<int64_t>& offsets = track->chunk_offsets;
  offsets.clear();
  for (uint32_t index = 0; index < count; ++index) {
    uint32_t offset = 0;
    if (!reader.ReadBE(offset)) break;
    offsets.push_back(offset);
  }
  // The first and last chunks may lie apart from the rest (a header, a trailer).
  const auto inner = offsets.size() < 3
                         ? std::span<const int64_t>(offsets)
                         : std::span<const int64_t>(offsets).subspan(1, offsets.size() - 2);
  if (inner.empty()) return;
  const auto [lowest, highest] = std::ranges::minmax(inner);
  track->lowest_offset = lowest;
  track->highest_offset = highest;
}

void Mp4ReadSizes(CMp4Format& mp4, FormatReader& reader) {
  Mp4Track* track = mp4.track;
  uint32_t constant = 0, count = 0;
  if (!track || !reader.ReadBE(Pad<4>{}, constant, count)) return;
  track->constant_size = constant;
  track->sizes = {};
  if (constant == 0) {
    track->whole_chunk = false;
    uint32_t index = 0;
    for (; index < count; ++index) {
      uint32_t size = 0;
      if (!reader.ReadBE(size)) break;
      track->sizes.Append(size);
    }
    track->sample_count = index;
    return;
  }
  if (constant == 1) track->whole_chunk = true;
  track->sample_count = count;
}

void Mp4ReadSyncs(CMp4Format& mp4, FormatReader& reader) {
  Mp4Track* track = mp4.track;
  uint32_t count = 0;
  if (!track || track->whole_chunk || !ReadTableHeader(reader, count)) return;
  if (count <= 1 && track->format.type == PacketType::Video &&
      track->format.video.fourcc == "S263"_cc) {
    track->all_sync = true;
    return;
  }
  track->syncs = {};
  for (uint32_t index = 0; index < count; ++index) {
    uint32_t number = 0;
    if (!reader.ReadBE(number)) break;
    track->syncs.Append(int64_t{number} - 1);
  }
}

void Mp4ReadCompositionOffsets(CMp4Format& mp4, FormatReader& reader) {
  Mp4Track* track = mp4.track;
  uint32_t count = 0;
  if (!track || !ReadTableHeader(reader, count)) return;
  track->composition_runs = {};
  track->composition_offsets = {};
  std::optional<int32_t> smallest;
  for (uint32_t index = 0; index < count; ++index) {
    uint32_t samples = 0;
    int32_t offset = 0;
    if (!reader.ReadBE(samples, offset)) break;
    if (!smallest) track->first_composition = offset;
    smallest = std::min(smallest.value_or(offset), offset);
    track->composition_runs.Append(samples);
    track->composition_offsets.Append(offset);
  }
  if (smallest && *smallest > 0 && *smallest < track->time_scale) {
    track->composition_offset = *smallest;
  }
}

void Mp4FinishTrack(CMp4Format& mp4) {
  Mp4Track& track = *mp4.track;
  if (track.times.empty() || track.chunk_offsets.empty() || track.chunk_map.empty() ||
      track.sample_count <= 0) {
    engine::Format_RemoveStream(mp4);
    mp4.track = nullptr;
    return;
  }
  if (!track.whole_chunk && track.constant_size > 0) {
    // Samples of one size, read one by one, must fit into the file.
    const int64_t bytes =
        mp4.reader().Length().value_or(mp4.file_size > 0 ? mp4.file_size : engine::kHuge);
    track.sample_count = std::min(track.sample_count, bytes / track.constant_size);
  }
  if (track.format.type == PacketType::Video && track.duration > 0) {
    const int64_t rate = engine::MulDiv64(
        TotalSamples(track), engine::kTicksPerSecond * kRateDenominator, track.duration);
    track.format.packet_rate = {rate, kRateDenominator};
    track.format.video.slide_show = rate < kRateDenominator;
  }
  PlaceStart(track);
  // The movie lasts until its last track ends where the edit list places it.
  const Ticks length =
      track.media_start && track.edit_span > 0
          ? track.edit_span
          : track.duration - engine::ToTicks(track.media_start.value_or(0), track.time_scale);
  if (track.duration > 0) mp4.duration = std::max(mp4.duration, track.delay + length);
  track.cursor = ResetCursor(track);
  engine::Format_PrepairStream(track);
}

Result Mp4StartReading(CMp4Format& mp4) {
  if (mp4.streams.empty()) return Result::BadData;
  if (mp4.host && mp4.host->comments) {
    for (const auto& stream : mp4.streams) {
      Mp4Track& track = TrackOf(*stream);
      if (track.format.type == PacketType::Other && track.format.other == "TEXT"_cc &&
          track.sample_count < kMaxChapterSamples) {
        ReadTextChapters(mp4, track);
      }
    }
  }
  for (const auto& stream : mp4.streams) {
    Mp4Track& track = TrackOf(*stream);
    track.reader = &engine::Format_FindReader(mp4, track.lowest_offset, track.highest_offset);
  }
  // Sound before a track's start is left out; pictures are read from the key picture before it.
  if (std::ranges::any_of(mp4.streams,
                          [](const auto& stream) { return Excess(TrackOf(*stream)) > 0; })) {
    return Mp4Seek(mp4, engine::SeekRequest{.time = 0});
  }
  for (const engine::RangeReader& range : mp4.readers) {
    if (range.lowest) CurrentTrack(mp4, *range.reader) = NextChunk(mp4, *range.reader);
  }
  return Result::Ok;
}

Result Mp4ReadPacket(CMp4Format& mp4, FormatReader& reader, engine::MediaPacket& packet) {
  Mp4Track*& current = CurrentTrack(mp4, reader);
  if (!current) current = NextChunk(mp4, reader);
  if (!current) return Result::EndOfData;
  Mp4Track& track = *current;
  SampleCursor& cursor = track.cursor;
  const Ticks time = Placed(track, cursor.time);
  const int64_t seen = SeenTime(track, cursor);
  const bool has_key_info = HasKeyInfo(track, cursor);
  const bool key = IsKey(track, cursor);
  PassSync(track, cursor);
  const int64_t size = NextSampleSize(track, cursor);
  if (cursor.left_in_chunk == 0) current = nullptr;
  if (size <= 0) return Result::Ok;
  if (size > kMaxPacket) {
    FinishCursor(track, cursor);
    current = nullptr;
    return Result::Ok;
  }
  std::optional<engine::BlockRef> data = reader.ReadAsRef(size);
  if (!data) {
    current = nullptr;
    return Result::EndOfData;
  }
  packet.data = std::move(*data);
  packet.stream = &track;
  packet.time = time;
  // Pictures coded out of their order are seen at their composition time.
  if (HasCompositions(track)) packet.presentation = Placed(track, seen);
  packet.decode_only = track.format.type == PacketType::Video && seen < Excess(track);
  if (has_key_info) packet.key = key;
  return Result::Ok;
}

Result Mp4Seek(CMp4Format& mp4, const engine::SeekRequest& request) {
  Ticks time = request.time;
  bool previous_key = request.previous_key;
  FormatReader* sync_reader = nullptr;
  for (const engine::RangeReader& range : mp4.readers) {
    engine::FormatStream* sync = engine::Format_DefSyncStream(mp4, *range.reader);
    if (!sync) continue;
    const Mp4Track& track = TrackOf(*sync);
    if (track.format.type != PacketType::Video || (track.syncs.empty() && !track.all_sync)) {
      continue;
    }
    sync_reader = range.reader.get();
    if (const Result result = SeekReader(mp4, *sync_reader, time, request.position, previous_key);
        result != Result::Ok) {
      return result;
    }
    break;
  }
  if (!sync_reader) previous_key = false;
  // The other readers follow the time landed on; a position belongs to the reader that found it.
  const int64_t position = sync_reader && time >= 0 ? -1 : request.position;
  for (const engine::RangeReader& range : mp4.readers) {
    if (range.reader.get() == sync_reader) continue;
    if (const Result result = SeekReader(mp4, *range.reader, time, position, previous_key);
        result != Result::Ok) {
      return result;
    }
  }
  engine::Format_AfterSeek(mp4);
  return Result::Ok;
}

}  // namespace splitter
