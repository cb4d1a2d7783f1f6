// Seeks in clips made with the options that recorders and editors use, from a file and over HTTP:
// each lands on the last key picture at or before its time, as ffprobe gives the key pictures'
// times, and every stream resumes there with the packet playing then.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "plugins/network/http_stream.h"
#include "plugins/splitter/readers.h"
#include "tests/plugins/clips.h"
#include "tests/plugins/splitter/movie_fixture.h"
#include "tests/support/scripted_server.h"

namespace testing_support {
namespace {

using engine::PacketType;
using engine::Ticks;

/// A packet as ffprobe lists it, in ticks.
struct ProbedPacket {
  Ticks time;  ///< Its presentation time.
  bool key;
};
struct Probed {
  std::vector<ProbedPacket> pictures, sound;
  double duration = 0;  ///< Of the file, in seconds.
};

Ticks TicksOf(double seconds) {
  return static_cast<Ticks>(std::llround(seconds * engine::kTicksPerSecond));
}

Probed Probe(const std::filesystem::path& clip) {
  const std::string command =
      "ffprobe -v error -show_entries packet=codec_type,pts_time,flags:format=duration -of csv "
      "'" +
      clip.string() + "'";
  FILE* output = popen(command.c_str(), "r");
  if (!output) throw std::runtime_error("no ffprobe");
  Probed probed;
  char line[256];
  while (std::fgets(line, sizeof line, output)) {
    char kind[16] = {}, flags[16] = {};
    double seconds = 0;
    if (std::sscanf(line, "packet,%15[a-z],%lf,%15s", kind, &seconds, flags) == 3) {
      auto& packets = std::string_view(kind) == "video" ? probed.pictures : probed.sound;
      // The engine has no times before the start: what a cut leaves before it is read at 0, to
      // be decoded unseen.
      packets.push_back({TicksOf(std::max(seconds, 0.0)), flags[0] == 'K'});
    } else {
      (void)std::sscanf(line, "format,%lf", &probed.duration);
    }
  }
  pclose(output);
  std::ranges::sort(probed.pictures, {}, &ProbedPacket::time);
  return probed;
}

/// The key picture at or before `time`, and the sound packet playing then; each stream's first
/// before the first key picture.
std::pair<Ticks, Ticks> ExpectedLanding(const Probed& probed, Ticks time) {
  std::optional<Ticks> picture;
  for (const ProbedPacket& packet : probed.pictures) {
    if (packet.key && packet.time <= time) picture = packet.time;
  }
  if (!picture) return {probed.pictures.front().time, probed.sound.front().time};
  Ticks sound = probed.sound.front().time;
  for (const ProbedPacket& packet : probed.sound) {
    if (packet.time <= *picture) sound = packet.time;
  }
  return {*picture, sound};
}

// Times that a container keeps in milliseconds come out a tick or two apart.
constexpr Ticks kRounding = 2;

/// Seeks the clip, opened from the file and over HTTP, to each of `seconds`; each stream's first
/// packet after it is where ffprobe's times say.
void ExpectSeeksLandAsFfprobe(const std::filesystem::path& clip,
                              std::initializer_list<double> seconds) {
  plugins::network::HttpRegister();
  splitter::FlvRegister();
  const Probed probed = Probe(clip);
  ASSERT_FALSE(probed.pictures.empty());
  ASSERT_FALSE(probed.sound.empty());
  const std::vector<uint8_t> bytes = ReadAll(clip);
  ScriptedServer server;
  server.AnswerWith(RangedFile({bytes.begin(), bytes.end()}));
  for (const bool http : {false, true}) {
    SCOPED_TRACE(http ? "over HTTP" : "from the file");
    Opened opened(http ? server.Url("/" + clip.filename().string()) : clip.string());
    ASSERT_TRUE(opened.ok());
    for (const double at : seconds) {
      SCOPED_TRACE(at);
      const auto [picture, sound] = ExpectedLanding(probed, TicksOf(at));
      ASSERT_EQ(opened.demuxer().SeekTime(TicksOf(at)), engine::Result::Ok);
      std::map<PacketType, Ticks> first;
      for (const ReadPacket& packet : opened.Read(200)) {
        const PacketType type = opened.format().streams.at(packet.stream)->format.type;
        const Ticks time =
            packet.presentation != engine::kNoTime ? packet.presentation : packet.time;
        first.try_emplace(type, time);
      }
      ASSERT_TRUE(first.contains(PacketType::Video));
      ASSERT_TRUE(first.contains(PacketType::Audio));
      EXPECT_NEAR(first[PacketType::Video], picture, kRounding);
      EXPECT_NEAR(first[PacketType::Audio], sound, kRounding);
    }
    // Measured by the packets' starts, short of the last ones' lengths; over HTTP an estimate
    // from the bytes read.
    EXPECT_NEAR(static_cast<double>(opened.demuxer().Duration()),
                static_cast<double>(TicksOf(probed.duration)),
                TicksOf(probed.duration) / (http ? 20 : 100));
  }
}

TEST(Seeks, InALongAviLandOnTheKeyPictureBefore) {
  const ClipFolder folder;
  const auto clip = folder.Make(
      "long.avi",
      "-f lavfi -i testsrc=s=320x240:r=25:d=60 -f lavfi -i "
      "sine=frequency=500:duration=60:sample_rate=44100 -c:v mpeg4 -q:v 2 -g 25 -c:a libmp3lame "
      "-ar 44100 -ac 1");
  ExpectSeeksLandAsFfprobe(clip, {10, 17, 19, 27, 30, 42, 59.9, 0});
}

TEST(Seeks, InFlvLandOnTheKeyPictureBeforeWhereBytesComeUnevenly) {
  const ClipFolder folder;
  // Key pictures at 0.05, 2.05, 4.05 ... s; interleaved, and with the sound laid ahead.
  for (const char* layout : {"", "-audio_preload 700000 "}) {
    SCOPED_TRACE(layout);
    const auto clip = folder.Make("clip.flv",
                                  "-f lavfi -i testsrc2=size=320x240:rate=25:duration=10 -f lavfi "
                                  "-i sine=frequency=440:duration=10 -c:v flv -g 50 -c:a "
                                  "libmp3lame -ar 22050 " +
                                      std::string(layout));
    ExpectSeeksLandAsFfprobe(clip, {2.5, 4.5, 6.5, 9.9, 1.0, 5.3, 0});
  }
  // Pictures seen after they are decoded.
  const auto reordered = folder.Make("reordered.flv",
                                     "-f lavfi -i testsrc2=size=320x240:rate=25:duration=10 -f "
                                     "lavfi -i sine=frequency=440:duration=10 -c:v libx264 -bf 2 "
                                     "-g 50 -c:a libmp3lame -ar 22050");
  ExpectSeeksLandAsFfprobe(reordered, {2.5, 4.5, 6.5, 9.9, 0});
}

TEST(Seeks, InMp4PlaceEachTrackWhereItsEditListDoes) {
  const ClipFolder folder;
  const LateSoundClips clips = MakeLateSoundClips(folder);
  ExpectSeeksLandAsFfprobe(clips.whole, {0, 1.0, 2.5, 4.5, 9.9});
  ExpectSeeksLandAsFfprobe(clips.cut, {0, 0.5, 1.0, 3.5, 6.5});
}

}  // namespace
}  // namespace testing_support
