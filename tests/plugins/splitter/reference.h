// What ffmpeg's own readers find in a clip, and the check that the engine's reader finds the same.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string_view>
#include <vector>

#include "engine/ticks.h"
#include "tests/plugins/clips.h"
#include "tests/plugins/splitter/movie_fixture.h"

namespace testing_support {

struct Reference {
  struct Packet {
    int64_t dts;  ///< In the stream's time base.
    int64_t pts;
    size_t size;
    bool key;
  };
  std::map<int, engine::Fraction> time_bases;
  std::map<int, std::vector<Packet>> packets;
  std::map<int, std::vector<uint8_t>> bytes;  ///< All of a stream's packets, one after another.

  /// The time of a dts, in ticks.
  engine::Ticks Ticks(int stream, int64_t dts) const;
};

Reference ReadReference(const ClipFolder& folder, const std::filesystem::path& clip, int streams);

enum class Cutting { Same, Own };  ///< Whether a stream's packets are cut as ffmpeg cuts them.
struct StreamCheck {
  Cutting cutting = Cutting::Same;
  bool keys = true;  ///< Whether the container marks key pictures.
};

/// Reads the whole file: each stream's bytes as ffmpeg's, and where the packets are cut alike,
/// their sizes, key flags and the time between them too.
void ExpectSameAsReference(Opened& opened, const Reference& reference,
                           const std::map<int, StreamCheck>& checks);

struct EnginePicture {
  engine::Ticks time = engine::kNoTime;
  uint32_t crc = 0;
};
/// Each picture that the engine decodes from the clip, after a seek if there is one, as
/// media-probe lists them.
std::vector<EnginePicture> EngineDecodes(const std::filesystem::path& clip, double seek = -1);
/// Their CRCs alone.
std::vector<uint32_t> EnginePictures(const std::filesystem::path& clip, double seek = -1);
/// A time of each picture or packet of the clip's first video stream as ffprobe gives it, such as
/// "frame=pts_time" or "packet=dts_time", in ticks (none where it gives none); after its seek to
/// `seek` seconds when that is not negative.
std::vector<engine::Ticks> FfprobeVideoTimes(const std::filesystem::path& clip,
                                             std::string_view entry, double seek = -1);
/// The same for ffmpeg, over the planes of 4:2:0 pictures of that size.
std::vector<uint32_t> FfmpegPictures(const ClipFolder& folder, const std::filesystem::path& clip,
                                     size_t width, size_t height);
/// That the engine decodes a 176x144 clip of 25 pictures a second, a key picture every 12, as
/// ffmpeg does, and after a seek to 1.6 s from the key picture before it.
void ExpectPicturesAsFfmpeg(const ClipFolder& folder, const std::filesystem::path& clip);

}  // namespace testing_support
