// The AVI reader: RIFF AVI files, OpenDML ones larger than one RIFF list among them. The header
// list makes the streams, the chunks of "movi" become packets timed by counting frames or bytes,
// and damaged data is passed by scanning for a plausible chunk id.
//
// avi_packets.cpp reads the headers and the chunks; avi_index.cpp reads the index (idx1 or
// OpenDML), which tells of dropped frames and non-interleaved files, and seeks by it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/format.h"

namespace splitter {

using namespace engine::literals;
using engine::FormatReader;
using engine::FourCC;
using engine::PacketType;
using engine::Pad;
using engine::Result;

constexpr engine::FourCC kAviClass = "RAVI"_cc;

/// One standard index of an OpenDML stream, as its super index lists it.
struct SuperEntry {
  int64_t position = 0;  ///< Of the index chunk.
  int64_t size = 0;
  int64_t start = 0;  ///< The stream's counter at its first chunk, and after its last.
  int64_t end = 0;
  int64_t largest = -1;  ///< The position of its last chunk, once it has been read.
};

struct AviStream : engine::FormatStream {
  bool counts_bytes = false;
  engine::Ticks start_time = 0;
  int64_t counter = 0;  ///< Frames, or bytes, that have passed.
  int64_t seek_counter = 0;
  // The time of counter c is start_time + c × scale / rate ticks.
  int64_t scale = 1;
  int64_t rate = 1;
  int64_t units_per_chunk = 1;
  int64_t unit_limit = INT32_MAX;  ///< The largest chunk that is still one unit.
  int64_t length = 0;

  std::vector<int64_t> block_starts;  ///< The counter at the start of each idx1 block.
  std::vector<SuperEntry> super_index;
  /// The key frame that a seek to the one before a time falls back on.
  struct {
    int64_t block = -1;
    int64_t entry = -1;
    int64_t position = -1;
    int64_t counter = -1;
  } key;
  int64_t lowest = INT64_MAX;
  int64_t highest = 0;
  int64_t last_position = 0;
  std::vector<int64_t> dropped;  ///< Counters of frames that the index repeats or leaves empty.
  size_t dropped_cursor = 0;
};

struct AviReaderState {
  const engine::FormatReader* reader = nullptr;
  bool resynchronising = false;
};

struct CAviFormat : engine::CFormatBase {
  static constexpr size_t kBlockEntries = 512;
  static constexpr size_t kEntrySize = 16;
  static constexpr size_t kTailStreams = 8;

  bool seek_error_shown = false;
  bool index_required = false;
  bool tail_index = false;  ///< The file ends with idx1 entries.
  int64_t movi_start = -1;  ///< Just after the list type.
  int64_t movi_end = -1;

  engine::FourCC header_type = engine::FourCC::None;
  int headers = 0;  ///< Stream headers met: the next stream's number.
  AviStream* defining = nullptr;
  struct {
    engine::FourCC handler = engine::FourCC::None;
    int64_t length = 0, rate = 0, scale = 0, start = 0;
  } video_header;
  struct {
    int64_t rate = 0, scale = 0, length = 0, start = 0, sample_size = 0;
  } audio_header;

  // idx1
  int64_t offset_base = 4;  ///< What to take off an entry's offset: 4, or the movi start.
  int64_t entry_count = 0;
  int64_t index_position = -1;  ///< Of the first entry.
  int64_t blocks_computed = 0;
  int64_t cached_block = -1;
  std::vector<uint8_t> index_block;

  // What the file's last 16 KB showed.
  int64_t tail_entries = 0;
  std::array<int, kTailStreams> tail_runs{};
  std::array<int64_t, kTailStreams> tail_last_offsets{};
  int64_t tail_idx1 = -1;  ///< Where the idx1 chunk starts, when all of it lay there.

  std::vector<AviReaderState> reader_states;
};

void AviRegister();
void AviUnregister();

/// The characters of a chunk id: letters, digits, the underscore and the blank.
inline constexpr std::array<bool, 256> kAviIdCharacters = [] {
  std::array<bool, 256> table{};
  for (int c = 'a'; c <= 'z'; ++c) table[c] = true;
  for (int c = 'A'; c <= 'Z'; ++c) table[c] = true;
  for (int c = '0'; c <= '9'; ++c) table[c] = true;
  table['_'] = table[' '] = true;
  return table;
}();

constexpr bool AviIsDigit(uint8_t letter) { return letter >= '0' && letter <= '9'; }

/// The stream number that a chunk id such as "01wb" begins with, else -1.
constexpr int AviStreamNumber(engine::FourCC id) {
  const uint8_t first = engine::Letter(id, 0), second = engine::Letter(id, 1);
  return AviIsDigit(first) && AviIsDigit(second) ? (first - '0') * 10 + (second - '0') : -1;
}

// Between the two halves of the reader.

/// Units that a chunk of `size` bytes counts for.
int64_t AviChunkUnits(const AviStream& stream, int64_t size);
/// Sets the counter and finds the next dropped frame from it.
void AviSetCounter(AviStream& stream, int64_t counter);
AviStream* AviFindStream(const CAviFormat& avi, int number);
engine::FormatReader& AviReaderOf(const CAviFormat& avi, const AviStream& stream);
bool& AviResynchronising(CAviFormat& avi, const engine::FormatReader& reader);

void AviScanTail(CAviFormat& avi);
/// An "indx" chunk of the header; the reader stands after its size.
void AviReadSuperIndex(CAviFormat& avi, engine::FormatReader& reader, int64_t chunk_position,
                       int64_t size);
void AviLoadIndex(CAviFormat& avi, engine::FormatReader& reader);
engine::Result AviSeek(CAviFormat& avi, const engine::SeekRequest& request);

}  // namespace splitter
