// The ASF, WAV, AIFF, MPEG and FLV readers against clips that ffmpeg makes: each stream's bytes as
// ffmpeg reads them (and where the container cuts packets as ffmpeg does, their sizes and times),
// the pictures that they decode to, and seeks.
#include <gtest/gtest.h>

#include <cmath>

#include "plugins/splitter/readers.h"
#include "tests/plugins/splitter/movie_fixture.h"
#include "tests/plugins/splitter/reference.h"

namespace testing_support {
namespace {

using engine::Ticks;

// AIFF and AVI clips are opened below too, with no call of their own here.
void RegisterOurReaders() {
  splitter::AsfRegister();
  splitter::WavRegister();
  splitter::MpegRegister();
  splitter::FlvRegister();
}

// When both inputs are used this one comes first, so the picture is input 0, the sound input 1,
// and "-map 1" selects the sound.
constexpr const char* kPicture = "-f lavfi -i testsrc=size=176x144:rate=25 ";
// The -t 2 is an option of the output, and ffmpeg takes the last one given: tests that append "-t
// 4" or "-t 10" get that length instead.
constexpr const char* kSound = "-f lavfi -i sine=frequency=440:sample_rate=22050 -t 2 ";

constexpr StreamCheck kSame{};
constexpr StreamCheck kSameWithoutKeys{.keys = false};  // ASF marks no sound as key.
// For streams whose packets the reader cuts at other places than ffmpeg, where packet sizes and
// times can't be matched one to one.
constexpr StreamCheck kOwnCutting{.cutting = Cutting::Own};

struct Clip {
  const char* name;
  const char* arguments;
  // Keyed by stream number. Its size is also the number of streams that the clip must have, so a
  // stream left out here makes the test fail.
  std::map<int, StreamCheck> streams;
};

// Clips made with "-map 1" hold the sound alone, which is then stream 0; in the others the picture
// is 0 and the sound 1.
const Clip kClips[] = {
    {"mpeg4.asf", "-c:v mpeg4 -g 12 -c:a libmp3lame", {{0, kSame}, {1, kSameWithoutKeys}}},
    {"h263.wmv",
     "-s 176x144 -c:v h263 -g 12 -c:a libmp3lame -ac 1",
     {{0, kSame}, {1, kSameWithoutKeys}}},
    // ffmpeg parses these into frames; the reader gives PES packets and pieces of the data.
    {"mpeg4.mpg", "-c:v mpeg4 -g 12 -bf 0 -c:a mp2", {{0, kOwnCutting}, {1, kOwnCutting}}},
    {"mpeg1.mpg", "-c:v mpeg1video -g 12 -c:a mp2 -f vob", {{0, kOwnCutting}, {1, kOwnCutting}}},
    {"s16.wav", "-map 1 -c:a pcm_s16le -ac 2", {{0, kOwnCutting}}},
    {"u8.wav", "-map 1 -c:a pcm_u8", {{0, kOwnCutting}}},
    {"mp3.wav", "-map 1 -c:a libmp3lame", {{0, kOwnCutting}}},
    {"s16.aiff", "-map 1 -c:a pcm_s16be -ac 2", {{0, kOwnCutting}}},
    {"sowt.aifc", "-map 1 -c:a pcm_s16le -f aiff", {{0, kOwnCutting}}},
    {"ulaw.aifc", "-map 1 -c:a pcm_mulaw -f aiff", {{0, kOwnCutting}}},
};

TEST(Readers, ReadEachStreamAsFfmpegDoes) {
  RegisterOurReaders();
  const ClipFolder folder;
  for (const Clip& clip : kClips) {
    SCOPED_TRACE(clip.name);
    const auto path = folder.Make(clip.name, std::string(kPicture) + kSound + clip.arguments);
    const auto streams = static_cast<int>(clip.streams.size());
    const Reference reference = ReadReference(folder, path, streams);
    Opened opened(path);
    ASSERT_TRUE(opened.ok());
    ExpectSameAsReference(opened, reference, clip.streams);
    // The comparison goes by the streams listed for the clip; the count also catches one that the
    // reader adds.
    EXPECT_EQ(std::ssize(opened.format().streams), streams);
  }
}

TEST(Readers, ReadAacInFlvWithoutItsConfiguration) {
  // Some writers never send the AAC configuration: ffmpeg's file with that tag left out.
  RegisterOurReaders();
  const ClipFolder folder;
  const std::vector<uint8_t> made =
      ReadAll(folder.Make("made.flv", std::string(kPicture) + kSound + "-c:v flv -g 12 -c:a aac"));
  // Reads a big-endian number: the bytes 00 01 2C give 300. Four bytes are the most that fit, and
  // at() throws past the end of the file instead of reading on.
  const auto number = [&made](size_t at, size_t count) {
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i) value = value << 8 | made.at(at + i);
    return value;
  };
  // An FLV header holds its own length in the four bytes at offset 5.
  const size_t header = number(5, 4);
  std::string bytes(engine::AsChars(made).substr(0, header));
  // In FLV the size of the tag before stands in front of a tag, and 0 before the first. These
  // sizes are written anew, because the tag after the dropped one must give the size of the last
  // tag kept.
  uint32_t previous = 0;
  bool dropped = false;
  // Starts past the header and the first size field, and goes on while a whole 11-byte tag header
  // is left.
  for (size_t at = header + 4; at + 11 <= made.size();) {
    // The 24-bit length at offset 1 counts the tag's body alone. A body of 300 bytes makes a tag
    // of 311, and the next one starts 315 bytes on, past the four-byte size field.
    const size_t size = 11 + number(at + 1, 3);
    // Type 8 is sound, 10 in the upper half of the first body byte is AAC, and a 0 after it marks
    // the configuration rather than coded sound.
    const bool configuration = made[at] == 8 && made[at + 11] >> 4 == 10 && made[at + 12] == 0;
    if (!configuration) {
      bytes += U32(previous) + std::string(engine::AsChars(made).substr(at, size));
      previous = static_cast<uint32_t>(size);
    }
    dropped = dropped || configuration;
    at += size + 4;
  }
  // The file ends with the size of its last tag.
  bytes += U32(previous);
  // Without this the test would pass on an untouched file if ffmpeg wrote no such tag or the
  // search missed it.
  ASSERT_TRUE(dropped);
  const FixtureFile file(bytes);
  const Reference reference = ReadReference(folder, file.path(), 2);
  Opened opened(file.path());
  ASSERT_TRUE(opened.ok());
  // ffmpeg numbers the sound first.
  ExpectSameAsReference(opened, reference, {{0, kSame}, {1, kSame}});
  for (const auto& stream : opened.format().streams) {
    ASSERT_TRUE(stream->prepared) << stream->number;
    if (stream->prepared->type != engine::PacketType::Audio) continue;
    // These are the values that FLV sound tags declare for AAC whatever the sound is, not the
    // 22050 that the sine is generated at.
    EXPECT_EQ(stream->prepared->audio.sample_rate, 44100);
    EXPECT_EQ(stream->prepared->audio.channels, 2);
  }
}

TEST(Readers, TimeMpegPicturesCodedOutOfOrderByTheirPresentation) {
  RegisterOurReaders();
  const ClipFolder folder;
  const auto path =
      folder.Make("reordered.mpg", std::string(kPicture) + "-t 3 -c:v mpeg4 -bf 2 -g 12");
  Opened opened(path);
  ASSERT_TRUE(opened.ok());
  const std::vector<ReadPacket> packets = opened.Read();
  ASSERT_FALSE(packets.empty());
  // Both count from the decode time of the first picture's packet.
  const Ticks offset = packets[0].time - FfprobeVideoTimes(path, "packet=dts_time").at(0);
  // ffprobe cuts the packets into pictures; each packet of the reader with a stamp begins one.
  const std::vector<Ticks> presentations = FfprobeVideoTimes(path, "packet=pts_time");
  // Counted so that the checks in the loop can't pass for want of packets to check.
  size_t out_of_order = 0, stamped = 0;
  for (const ReadPacket& packet : packets) {
    if (packet.time == engine::kNoTime) continue;
    ++stamped;
    ASSERT_NE(packet.presentation, engine::kNoTime);
    // The two sides reach their ticks by different roundings, so times up to two ticks apart count
    // as the same.
    const auto near = [&](Ticks time) {
      return std::abs(time + offset - packet.presentation) <= 2;
    };
    // The reader's packets don't pair off with ffprobe's, so a stamp has to be one of the
    // pictures' times, not the one at the same place in the list.
    EXPECT_TRUE(std::ranges::any_of(presentations, near)) << packet.presentation;
    if (packet.presentation != packet.time) ++out_of_order;
  }
  // At least one picture must be shown at another time than it is decoded, or the clip has no
  // reordering and proves nothing.
  EXPECT_GT(out_of_order, 0u);
  EXPECT_GT(stamped, 10u);

  // The second half goes through the decoder: the pictures must come out in the order they are
  // shown, at ffprobe's times moved by the same offset.
  const std::vector<Ticks> expected = FfprobeVideoTimes(path, "frame=pts_time");
  const std::vector<EnginePicture> pictures = EngineDecodes(path);
  ASSERT_EQ(pictures.size(), expected.size());
  for (size_t i = 0; i < pictures.size(); ++i) {
    // Where ffprobe gives a frame no time there is nothing to compare with.
    if (expected[i] == engine::kNoTime) continue;
    EXPECT_NEAR(static_cast<double>(pictures[i].time), static_cast<double>(expected[i] + offset), 2)
        << i;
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
    // Times in the file need not start at 0, so landings are measured from the first packet.
    const Ticks first = opened.Read(1).at(0).time;
    // The same opened file is used for all three, so the seeks go forward twice and then back. The
    // key pictures to land on are at 1.44, 2.88 and 0.48 s.
    for (const double seconds : {1.5, 3.0, 0.7}) {
      SCOPED_TRACE(seconds);
      const auto time = static_cast<Ticks>(seconds * engine::kTicksPerSecond);
      ASSERT_EQ(opened.demuxer().SeekTime(time), engine::Result::Ok);
      const std::vector<ReadPacket> packets = opened.Read(1);
      ASSERT_EQ(packets.size(), 1u);
      EXPECT_TRUE(packets[0].key);
      const double landed = static_cast<double>(packets[0].time - first) / engine::kTicksPerSecond;
      // The hundredth of a second leaves room for rounding. The lower limit is one key interval
      // before the time, since landing earlier would mean that a nearer key picture was passed
      // over.
      EXPECT_LE(landed, seconds + 0.01);
      // A PES packet is timed by its first picture, which may come a little before the key one.
      EXPECT_GT(landed, seconds - 0.48 - (mpeg ? 0.2 : 0.01));
      if (mpeg) continue;
      // On a key picture: a multiple of 0.48 s.
      const double pictures = landed * 25;
      // A landing at 1.44 s is picture 36, and 36 / 12 = 3 is whole; a picture next to it would be
      // off by 1/12.
      EXPECT_NEAR(pictures / 12, std::round(pictures / 12), 0.01);
    }
  }
}

TEST(Readers, SeekBringsTheSoundPlayingWhenTheKeyPictureIsSeen) {
  RegisterOurReaders();
  const ClipFolder folder;
  const auto path = folder.Make(
      "meet.asf", std::string(kPicture) + kSound + "-t 4 -c:v mpeg4 -g 25 -c:a libmp3lame");
  // The expected result is worked out from ffmpeg's packet list alone, so the reader is not
  // measured by its own times.
  const Reference reference = ReadReference(folder, path, 2);
  const auto& pictures = reference.packets.at(0);
  const auto& sound = reference.packets.at(1);
  for (const double seconds : {1.5, 3.0}) {
    SCOPED_TRACE(seconds);
    const auto time = static_cast<Ticks>(seconds * engine::kTicksPerSecond);
    size_t key = 0;
    // The last key picture at or before the time wins, as later matches overwrite earlier ones.
    // With a key every 25 pictures, 1.5 s leads to picture 25, at 1 s.
    for (size_t i = 0; i < pictures.size(); ++i) {
      if (pictures[i].key && reference.Ticks(0, pictures[i].pts) <= time) key = i;
    }
    const Ticks landed = reference.Ticks(0, pictures[key].pts);
    // Ends at the last sound packet that starts no later than the key picture. If the second one
    // is already too late, it stays at the first.
    size_t from = 0;
    while (from + 1 < sound.size() && reference.Ticks(1, sound[from + 1].dts) <= landed) ++from;
    // Packet sizes by stream number, from the landing to the end of the file. They show both which
    // packet a stream resumes at and whether one is lost or repeated afterwards.
    std::map<int, std::vector<size_t>> expected, read;
    for (size_t i = key; i < pictures.size(); ++i) expected[0].push_back(pictures[i].size);
    for (size_t i = from; i < sound.size(); ++i) expected[1].push_back(sound[i].size);

    Opened opened(path);
    ASSERT_TRUE(opened.ok());
    ASSERT_EQ(opened.demuxer().SeekTime(time), engine::Result::Ok);
    for (const ReadPacket& packet : opened.Read())
      read[packet.stream].push_back(packet.data.size());
    EXPECT_EQ(read, expected);
  }
}

TEST(Readers, SeekInFlvWhoseBytesComeUnevenlyToTheKeyPictureBeforeTheTime) {
  // A still start and a noisy end: the position of a time by the file's mean rate lies late.
  RegisterOurReaders();
  const ClipFolder folder;
  // Six seconds of plain blue, which take few bytes, then six of noise, which take many.
  const auto path =
      folder.Make("uneven.flv",
                  "-f lavfi -i color=c=blue:size=176x144:rate=25:d=6 -f lavfi -i "
                  "testsrc2=size=176x144:rate=25:d=6 -filter_complex "
                  "'[1:v]noise=alls=100:allf=t[n];[0:v][n]concat=n=2:v=1' -c:v flv -g 12");
  // The first time lies in the still part and the others in the noisy one.
  for (const double seconds : {3.0, 8.0, 10.0, 11.0}) {
    SCOPED_TRACE(seconds);
    const std::vector<EnginePicture> pictures = EngineDecodes(path, seconds);
    const std::vector<Ticks> expected = FfprobeVideoTimes(path, "frame=pts_time", seconds);
    ASSERT_FALSE(pictures.empty());
    ASSERT_FALSE(expected.empty());
    // Checked apart from ffprobe's answer: a picture after the time asked for would mean that the
    // seek overshot.
    EXPECT_LE(pictures[0].time, static_cast<Ticks>(seconds * engine::kTicksPerSecond));
    // ffprobe is sent to the same time, and its first frame is the key picture to land on. For 3.0
    // s, picture 75, that is picture 72 at 2.88 s.
    EXPECT_NEAR(static_cast<double>(pictures[0].time), static_cast<double>(expected[0]), 2);
  }
}

TEST(Readers, AviAndFlvSeeksResumeEveryStreamAtWhatPlaysThen) {
  RegisterOurReaders();
  const ClipFolder folder;
  // Sound a second ahead of the pictures, as phones lay it out, and interleaved with them.
  const char* const layouts[] = {"", "-audio_preload 1000000 "};
  const struct {
    const char* name;
    const char* codecs;
    // When false, key flags are recorded as false on both sides, so they don't count in the
    // comparison.
    bool picture_keys;
    int reference_pictures;  // ffmpeg numbers an FLV file's sound first.
  } formats[] = {
      {"avi", "-c:v mpeg4 -g 25 -c:a libmp3lame ", false, 0},  // AVI marks no key pictures.
      {"flv", "-c:v flv -g 25 -c:a libmp3lame ", true, 1},
  };
  for (const auto& format : formats) {
    for (const char* layout : layouts) {
      const std::string name = std::string(layout).empty() ? "even." : "ahead.";
      SCOPED_TRACE(name + format.name);
      const auto path = folder.Make(name + format.name,
                                    std::string(kPicture) +
                                        "-f lavfi -i sine=frequency=440:sample_rate=22050 -t 4 " +
                                        format.codecs + layout);
      const Reference reference = ReadReference(folder, path, 2);
      // There are just two streams, numbered 0 and 1, so the sound has the number that the
      // pictures don't.
      const int picture_stream = format.reference_pictures, sound_stream = 1 - picture_stream;
      const auto& pictures = reference.packets.at(picture_stream);
      const auto& sound = reference.packets.at(sound_stream);
      for (const double seconds : {1.0, 2.0, 2.5}) {
        SCOPED_TRACE(seconds);
        const auto time = static_cast<Ticks>(seconds * engine::kTicksPerSecond);
        // Opened anew for each time, so the seek comes before any read and can't lean on what an
        // earlier one came across.
        Opened opened(path);
        ASSERT_TRUE(opened.ok());
        ASSERT_EQ(opened.demuxer().SeekTime(time), engine::Result::Ok);
        // Filed by kind, 0 for pictures and 1 for sound, whatever the stream's number, since the
        // two formats number them differently. Each entry is a packet's size and key flag.
        std::map<int, std::vector<std::pair<size_t, bool>>> read;
        for (const ReadPacket& packet : opened.Read()) {
          const bool picture =
              opened.format().streams.at(packet.stream)->format.type == engine::PacketType::Video;
          read[picture ? 0 : 1].emplace_back(packet.data.size(),
                                             picture && format.picture_keys && packet.key);
        }
        // The key picture at or before the time, and the sound that plays when it is seen.
        size_t key = 0;
        // The times 1.0 and 2.0 fall on key pictures, which must be taken themselves; 2.5 goes
        // back to 2.0.
        for (size_t i = 0; i < pictures.size(); ++i) {
          if (pictures[i].key && reference.Ticks(picture_stream, pictures[i].pts) <= time) key = i;
        }
        const Ticks landed = reference.Ticks(picture_stream, pictures[key].pts);
        size_t from = 0;
        // With the sound laid ahead, this packet can lie far before the key picture in the file,
        // so starting every stream at the picture's position would lose sound.
        while (from + 1 < sound.size() &&
               reference.Ticks(sound_stream, sound[from + 1].dts) <= landed) {
          ++from;
        }
        std::map<int, std::vector<std::pair<size_t, bool>>> expected;
        for (size_t i = key; i < pictures.size(); ++i) {
          expected[0].emplace_back(pictures[i].size, format.picture_keys && pictures[i].key);
        }
        for (size_t i = from; i < sound.size(); ++i) expected[1].emplace_back(sound[i].size, false);
        // The counts are compared first because they tell at once which stream starts too early or
        // too late; the full comparison then covers sizes and flags.
        EXPECT_EQ(read[0].size(), expected[0].size());
        EXPECT_EQ(read[1].size(), expected[1].size());
        EXPECT_EQ(read, expected);
      }
    }
  }
}

TEST(Readers, SeekInSoundAlone) {
  RegisterOurReaders();
  const ClipFolder folder;
  for (const char* name : {"sound.asf", "sound.mpg", "sound.wav"}) {
    SCOPED_TRACE(name);
    // MPEG gets MP2 and WAV plain samples; what is left, the ASF clip, gets MP3.
    const std::string codec = std::string_view(name).ends_with(".mpg")   ? "mp2"
                              : std::string_view(name).ends_with(".wav") ? "pcm_s16le"
                                                                         : "libmp3lame";
    // The sine is the one input here, so no -map is needed, and the later -t makes the clip 10 s
    // long.
    Opened opened(folder.Make(name, std::string(kSound) + "-t 10 -c:a " + codec));
    ASSERT_TRUE(opened.ok());
    const Ticks first = opened.Read(1).at(0).time;
    ASSERT_EQ(opened.demuxer().SeekTime(5 * engine::kTicksPerSecond), engine::Result::Ok);
    const std::vector<ReadPacket> packets = opened.Read(1);
    ASSERT_EQ(packets.size(), 1u);
    // At or a little before the time: the search goes by the packets' times.
    const double landed = static_cast<double>(packets[0].time - first) / engine::kTicksPerSecond;
    EXPECT_LE(landed, 5.01);
    // There is no key picture to go back to, so a landing more than half a second early is a
    // failure.
    EXPECT_GT(landed, 4.5);
  }
}

TEST(Readers, GivePicturesAsFfmpegDecodesThem) {
  const ClipFolder folder;
  for (const char* name : {"pictures.asf", "pictures.wmv", "pictures.mpg"}) {
    SCOPED_TRACE(name);
    // H.263 allows few picture sizes, and the 176x144 of kPicture is one of them.
    const bool h263 = std::string_view(name).ends_with(".wmv");
    ExpectPicturesAsFfmpeg(folder, folder.Make(name, std::string(kPicture) + "-t 3 -g 12 -bf 0 " +
                                                         (h263 ? "-c:v h263" : "-c:v mpeg4")));
  }
}

}  // namespace
}  // namespace testing_support
