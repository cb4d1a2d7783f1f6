/*
 * Makes media by running the ffmpeg program in a temporary folder and splits the results into
 * packets for the tests. A ClipFolder owns its folder and removes it when destroyed, so the paths
 * that Make returns are of use only while it lives. ReadFlvVideo walks the tags of an FLV file for
 * packets with times, while Pieces cuts raw bytes without looking at them.
 */
#include "tests/plugins/clips.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testing_support {
namespace {

// Takes the highest byte first, so 01 02 03 gives 0x010203. A count above 4 would lose the upper
// bytes, and at() throws where the data ends too early.
uint32_t BigEndian(const std::vector<uint8_t>& bytes, size_t at, size_t count) {
  uint32_t value = 0;
  for (size_t i = 0; i < count; ++i) value = value << 8 | bytes.at(at + i);
  return value;
}

}  // namespace

ClipFolder::ClipFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vemla-clips-XXXXXX").string();
  // Writes the folder's real name over the X's, so pattern holds the path afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("no folder for clips");
  path_ = pattern;
}

ClipFolder::~ClipFolder() {
  // A destructor must not throw, so a failure to remove the folder is ignored.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path ClipFolder::Make(std::string_view name, std::string_view arguments) const {
  const auto output = path_ / name;
  const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y " +
                              std::string(arguments) + " '" + output.string() + "'";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("ffmpeg failed: " + command);
  return output;
}

std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

LateSoundClips MakeLateSoundClips(const ClipFolder& folder) {
  const auto whole =
      folder.Make("late.mp4",
                  "-f lavfi -i testsrc2=size=320x240:rate=25:duration=10 -itsoffset 2 -f lavfi -i "
                  "sine=sample_rate=44100:duration=8 -c:v libx264 -g 50 -c:a aac");
  // A key picture comes every 50 pictures, or 2 s, and 3.3 s falls between pictures 82 and 83.
  // Copying must begin at key picture 50, so pictures 50 to 82 come along.
  return {whole, folder.Make("cut.mp4", "-ss 3.3 -i '" + whole.string() + "' -c copy")};
}

FlvVideo ReadFlvVideo(const std::filesystem::path& path) {
  constexpr uint8_t kVideoTag = 9;
  constexpr uint8_t kAvc = 7;
  constexpr uint8_t kKeyFrame = 1;
  constexpr size_t kTagHead = 11;
  const auto bytes = ReadAll(path);
  FlvVideo video;
  // The head gives its own length at byte 5, and a 4-byte size precedes the first tag: 9 + 4 = 13.
  for (size_t at = BigEndian(bytes, 5, 4) + 4; at + kTagHead <= bytes.size();) {
    const uint32_t size = BigEndian(bytes, at + 1, 3);
    const auto time = static_cast<int64_t>(BigEndian(bytes, at + 4, 3) | bytes[at + 7] << 24);
    const auto body = bytes.begin() + static_cast<ptrdiff_t>(at + kTagHead);
    if (bytes[at] == kVideoTag && size > 5) {
      const bool key = body[0] >> 4 == kKeyFrame;
      if ((body[0] & 0xF) != kAvc) {
        video.packets.push_back({{body + 1, body + size}, engine::MillisecondsToTicks(time), key});
      } else if (body[1] == 0) {
        video.extra.assign(body + 5, body + size);
      } else if (body[1] == 1) {
        // Shifting up and back spreads the sign of the 24-bit offset: FF FF D8 becomes -40.
        const auto composition =
            static_cast<int32_t>(BigEndian(bytes, at + kTagHead + 2, 3) << 8) >> 8;
        video.packets.push_back({{body + 5, body + size},
                                 engine::MillisecondsToTicks(time),
                                 key,
                                 engine::MillisecondsToTicks(time + composition)});
      }
    }
    at += kTagHead + size + 4;
  }
  return video;
}

std::vector<ClipPacket> Pieces(const std::vector<uint8_t>& bytes, size_t size) {
  std::vector<ClipPacket> pieces;
  // The last piece takes the rest: 2500 bytes by 1000 give 1000, 1000 and 500. A size of 0 would
  // never advance.
  for (size_t at = 0; at < bytes.size(); at += size) {
    const auto start = bytes.begin() + static_cast<ptrdiff_t>(at);
    pieces.push_back({{start, start + static_cast<ptrdiff_t>(std::min(size, bytes.size() - at))}});
  }
  return pieces;
}

}  // namespace testing_support
