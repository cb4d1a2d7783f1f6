// The WAV and AIFF reader over files built byte by byte.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/bytes.h"
#include "plugins/splitter/wav_aiff.h"
#include "tests/plugins/clips.h"
#include "tests/plugins/splitter/movie_fixture.h"
#include "tests/plugins/splitter/reference.h"

namespace testing_support {
namespace {

using namespace engine;
using ::testing::ElementsAre;

// Builds a chunk as RIFF and AIFF share it: id, 32-bit size, body, and a zero byte after an odd
// body. The pad is not counted: "odd" declares 3 but takes 4 bytes. Passing `size` declares
// something other than the body's true length, as a writer that never returned to fill it in
// would.
std::string Chunk(std::string_view id, const std::string& body, bool big_endian = false,
                  std::optional<uint32_t> size = {}) {
  const uint32_t declared = size.value_or(static_cast<uint32_t>(body.size()));
  return std::string(id) + (big_endian ? U32(declared) : Le32(declared)) + body +
         (body.size() % 2 ? std::string(1, '\0') : "");
}

// The body of a "fmt " chunk, 16 bytes, with tag 1 for PCM. Stereo at 44100 Hz and 16 bits gives
// frames of 4 bytes and 176400 bytes a second.
std::string Wave(int channels, int rate, int bits, uint16_t tag = 1) {
  const int align = channels * bits / 8;
  return Le16(tag) + Le16(static_cast<uint16_t>(channels)) + Le32(static_cast<uint32_t>(rate)) +
         Le32(static_cast<uint32_t>(rate * align)) + Le16(static_cast<uint16_t>(align)) +
         Le16(static_cast<uint16_t>(bits));
}

// The container's size covers the "WAVE" word as well as the chunks, unless `size` overrides it.
std::string Riff(const std::string& chunks, std::optional<uint32_t> size = {}) {
  return Chunk("RIFF", "WAVE" + chunks, false, size);
}

/// 44100 Hz in the 80-bit float of AIFF.
const std::string k44100 = U16(0x400E) + U16(0xAC44) + Zeros(6);

// Two channels, 1000 frames, 16 bits, 44100 Hz. A compression type belongs only in an AIFC form,
// so callers must pair the two.
std::string Common(std::string_view compression = {}) {
  return Chunk("COMM", U16(2) + U32(1000) + U16(16) + k44100 + std::string(compression), true);
}

std::string Form(std::string_view type, const std::string& chunks) {
  return Chunk("FORM", std::string(type) + chunks, true);
}

// A file holding the given bytes, opened by the engine. `file` must stay declared before `opened`:
// members are built in that order, and the path has to exist before it is opened.
struct Opening {
  // The comma expression registers the WAV reader before the path is handed over for opening.
  explicit Opening(const std::string& bytes)
      : file(bytes), opened((splitter::WavRegister(), file.path())) {}
  FixtureFile file;
  Opened opened;
};

size_t TotalBytes(const std::vector<ReadPacket>& packets) {
  size_t total = 0;
  for (const ReadPacket& packet : packets) total += packet.data.size();
  return total;
}

TEST(WavReader, GivesTheSoundInTimedPiecesOfWholeFrames) {
  // An odd chunk before the format is followed by its pad byte.
  const std::string sound(10000, 's');
  // The "junk" body has 3 bytes, so a reader that missed the pad would look for "fmt " one byte
  // too early.
  Opening wav(
      Riff(Chunk("junk", "odd") + Chunk("fmt ", Wave(2, 44100, 16)) + Chunk("data", sound)));
  ASSERT_TRUE(wav.opened.ok());
  const PacketFormat& format = wav.opened.format().streams.at(0)->format;
  EXPECT_EQ(format.audio.sample_rate, 44100);
  EXPECT_EQ(format.byte_rate, 176400);
  EXPECT_EQ(wav.opened.format().duration, ToTicks(10000, 176400));
  const std::vector<ReadPacket> packets = wav.opened.Read();
  // 10000 bytes come as 4096, 4096 and 1808.
  ASSERT_EQ(packets.size(), 3u);
  EXPECT_EQ(packets[0].data.size(), 4096u);
  EXPECT_EQ(packets[2].data.size(), 10000u - 2 * 4096);
  EXPECT_EQ(packets[1].time, ToTicks(4096, 176400));

  // 24-bit stereo: pieces stay whole frames of 6 bytes.
  Opening wide(Riff(Chunk("fmt ", Wave(2, 48000, 24)) + Chunk("data", sound)));
  const std::vector<ReadPacket> pieces = wide.opened.Read();
  ASSERT_FALSE(pieces.empty());
  // 4096 bytes hold 682 whole frames of 6 bytes, which is 4092.
  EXPECT_EQ(pieces[0].data.size(), 4092u);
  // 10000 is 1666 frames and 4 bytes over; those last bytes are delivered too.
  EXPECT_EQ(TotalBytes(pieces), sound.size());
}

TEST(WavReader, TakesTheDurationFromTheFactChunk) {
  // The fact chunk counts 22050 samples at 22050 Hz, exactly one second, while 100 bytes at the
  // declared 44100 bytes a second would be about 2 ms. The two can't be confused.
  Opening wav(Riff(Chunk("fmt ", Wave(1, 22050, 16, 0x55)) + Chunk("fact", Le32(22050)) +
                   Chunk("data", std::string(100, 'm'))));
  ASSERT_TRUE(wav.opened.ok());
  EXPECT_EQ(wav.opened.format().duration, kTicksPerSecond);
}

TEST(WavReader, ReadsSizesThatStreamingWritersLeaveUnknown) {
  // Writers that can't go back leave 0xFFFFFFFF or 0: the chunks then run to the end of the file.
  struct Case {
    uint32_t riff_size;
    uint32_t data_size;
  };
  // The last case has a true sound size inside a container of unknown size.
  const Case cases[] = {{0xFFFFFFFF, 0xFFFFFFFF}, {0, 0}, {0, 0xFFFFFFFF}, {0, 5000}};
  const std::string sound(5000, 's');
  for (const Case& c : cases) {
    // The sum wraps around in 32 bits but still differs for each case, so it tells them apart.
    SCOPED_TRACE(c.riff_size + c.data_size);
    Opening wav(Riff(Chunk("fmt ", Wave(1, 8000, 8)) + Chunk("data", sound, false, c.data_size),
                     c.riff_size));
    ASSERT_TRUE(wav.opened.ok());
    EXPECT_EQ(TotalBytes(wav.opened.Read()), sound.size());
    // WAV keeps 8-bit samples unsigned.
    EXPECT_TRUE(wav.opened.format().streams[0]->format.audio.is_unsigned);
  }
  // The 8 zero bytes are SSND's offset and block size, which come before the sound and are not
  // part of it.
  Opening aiff(
      Chunk("FORM", "AIFF" + Common() + Chunk("SSND", Zeros(8) + sound, true, 0), true, 0));
  ASSERT_TRUE(aiff.opened.ok());
  EXPECT_EQ(TotalBytes(aiff.opened.Read()), sound.size());
}

TEST(WavReader, TakesTheSoundChunksSizeOverAContainerSizeThatFallsShort) {
  // Some recorders write the container's size before they know the sound's, and leave it so.
  const ClipFolder folder;
  const struct {
    const char* name;
    const char* arguments;
    bool big_endian;
  } clips[] = {
      {"short.wav", "-c:a pcm_s16le", false},
      {"short.aiff", "-c:a pcm_s16be", true},
  };
  for (const auto& clip : clips) {
    SCOPED_TRACE(clip.name);
    const auto made = folder.Make(
        clip.name, std::string("-f lavfi -i sine=frequency=440:sample_rate=8000 -t 4 -ac 1 ") +
                       clip.arguments);
    std::string bytes(AsChars(ReadAll(made)));
    // Both formats keep the container's size in bytes 4 to 7, after the "RIFF" or "FORM" id; only
    // the byte order differs. 1000 is far short of the 64000 bytes of sound.
    bytes.replace(4, 4, clip.big_endian ? U32(1000) : Le32(1000));
    const FixtureFile file(bytes);
    const Reference reference = ReadReference(folder, file.path(), 1);
    // 4 s of 8000 samples of 2 bytes. This confirms that ffmpeg itself reads past the short
    // container size, so the reference holds the whole sound.
    ASSERT_EQ(reference.bytes.at(0).size(), 64000u);
    Opening wav(bytes);
    ASSERT_TRUE(wav.opened.ok());
    EXPECT_EQ(wav.opened.format().duration, 4 * kTicksPerSecond);
    ExpectSameAsReference(wav.opened, reference, {{0, {.cutting = Cutting::Own}}});
  }
}

TEST(WavReader, RefusesAFileWithoutSound) {
  // A format chunk alone, with no data chunk, must make opening fail.
  Opening wav(Riff(Chunk("fmt ", Wave(1, 8000, 8))));
  EXPECT_FALSE(wav.opened.ok());
}

TEST(WavReader, SeeksToWholeFrames) {
  // 16-bit stereo at 44100 Hz: 1.5 s is 264600 bytes in.
  Opening wav(Riff(Chunk("fmt ", Wave(2, 44100, 16)) + Chunk("data", std::string(400000, 's'))));
  CFormatBase& format = wav.opened.format();
  // Seeks by position count from the file's start, so the expected places are offset by where the
  // sound begins.
  const int64_t start = format.data_start;
  // 24576 ticks are 1.5 s at 16384 ticks a second.
  ASSERT_EQ(format.seek(format, {.time = 24576}), Result::Ok);
  EXPECT_EQ(format.reader().position(), start + 264600);
  // 4002 lies inside a frame of 4 bytes, so the seek goes back to the frame's start at 4000.
  ASSERT_EQ(format.seek(format, {.position = start + 4002}), Result::Ok);
  EXPECT_EQ(format.reader().position(), start + 4000);
  MediaPacket packet;
  ASSERT_EQ(format.read_packet(format, format.reader(), packet), Result::Ok);
  // After a seek by position, the packet's time follows from its distance into the sound.
  EXPECT_EQ(packet.time, ToTicks(4000, 176400));
  // Beyond the end: at the end.
  ASSERT_EQ(format.seek(format, {.time = 60 * kTicksPerSecond}), Result::Ok);
  EXPECT_EQ(format.read_packet(format, format.reader(), packet), Result::EndOfData);
}

TEST(AiffReader, ReadsTheCommonChunk) {
  struct Case {
    std::string_view compression;
    AudioTag tag;
    bool big_endian;
  };
  // "sowt" is PCM with its bytes swapped to little-endian; the others keep AIFF's big-endian
  // order.
  const Case cases[] = {
      {{}, AudioTag::Pcm, true},
      {"sowt", AudioTag::Pcm, false},
      {"ulaw", AudioTag::MuLaw, true},
      {"alaw", AudioTag::ALaw, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.compression);
    // SSND starts with an offset of 4 and a block size of 0; the offset makes the reader skip the
    // 4 zero bytes before the sound.
    Opening aiff(
        Form(c.compression.empty() ? "AIFF" : "AIFC",
             Common(c.compression) +
                 Chunk("SSND", U32(4) + U32(0) + Zeros(4) + std::string(4000, 'a'), true)));
    ASSERT_TRUE(aiff.opened.ok());
    const PacketFormat& format = aiff.opened.format().streams.at(0)->format;
    EXPECT_EQ(format.audio.tag, c.tag);
    EXPECT_EQ(format.audio.big_endian, c.big_endian);
    EXPECT_EQ(format.audio.sample_rate, 44100);
    EXPECT_EQ(format.audio.channels, 2);
    EXPECT_FALSE(format.audio.is_unsigned);
    // The length is the COMM chunk's 1000 frames, the same for each compression.
    EXPECT_EQ(aiff.opened.format().duration, ToTicks(1000, 44100));
    EXPECT_EQ(TotalBytes(aiff.opened.Read()), 4000u);  // The offset's bytes are not sound.
  }
  // Anything else would play as noise.
  Opening unknown(Form("AIFC", Common("fl32") + Chunk("SSND", Zeros(8) + Zeros(400), true)));
  EXPECT_FALSE(unknown.opened.ok());
}

TEST(AiffReader, FindsTheCommonChunkAfterTheSound) {
  // AIFF's chunks may come in any order: ffmpeg's file with its COMM chunk moved to the end.
  const ClipFolder folder;
  const std::vector<uint8_t> made =
      ReadAll(folder.Make("made.aiff",
                          "-f lavfi -i sine=frequency=440:sample_rate=8000 -t 1 -ac 1 "
                          "-c:a pcm_s16be"));
  const std::string bytes(AsChars(made));
  std::string chunks, common;
  // The chunks start at 12, after "FORM", its size and the type.
  for (size_t at = 12; at + 8 <= bytes.size();) {
    // The size is big-endian. The first byte is widened to unsigned before the shift, since a high
    // bit would otherwise land in an int's sign.
    const uint32_t size = static_cast<uint32_t>(made[at + 4]) << 24 | made[at + 5] << 16 |
                          made[at + 6] << 8 | made[at + 7];
    // Takes the 8-byte header, the body and the pad byte of an odd size, so that the step below
    // lands on the next chunk's id.
    const std::string chunk = bytes.substr(at, 8 + size + (size & 1));
    (bytes.compare(at, 4, "COMM") == 0 ? common : chunks) += chunk;
    at += chunk.size();
  }
  // Without a COMM chunk set aside, the rebuilt file would not test the order at all.
  ASSERT_FALSE(common.empty());
  const FixtureFile file(Form("AIFF", chunks + common));
  const Reference reference = ReadReference(folder, file.path(), 1);
  // ffmpeg and the engine each read their own file, built from the same chunks.
  Opening aiff(Form("AIFF", chunks + common));
  ASSERT_TRUE(aiff.opened.ok());
  EXPECT_EQ(aiff.opened.format().streams.at(0)->format.audio.sample_rate, 8000);
  EXPECT_EQ(aiff.opened.format().duration, kTicksPerSecond);
  ExpectSameAsReference(aiff.opened, reference, {{0, {.cutting = Cutting::Own}}});
}

TEST(AiffReader, SendsItsTextsAsComments) {
  // The empty "(c) " chunk yields no comment, and the other two arrive in file order.
  Opening aiff(Form("AIFF", Chunk("NAME", "Song", true) + Chunk("AUTH", "Me", true) +
                                Chunk("(c) ", "", true) + Common() +
                                Chunk("SSND", Zeros(8) + Zeros(40), true)));
  ASSERT_TRUE(aiff.opened.ok());
  EXPECT_THAT(aiff.opened.comments, ElementsAre(u"TITLE=Song", u"AUTHOR=Me"));
}

}  // namespace
}  // namespace testing_support
