#include "tests/plugins/splitter/movie_fixture.h"

#include <unistd.h>

#include <fstream>
#include <stdexcept>

#include "plugins/splitter/readers.h"

namespace testing_support {
namespace {

std::string Number(uint64_t value, int bytes, bool big_endian) {
  std::string text(bytes, '\0');
  for (int i = 0; i < bytes; ++i) {
    text[big_endian ? bytes - 1 - i : i] = static_cast<char>(value >> (8 * i) & 0xFF);
  }
  return text;
}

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
  static const bool registered = [] {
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
  return U32(static_cast<uint32_t>(8 + body.size())) + std::string(type) + std::string(body);
}

std::string FullAtom(std::string_view type, std::string_view body, uint8_t version) {
  return Atom(type, U8(version) + Zeros(3) + std::string(body));
}

std::string VideoEntry(std::string_view type, uint16_t width, uint16_t height, uint16_t depth,
                       std::string_view children, uint16_t colour_table) {
  return Atom(type, Zeros(6) + U16(1) + Zeros(16) + U16(width) + U16(height) + Zeros(46) +
                        U16(depth) + U16(colour_table) + std::string(children));
}

std::string AudioEntry(std::string_view type, uint16_t channels, uint16_t bits, uint16_t rate,
                       std::string_view children) {
  return Atom(type, Zeros(6) + U16(1) + U16(0) + Zeros(6) + U16(channels) + U16(bits) + Zeros(4) +
                        U16(rate) + U16(0) + std::string(children));
}

std::string Track(const TrackSpec& track) {
  std::string sizes = U32(track.constant_size);
  if (track.constant_size == 0) {
    sizes += Words(track.sizes);
  } else {
    sizes += U32(track.sample_count);
  }
  std::string table = FullAtom("stsd", U32(track.entry_count) + track.entries) +
                      FullAtom("stts", Pairs(track.times, false)) +
                      FullAtom("stsc", Pairs(track.chunk_map, true)) + FullAtom("stsz", sizes) +
                      FullAtom("stco", Words(track.offsets));
  if (track.syncs) table += FullAtom("stss", Words(*track.syncs));
  table += track.more;
  const std::string header =
      FullAtom("mdhd", Zeros(8) + U32(track.time_scale) + U32(track.duration) + Zeros(4));
  return Atom("trak", Atom("mdia", header + Atom("minf", Atom("stbl", table))));
}

FixtureFile::FixtureFile(std::string_view bytes) {
  std::string pattern = (std::filesystem::temp_directory_path() / "vemla-fixture-XXXXXX").string();
  const int descriptor = mkstemp(pattern.data());
  if (descriptor < 0) throw std::runtime_error("no file for a fixture");
  close(descriptor);
  path_ = pattern;
  std::ofstream(path_, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

FixtureFile::~FixtureFile() {
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
}

Opened::Opened(const std::filesystem::path& path) {
  RegisterReaders();
  host_.comments = [this](std::u16string_view comment) { comments.emplace_back(comment); };
  host_.errors = [this](int number, std::u16string_view) { errors.push_back(number); };
  demuxer_ = std::make_unique<engine::Demuxer>(host_);
  result_ = demuxer_->Open(path.string());
}

std::vector<ReadPacket> Opened::Read(size_t limit) {
  std::vector<ReadPacket> packets;
  engine::MediaPacket packet;
  while (packets.size() < limit && demuxer_->Read(packet) == engine::Result::Ok) {
    packets.push_back({packet.stream->index, packet.time, packet.data.ToVector(), packet.key});
  }
  return packets;
}

}  // namespace testing_support
