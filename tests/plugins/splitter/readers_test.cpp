// The ASF, WAV, AIFF and MPEG readers against clips that ffmpeg makes: each stream's bytes as
// ffmpeg reads them, and where the container cuts packets as ffmpeg does, their sizes and times.
#include <gtest/gtest.h>

#include <zlib.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "plugins/splitter/readers.h"
#include "tests/plugins/clips.h"
#include "tests/plugins/splitter/movie_fixture.h"

namespace testing_support {
namespace {

using engine::Ticks;

void RegisterOurReaders() {
  splitter::AsfRegister();
  splitter::WavRegister();
  splitter::MpegRegister();
}

struct Expected {
  int64_t dts;  ///< In milliseconds.
  size_t size;
  bool key;
};

/// Packets as ffprobe lists them, stream by stream.
std::map<int, std::vector<Expected>> ProbePackets(const std::filesystem::path& clip) {
  const std::string command =
      "ffprobe -v error -show_entries packet=stream_index,dts_time,size,flags -of csv=p=0 '" +
      clip.string() + "'";
  std::map<int, std::vector<Expected>> packets;
  FILE* lines = popen(command.c_str(), "r");
  if (!lines) throw std::runtime_error("no ffprobe");
  char line[256];
  while (std::fgets(line, sizeof line, lines)) {
    int stream = 0;
    double dts = 0;
    size_t size = 0;
    char key = 0;
    if (std::sscanf(line, "%d,%lf,%zu,%c", &stream, &dts, &size, &key) == 4) {
      packets[stream].push_back({std::llround(dts * 1000), size, key == 'K'});
    }
  }
  if (pclose(lines) != 0) throw std::runtime_error("ffprobe failed");
  return packets;
}

std::vector<uint8_t> StreamBytes(const ClipFolder& folder, const std::filesystem::path& clip,
                                 int stream) {
  return ReadAll(folder.Make("stream.data", "-i '" + clip.string() + "' -map 0:" +
                                                std::to_string(stream) + " -c copy -f data"));
}

struct Clip {
  const char* name;
  const char* arguments;
  int streams;
  bool same_packets;  ///< ffmpeg cuts the packets as the container does.
};

constexpr const char* kPicture = "-f lavfi -i testsrc=size=176x144:rate=25 ";
constexpr const char* kSound = "-f lavfi -i sine=frequency=440:sample_rate=22050 -t 2 ";

const Clip kClips[] = {
    {"mpeg4.asf", "-c:v mpeg4 -g 12 -c:a libmp3lame", 2, true},
    {"h263.wmv", "-s 176x144 -c:v h263 -g 12 -c:a libmp3lame -ac 1", 2, true},
    {"mpeg4.mpg", "-c:v mpeg4 -g 12 -bf 0 -c:a mp2", 2, false},
    {"mpeg1.mpg", "-c:v mpeg1video -g 12 -c:a mp2 -f vob", 2, false},
    {"s16.wav", "-map 1 -c:a pcm_s16le -ac 2", 1, false},
    {"u8.wav", "-map 1 -c:a pcm_u8", 1, false},
    {"mp3.wav", "-map 1 -c:a libmp3lame", 1, false},
    {"s16.aiff", "-map 1 -c:a pcm_s16be -ac 2", 1, false},
    {"sowt.aifc", "-map 1 -c:a pcm_s16le -f aiff", 1, false},
    {"ulaw.aifc", "-map 1 -c:a pcm_mulaw -f aiff", 1, false},
};

TEST(Readers, ReadEachStreamAsFfmpegDoes) {
  RegisterOurReaders();
  const ClipFolder folder;
  for (const Clip& clip : kClips) {
    SCOPED_TRACE(clip.name);
    const auto path = folder.Make(clip.name, std::string(kPicture) + kSound + clip.arguments);
    const auto expected = ProbePackets(path);
    Opened opened(path);
    ASSERT_TRUE(opened.ok());
    std::map<int, std::vector<ReadPacket>> read;
    for (ReadPacket& packet : opened.Read()) read[packet.stream].push_back(std::move(packet));
    ASSERT_EQ(std::ssize(opened.format().streams), clip.streams);
    for (int stream = 0; stream < clip.streams; ++stream) {
      SCOPED_TRACE(stream);
      std::vector<uint8_t> bytes;
      for (const ReadPacket& packet : read[stream])
        bytes.insert(bytes.end(), packet.data.begin(), packet.data.end());
      EXPECT_TRUE(bytes == StreamBytes(folder, path, stream));
      if (!clip.same_packets) continue;
      const std::vector<Expected>& packets = expected.at(stream);
      ASSERT_EQ(read[stream].size(), packets.size());
      const bool video = opened.format().streams[stream]->format.type == engine::PacketType::Video;
      for (size_t i = 0; i < packets.size(); ++i) {
        EXPECT_EQ(read[stream][i].data.size(), packets[i].size) << i;
        if (video) {
          EXPECT_EQ(read[stream][i].key, packets[i].key) << i;
        }
        EXPECT_NEAR(read[stream][i].time - read[stream][0].time,
                    engine::MillisecondsToTicks(packets[i].dts - packets[0].dts), 17)
            << i;
      }
    }
  }
}

TEST(Readers, SeekToTheKeyPictureBeforeTheTime) {
  RegisterOurReaders();
  const ClipFolder folder;
  for (const char* name : {"seek.asf", "seek.mpg"}) {
    SCOPED_TRACE(name);
    const bool mpeg = std::string_view(name).ends_with(".mpg");
    // Key pictures every 12 at 25 a second: 0, 0.48, 0.96, 1.44 s ...
    const auto path = folder.Make(name, std::string(kPicture) + "-t 4 -c:v mpeg4 -g 12 -bf 0");
    Opened opened(path);
    ASSERT_TRUE(opened.ok());
    const Ticks first = opened.Read(1).at(0).time;
    for (const double seconds : {1.5, 3.0, 0.7}) {
      SCOPED_TRACE(seconds);
      const auto time = static_cast<Ticks>(seconds * engine::kTicksPerSecond);
      ASSERT_EQ(opened.demuxer().SeekTime(time), engine::Result::Ok);
      const std::vector<ReadPacket> packets = opened.Read(1);
      ASSERT_EQ(packets.size(), 1u);
      EXPECT_TRUE(packets[0].key);
      const double landed = static_cast<double>(packets[0].time - first) / engine::kTicksPerSecond;
      EXPECT_LE(landed, seconds + 0.01);
      // A PES packet is timed by its first picture, which may come a little before the key one.
      EXPECT_GT(landed, seconds - 0.48 - (mpeg ? 0.2 : 0.01));
      if (mpeg) continue;
      // On a key picture: a multiple of 0.48 s.
      const double pictures = landed * 25;
      EXPECT_NEAR(pictures / 12, std::round(pictures / 12), 0.01);
    }
  }
}

/// The output of a command, line by line.
std::vector<std::string> Lines(const std::string& command) {
  FILE* output = popen(command.c_str(), "r");
  if (!output) throw std::runtime_error("cannot run " + command);
  std::vector<std::string> lines;
  char line[512];
  while (std::fgets(line, sizeof line, output)) lines.emplace_back(line);
  pclose(output);
  return lines;
}

struct Picture {
  Ticks time;
  uint32_t crc;
};

/// The pictures that the engine's plug-ins decode, as media-probe lists them.
std::vector<Picture> EnginePictures(const std::filesystem::path& clip, const std::string& options) {
  std::vector<Picture> pictures;
  for (const std::string& line : Lines(std::string(VEMLA_MEDIA_PROBE) + " --decode " + options +
                                       " '" + clip.string() + "'")) {
    int stream = 0, width = 0, height = 0;
    long long time = 0;
    unsigned crc = 0;
    if (std::sscanf(line.c_str(), "frame %d %lld %d %d %x", &stream, &time, &width, &height,
                    &crc) == 5) {
      pictures.push_back({time, crc});
    }
  }
  return pictures;
}

/// The CRC of each picture that ffmpeg decodes, over its planes as the engine's are counted.
std::vector<uint32_t> FfmpegPictures(const ClipFolder& folder, const std::filesystem::path& clip) {
  const std::vector<uint8_t> yuv = ReadAll(folder.Make(
      "pictures.yuv",
      "-i '" + clip.string() + "' -map 0:v -fps_mode passthrough -pix_fmt yuv420p -f rawvideo"));
  constexpr size_t kPicture = 176 * 144 * 3 / 2;
  std::vector<uint32_t> crcs;
  for (size_t at = 0; at + kPicture <= yuv.size(); at += kPicture)
    crcs.push_back(static_cast<uint32_t>(crc32(0, &yuv[at], kPicture)));
  return crcs;
}

TEST(Readers, GivePicturesAsFfmpegDecodesThem) {
  const ClipFolder folder;
  for (const char* name : {"pictures.asf", "pictures.wmv", "pictures.mpg"}) {
    SCOPED_TRACE(name);
    const bool h263 = std::string_view(name).ends_with(".wmv");
    const auto path = folder.Make(
        name, std::string(kPicture) + "-t 3 -g 12 -bf 0 " + (h263 ? "-c:v h263" : "-c:v mpeg4"));
    const std::vector<uint32_t> expected = FfmpegPictures(folder, path);
    const std::vector<Picture> pictures = EnginePictures(path, "");
    ASSERT_EQ(pictures.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(pictures[i].crc, expected[i]) << i;
    // A seek decodes from the key picture before the time: 1.44 s is picture 36.
    const std::vector<Picture> after = EnginePictures(path, "--seek 1.6");
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(std::ranges::find(expected, after[0].crc) - expected.begin(), 36);
  }
}

}  // namespace
}  // namespace testing_support
