// The MP4/QuickTime reader: ISO MP4, 3GP and QuickTime movies. Init walks the atom tree once,
// makes a stream of each usable track and keeps its sample tables; packets are then read chunk by
// chunk, and seeks scan the tables for a key picture.
//
// mp4_atoms.cpp reads the atoms, sample descriptions and metadata; mp4_samples.cpp holds what is
// done with the sample tables.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/format.h"
#include "plugins/splitter/mp4_coded_table.h"

namespace splitter {

using namespace engine::literals;

constexpr engine::FourCC kMp4Class = "MP4F"_cc;

/// A track's place in its sample tables: the next sample to read.
struct SampleCursor {
  int64_t time = 0;  ///< Of the next sample, in media units.
  int64_t sample = 0;
  int64_t left_in_chunk = 0;
  /// The next key sample; kNoSyncInfo when the track says nothing of key samples, kNoMoreSync once
  /// its table is used up.
  int64_t next_sync = 0;
  SyncTable::Decoder sync;
  SizeTable::Decoder sizes;
  int64_t size = 0;  ///< Of the current sample.
  int64_t left_in_time_entry = 0;
  size_t time_entry = 0;
  SizeTable::Decoder composition_runs, composition_offsets;
  int64_t left_in_composition_run = 0;
  int64_t composition = 0;  ///< Of the sample taken last.
  size_t map_entry = 0;
  size_t chunk = 0;    ///< The next chunk to begin.
  int64_t offset = 0;  ///< In the file, of the next sample of the chunk begun.
};

constexpr int64_t kNoSyncInfo = -1;
constexpr int64_t kNoMoreSync = INT64_MAX;

struct TimeEntry {
  int64_t count;
  int64_t delta;
};

struct ChunkRun {
  int64_t first_chunk;  ///< From 0.
  int64_t samples_per_chunk;
};

struct Mp4Track : engine::FormatStream {
  engine::Ticks duration = 0;
  int64_t time_scale = 0;
  int64_t samples_per_block = 0;
  int64_t bytes_per_block = 0;
  bool all_sync = false;
  /// Packets are whole chunks of a byte stream rather than single samples.
  bool whole_chunk = false;
  /// What the media handler says the track is: `vide`, `soun` ...; none when it doesn't say.
  engine::FourCC handler = engine::FourCC::None;
  int64_t lowest_offset = INT64_MAX;
  int64_t highest_offset = 0;
  int64_t composition_offset = 0;  ///< Media units that every sample's time is late by.
  /// The composition offsets, as runs of samples with how much later than their decode time they
  /// are seen; empty when the track gives none. The first sample's offset is the movie's start.
  SizeTable composition_runs, composition_offsets;
  int64_t first_composition = 0;
  /// Where the edit list places the track: the media time that plays at its start (none when it
  /// doesn't say), after a delay of empty edits.
  std::optional<int64_t> media_start;
  engine::Ticks delay = 0;
  engine::Ticks edit_span = 0;  ///< Of the edit that plays from the media start; 0 for the rest.

  int64_t constant_size = 0;  ///< 0: the sizes are in `sizes`.
  int64_t sample_count = 0;   ///< As the size table declares it.
  SyncTable syncs;
  SizeTable sizes;
  std::vector<TimeEntry> times;
  std::vector<ChunkRun> chunk_map;
  std::vector<int64_t> chunk_offsets;

  SampleCursor cursor;
};

/// What one of the format's readers is in the middle of.
struct Mp4ReaderState {
  const engine::FormatReader* reader = nullptr;
  Mp4Track* current = nullptr;  ///< The track whose chunk the reader stands in.
};

struct CMp4Format : engine::CFormatBase {
  engine::FourCC compression = engine::FourCC::None;
  bool error_shown = false;
  bool movie_seen = false;
  bool in_reference_movie = false;
  bool in_compressed_movie = false;  ///< Such a header never holds another.
  bool describing = false;           ///< In a track's sample descriptions.
  int64_t movie_time_scale = 0;
  Mp4Track* track = nullptr;  ///< The one whose atoms are being read.
  std::u16string key;         ///< For the metadata value being read: "TITLE=".
  engine::FourCC meta_atom = engine::FourCC::None;  ///< The keyed atom that `key` came from.
  int depth = 0;
  std::vector<Mp4ReaderState> reader_states;
};

void Mp4Register();
void Mp4Unregister();

// Between the two halves of the reader.

/// Walks the atoms from the reader's position to the end of its section.
void Mp4ParseAtoms(CMp4Format& mp4, engine::FormatReader& reader);
/// Text to the current track's listener, else to the format's.
void Mp4SendComment(const CMp4Format& mp4, std::u16string_view text);
/// Up to 511 bytes, and no further than the reader's section, sent behind the key.
void Mp4ReadText(CMp4Format& mp4, engine::FormatReader& reader);

/// Sample tables, called from the atom walk with the atom's body as the reader's section.
void Mp4ReadTimes(CMp4Format& mp4, engine::FormatReader& reader);
void Mp4ReadSyncs(CMp4Format& mp4, engine::FormatReader& reader);
void Mp4ReadChunkMap(CMp4Format& mp4, engine::FormatReader& reader);
void Mp4ReadSizes(CMp4Format& mp4, engine::FormatReader& reader);
void Mp4ReadChunkOffsets(CMp4Format& mp4, engine::FormatReader& reader);
void Mp4ReadCompositionOffsets(CMp4Format& mp4, engine::FormatReader& reader);
/// Keeps or drops the current track at the end of its `trak`.
void Mp4FinishTrack(CMp4Format& mp4);
/// After the walk: chapters, readers, the first chunks.
engine::Result Mp4StartReading(CMp4Format& mp4);

engine::Result Mp4ReadPacket(CMp4Format& mp4, engine::FormatReader& reader,
                             engine::MediaPacket& packet);
engine::Result Mp4Seek(CMp4Format& mp4, const engine::SeekRequest& request);

}  // namespace splitter
