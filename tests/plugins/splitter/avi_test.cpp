// The AVI reader against clips that ffmpeg makes and against hand-built files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "tests/plugins/clips.h"
#include "tests/plugins/splitter/movie_fixture.h"
#include "tests/plugins/splitter/reference.h"

namespace testing_support {
namespace {

using engine::PacketType;
using engine::Ticks;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using namespace engine::literals;

// Both fragments end in a space so that further arguments can be joined straight on. The test
// source has no end of its own, so a clip made without kSound needs its own -t.
constexpr const char* kPicture = "-f lavfi -i testsrc=size=176x144:rate=25 ";
// The -t 3 comes after the last input and therefore limits the output. A later -t in the same
// command takes its place, as the six and twelve second clips below rely on.
constexpr const char* kSound = "-f lavfi -i sine=frequency=440:sample_rate=22050 -t 3 ";

TEST(AviReader, ReadsEachStreamAsFfmpegDoes) {
  const ClipFolder folder;
  const struct {
    const char* name;
    const char* arguments;
  } clips[] = {
      {"mp3.avi", "-c:v mpeg4 -g 12 -c:a libmp3lame"},
      {"pcm.avi", "-c:v mpeg4 -g 12 -c:a pcm_s16le -ac 2"},
      {"h264.avi", "-c:v libx264 -g 12 -c:a libmp3lame"},
  };
  for (const auto& clip : clips) {
    SCOPED_TRACE(clip.name);
    const auto path = folder.Make(clip.name, std::string(kPicture) + kSound + clip.arguments);
    const Reference reference = ReadReference(folder, path, 2);
    Opened opened(path);
    ASSERT_TRUE(opened.ok());
    // AVI marks no key pictures in its chunks.
    ExpectSameAsReference(opened, reference, {{0, {.keys = false}}, {1, {.keys = false}}});
    ASSERT_EQ(opened.format().streams.size(), 2u);
    // The rate is compared as a quotient, so the test doesn't depend on how the fraction is
    // reduced: 25/1 and 25000/1000 both pass.
    EXPECT_EQ(opened.format().streams[0]->format.packet_rate.numerator /
                  opened.format().streams[0]->format.packet_rate.denominator,
              25);
  }
}

TEST(AviReader, ReadsAndSeeksPastSizesThatFallShort) {
  // Some recorders write the RIFF size, and perhaps the movi list's, before they know the data's.
  const ClipFolder folder;
  const auto made =
      folder.Make("made.avi", std::string(kPicture) + kSound + "-c:v mpeg4 -g 12 -c:a libmp3lame");
  // Opens the file anew, seeks to 2 s and gives the time of the first packet read after that, of
  // whichever stream. A fresh reader for each call keeps earlier reading from influencing where
  // the seek lands.
  const auto seek_time = [](const std::filesystem::path& path) {
    Opened opened(path);
    EXPECT_EQ(opened.demuxer().Seek(engine::SeekRequest{.time = 2 * engine::kTicksPerSecond}),
              engine::Result::Ok);
    const std::vector<ReadPacket> packets = opened.Read(1);
    return packets.empty() ? engine::kNoTime : packets[0].time;
  };
  const Ticks whole = seek_time(made);
  // A seek that stayed at the start would make the comparison below prove little, so the intact
  // file must first show that it moves.
  ASSERT_GT(whole, 0);
  for (const bool movi_too : {false, true}) {
    SCOPED_TRACE(movi_too ? "movi too" : "RIFF");
    // The bytes are read again for each pass, so every pass starts from the intact file.
    std::string bytes(engine::AsChars(ReadAll(made)));
    // In a RIFF file the four bytes after the "RIFF" mark hold the size, least significant byte
    // first. 1000 bytes is far less than three seconds of picture and sound take.
    bytes.replace(4, 4, Le32(1000));
    // A list is laid out as "LIST", size, type, so the size stands in the four bytes just before
    // "movi".
    if (movi_too) bytes.replace(bytes.find("movi") - 4, 4, Le32(1000));
    const FixtureFile file(bytes);
    const Reference reference = ReadReference(folder, file.path(), 2);
    Opened opened(file.path());
    ASSERT_TRUE(opened.ok());
    ExpectSameAsReference(opened, reference, {{0, {.keys = false}}, {1, {.keys = false}}});
    // The seek must land exactly where it does in the intact file, so a short size may cost
    // neither packets nor the way to the key pictures.
    EXPECT_EQ(seek_time(file.path()), whole);
  }
}

TEST(AviReader, GivesPicturesAsFfmpegDecodesThem) {
  const ClipFolder folder;
  // libx264 reorders pictures by default and mpeg4 here does not, so both cases are covered. The
  // pixel format is named because the test source is RGB, for which libx264 could otherwise choose
  // 4:4:4.
  for (const char* arguments : {"-c:v libx264 -g 12 -pix_fmt yuv420p", "-c:v mpeg4 -g 12"}) {
    SCOPED_TRACE(arguments);
    ExpectPicturesAsFfmpeg(
        folder, folder.Make("pictures.avi", std::string(kPicture) + "-t 3 " + arguments));
  }
}

TEST(AviReader, SeeksToKeyPicturesOfAClip) {
  const ClipFolder folder;
  const auto path = folder.Make(
      "seek.avi", std::string(kPicture) + kSound + "-t 6 -c:v mpeg4 -g 12 -c:a libmp3lame");
  const Reference reference = ReadReference(folder, path, 2);
  // The reference's decode times count in the stream's own unit, which is one frame here, so they
  // compare directly with frame numbers.
  std::vector<int64_t> keys;  // In frames.
  for (const Reference::Packet& packet : reference.packets.at(0)) {
    if (packet.key) keys.push_back(packet.dts);
  }
  Opened opened(path);
  ASSERT_TRUE(opened.ok());
  opened.Read(3);  // Past the header.
  for (const double seconds : {2.0, 4.5, 1.0, 0.3}) {
    for (const bool previous_key : {false, true}) {
      SCOPED_TRACE(std::to_string(seconds) + (previous_key ? " back" : " on"));
      // The first key picture at or after the frame that shows at that time; with the flag, the
      // one before it unless it is that frame.
      const int64_t frame = static_cast<int64_t>(seconds * 25);
      // With keys at 0, 12, 24 and so on, 4.5 s is frame 112. The search gives 120, and the flag
      // steps back to 108. Past the last key there is nothing to point at, so the last one is
      // taken even without the flag.
      auto key = std::ranges::lower_bound(keys, frame);
      if (key == keys.end() || (previous_key && key != keys.begin() && *key > frame)) --key;
      const Ticks time = static_cast<Ticks>(seconds * engine::kTicksPerSecond);
      ASSERT_EQ(
          opened.demuxer().Seek(engine::SeekRequest{.time = time, .previous_key = previous_key}),
          engine::Result::Ok);
      // Four packets are enough to expect at least one of each stream, whichever comes first after
      // the seek.
      const std::vector<ReadPacket> packets = opened.Read(4);
      const auto picture = std::ranges::find(packets, 0, &ReadPacket::stream);
      const auto sound = std::ranges::find(packets, 1, &ReadPacket::stream);
      ASSERT_NE(picture, packets.end());
      ASSERT_NE(sound, packets.end());
      EXPECT_EQ(picture->time, engine::ToTicks(*key, 25));
      // Sound packets don't begin exactly at picture times, so the sound need only resume within
      // half a second of the picture.
      EXPECT_NEAR(sound->time, picture->time, engine::kTicksPerSecond / 2);
    }
  }
}

TEST(AviReader, LandsAtOrBeforeTheTimeWhenEveryPictureIsKey) {
  const ClipFolder folder;
  const auto path = folder.Make(
      "intra.avi", std::string(kPicture) + kSound + "-t 12 -c:v mpeg4 -g 1 -c:a libmp3lame");
  const Reference reference = ReadReference(folder, path, 2);
  {
    Opened opened(path);
    ASSERT_TRUE(opened.ok());
    // With -g 1 every picture is a key one, so the pictures are compared with the default options
    // here, and key flags are left out for the sound alone.
    ExpectSameAsReference(opened, reference, {{0, {}}, {1, {.keys = false}}});
  }
  Opened opened(path);
  ASSERT_TRUE(opened.ok());
  opened.Read(3);
  // The frame is the time multiplied by 25 and rounded down: 10.03 s gives 250.75 and so 250, 4.99
  // s gives 124.75 and so 124. Times between two frames tell rounding down from rounding to the
  // nearest.
  const struct {
    double seconds;
    int frame;
  } cases[] = {{10, 250}, {10.03, 250}, {0.5, 12}, {4.99, 124}};
  for (const auto& c : cases) {
    for (const bool previous_key : {true, false}) {
      SCOPED_TRACE(std::to_string(c.seconds) + (previous_key ? " back" : " on"));
      const Ticks time = static_cast<Ticks>(c.seconds * engine::kTicksPerSecond);
      ASSERT_EQ(
          opened.demuxer().Seek(engine::SeekRequest{.time = time, .previous_key = previous_key}),
          engine::Result::Ok);
      const std::vector<ReadPacket> packets = opened.Read(1);
      ASSERT_EQ(packets.size(), 1u);
      // Without the flag the next picture would do too, but the one showing is at hand.
      EXPECT_EQ(packets[0].time, engine::ToTicks(c.frame, 25));
      EXPECT_LE(packets[0].time, time);
    }
  }
  // The pictures decoded after a seek are ffprobe's from 10 s, at its times.
  const std::vector<Ticks> expected = FfprobeVideoTimes(path, "frame=pts_time", 10);
  const std::vector<EnginePicture> pictures = EngineDecodes(path, 10);
  ASSERT_FALSE(pictures.empty());
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(pictures.front().time, engine::ToTicks(250, 25));
  // ffprobe prints times as decimal seconds, so turning them into ticks may be off by one.
  EXPECT_NEAR(static_cast<double>(expected.front()), static_cast<double>(pictures.front().time), 1);
  // Equal counts show that no picture is lost or repeated between the seek and the end of the
  // clip.
  EXPECT_EQ(pictures.size(), expected.size());
}

// Hand-built files ----------------------------------------------------------------------------

std::string Pictures(uint32_t scale = 1, uint32_t rate = 25, std::string_view handler = "FMP4") {
  // The rate divided by the scale gives pictures a second, 25 by default. The sample size is 0, as
  // pictures differ in size.
  return StreamList("vids", handler, scale, rate, 0, 0, BitmapInfo(16, 16, "FMP4"));
}

// The stream header's scale, rate and sample size are set apart from the wave format's tag and
// block, so a case can make the two disagree. With a sample size of 0 and tag 0x55 each chunk
// counts as one unit: at scale 1 and rate 25, sound chunk n starts at n/25 s, together with
// picture n.
std::string Sound(uint16_t tag, uint32_t scale, uint32_t rate, uint32_t sample_size,
                  uint16_t block_align = 1) {
  // The handler is four zero bytes, built with an explicit length because a plain literal would
  // end at its first zero.
  return StreamList("auds", std::string(4, '\0'), scale, rate, 0, sample_size,
                    WaveFormat(tag, 1, 44100, block_align, 16));
}

// The stream is the index into the format's streams, not the number in the file's chunk ids. The
// two differ when a header makes no stream.
std::vector<Ticks> TimesOf(const std::vector<ReadPacket>& packets, int stream) {
  std::vector<Ticks> times;
  for (const ReadPacket& packet : packets) {
    if (packet.stream == stream) times.push_back(packet.time);
  }
  return times;
}

TEST(AviReader, TimesPacketsByTheStreamHeaders) {
  const struct {
    const char* name;
    std::string stream;
    // The size in bytes of both chunks. The first packet starts at 0, so the second one's time is
    // the length that the reader gives the first: 4410 bytes in blocks of 4 are about 1102
    // samples, or 409 ticks of 1/16384 s.
    size_t chunk;
    Ticks second;  ///< The time of the second packet.
  } cases[] = {
      // Scale 1 and a rate of 15000 are thousandths: 15 pictures a second.
      {"pictures", Pictures(1, 15000), 8, engine::kTicksPerSecond / 15},
      // 4977 stands for 4976.5625 bytes a second, so 4977 bytes take a little more than a second.
      {"rounded MP3 rate", Sound(0x55, 1, 4977, 1), 4977, 16385},
      // A sample size of 0 at 44100 samples a second is taken from the block: 4 bytes.
      {"PCM without a sample size", Sound(1, 1, 44100, 0, 4), 4410, 409},
      // A sample larger than a block can be is held at the largest block.
      {"rate and sample size beyond reason", Sound(1, 1, 3288342336, 3573276803), 8, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The digits name the stream header by its order in the file, and the letters tell pictures
    // (dc) from sound (wb).
    const std::string id = c.stream.find("vids") != std::string::npos ? "00dc" : "00wb";
    const FixtureFile file(
        AviFile({c.stream}, {{id, std::string(c.chunk, 'a')}, {id, std::string(c.chunk, 'b')}}));
    Opened opened(file.path());
    ASSERT_TRUE(opened.ok());
    EXPECT_THAT(TimesOf(opened.Read(), 0), ElementsAre(0, c.second));
  }
}

TEST(AviReader, FindsStreamsByTheirHeadersNumber) {
  // The text stream between them makes no stream, but keeps the sound's number 2.
  const std::string text = StreamList("txts", "    ", 1, 25, 0, 0, "caption");
  const std::string subtitles = StreamList("vids", "DXSB", 1, 25, 0, 0, BitmapInfo(16, 16, "DXSB"));
  // The bracketed times are part of the chunk's data. The reader takes the start from them and
  // strips them, so the packet holds just "BITMAP".
  const std::string bitmap = "[00:00:01.500-00:00:03.000]BITMAP";
  const FixtureFile file(AviFile({Pictures(), text, Sound(0x55, 1, 44100, 1), subtitles},
                                 {{"00dc", "one"},  // Odd, so a pad byte follows.
                                  {"02wb", "sound"},
                                  {"03tx", bitmap},
                                  // Not a stream of this file, and too large to believe.
                                  {"12dc", std::string(0x40001, '\0')},
                                  {"00dc", "two!"}},
                                 AviIndex::None));
  Opened opened(file.path());
  ASSERT_TRUE(opened.ok());
  const std::vector<ReadPacket> packets = opened.Read();
  std::vector<std::string> bodies;
  for (const ReadPacket& packet : packets)
    bodies.emplace_back(packet.data.begin(), packet.data.end());
  EXPECT_THAT(bodies, ElementsAre("one", "sound", "BITMAP", "two!"));
  const auto& streams = opened.format().streams;
  // Four headers make three streams, so from the text stream on, a stream's index and its number
  // part ways: the sound has index 1 and number 2.
  ASSERT_EQ(streams.size(), 3u);
  EXPECT_EQ(streams[packets[1].stream]->number, 2);
  EXPECT_EQ(streams[packets[1].stream]->format.type, PacketType::Audio);
  EXPECT_EQ(streams[packets[2].stream]->format.other, "DXSB"_cc);
  // 1.5 s from the bitmap's own text, at 16384 ticks a second, and not the time of its chunk by
  // the stream's rate.
  EXPECT_EQ(packets[2].time, 24576);
}

TEST(AviReader, TakesPicturesStoredTopDownAtAnyHeight) {
  // As signed numbers these are -144 and the lowest 32-bit value. A negative height means rows
  // stored from the top, and its size is the height. The lowest value has no positive counterpart
  // in 32 bits, so the largest one is expected instead.
  for (const uint32_t height : {0xFFFFFF70u, 0x80000000u}) {
    SCOPED_TRACE(height);
    std::string format = BitmapInfo(16, 16, "FMP4");
    // The height follows the structure's size and the width, four bytes each.
    format.replace(8, 4, Le32(height));
    const FixtureFile file(AviFile({StreamList("vids", "FMP4", 1, 25, 0, 0, format)},
                                   {{"00dc", "one"}}, AviIndex::None));
    Opened opened(file.path());
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ(opened.Read().size(), 1u);
    EXPECT_EQ(opened.format().streams[0]->format.video.height,
              height == 0x80000000u ? INT32_MAX : 144);
  }
}

TEST(AviReader, ReadsOnIntoFurtherRiffLists) {
  // With OpenDML indexes the first list's size no longer bounds the file.
  const std::string first = AviFile({Pictures()}, {{"00dc", "one"}}, AviIndex::OpenDml);
  // The second RIFF list lies behind the end of the first, so a reader that stopped at the first
  // list's size would give "one" alone.
  const FixtureFile file(first + List("RIFF", "AVIX", List("LIST", "movi", Chunk("00dc", "two!"))));
  Opened opened(file.path());
  ASSERT_TRUE(opened.ok());
  std::vector<std::string> bodies;
  for (const ReadPacket& packet : opened.Read())
    bodies.emplace_back(packet.data.begin(), packet.data.end());
  EXPECT_THAT(bodies, ElementsAre("one", "two!"));
}

TEST(AviReader, PassesDamage) {
  // The zeros are long enough that the reader has to search on for the next chunk. The three stray
  // bytes put "three" at an odd distance from the chunk before it, so a search in steps of two
  // from there would miss it.
  const std::string garbage = Chunk("00dc", "one") + std::string(20000, '\0') +
                              Chunk("00dc", "two") + std::string(3, '\x7F');
  const std::string header = AviFile({Pictures()}, {}, AviIndex::None);
  // The movi list is last and empty: the chunks go after it, and its size is made to cover them.
  std::string bytes = header + garbage + Chunk("00dc", "three") + "00dc" + Le32(1000) + "cut";
  // Eight bytes before the type stands "LIST", and the list's size follows it at offset 4.
  const size_t movi = bytes.find("movi") - 8;
  bytes.replace(movi + 4, 4, Le32(0xFFFFFFFF));
  bytes.replace(4, 4, Le32(0xFFFFFFFF));
  const FixtureFile file(bytes);
  Opened opened(file.path());
  ASSERT_TRUE(opened.ok());
  std::vector<std::string> bodies;
  for (const ReadPacket& packet : opened.Read())
    bodies.emplace_back(packet.data.begin(), packet.data.end());
  // The last chunk claims 1000 bytes but has three, and it must give no packet.
  EXPECT_THAT(bodies, ElementsAre("one", "two", "three"));
}

TEST(AviReader, CountsDroppedFramesOnce) {
  // The repeated sound entry makes the index worth loading.
  const std::vector<AviChunk> repeated = {
      {"00dc", "zero"},          {"01wb", "s"},     {"00dc", "one"}, {"00dc", "", true, true},
      {"01wb", "s", true, true}, {"00dc", "three"}, {"00dc", "four"}};
  const std::vector<AviChunk> empty = {
      {"00dc", "zero"},          {"01wb", "s"},     {"00dc", "one"}, {"00dc", ""},
      {"01wb", "s", true, true}, {"00dc", "three"}, {"00dc", "four"}};
  const struct {
    const char* name;
    // A reference, so the two lists above must outlive the cases.
    const std::vector<AviChunk>& chunks;
    AviIndex index;
  } cases[] = {
      {"idx1 entry that repeats a frame", repeated, AviIndex::Relative},
      {"empty OpenDML chunk", empty, AviIndex::OpenDml},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FixtureFile file(AviFile({Pictures(), Sound(0x55, 1, 25, 0)}, c.chunks, c.index));
    Opened opened(file.path());
    ASSERT_TRUE(opened.ok());
    // The dropped frame keeps its place in time, so "three" is at 3/25 s. Not counting it would
    // put "three" at 2/25 s, and counting it twice, at 4/25 s.
    EXPECT_THAT(TimesOf(opened.Read(), 0),
                ElementsAreArray({engine::ToTicks(0, 25), engine::ToTicks(1, 25),
                                  engine::ToTicks(3, 25), engine::ToTicks(4, 25)}));
  }
}

/// 300 pictures at 25 a second with a key every `keys`, each followed by its sound.
std::vector<AviChunk> TenSeconds(int keys = 12) {
  std::vector<AviChunk> chunks;
  for (int frame = 0; frame < 300; ++frame) {
    // The frame number in the data lets a test tell exactly which picture or sound it was given.
    chunks.push_back({"00dc", "picture" + std::to_string(frame), frame % keys == 0});
    chunks.push_back({"01wb", "sound" + std::to_string(frame)});
  }
  return chunks;
}

TEST(AviReader, SeeksByEachKindOfIndex) {
  struct Case {
    double seconds;
    bool previous_key;
    int frame;
  };
  // 10 s is frame 250, between the keys 240 and 252. 3.5 s is frame 87, after key 84. The 300
  // pictures last 12 s, so 20 s is past the end and gives the last key, 288.
  const std::vector<Case> every_12 = {
      {10, false, 252}, {10, true, 240}, {0, false, 0}, {3.5, true, 84}, {20, true, 288}};
  // Every picture a key one: the one showing at the time, with the flag or without.
  const std::vector<Case> every_1 = {{10, true, 250}, {10, false, 250}, {3.5, true, 87}};
  for (const AviIndex index : {AviIndex::Relative, AviIndex::Absolute, AviIndex::OpenDml}) {
    for (const int keys : {12, 1}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(index)) + " keys every " + std::to_string(keys));
      const FixtureFile file(AviFile({Pictures(), Sound(0x55, 1, 25, 0)}, TenSeconds(keys), index));
      Opened opened(file.path());
      ASSERT_TRUE(opened.ok());
      opened.Read(1);
      for (const Case& c : keys == 12 ? every_12 : every_1) {
        SCOPED_TRACE(c.seconds);
        const Ticks time = static_cast<Ticks>(c.seconds * engine::kTicksPerSecond);
        ASSERT_EQ(opened.demuxer().Seek(
                      engine::SeekRequest{.time = time, .previous_key = c.previous_key}),
                  engine::Result::Ok);
        const std::vector<ReadPacket> packets = opened.Read(2);
        ASSERT_EQ(packets.size(), 2u);
        const std::string name = "picture" + std::to_string(c.frame);
        EXPECT_EQ(std::string(packets[0].data.begin(), packets[0].data.end()), name);
        EXPECT_EQ(packets[0].time, engine::ToTicks(c.frame, 25));
        // The sound chunk after picture n is sound n, and with one unit a chunk at 25 a second it
        // has the same time.
        EXPECT_EQ(packets[1].time, packets[0].time);
      }
    }
  }
}

TEST(AviReader, SeeksResumeSoundLaidAheadOfThePicturesAtTheKeyPicturesTime) {
  // Each second's sound a second before its pictures, as phones lay it out.
  std::vector<AviChunk> ahead;
  // The first 25 sounds stand alone. After that, picture n is followed by sound n + 25, until the
  // sounds run out at 299 and the last 25 pictures stand alone.
  for (int frame = 0; frame < 25; ++frame)
    ahead.push_back({"01wb", "sound" + std::to_string(frame)});
  for (int frame = 0; frame < 300; ++frame) {
    ahead.push_back({"00dc", "picture" + std::to_string(frame), frame % 12 == 0});
    if (frame + 25 < 300) ahead.push_back({"01wb", "sound" + std::to_string(frame + 25)});
  }
  for (const AviIndex index : {AviIndex::Relative, AviIndex::Absolute, AviIndex::OpenDml}) {
    SCOPED_TRACE(static_cast<int>(index));
    const FixtureFile file(AviFile({Pictures(), Sound(0x55, 1, 25, 0)}, ahead, index));
    Opened opened(file.path());
    ASSERT_TRUE(opened.ok());
    opened.Read(1);
    // 4 s is frame 100, between the keys 96 and 108. Sound 96 lies right after picture 71, well
    // before picture 96, where reading on from the picture alone would first meet sound 121. The
    // reader must therefore fetch the sound from further back.
    for (const auto& [seconds, previous_key, frame] : {std::tuple{4.0, true, 96},
                                                       {4.0, false, 108},
                                                       {0.5, true, 12},
                                                       {11.0, true, 264},
                                                       {0.0, true, 0}}) {
      SCOPED_TRACE(seconds);
      ASSERT_EQ(opened.demuxer().Seek(engine::SeekRequest{
                    .time = static_cast<Ticks>(seconds * engine::kTicksPerSecond),
                    .previous_key = previous_key}),
                engine::Result::Ok);
      std::map<int, std::vector<std::string>> read;
      for (const ReadPacket& packet : opened.Read()) {
        read[packet.stream].emplace_back(packet.data.begin(), packet.data.end());
        // Each stream's first packet is at the time of the key picture.
        if (read[packet.stream].size() == 1) {
          EXPECT_EQ(packet.time, engine::ToTicks(frame, 25));
        }
      }
      // Counting to the end shows that nothing is lost or given twice where the two streams'
      // starting points differ: from key 96, 204 packets of each.
      ASSERT_EQ(read[0].size(), 300u - frame);
      ASSERT_EQ(read[1].size(), 300u - frame);
      EXPECT_EQ(read[0].front(), "picture" + std::to_string(frame));
      EXPECT_EQ(read[1].front(), "sound" + std::to_string(frame));
    }
  }
}

TEST(AviReader, SeeksWhenAStandardIndexCountsFromBeyondAnyFile) {
  std::string bytes = AviFile({Pictures(), Sound(0x55, 1, 25, 0)}, TenSeconds(), AviIndex::OpenDml);
  // The base offset of the pictures' standard index, after its header's first 20 bytes, puts
  // the first picture at 2^63.
  const size_t index = bytes.find("ix00");
  uint64_t base = uint64_t{1} << 63;
  // An entry's place is the base plus its own offset, so the first entry's offset, little-endian
  // at byte 32, is taken off 2^63. The cast to uint8_t keeps bytes from 0x80 up from turning
  // negative where char is signed.
  for (int byte = 3; byte >= 0; --byte) {
    base -= uint64_t{static_cast<uint8_t>(bytes[index + 32 + byte])} << (8 * byte);
  }
  for (int byte = 0; byte < 8; ++byte) {
    bytes[index + 20 + byte] = static_cast<char>(base >> (8 * byte));
  }
  const FixtureFile file(bytes);
  Opened opened(file.path());
  ASSERT_TRUE(opened.ok());
  opened.Read(1);
  const engine::Result result =
      opened.demuxer().Seek(engine::SeekRequest{.time = 4 * engine::kTicksPerSecond});
  // 2^63 is one more than a signed 64-bit position can hold. The seek may succeed or decline, but
  // reading must still give packets afterwards.
  EXPECT_TRUE(result == engine::Result::Ok || result == engine::Result::NotSupported);
  EXPECT_FALSE(opened.Read().empty());
}

TEST(AviReader, ReportsAMissingIndexOnce) {
  const FixtureFile file(AviFile({Pictures()}, {{"00dc", "one"}, {"00dc", "two"}}, AviIndex::None));
  Opened opened(file.path());
  ASSERT_TRUE(opened.ok());
  opened.Read(1);
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(opened.demuxer().Seek(engine::SeekRequest{.time = engine::kTicksPerSecond / 25}),
              engine::Result::NotSupported);
  }
  // Both seeks fail, yet the error is reported a single time.
  EXPECT_THAT(opened.errors, ElementsAre(256));
  // The start needs no index.
  ASSERT_EQ(opened.demuxer().Seek(engine::SeekRequest{.time = 0}), engine::Result::Ok);
  EXPECT_EQ(opened.Read(1).at(0).data.size(), 3u);
}

TEST(AviReader, ReadsEachStreamOfANonInterleavedFileWithItsOwnReader) {
  std::vector<AviChunk> pictures, sounds;
  // Splits the interleaved chunks by id, keeping the order within each stream. All the pictures
  // are then written before the first sound.
  for (AviChunk& chunk : TenSeconds()) (chunk.id == "00dc" ? pictures : sounds).push_back(chunk);
  std::vector<AviChunk> apart = pictures;
  apart.insert(apart.end(), sounds.begin(), sounds.end());
  const FixtureFile file(AviFile({Pictures(), Sound(0x55, 1, 25, 0)}, apart));
  Opened opened(file.path());
  ASSERT_TRUE(opened.ok());
  const std::vector<ReadPacket> packets = opened.Read();
  ASSERT_EQ(packets.size(), 600u);
  EXPECT_EQ(opened.format().readers.size(), 2u);
  // Each stream in its order, and the two side by side in time.
  EXPECT_EQ(TimesOf(packets, 0).back(), engine::ToTicks(299, 25));
  EXPECT_EQ(TimesOf(packets, 1).back(), engine::ToTicks(299, 25));
  // Packets 2n and 2n + 1 should both lie near frame n, give or take a tenth of a second, or two
  // and a half frames. Reading in file order would fail this: packet 299 would be picture 299
  // instead of one near frame 149.
  for (size_t i = 0; i < packets.size(); ++i) {
    EXPECT_NEAR(packets[i].time, engine::ToTicks(static_cast<int64_t>(i / 2), 25),
                engine::kTicksPerSecond / 10)
        << i;
  }
}

}  // namespace
}  // namespace testing_support
