// The MP4 reader against clips that ffmpeg makes and against hand-built movies.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "plugins/splitter/mp4_coded_table.h"
#include "tests/plugins/clips.h"
#include "tests/plugins/splitter/movie_fixture.h"
#include "tests/plugins/splitter/reference.h"
#include "tests/support/scripted_server.h"

namespace testing_support {
namespace {

using engine::PacketType;
using namespace engine::literals;
using engine::Ticks;
using ::testing::ElementsAre;

TEST(Mp4CodedTable, StoresSecondDifferencesInSevenBitGroups) {
  splitter::SizeTable sizes;
  // Each size is compared with the one two places before it, which suits streams whose sizes
  // alternate: 1020 - 1000 leaves 20, while the first two have nothing to be compared with.
  for (const int64_t size : {1000, 1010, 1020}) sizes.Append(size);
  // Residuals 1000, 1010 and 20: two bytes, two bytes, one byte.
  EXPECT_THAT(sizes.bytes(), ElementsAre(14, 209, 14, 229, 41));
  splitter::SyncTable syncs;
  // Sync samples are expected to go on at the same distance. After 0 and 30 the table expects 60,
  // so the third entry costs no more than the opening 0.
  for (const int64_t sync : {0, 30, 60}) syncs.Append(sync);
  EXPECT_THAT(syncs.bytes(), ElementsAre(1, 61, 1));

  // Alternating and constant values, values past the signed 32-bit range, and negative ones with
  // jumps in both directions. All must come back exactly.
  const std::vector<std::vector<int64_t>> columns = {
      {5000, 1000, 5000, 1000},
      {0, 0, 0},
      {1, 4000000000, 3, 4000000000, 70000},
      {-5, 63, 64, -64, -65, 1 << 20},
  };
  for (const auto& column : columns) {
    splitter::SizeTable table;
    for (const int64_t value : column) table.Append(value);
    splitter::SizeTable::Decoder decoder;
    std::vector<int64_t> decoded;
    // Next gives false at the end of the table, so the comparison also shows that no value too
    // many comes out.
    for (int64_t value = 0; decoder.Next(table, value);) decoded.push_back(value);
    EXPECT_EQ(decoded, column);
  }
}

// Clips from ffmpeg ----------------------------------------------------------------------------

/// Puts a file's trailing movie header into a zlib-compressed one, as QuickTime may store it.
std::filesystem::path CompressMovie(const ClipFolder& folder, const std::filesystem::path& clip) {
  const std::vector<uint8_t> bytes = ReadAll(clip);
  size_t at = 0;
  // Steps from one top-level atom to the next by their sizes until "moov". The movie header must
  // be the last atom, since everything from there to the end of the file is packed.
  while (at + 8 <= bytes.size()) {
    const uint32_t size =
        uint32_t{bytes[at]} << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
    if (std::string_view(reinterpret_cast<const char*>(&bytes[at + 4]), 4) == "moov") break;
    at += size;
  }
  if (at + 8 > bytes.size()) throw std::runtime_error("no movie header at the end");
  // compressBound gives the most that the packed data can take. compress then puts the true length
  // into packed_size, and the string is cut to it.
  uLongf packed_size = compressBound(bytes.size() - at);
  std::string packed(packed_size, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &packed_size, &bytes[at], bytes.size() - at);
  packed.resize(packed_size);
  // "cmvd" starts with the size of the header once inflated, and the zlib stream follows.
  const std::string movie =
      Atom("moov",
           Atom("cmov", Atom("dcom", "zlib") +
                            Atom("cmvd", U32(static_cast<uint32_t>(bytes.size() - at)) + packed)));
  // Make is called only for a path in the folder; the short clip it writes there is overwritten
  // below.
  const auto path = folder.Make("compressed.mov", "-f lavfi -i nullsrc -t 0.04");
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  // What comes before the header keeps its place, so the chunk offsets inside the packed header
  // still point at the right samples.
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(at));
  file << movie;
  return path;
}

struct Clip {
  const char* name;
  const char* arguments;
  bool compress = false;
};

// The test picture has no end of its own, so a -t has to follow. kSound brings one of 2 seconds,
// and a later -t on the same command line overrides it.
constexpr const char* kPicture = "-f lavfi -i testsrc=size=176x144:rate=25 ";
constexpr const char* kSound = "-f lavfi -i sine=frequency=440:sample_rate=22050 -t 2 ";

// Two of these are used by their position in the seeking test further down, so new clips belong at
// the end.
const Clip kClips[] = {
    {"last.mp4", "-c:v libx264 -g 12 -c:a libmp3lame"},
    {"first.mp4", "-c:v mpeg4 -g 12 -c:a aac -movflags +faststart"},
    {"compressed.mp4", "-c:v mpeg4 -g 12 -c:a libmp3lame", true},
    {"h263.3gp", "-c:v h263 -c:a aac"},
    {"sowt.mov", "-c:v mpeg4 -c:a pcm_s16le"},
    {"twos.mov", "-c:v mpeg4 -c:a pcm_s16be -ac 2"},
    // A second of sound stored ahead of the pictures, as phones write their movies.
    {"phone.mp4", "-c:v libx264 -g 25 -c:a aac -audio_preload 1000000"},
    // The first picture is seen two pictures after it is decoded, but B-pictures only one.
    {"pyramid.mp4", "-c:v libx264 -bf 2 -g 25 -c:a aac"},
    // "raw " is pictures in a video track, and sound in a sound track.
    {"raw.mov", "-c:v rawvideo -pix_fmt rgb24 -c:a pcm_u8"},
};

TEST(Mp4Reader, ReadsEachStreamAsFfmpegDoes) {
  const ClipFolder folder;
  for (const Clip& clip : kClips) {
    SCOPED_TRACE(clip.name);
    auto path = folder.Make(clip.name, std::string(kPicture) + kSound + clip.arguments);
    // Taken from the clip as ffmpeg wrote it, before its header is packed, so that the compressed
    // movie has to give the same packets as the plain one.
    const Reference reference = ReadReference(folder, path, 2);
    if (clip.compress) path = CompressMovie(folder, path);
    Opened opened(path);
    ASSERT_TRUE(opened.ok());
    const auto& streams = opened.format().streams;
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[0]->format.type, PacketType::Video);
    EXPECT_EQ(streams[1]->format.type, PacketType::Audio);
    // Whole chunks of PCM are cut otherwise by ffmpeg.
    const bool pcm = streams[1]->format.audio.tag == engine::AudioTag::Pcm;
    ExpectSameAsReference(opened, reference, {{0, {}}, {1, {pcm ? Cutting::Own : Cutting::Same}}});
  }
}

TEST(Mp4Reader, GivesPicturesAsFfmpegDecodesThem) {
  const ClipFolder folder;
  // One movie with its header at the end and one with it moved to the front.
  for (const char* arguments :
       {"-c:v libx264 -g 12 -pix_fmt yuv420p", "-c:v mpeg4 -g 12 -movflags +faststart"}) {
    SCOPED_TRACE(arguments);
    ExpectPicturesAsFfmpeg(
        folder, folder.Make("pictures.mp4", std::string(kPicture) + "-t 3 " + arguments));
  }
}

TEST(Mp4Reader, DescribesTheStreams) {
  const ClipFolder folder;
  const auto path = folder.Make(
      "formats.mov", std::string(kPicture) + kSound + "-c:v libx264 -g 12 -c:a pcm_s16be -ac 2");
  Opened opened(path);
  ASSERT_TRUE(opened.ok());
  const engine::PacketFormat& video = opened.format().streams[0]->format;
  EXPECT_EQ(video.type, PacketType::Video);
  // The code comes out in capitals, though the sample entry is called "avc1".
  EXPECT_EQ(video.video.fourcc, "AVC1"_cc);
  EXPECT_EQ(video.video.width, 176);
  EXPECT_FALSE(video.extra.empty());
  EXPECT_EQ(video.packet_rate.numerator / video.packet_rate.denominator, 25);
  const engine::AudioFormat& audio = opened.format().streams[1]->format.audio;
  EXPECT_EQ(audio.tag, engine::AudioTag::Pcm);
  EXPECT_TRUE(audio.big_endian);
  EXPECT_EQ(audio.channels, 2);
  EXPECT_EQ(audio.sample_rate, 22050);
  // Sound and pictures end on whole packets, so the duration may differ a little from the 2
  // seconds asked for.
  EXPECT_NEAR(static_cast<double>(opened.format().duration) / engine::kTicksPerSecond, 2.0, 0.05);
}

TEST(Mp4Reader, SeeksToKeyPictures) {
  const ClipFolder folder;
  // Without B-pictures the order of decoding is the order of display, so picture n is seen at n/25
  // seconds.
  const auto path = folder.Make("seek.mp4", std::string(kPicture) + "-t 4 -c:v mpeg4 -g 12 -bf 0");
  Opened opened(path);
  ASSERT_TRUE(opened.ok());
  // Key pictures every 12 at 25 a second: 0, 0.48, 0.96, 1.44, 1.92 s ...
  struct Case {
    double seconds;
    bool previous_key;
    int picture;
  };
  // 1.5 s lies between pictures 36 (1.44 s) and 48 (1.92 s), and previous_key chooses between
  // them. A key picture exactly at the time asked for counts as the previous one. One demuxer
  // serves all the cases, so the seeks go backward as well as forward.
  const Case cases[] = {
      {1.5, true, 36}, {1.5, false, 48}, {1.44, true, 36}, {0, true, 0}, {0.3, false, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    const Ticks time = static_cast<Ticks>(c.seconds * engine::kTicksPerSecond);
    ASSERT_EQ(
        opened.demuxer().Seek(engine::SeekRequest{.time = time, .previous_key = c.previous_key}),
        engine::Result::Ok);
    const std::vector<ReadPacket> packets = opened.Read(1);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_TRUE(packets[0].key);
    EXPECT_EQ(packets[0].time, engine::ToTicks(c.picture, 25));
  }
  // Beyond the last key picture there is only the one before.
  ASSERT_EQ(opened.demuxer().Seek(
                engine::SeekRequest{.time = 60 * engine::kTicksPerSecond, .previous_key = false}),
            engine::Result::Ok);
  // Four seconds are 100 pictures, numbered 0 to 99, and the last multiple of 12 among them is 96.
  EXPECT_EQ(opened.Read(1).at(0).time, engine::ToTicks(96, 25));
}

/// The packets that a stream has from a reference packet on, as sizes and key flags.
std::vector<std::pair<size_t, bool>> Tail(const std::vector<Reference::Packet>& packets,
                                          size_t from) {
  std::vector<std::pair<size_t, bool>> tail;
  for (size_t i = from; i < packets.size(); ++i) tail.emplace_back(packets[i].size, packets[i].key);
  return tail;
}

TEST(Mp4Reader, SeeksWherePicturesAndSoundMeetAsFfprobeTellsThem) {
  const ClipFolder folder;
  const Clip clips[] = {
      kClips[6],
      kClips[7],
      {"no-pyramid.mp4", "-c:v libx264 -bf 2 -g 25 -x264-params b-pyramid=none -c:a aac"},
      {"open.mp4", "-c:v mpeg4 -bf 2 -g 25 -c:a aac"},
  };
  for (const Clip& clip : clips) {
    SCOPED_TRACE(clip.name);
    // The -t 4 overrides the 2 seconds in kSound, which leaves pictures to read after the furthest
    // seek.
    const auto path = folder.Make(
        clip.name, std::string(kPicture) + kSound + "-t 4 -pix_fmt yuv420p " + clip.arguments);
    const Reference reference = ReadReference(folder, path, 2);
    const auto& pictures = reference.packets.at(0);
    const auto& sound = reference.packets.at(1);
    // The times at which ffprobe shows the pictures, in order of display, while the reference
    // packets stand in the order of decoding.
    const std::vector<Ticks> seen = FfprobeVideoTimes(path, "frame=pts_time");
    for (const double seconds : {0.0, 1.0, 1.5, 2.0}) {
      SCOPED_TRACE(seconds);
      const Ticks time = static_cast<Ticks>(seconds * engine::kTicksPerSecond);
      // The last key picture seen by then, and the sound that plays when it is seen.
      size_t key = 0;
      // Goes through all the pictures without stopping at the first late one, because with
      // B-pictures the display times don't rise steadily in decoding order. Times count from the
      // first picture, whose own pts needn't be 0.
      for (size_t i = 0; i < pictures.size(); ++i) {
        if (pictures[i].key && reference.Ticks(0, pictures[i].pts - pictures[0].pts) <= time) {
          key = i;
        }
      }
      const Ticks landed = reference.Ticks(0, pictures[key].pts - pictures[0].pts);
      size_t from = 0;
      // Ends on the last sound packet that starts no later than the key picture, so the sound
      // already playing at that moment is included. The first packet is kept even if it starts
      // later.
      while (from + 1 < sound.size() &&
             reference.Ticks(1, sound[from + 1].dts - sound[0].dts) <= landed) {
        ++from;
      }
      Opened opened(path);
      ASSERT_TRUE(opened.ok());
      ASSERT_EQ(opened.demuxer().Seek(engine::SeekRequest{.time = time}), engine::Result::Ok);
      // Packets are sorted by stream, so the test fixes the order within each stream but not how
      // the two are interleaved.
      std::map<int, std::vector<std::pair<size_t, bool>>> read;
      for (const ReadPacket& packet : opened.Read()) {
        read[packet.stream].emplace_back(packet.data.size(), packet.key);
      }
      EXPECT_EQ(read[0], Tail(pictures, key));
      // Sound carries no key flags; all of its packets are keys.
      EXPECT_EQ(read[1], Tail(sound, from));

      // Pictures that are decoded after the key picture but seen before it must not be given: if
      // the seek lands at 1 s, a B-picture for 0.96 s is left out.
      std::vector<Ticks> expected;
      for (const Ticks picture : seen) {
        if (picture >= landed) expected.push_back(picture);
      }
      const std::vector<EnginePicture> decoded = EngineDecodes(path, seconds);
      ASSERT_EQ(decoded.size(), expected.size());
      for (size_t i = 0; i < expected.size(); ++i) {
        // One tick either way allows for rounding between the two time scales.
        EXPECT_NEAR(decoded[i].time, expected[i], 1) << i;
      }
    }
  }
}

TEST(Mp4Reader, DecodesThePicturesBeforeACutsStartUnseen) {
  const ClipFolder folder;
  // ffmpeg decodes the pictures that the cut's edit list leaves out, and gives none of them.
  const auto cut = MakeLateSoundClips(folder).cut;
  const std::vector<Ticks> times = FfprobeVideoTimes(cut, "frame=pts_time");
  const std::vector<uint32_t> pictures = FfmpegPictures(folder, cut, 320, 240);
  // Times and pictures come from two separate runs over the clip and are matched by position
  // below, so their numbers have to agree first.
  ASSERT_EQ(times.size(), pictures.size());
  // Keeps the test from passing on a clip that gives next to nothing.
  ASSERT_GT(times.size(), 100u);
  const std::vector<uint8_t> bytes = ReadAll(cut);
  ScriptedServer server;
  // The same bytes are served over HTTP, so that the cut is tried from a local file and from an
  // address.
  server.AnswerWith(RangedFile({bytes.begin(), bytes.end()}));
  for (const std::string& source : {cut.string(), server.Url("/cut.mp4")}) {
    // From the start, and after seeks that land on the key picture before it.
    for (const double seconds : {-1.0, 0.0, 0.5}) {
      SCOPED_TRACE(source + " from " + std::to_string(seconds));
      const std::vector<EnginePicture> decoded = EngineDecodes(source, seconds);
      ASSERT_EQ(decoded.size(), times.size());
      for (size_t i = 0; i < times.size(); ++i) {
        EXPECT_NEAR(decoded[i].time, times[i], 1) << i;
        EXPECT_EQ(decoded[i].crc, pictures[i]) << i;
      }
    }
  }
}

// Hand-built movies ---------------------------------------------------------------------------

/// A video track of `count` samples of 4 bytes, one chunk each, from `first_offset` on.
TrackSpec Pictures(uint32_t count, uint32_t first_offset) {
  // 40 units at the default time scale of 1000 make 25 pictures a second.
  TrackSpec track{.entries = VideoEntry("mp4v", 16, 16), .duration = count * 40};
  track.times = {{count, 40}};
  // One entry covers all the chunks, since it holds from chunk 1 until another entry replaces it.
  track.chunk_map = {{1, 1}};
  track.sizes.assign(count, 4);
  // With Movie the data starts at 8, after the header of "mdat". Four pictures from there lie at
  // 8, 12, 16 and 20 and need 16 bytes of data.
  for (uint32_t i = 0; i < count; ++i) track.offsets.push_back(first_offset + 4 * i);
  return track;
}

/// Eight samples of a byte stream in one chunk at 8.
TrackSpec Sound(std::string entry) {
  TrackSpec track{.entries = std::move(entry)};
  track.times = {{8, 1}};
  track.chunk_map = {{1, 8}};
  // For PCM the table counts samples and not bytes, so the size of 1 stands whatever the width of
  // the sound. Two-byte samples therefore need 16 bytes of data, not 8.
  track.constant_size = 1;
  track.sample_count = 8;
  track.offsets = {8};
  return track;
}

/// The sample data first, then the movie header.
std::string Movie(size_t data_bytes, const std::string& tracks, const std::string& more = {}) {
  std::string data(data_bytes, '\0');
  // Each group of 4 bytes holds its own number, so a picture tells which place it was read from:
  // the one at offset 8 + 4 * n is filled with n. The numbers repeat after 1024 bytes.
  for (size_t i = 0; i < data_bytes; ++i) data[i] = static_cast<char>(i / 4);
  return Atom("mdat", data) +
         Atom("moov", FullAtom("mvhd", Zeros(8) + U32(1000) + U32(0) + Zeros(80)) + tracks + more);
}

TEST(Mp4Reader, ReadsTracksStoredApartWithAReaderEach) {
  // Fifty pictures of one track, then fifty of the other.
  const FixtureFile file(Movie(400, Track(Pictures(50, 8)) + Track(Pictures(50, 208))));
  Opened opened(file.path());
  ASSERT_TRUE(opened.ok());
  const std::vector<ReadPacket> packets = opened.Read();
  ASSERT_EQ(packets.size(), 100u);
  EXPECT_EQ(opened.format().readers.size(), 2u);
  for (size_t i = 0; i < packets.size(); ++i) {
    // Side by side in time, each with its own bytes.
    EXPECT_EQ(packets[i].time, engine::ToTicks(static_cast<int64_t>(i / 2) * 40, 1000)) << i;
    const auto picture = static_cast<uint8_t>(i / 2 + (packets[i].stream == 1 ? 50 : 0));
    EXPECT_EQ(packets[i].data, std::vector<uint8_t>(4, picture)) << i;
  }
}

TEST(Mp4Reader, SendsMetadataAsComments) {
  const std::string picture(20, 'P');
  const auto data = [](std::string_view bytes, uint32_t type = 1) {
    return Atom("data", U32(type) + Zeros(4) + std::string(bytes));
  };
  // "gnre" holds the ID3 genre number plus one, so 18 stands for 17, which is Rock. The entry
  // named "----" takes its key from the "name" atom inside it.
  const std::string list =
      Atom("\251nam", data("Title")) + Atom("gnre", data(U16(18), 0)) +
      Atom("covr", data(picture, 13)) +
      Atom("----", FullAtom("mean", "com.example") + FullAtom("name", "MOOD") + data("calm")) +
      Atom("\251gen", data("Jazz"));
  // Chapter times are in units of 100 ns: 905000000 is 90.5 seconds. Each name has its length in
  // one byte before it.
  const std::string chapters = FullAtom(
      "chpl", Zeros(1) + U32(2) + U64(0) + U8(5) + "Intro" + U64(905000000) + U8(4) + "Rest");
  // Text directly in "udta" has a 16-bit length and a 16-bit language before it, where the "ilst"
  // entries use a "data" atom.
  const std::string user = Atom("udta", FullAtom("meta", Atom("ilst", list)) + chapters +
                                            Atom("\251ART", U16(6) + U16(0) + "Artist"));
  // A track's own name, in the old QuickTime style.
  const std::string track = Track(Pictures(4, 8));
  // substr(8) takes off the track's own header, so that the name can be added inside and Atom can
  // write the larger size.
  const std::string named =
      Atom("trak", track.substr(8) + Atom("udta", Atom("\251nam", U16(5) + U16(0) + "Track")));
  const std::string bytes = Movie(16, named, user);
  const FixtureFile file(bytes);
  Opened opened(file.path());
  ASSERT_TRUE(opened.ok());
  // A cover is reported by its position in the file and its length, not by its bytes, so the
  // expected position is looked up in the finished file.
  const std::string cover = std::to_string(bytes.find(picture));
  // Comments come in the order in which the atoms stand in the file, which puts the track's title
  // before the movie's.
  EXPECT_THAT(
      opened.comments,
      ElementsAre(u"TITLE=Track", u"TITLE=Title", u"GENRE=Rock",
                  u"COVER=:" + std::u16string(cover.begin(), cover.end()) + u":20:", u"MOOD=calm",
                  u"GENRE=Jazz", u"CHAPTER01NAME=Intro", u"CHAPTER01=00:00:00.000",
                  u"CHAPTER02NAME=Rest", u"CHAPTER02=00:01:30.500", u"ARTIST=Artist"));
}

TEST(Mp4Reader, TurnsATextTrackIntoChapters) {
  TrackSpec text{.entries = Atom("text", Zeros(8))};
  text.times = {{3, 1000}};
  text.chunk_map = {{1, 3}};
  text.offsets = {8};
  std::string samples;
  for (const std::string_view name : {"One", "", "Three"}) {
    // Each sample is a 16-bit length and the text, so the empty name still takes 2 bytes. The
    // three sizes are 5, 2 and 7.
    samples += U16(static_cast<uint16_t>(name.size())) + std::string(name);
    text.sizes.push_back(static_cast<uint32_t>(2 + name.size()));
  }
  const std::string bytes =
      Atom("mdat", samples) +
      Atom("moov", Track(Pictures(2, 8 + static_cast<uint32_t>(samples.size()))) + Track(text));
  const FixtureFile file(bytes);
  Opened opened(file.path());
  ASSERT_TRUE(opened.ok());
  // The empty sample makes no chapter and uses up no number, but its second still passes, so
  // "Three" is chapter 2 and starts at 2 s.
  EXPECT_THAT(opened.comments, ElementsAre(u"CHAPTER01NAME=One", u"CHAPTER01=00:00:00.000",
                                           u"CHAPTER02NAME=Three", u"CHAPTER02=00:00:02.000"));
}

TEST(Mp4Reader, DropsTracksWithMixedDescriptionsAndReportsItOnce) {
  TrackSpec mixed = Pictures(2, 8);
  mixed.entries += VideoEntry("avc1", 16, 16);
  mixed.entry_count = 2;
  // The track that can be read stands between two that can't, so dropping the first must not end
  // the search, and the second must not be reported again.
  const FixtureFile file(
      Movie(16, Track(mixed) + Track(Sound(AudioEntry("sowt", 1, 16, 8000))) + Track(mixed)));
  Opened opened(file.path());
  ASSERT_TRUE(opened.ok());
  ASSERT_EQ(opened.format().streams.size(), 1u);
  EXPECT_EQ(opened.format().streams[0]->format.type, PacketType::Audio);
  EXPECT_EQ(std::ranges::count(opened.errors, 513), 1);
  // Whole chunks of mono 16-bit sound: eight samples are sixteen bytes.
  const std::vector<ReadPacket> packets = opened.Read();
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(packets[0].data.size(), 16u);
}

TEST(Mp4Reader, TellsSignedEightBitSoundFromUnsigned) {
  // "raw " and "NONE" are offset binary; "twos" and "sowt" are two's complement at any width.
  const std::pair<const char*, bool> cases[] = {
      {"raw ", true}, {"NONE", true}, {"twos", false}, {"sowt", false}};
  for (const auto& [type, is_unsigned] : cases) {
    SCOPED_TRACE(type);
    // Width, channels and data are the same for all; only the type of the entry decides the sign.
    const FixtureFile file(Movie(16, Track(Sound(AudioEntry(type, 1, 8, 8000)))));
    Opened opened(file.path());
    ASSERT_TRUE(opened.ok());
    const engine::AudioFormat& audio = opened.format().streams.at(0)->format.audio;
    EXPECT_EQ(audio.bits, 8);
    EXPECT_EQ(audio.is_unsigned, is_unsigned);
  }
}

TEST(Mp4Reader, StaysInsideDamagedTables) {
  struct Case {
    const char* name;
    TrackSpec track;
    std::vector<bool> keys;  ///< Of the packets read.
  };
  TrackSpec no_samples = Pictures(4, 8);
  // A chunk map that puts no samples into any chunk: the file opens and has no packets.
  no_samples.chunk_map = {{1, 0}};
  TrackSpec few_syncs = Pictures(4, 8);
  // Only the first picture is listed, so the others are no keys once the table has run out.
  few_syncs.syncs = std::vector<uint32_t>{1};
  TrackSpec few_sizes = Pictures(4, 8);
  // Two sizes for four times: the track ends with the last sample whose size is known.
  few_sizes.sizes = {4, 4};
  TrackSpec far_chunk = Pictures(4, 8);
  // Only the second picture lies beyond the file. It is left out, and the ones after it are still
  // read.
  far_chunk.offsets[1] = 100000;
  TrackSpec backward_syncs = Pictures(4, 8);
  // Sync numbers should rise. After 3, the two entries of 1 make no further picture a key.
  backward_syncs.syncs = std::vector<uint32_t>{3, 1, 1};
  // Descriptions nested in a description, whose mixed entries would drop the track being read.
  TrackSpec nested = Pictures(4, 8);
  nested.entries = VideoEntry(
      "mp4v", 16, 16, 24,
      FullAtom("stsd", U32(2) + VideoEntry("avc1", 16, 16) + VideoEntry("mp4v", 16, 16)));
  // Empty edits that together last longer than any time can: the track waits no longer than
  // the movie lasts.
  TrackSpec endless_wait = Pictures(4, 8);
  const auto edit = [](uint64_t duration, int64_t media_time) {
    // Version 1 entries have 64-bit times. A media time of -1 marks an empty edit, and 0x10000 is
    // a rate of 1 in 16.16.
    return U64(duration) + U64(static_cast<uint64_t>(media_time)) + U32(0x10000);
  };
  endless_wait.edits =
      Atom("edts",
           FullAtom("elst",
                    U32(3) + edit(uint64_t{1} << 62, -1) + edit(INT64_MAX, -1) + edit(160, 0), 1));
  const Case cases[] = {
      {"zero samples per chunk", no_samples, {}},
      {"empty edits without end", endless_wait, {true, true, true, true}},
      {"sync table used up", few_syncs, {true, false, false, false}},
      {"fewer sizes than times", few_sizes, {true, true}},
      {"chunk beyond the file", far_chunk, {true, true, true}},
      {"sync table that goes back", backward_syncs, {false, false, true, false}},
      {"descriptions inside a description", nested, {true, true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FixtureFile file(Movie(16, Track(c.track)));
    Opened opened(file.path());
    ASSERT_TRUE(opened.ok());
    std::vector<bool> keys;
    for (const ReadPacket& packet : opened.Read()) keys.push_back(packet.key);
    // Compares the number of packets along with their flags.
    EXPECT_EQ(keys, c.keys);
  }
}

TEST(Mp4Reader, DelaysPicturesByTheSmallestCompositionOffset) {
  const auto offsets = [](std::vector<std::pair<uint32_t, int32_t>> entries) {
    std::string body = U32(static_cast<uint32_t>(entries.size()));
    for (const auto& [count, offset] : entries)
      body += U32(count) + U32(static_cast<uint32_t>(offset));
    return FullAtom("ctts", body);
  };
  const struct {
    const char* name;
    std::string table;
    int64_t delay;  ///< In milliseconds, the time scale.
  } cases[] = {
      {"smallest offset", offsets({{2, 1024}, {2, 512}}), 512},
      {"an offset below 0", offsets({{2, 1024}, {2, -40}}), 0},
      {"a second or more", offsets({{4, 1000}}), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TrackSpec track = Pictures(4, 8);
    track.more = c.table;
    const FixtureFile file(Movie(16, Track(track)));
    Opened opened(file.path());
    ASSERT_TRUE(opened.ok());
    std::vector<Ticks> times, expected;
    for (const ReadPacket& packet : opened.Read()) times.push_back(packet.time);
    for (int64_t picture = 0; picture < 4; ++picture) {
      expected.push_back(engine::ToTicks(c.delay + 40 * picture, 1000));
    }
    EXPECT_EQ(times, expected);
  }
}

TEST(Mp4Reader, BoundsSamplesOfOneSizeByTheFile) {
  TrackSpec track = Pictures(1, 8);
  track.sizes.clear();
  track.constant_size = 4;
  // By these numbers the samples would take about 17 GB, all in one chunk of a tiny file. The
  // packets read have to be limited by the file's length and not by the count.
  track.sample_count = 0xFFFFFFFF;
  track.chunk_map = {{1, 0xFFFFFFFF}};
  const std::string bytes = Movie(16, Track(track));
  const FixtureFile file(bytes);
  Opened opened(file.path());
  ASSERT_TRUE(opened.ok());
  EXPECT_LE(opened.Read().size(), bytes.size() / 4);
  // Its last sample would lie beyond the file.
  EXPECT_EQ(opened.demuxer().Seek(engine::SeekRequest{.time = 1000 * engine::kTicksPerSecond}),
            engine::Result::NotSupported);
}

TEST(Mp4Reader, RefusesFilesWithoutAUsableMovie) {
  const std::string track = Track(Pictures(2, 8));
  const std::string unknown = Track({.entries = VideoEntry("zzzz", 16, 16),
                                     .times = {{1, 1}},
                                     .chunk_map = {{1, 1}},
                                     .sizes = {4},
                                     .offsets = {8}});
  // The header promises 1000 bytes once inflated, but its data is no zlib stream.
  const std::string broken_zlib =
      Atom("moov", Atom("cmov", Atom("dcom", "zlib") + Atom("cmvd", U32(1000) + "not zlib")));
  // The outer track has no media of its own, and the one nested in it must not be taken in its
  // place.
  const std::string inner = Atom("trak", Track(Pictures(2, 8)));
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"no movie", Atom("ftyp", "isom") + Atom("mdat", Zeros(16))},
      {"no track", Movie(16, "")},
      {"unknown sample entry", Movie(16, unknown)},
      {"compressed header that doesn't inflate", Atom("mdat", Zeros(16)) + broken_zlib},
      {"atom of size 0 before the tracks",
       Atom("mdat", Zeros(16)) + Atom("moov", U32(0) + "free" + track)},
      {"only a track inside a track", Movie(16, inner)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FixtureFile file(c.bytes);
    EXPECT_FALSE(Opened(file.path()).ok());
  }
}

TEST(Mp4Reader, BuildsPalettes) {
  // From index 250 on, of which only the first entry is there: red.
  const std::string table = U32(250) + U16(0) + U16(300) + U16(0) + U16(0xFF00) + U16(0) + U16(0);
  const struct {
    const char* name;
    uint16_t depth;
    uint16_t colour_table;
    std::string table;
    std::vector<std::pair<size_t, uint32_t>> colours;
    size_t count;
  } cases[] = {
      {"grey scale", 40, 0, "", {{0, 0xFFFFFF}, {128, 0x7F7F7F}, {255, 0}}, 256},
      {"four greys", 34, 0, "", {{0, 0xFFFFFF}, {1, 0xAAAAAA}, {3, 0}}, 4},
      {"default 16 colours", 4, 0xFFFF, "", {{0, 0xFFFFFF}, {3, 0xDD0806}, {15, 0}}, 16},
      {"default 256 colours", 8, 0xFFFF, "", {{0, 0xFFFFFF}, {1, 0xFFFFCC}, {255, 0}}, 256},
      {"own table", 8, 0, table, {{249, 0}, {250, 0xFF0000}, {251, 0}}, 256},
      {"own table from a negative index", 8, 0, U32(0x80000000) + U16(0) + U16(3), {}, 0},
      {"no palette for true colour", 24, 0, "", {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TrackSpec track = Pictures(2, 8);
    track.entries = VideoEntry("cvid", 16, 16, c.depth, c.table, c.colour_table);
    const FixtureFile file(Movie(16, Track(track)));
    Opened opened(file.path());
    ASSERT_TRUE(opened.ok());
    const std::vector<uint32_t>& palette = opened.format().streams[0]->format.video.palette;
    // Stops here on a wrong size, because the loop below uses the indexes without a check.
    ASSERT_EQ(palette.size(), c.count);
    for (const auto& [index, colour] : c.colours) EXPECT_EQ(palette[index], colour) << index;
  }
}

}  // namespace
}  // namespace testing_support
