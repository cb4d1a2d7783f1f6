// Small containers built byte by byte, for the cases that no encoder writes: damaged tables, odd
// headers, metadata of every kind. Numbers are big-endian unless the name says otherwise.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/demuxer.h"

namespace testing_support {

std::string U8(uint8_t value);
std::string U16(uint16_t value);
std::string U32(uint32_t value);
std::string U64(uint64_t value);
std::string Le16(uint16_t value);
std::string Le32(uint32_t value);
std::string Zeros(size_t count);

/// An atom of the MP4 family; a full atom has a version and flags first.
std::string Atom(std::string_view type, std::string_view body);
std::string FullAtom(std::string_view type, std::string_view body, uint8_t version = 0);

std::string VideoEntry(std::string_view type, uint16_t width, uint16_t height, uint16_t depth = 24,
                       std::string_view children = {}, uint16_t colour_table = 0xFFFF);
std::string AudioEntry(std::string_view type, uint16_t channels, uint16_t bits, uint16_t rate,
                       std::string_view children = {});

/// One track of a movie. Times are in units of `time_scale`.
struct TrackSpec {
  std::string entries;  ///< The sample entries, one or more.
  uint32_t entry_count = 1;
  uint32_t time_scale = 1000;
  uint32_t duration = 0;
  std::vector<std::pair<uint32_t, uint32_t>> times;      ///< Count and delta.
  std::vector<std::pair<uint32_t, uint32_t>> chunk_map;  ///< First chunk from 1, samples.
  uint32_t constant_size = 0;
  std::vector<uint32_t> sizes;  ///< Or, with a constant size, the count alone.
  uint32_t sample_count = 0;
  std::vector<uint32_t> offsets;
  std::optional<std::vector<uint32_t>> syncs;  ///< Numbered from 1.
  std::string more;                            ///< Further atoms of the sample table.
  std::string edits;                           ///< Atoms of the track before its media.
};

std::string Track(const TrackSpec& track);

/// A RIFF chunk, padded to an even size, and a list of chunks.
std::string Chunk(std::string_view id, std::string_view body);
std::string List(std::string_view id, std::string_view type, std::string_view body);

std::string BitmapInfo(uint16_t width, uint16_t height, std::string_view compression);
std::string WaveFormat(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t block_align,
                       uint16_t bits);
/// A stream's "strl" list: its header, its format and any further chunks.
std::string StreamList(std::string_view type, std::string_view handler, uint32_t scale,
                       uint32_t rate, uint32_t length, uint32_t sample_size,
                       std::string_view format, std::string_view more = {});

struct AviChunk {
  std::string id;
  std::string body;
  bool key = true;
  /// Not in the file: an index entry that repeats the last chunk of the same id.
  bool repeat = false;
};

enum class AviIndex { None, Relative, Absolute, OpenDml };

/// A whole file: the stream lists, then "movi" with the chunks, and the index. An OpenDML file
/// has a standard index for each stream at the start of "movi", and an idx1 as well.
std::string AviFile(const std::vector<std::string>& streams, const std::vector<AviChunk>& chunks,
                    AviIndex index = AviIndex::Relative);

/// A file of these bytes in a folder of the test's own.
class FixtureFile {
 public:
  explicit FixtureFile(std::string_view bytes);
  FixtureFile(const FixtureFile&) = delete;
  ~FixtureFile();

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

/// What the engine made of a file, packet by packet.
struct ReadPacket {
  int stream = 0;
  engine::Ticks time = engine::kNoTime;
  std::vector<uint8_t> data;
  bool key = true;
  engine::Ticks presentation = engine::kNoTime;
};

/// Opens a file through the engine with the readers registered, and records what it reports.
class Opened {
 public:
  /// A path of this machine, or an address.
  explicit Opened(const std::string& url);
  explicit Opened(const std::filesystem::path& path) : Opened(path.string()) {}
  Opened(const Opened&) = delete;
  Opened& operator=(const Opened&) = delete;

  bool ok() const { return result_ == engine::Result::Ok; }
  engine::CFormatBase& format() const { return demuxer_->format(); }
  engine::Demuxer& demuxer() const { return *demuxer_; }

  /// Up to `limit` packets, until the data ends.
  std::vector<ReadPacket> Read(size_t limit = SIZE_MAX);
  /// What the last Read stopped at, where it didn't stop at its limit.
  engine::Result end = engine::Result::Ok;

  std::vector<std::u16string> comments;
  std::vector<int> errors;

 private:
  engine::Host host_;
  std::unique_ptr<engine::Demuxer> demuxer_;
  engine::Result result_;
};

}  // namespace testing_support
