// The raw MP3 format: the duration and seeks that a Xing or VBRI header gives.
#include "plugins/libmad/mp3_format.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/plugins/clips.h"
#include "tests/plugins/splitter/movie_fixture.h"

namespace plugins::mad {
namespace {

using engine::Ticks;
using testing_support::ClipFolder;
using testing_support::Opened;

constexpr const char* kSound =
    "-f lavfi -i sine=frequency=440:sample_rate=44100 -t 10 -c:a libmp3lame ";

double Seconds(Ticks time) { return static_cast<double>(time) / engine::kTicksPerSecond; }

CMp3Format& Format(const Opened& opened) { return static_cast<CMp3Format&>(opened.format()); }

TEST(Mp3Format, TakesDurationAndSeeksFromTheXingHeader) {
  Mp3FormatRegister();
  const ClipFolder folder;
  struct Clip {
    const char* name;
    const char* arguments;
    int samples_per_frame;
    int rate;
    bool toc;
  };
  // A constant rate writes "Info", whose table isn't used; here in a frame of another bit rate
  // than the sound's, which its counts tell.
  for (const Clip& clip : {Clip{"vbr.mp3", "-q:a 2", 1152, 44100, true},
                           Clip{"cbr.mp3", "-ar 22050 -ac 1 -b:a 32k", 576, 22050, false}}) {
    SCOPED_TRACE(clip.name);
    const auto path = folder.Make(clip.name, std::string(kSound) + clip.arguments);
    Opened opened(path);
    ASSERT_TRUE(opened.ok());
    const CMp3Format& mp3 = Format(opened);
    EXPECT_EQ(mp3.has_toc, clip.toc);
    // 10 s of sound and the encoder's delay, in whole frames.
    EXPECT_NEAR(Seconds(mp3.duration), 10.0, 0.1);
    EXPECT_EQ(mp3.duration, engine::MulDiv64(mp3.frames * clip.samples_per_frame,
                                             engine::kTicksPerSecond, clip.rate));
    EXPECT_EQ(mp3.byte_rate, engine::MulDiv64(mp3.bytes, engine::kTicksPerSecond, mp3.duration));

    const Ticks half = mp3.duration / 2;
    ASSERT_EQ(opened.demuxer().SeekTime(half), engine::Result::Ok);
    // A tone is coded at a steady rate, so the middle of the time is near the middle of the bytes.
    const int64_t middle = mp3.data_start + mp3.bytes / 2;
    EXPECT_NEAR(static_cast<double>(opened.format().reader().position()), middle, mp3.bytes * 0.02);
    const auto packets = opened.Read(1);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].time, half);
  }
}

TEST(Mp3Format, AConstantRateSeeksToTheFrameOfTheTimeWithOrWithoutItsInfoFrame) {
  Mp3FormatRegister();
  const ClipFolder folder;
  // 128 kbit/s at 44100 Hz: frames of 417 or 418 bytes, each of 1152 samples.
  constexpr double kFrameSeconds = 1152.0 / 44100;
  constexpr double kBytesPerSecond = 16000;
  for (const char* info : {"", "-write_xing 0"}) {
    SCOPED_TRACE(info);
    const auto path = folder.Make(std::string(info).empty() ? "info.mp3" : "bare.mp3",
                                  std::string(kSound) + "-b:a 128k " + info);
    Opened opened(path);
    ASSERT_TRUE(opened.ok());
    const CMp3Format& mp3 = Format(opened);
    EXPECT_FALSE(mp3.has_toc);
    // The sound starts after the Info frame, which is a frame of silence.
    const double sound_start = static_cast<double>(mp3.data_start) + (mp3.frames > 0 ? 417 : 0);
    for (const double seconds : {1.3, 4.7, 8.1}) {
      SCOPED_TRACE(seconds);
      ASSERT_EQ(opened.demuxer().SeekTime(std::llround(seconds * engine::kTicksPerSecond)),
                engine::Result::Ok);
      const double landed =
          (static_cast<double>(opened.format().reader().position()) - sound_start) /
          kBytesPerSecond;
      EXPECT_NEAR(landed, seconds, 0.07);
      EXPECT_LT(landed, seconds + kFrameSeconds);
    }
  }
}

TEST(Mp3Format, LeavesAFileWithoutVbrHeaderToTheBase) {
  Mp3FormatRegister();
  const ClipFolder folder;
  const auto path = folder.Make("cbr.mp3", std::string(kSound) + "-b:a 128k -write_xing 0");
  Opened opened(path);
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(Format(opened).frames, 0);
  EXPECT_EQ(opened.format().duration, engine::kNoTime);
  EXPECT_EQ(opened.format().byte_rate, 16000);
  ASSERT_EQ(opened.demuxer().SeekTime(5 * engine::kTicksPerSecond), engine::Result::Ok);
  EXPECT_EQ(opened.format().reader().position(), opened.format().data_start + 5 * 16000);
}

std::string Be(uint32_t value, int bytes) {
  std::string text;
  for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
    text += static_cast<char>(value >> shift);
  return text;
}

TEST(Mp3Format, SeeksThroughTheVbriTable) {
  Mp3FormatRegister();
  // MPEG-1 layer III, 128 kbit/s, 44100 Hz: frames of 417 bytes.
  const std::string header("\xFF\xFB\x90\x00", 4);
  std::string vbri = "VBRI" + Be(1, 2) + Be(0, 2) + Be(75, 2) + Be(3000, 4) + Be(1149, 4) +
                     Be(2, 2) + Be(1, 2) + Be(2, 2) + Be(383, 2);
  for (int entry = 0; entry < 3; ++entry) vbri += Be(1000, 2);
  std::string first = header + std::string(32, '\0') + vbri;
  first.resize(417, '\0');
  std::string bytes = first;
  for (int frame = 0; frame < 10; ++frame) bytes += header + std::string(413, '\0');
  const testing_support::FixtureFile file(bytes);
  Opened opened(file.path());
  ASSERT_TRUE(opened.ok());
  const CMp3Format& mp3 = Format(opened);
  ASSERT_EQ(mp3.vbri.size(), 3u);
  const Ticks duration = engine::MulDiv64(1149 * 1152, engine::kTicksPerSecond, 44100);
  EXPECT_EQ(mp3.duration, duration);
  ASSERT_EQ(opened.demuxer().SeekTime(duration / 2), engine::Result::Ok);
  // Half of the second of three segments of 1000 bytes.
  EXPECT_NEAR(static_cast<double>(opened.format().reader().position()), 1500, 1);
}

TEST(Mp3Format, AVbriSeekLandsOnTheFrameOfTheTimeByTheFramesThatEachEntryHolds) {
  Mp3FormatRegister();
  // 100 entries of 20 frames of 417 bytes each, as an encoder writes them: the table holds one
  // entry more than it counts, here of no frames.
  constexpr int kEntries = 100, kFramesPerEntry = 20, kFrameBytes = 417;
  constexpr int kFrames = kEntries * kFramesPerEntry;
  const std::string header("\xFF\xFB\x90\x00", 4);
  std::string vbri = "VBRI" + Be(1, 2) + Be(0, 2) + Be(75, 2) + Be(kFrames * kFrameBytes, 4) +
                     Be(kFrames, 4) + Be(kEntries, 2) + Be(1, 2) + Be(2, 2) +
                     Be(kFramesPerEntry, 2);
  for (int entry = 0; entry < kEntries; ++entry) vbri += Be(kFramesPerEntry * kFrameBytes, 2);
  vbri += Be(0, 2);
  std::string bytes = header + std::string(32, '\0') + vbri;
  bytes.resize(kFrameBytes, '\0');
  for (int frame = 0; frame < kFrames; ++frame)
    bytes += header + std::string(kFrameBytes - 4, '\0');
  const testing_support::FixtureFile file(bytes);
  Opened opened(file.path());
  ASSERT_TRUE(opened.ok());
  const int64_t start = Format(opened).data_start;
  for (const double seconds : {1.0, 13.0, 29.5, 50.0}) {
    SCOPED_TRACE(seconds);
    ASSERT_EQ(opened.demuxer().SeekTime(std::llround(seconds * engine::kTicksPerSecond)),
              engine::Result::Ok);
    // The table counts from the data's start, so the frame of the time lies that many frames on.
    const double frame = seconds * 44100 / 1152;
    EXPECT_NEAR(static_cast<double>(opened.format().reader().position() - start) / kFrameBytes,
                frame, 0.5);
  }
}

TEST(Mp3Format, AVbriTableThatCantBeUsedStillGivesTheDurationAndByteRate) {
  Mp3FormatRegister();
  // Frames of 128 kbit/s, but the counts say 85 kbit/s on average, as a variable rate would.
  const std::string header("\xFF\xFB\x90\x00", 4);
  constexpr uint32_t kFrames = 1149, kBytes = 277000;
  for (const uint32_t entry_size : {0u, 5u}) {
    SCOPED_TRACE(entry_size);
    std::string vbri = "VBRI" + Be(1, 2) + Be(0, 2) + Be(75, 2) + Be(kBytes, 4) + Be(kFrames, 4) +
                       Be(2, 2) + Be(1, 2) + Be(entry_size, 2) + Be(383, 2) + Be(1000, 4);
    std::string first = header + std::string(32, '\0') + vbri;
    first.resize(417, '\0');
    std::string bytes = first;
    for (int frame = 0; frame < 700; ++frame) bytes += header + std::string(413, '\0');
    const testing_support::FixtureFile file(bytes);
    Opened opened(file.path());
    ASSERT_TRUE(opened.ok());
    const CMp3Format& mp3 = Format(opened);
    EXPECT_TRUE(mp3.vbri.empty());
    const Ticks duration = engine::MulDiv64(kFrames * 1152, engine::kTicksPerSecond, 44100);
    EXPECT_EQ(mp3.duration, duration);
    EXPECT_EQ(mp3.byte_rate, engine::MulDiv64(kBytes, engine::kTicksPerSecond, duration));
    ASSERT_EQ(opened.demuxer().SeekTime(duration / 2), engine::Result::Ok);
    EXPECT_NEAR(static_cast<double>(opened.format().reader().position()), kBytes / 2,
                kBytes * 0.01);
  }
}

}  // namespace
}  // namespace plugins::mad
