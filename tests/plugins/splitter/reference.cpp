/*
 * Runs ffmpeg, ffprobe and media-probe on a clip and turns what they print or write into packets,
 * times and picture CRCs that tests can compare. ReadReference collects ffmpeg's view of every
 * packet, and ExpectSameAsReference holds the engine's reader against it, stream by stream. The
 * picture functions do the same for decoded video: both sides are reduced to one CRC per picture,
 * so equal lists mean equal pictures in equal order. A negative seek means none, while 0 is a real
 * seek to the start.
 */
#include "tests/plugins/splitter/reference.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

namespace testing_support {

// Throws std::out_of_range for a stream that had no "#tb" line. With a time base of 1/25, a dts of
// 50 gives two seconds' worth of ticks.
engine::Ticks Reference::Ticks(int stream, int64_t dts) const {
  const engine::Fraction base = time_bases.at(stream);
  return engine::MulDiv64(dts, engine::kTicksPerSecond * base.numerator, base.denominator);
}

Reference ReadReference(const ClipFolder& folder, const std::filesystem::path& clip, int streams) {
  Reference reference;
  // Copying without decoding keeps the packets as ffmpeg's demuxer cut them; framecrc then writes
  // one text line for each.
  const auto crc =
      folder.Make("reference.crc", "-i '" + clip.string() + "' -map 0 -c copy -f framecrc");
  std::ifstream lines(crc);
  for (std::string line; std::getline(lines, line);) {
    int stream = 0, numerator = 0, denominator = 0;
    long long dts = 0, pts = 0, duration = 0;
    size_t size = 0;
    if (std::sscanf(line.c_str(), "#tb %d: %d/%d", &stream, &numerator, &denominator) == 3) {
      reference.time_bases[stream] = {numerator, denominator};
    } else if (line[0] != '#' && std::sscanf(line.c_str(), "%d, %lld, %lld, %lld, %zu", &stream,
                                             &dts, &pts, &duration, &size) == 5) {
      // framecrc adds a flags field only when the flags differ from a plain key packet's, so a
      // line without "F=0x0" counts as key.
      reference.packets[stream].push_back(
          {dts, pts, size, line.find("F=0x0") == std::string::npos});
    }
  }
  for (int stream = 0; stream < streams; ++stream) {
    // The data format writes payloads with no framing, so the file is the stream's packets joined
    // together.
    reference.bytes[stream] = ReadAll(folder.Make(
        "stream" + std::to_string(stream) + ".data",
        "-i '" + clip.string() + "' -map 0:" + std::to_string(stream) + " -c copy -f data"));
  }
  return reference;
}

std::vector<EnginePicture> EngineDecodes(const std::filesystem::path& clip, double seek) {
  std::string command = std::string(VEMLA_MEDIA_PROBE) + " --decode ";
  if (seek >= 0) command += "--seek " + std::to_string(seek) + " ";
  FILE* output = popen((command + "'" + clip.string() + "'").c_str(), "r");
  if (!output) throw std::runtime_error("no media-probe");
  std::vector<EnginePicture> pictures;
  char line[256];
  while (std::fgets(line, sizeof line, output)) {
    long long time = 0;
    unsigned crc = 0;
    // Fields read with %*d are skipped and not counted, hence 2 for a full match; lines of another
    // kind are passed over.
    if (std::sscanf(line, "frame %*d %lld %*d %*d %x", &time, &crc) == 2) {
      pictures.push_back({static_cast<engine::Ticks>(time), crc});
    }
  }
  pclose(output);
  return pictures;
}

std::vector<uint32_t> EnginePictures(const std::filesystem::path& clip, double seek) {
  std::vector<uint32_t> crcs;
  for (const EnginePicture& picture : EngineDecodes(clip, seek)) crcs.push_back(picture.crc);
  return crcs;
}

std::vector<engine::Ticks> FfprobeVideoTimes(const std::filesystem::path& clip,
                                             std::string_view entry, double seek) {
  // p=0 drops the section name, so each line starts with the value itself.
  std::string command =
      "ffprobe -v error -select_streams v:0 -of csv=p=0 -show_entries " + std::string(entry) + " ";
  // "1.6%" is an interval from 1.6 s to the end.
  if (seek >= 0) command += "-read_intervals " + std::to_string(seek) + "% ";
  FILE* output = popen((command + "'" + clip.string() + "'").c_str(), "r");
  if (!output) throw std::runtime_error("no ffprobe");
  std::vector<engine::Ticks> times;
  char line[256];
  while (std::fgets(line, sizeof line, output)) {
    double seconds = 0;
    if (std::sscanf(line, "%lf", &seconds) == 1) {
      times.push_back(static_cast<engine::Ticks>(std::llround(seconds * engine::kTicksPerSecond)));
    } else if (std::string_view(line).starts_with("N/A")) {
      // Keeps an entry for a picture without a time, so that indexes still match the pictures.
      times.push_back(engine::kNoTime);
    }
  }
  pclose(output);
  return times;
}

std::vector<uint32_t> FfmpegPictures(const ClipFolder& folder, const std::filesystem::path& clip,
                                     size_t width, size_t height) {
  // passthrough stops ffmpeg from repeating or dropping pictures to even out the rate, which would
  // shift the list.
  const std::vector<uint8_t> planes = ReadAll(folder.Make(
      "pictures.yuv",
      "-i '" + clip.string() + "' -map 0:v -fps_mode passthrough -pix_fmt yuv420p -f rawvideo"));
  // A full-size luma plane and two chroma planes of a quarter each: 176x144 gives 38016 bytes.
  const size_t size = width * height * 3 / 2;
  std::vector<uint32_t> crcs;
  for (size_t at = 0; at + size <= planes.size(); at += size) {
    crcs.push_back(static_cast<uint32_t>(crc32(0, &planes[at], static_cast<uInt>(size))));
  }
  return crcs;
}

void ExpectPicturesAsFfmpeg(const ClipFolder& folder, const std::filesystem::path& clip) {
  const std::vector<uint32_t> expected = FfmpegPictures(folder, clip, 176, 144);
  EXPECT_EQ(EnginePictures(clip), expected);
  // 1.44 s is picture 36.
  const std::vector<uint32_t> after = EnginePictures(clip, 1.6);
  ASSERT_FALSE(after.empty());
  // At 25 pictures a second 1.6 s is picture 40, and the key pictures around it are 36 and 48. The
  // search finds the first equal CRC, so picture 36 must differ from all before it.
  EXPECT_EQ(std::ranges::find(expected, after[0]) - expected.begin(), 36);
}

void ExpectSameAsReference(Opened& opened, const Reference& reference,
                           const std::map<int, StreamCheck>& checks) {
  std::map<int, std::vector<ReadPacket>> read;
  for (ReadPacket& packet : opened.Read()) read[packet.stream].push_back(std::move(packet));
  for (const auto& [stream, check] : checks) {
    SCOPED_TRACE("stream " + std::to_string(stream));
    std::vector<uint8_t> bytes;
    for (const ReadPacket& packet : read[stream]) {
      bytes.insert(bytes.end(), packet.data.begin(), packet.data.end());
    }
    // Compared as a bool so that a mismatch doesn't print the streams' contents.
    EXPECT_TRUE(bytes == reference.bytes.at(stream));
    // Where the engine cuts packets its own way, only the joined bytes can be compared.
    if (check.cutting == Cutting::Own) continue;
    const auto& expected = reference.packets.at(stream);
    const auto& packets = read[stream];
    // Guards the indexing below; a failure leaves the function, so the streams after this one go
    // unchecked.
    ASSERT_EQ(packets.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(packets[i].data.size(), expected[i].size) << i;
      if (check.keys) {
        EXPECT_EQ(packets[i].key, expected[i].key) << i;
      }
      // Times are measured from each side's first packet, so a constant offset between the two
      // passes; one tick is left for rounding.
      const engine::Ticks gap = reference.Ticks(stream, expected[i].dts - expected[0].dts);
      EXPECT_NEAR(packets[i].time - packets[0].time, gap, 1) << i;
    }
  }
}

}  // namespace testing_support
