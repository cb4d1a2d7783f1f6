// Media for the codec tests, made by the ffmpeg program in a folder of the test's own, and the same
// media as ffmpeg decodes it, for reference.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ticks.h"

namespace testing_support {

class ClipFolder {
 public:
  ClipFolder();
  ClipFolder(const ClipFolder&) = delete;
  ~ClipFolder();

  /// Runs ffmpeg with these arguments and `name` in this folder as its output; the path.
  std::filesystem::path Make(std::string_view name, std::string_view arguments) const;

 private:
  std::filesystem::path path_;
};

std::vector<uint8_t> ReadAll(const std::filesystem::path& path);

/// A 10 s MP4 whose sound starts 2 s late, and its cut from 3.3 s without coding again, which
/// keeps the 33 pictures from the key picture 1.3 s before the cut for its edit list to leave out.
struct LateSoundClips {
  std::filesystem::path whole, cut;
};
LateSoundClips MakeLateSoundClips(const ClipFolder& folder);

struct ClipPacket {
  std::vector<uint8_t> data;
  engine::Ticks time = engine::kNoTime;  ///< The decode time.
  bool key = true;
  engine::Ticks presentation = engine::kNoTime;
};

/// The video of an FLV file: FLV1 or H.264, whose configuration goes into `extra`.
struct FlvVideo {
  std::vector<uint8_t> extra;
  std::vector<ClipPacket> packets;
};
FlvVideo ReadFlvVideo(const std::filesystem::path& path);

/// Pieces of `size` bytes without times, as a stream without packets gives them.
std::vector<ClipPacket> Pieces(const std::vector<uint8_t>& bytes, size_t size);

}  // namespace testing_support
