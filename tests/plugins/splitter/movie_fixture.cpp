/*
 * Builds MP4 and AVI files as byte strings and runs them through the engine. The number helpers
 * feed the atom and chunk builders, which wrap a body in a header and nest by taking one result as
 * the body of the next; Track and AviFile assemble the larger structures from them. Chunk offsets
 * in an MP4 track come from the caller, while AviFile works out its own from the sizes of the
 * parts. FixtureFile then keeps the bytes on disk for its own lifetime, and Opened reads that path
 * and collects packets, comments and errors.
 */
#include "tests/plugins/splitter/movie_fixture.h"

#include <unistd.h>

#include <fstream>
#include <map>
#include <stdexcept>
#include <tuple>

#include "plugins/splitter/readers.h"

namespace testing_support {
namespace {

std::string Number(uint64_t value, int bytes, bool big_endian) {
  std::string text(bytes, '\0');
  for (int i = 0; i < bytes; ++i) {
    // The lowest byte is taken first and goes to the end for big-endian: 0x0102 in two bytes gives
    // 01 02, or 02 01 for little-endian.
    text[big_endian ? bytes - 1 - i : i] = static_cast<char>(value >> (8 * i) & 0xFF);
  }
  return text;
}

// A count and then the pairs, as "stts" wants them. "stsc" has a third number in each entry, the
// sample description, which is the first one here.
std::string Pairs(const std::vector<std::pair<uint32_t, uint32_t>>& pairs, bool with_index) {
  std::string body = U32(static_cast<uint32_t>(pairs.size()));
  for (const auto& [first, second] : pairs)
    body += U32(first) + U32(second) + (with_index ? U32(1) : "");
  return body;
}

std::string Words(const std::vector<uint32_t>& words) {
  std::string body = U32(static_cast<uint32_t>(words.size()));
  for (const uint32_t word : words) body += U32(word);
  return body;
}

void RegisterReaders() {
  // A static's initialiser runs once in a process, so the readers are registered a single time
  // however many files the tests open.
  static const bool registered = [] {
    splitter::AviRegister();
    splitter::Mp4Register();
    return true;
  }();
  (void)registered;
}

}  // namespace

std::string U8(uint8_t value) { return Number(value, 1, true); }
std::string U16(uint16_t value) { return Number(value, 2, true); }
std::string U32(uint32_t value) { return Number(value, 4, true); }
std::string U64(uint64_t value) { return Number(value, 8, true); }
std::string Le16(uint16_t value) { return Number(value, 2, false); }
std::string Le32(uint32_t value) { return Number(value, 4, false); }
std::string Zeros(size_t count) { return std::string(count, '\0'); }

std::string Atom(std::string_view type, std::string_view body) {
  // The size counts its own 8 bytes of header, so a body of 4 bytes gives 12.
  return U32(static_cast<uint32_t>(8 + body.size())) + std::string(type) + std::string(body);
}

std::string FullAtom(std::string_view type, std::string_view body, uint8_t version) {
  return Atom(type, U8(version) + Zeros(3) + std::string(body));
}

std::string VideoEntry(std::string_view type, uint16_t width, uint16_t height, uint16_t depth,
                       std::string_view children, uint16_t colour_table) {
  // The fixed fields fill 86 bytes with the atom's header, and the children follow directly. A
  // colour table of 0 means that the table itself is at the start of the children.
  return Atom(type, Zeros(6) + U16(1) + Zeros(16) + U16(width) + U16(height) + Zeros(46) +
                        U16(depth) + U16(colour_table) + std::string(children));
}

std::string AudioEntry(std::string_view type, uint16_t channels, uint16_t bits, uint16_t rate,
                       std::string_view children) {
  // A version 0 sound description. The rate is the whole part of a 16.16 number, with the fraction
  // written as 0.
  return Atom(type, Zeros(6) + U16(1) + U16(0) + Zeros(6) + U16(channels) + U16(bits) + Zeros(4) +
                        U16(rate) + U16(0) + std::string(children));
}

std::string Track(const TrackSpec& track) {
  std::string sizes = U32(track.constant_size);
  // A size of 0 in "stsz" says that a table of sizes follows, so sample_count counts only with a
  // constant size and the sizes only without one.
  if (track.constant_size == 0) {
    sizes += Words(track.sizes);
  } else {
    sizes += U32(track.sample_count);
  }
  std::string table = FullAtom("stsd", U32(track.entry_count) + track.entries) +
                      FullAtom("stts", Pairs(track.times, false)) +
                      FullAtom("stsc", Pairs(track.chunk_map, true)) + FullAtom("stsz", sizes) +
                      FullAtom("stco", Words(track.offsets));
  // Without an "stss" every sample is a key, which differs from a table that is there but empty.
  if (track.syncs) table += FullAtom("stss", Words(*track.syncs));
  table += track.more;
  const std::string header =
      FullAtom("mdhd", Zeros(8) + U32(track.time_scale) + U32(track.duration) + Zeros(4));
  return Atom("trak", track.edits + Atom("mdia", header + Atom("minf", Atom("stbl", table))));
}

std::string Chunk(std::string_view id, std::string_view body) {
  std::string chunk =
      std::string(id) + Le32(static_cast<uint32_t>(body.size())) + std::string(body);
  // The padding isn't counted in the size: a body of 3 bytes has size 3 but takes up 12 bytes with
  // its header.
  if (body.size() % 2) chunk += '\0';
  return chunk;
}

std::string List(std::string_view id, std::string_view type, std::string_view body) {
  // The size covers the 4 bytes of the type as well. No padding is added, since a body made of
  // whole chunks is even already.
  return std::string(id) + Le32(static_cast<uint32_t>(4 + body.size())) + std::string(type) +
         std::string(body);
}

std::string BitmapInfo(uint16_t width, uint16_t height, std::string_view compression) {
  return Le32(40) + Le32(width) + Le32(height) + Le16(1) + Le16(24) + std::string(compression) +
         Zeros(20);
}

std::string WaveFormat(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t block_align,
                       uint16_t bits) {
  return Le16(tag) + Le16(channels) + Le32(rate) + Le32(rate * block_align) + Le16(block_align) +
         Le16(bits) + Le16(0);
}

std::string StreamList(std::string_view type, std::string_view handler, uint32_t scale,
                       uint32_t rate, uint32_t length, uint32_t sample_size,
                       std::string_view format, std::string_view more) {
  // These fields make the usual 56 bytes. Rate divided by scale is the number of samples per
  // second.
  const std::string header = std::string(type) + std::string(handler) + Zeros(12) + Le32(scale) +
                             Le32(rate) + Le32(0) + Le32(length) + Zeros(8) + Le32(sample_size) +
                             Zeros(8);
  return List("LIST", "strl", Chunk("strh", header) + Chunk("strf", format) + std::string(more));
}

std::string AviFile(const std::vector<std::string>& streams, const std::vector<AviChunk>& chunks,
                    AviIndex index) {
  const bool open_dml = index == AviIndex::OpenDml;
  // Ids must start with two decimal digits, the stream's number: "01wb" belongs to stream 1.
  const auto number_of = [](const std::string& id) { return (id[0] - '0') * 10 + (id[1] - '0'); };
  const auto id_of = [](size_t number) {
    return (number < 10 ? "0" : "") + std::to_string(number);
  };
  // Where "movi" starts, so that the indexes can point into it. With OpenDML each stream's
  // standard index comes first in it, and its super index in the header.
  constexpr size_t kSuperIndex = 8 + 24 + 16;
  // Headers of RIFF, "hdrl" and "movi" take 12 bytes each and "avih" 64, so without streams this
  // is 100, the first byte after the word "movi".
  size_t movi_start = 12 + 12 + Chunk("avih", Zeros(56)).size() + 12;
  for (const std::string& stream : streams)
    movi_start += stream.size() + (open_dml ? kSuperIndex : 0);
  std::map<int, size_t> counts;
  // Repeated chunks count too, since each of them gets an index entry though it adds no data.
  for (const AviChunk& chunk : chunks) ++counts[number_of(chunk.id)];
  size_t data_start = movi_start;
  if (open_dml) {
    for (size_t number = 0; number < streams.size(); ++number)
      data_start += 32 + 8 * counts[static_cast<int>(number)];
  }

  std::string data, idx1;
  std::map<std::string, std::pair<size_t, size_t>> last;  // Offset and size by id.
  std::map<int, std::string> standard;                    // Entries by stream.
  for (const AviChunk& chunk : chunks) {
    size_t offset = data_start + data.size(), size = chunk.body.size();
    if (chunk.repeat) {
      // A repeat needs an earlier chunk of the same id; without one, at() throws.
      std::tie(offset, size) = last.at(chunk.id);
    } else {
      data += Chunk(chunk.id, chunk.body);
    }
    last[chunk.id] = {offset, size};
    // Relative offsets are measured from the word "movi", 4 bytes before movi_start, so without
    // OpenDML the first chunk has offset 4.
    const size_t relative = index == AviIndex::Absolute ? offset : offset - movi_start + 4;
    idx1 += chunk.id + Le32(chunk.key ? 0x10 : 0) + Le32(static_cast<uint32_t>(relative)) +
            Le32(static_cast<uint32_t>(size));
    // Standard indexes point at the data, 8 bytes past the chunk's header, and mark a chunk that
    // is no key by the top bit of its size. Their base offset is 0, so these positions count from
    // the start of the file.
    standard[number_of(chunk.id)] +=
        Le32(static_cast<uint32_t>(offset + 8)) +
        Le32(static_cast<uint32_t>(size) | (chunk.key ? 0 : 0x80000000));
  }
  std::string lists, movi;
  for (size_t number = 0; number < streams.size(); ++number) {
    std::string list = streams[number];
    if (open_dml) {
      const std::string id = id_of(number);
      const std::string& entries = standard[static_cast<int>(number)];
      const auto count = static_cast<uint32_t>(entries.size() / 8);
      // Holds only while the index chunks are written in stream order and have exactly the sizes
      // that data_start was computed from.
      const size_t at = movi_start + movi.size();
      movi +=
          Chunk("ix" + id, Le16(2) + U8(0) + U8(1) + Le32(count) + id + "dc" + Zeros(12) + entries);
      const std::string super = Le16(4) + U8(0) + U8(0) + Le32(1) + id + "dc" + Zeros(12) +
                                Le32(static_cast<uint32_t>(at)) + Le32(0) +
                                Le32(static_cast<uint32_t>(32 + entries.size())) + Le32(count);
      // The list grows by the chunk, so its size is written anew.
      list += Chunk("indx", super);
      list.replace(4, 4, Le32(static_cast<uint32_t>(list.size() - 8)));
    }
    lists += list;
  }
  std::string file =
      List("LIST", "hdrl", Chunk("avih", Zeros(56)) + lists) + List("LIST", "movi", movi + data);
  // OpenDML files keep an idx1 too, for readers that know no better.
  if (index != AviIndex::None) file += Chunk("idx1", idx1);
  return List("RIFF", "AVI ", file);
}

FixtureFile::FixtureFile(std::string_view bytes) {
  // mkstemp writes the unique name over the X's, so it needs a string that can be changed. It
  // creates the file too, which keeps the name from being taken by tests that run at the same
  // time.
  std::string pattern = (std::filesystem::temp_directory_path() / "vemla-fixture-XXXXXX").string();
  const int descriptor = mkstemp(pattern.data());
  if (descriptor < 0) throw std::runtime_error("no file for a fixture");
  close(descriptor);
  path_ = pattern;
  // The temporary stream is closed at the end of the statement, so the bytes are on their way out
  // of its buffer before anyone opens the path.
  std::ofstream(path_, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

FixtureFile::~FixtureFile() {
  std::error_code ignored;
  // With an error code the call reports a failure there instead of throwing, which a destructor
  // must not do.
  std::filesystem::remove(path_, ignored);
}

Opened::Opened(const std::string& url) {
  RegisterReaders();
  // Set before Open, because the readers send comments and errors while they parse the headers.
  // Both callbacks hold this object's address, so it must stay where it is.
  host_.comments = [this](std::u16string_view comment) { comments.emplace_back(comment); };
  host_.errors = [this](int number, std::u16string_view) { errors.push_back(number); };
  demuxer_ = std::make_unique<engine::Demuxer>(host_);
  result_ = demuxer_->Open(url);
}

std::vector<ReadPacket> Opened::Read(size_t limit) {
  std::vector<ReadPacket> packets;
  engine::MediaPacket packet;
  end = engine::Result::Ok;
  // The limit is tested first, so no packet is taken from the demuxer and then lost, and the next
  // call goes on right after the last one returned. At the limit `end` stays Ok.
  while (packets.size() < limit && (end = demuxer_->Read(packet)) == engine::Result::Ok) {
    packets.push_back({packet.stream->index, packet.time, packet.data.ToVector(), packet.key,
                       packet.presentation});
  }
  return packets;
}

}  // namespace testing_support
