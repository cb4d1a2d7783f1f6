// The NSV reader over streams built byte by byte.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "plugins/splitter/nsv.h"
#include "tests/plugins/splitter/movie_fixture.h"

namespace testing_support {
namespace {

using namespace engine;
using ::testing::ElementsAre;

// Builds NSV streams from frames of picture, sound and auxiliary data, and checks the packets,
// times and seek positions that the reader gives. FrameHeader writes the lengths and the payload;
// Sync and Short each put their own marker before it, and FileHeader can stand in front of the
// whole. Only Sync carries the codecs, picture size, frame rate and sound offset, so a Short frame
// depends on an earlier Sync. Opening registers the reader, then opens the bytes as a file.
struct Frame {
  std::string video;
  std::string audio;
  std::vector<std::string> aux;
};

std::string FrameHeader(const Frame& frame) {
  std::string aux;
  // The stored size leaves out the six bytes of size and type: a chunk of 10 takes 16 in the
  // stream.
  for (const std::string& chunk : frame.aux)
    aux += Le16(static_cast<uint16_t>(chunk.size())) + "AUXX" + chunk;
  // The video length has 20 bits, its low four sharing a byte with the chunk count. With one
  // 10-byte chunk and "picture" it is 16 + 7 = 23, written as 0x71 and then 1. The count has only
  // four bits, so a frame can hold at most 15 chunks.
  const size_t video = aux.size() + frame.video.size();
  return U8(static_cast<uint8_t>((video & 15) << 4 | frame.aux.size())) +
         Le16(static_cast<uint16_t>(video >> 4)) + Le16(static_cast<uint16_t>(frame.audio.size())) +
         aux + frame.video + frame.audio;
}

std::string Sync(const Frame& frame, std::string_view video = "VP62",
                 std::string_view audio = "MP3 ", uint8_t rate = 0x1E, int16_t offset = 0) {
  return "NSVs" + std::string(video) + std::string(audio) + Le16(320) + Le16(240) + U8(rate) +
         Le16(static_cast<uint16_t>(offset)) + FrameHeader(frame);
}

std::string Short(const Frame& frame) { return std::string("\xEF\xBE") + FrameHeader(frame); }

std::string FileHeader(uint32_t size, uint32_t milliseconds) {
  std::string header = "NSVf" + Le32(size) + Le32(0) + Le32(milliseconds) + Le32(0) + Zeros(8);
  // The fields take 28 bytes; a smaller size would cut them off.
  header.resize(size, '\0');
  return header;
}

struct Opening {
  explicit Opening(const std::string& bytes)
      : file(bytes), opened((splitter::NsvRegister(), file.path())) {}
  // Must come before opened, which is initialized from its path.
  FixtureFile file;
  Opened opened;
};

std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(NsvReader, ReadsTheFramesAfterTheFileHeader) {
  Opening nsv(FileHeader(1000, 60000) + Sync({"pic1", "snd1"}) + Short({"pic2", "snd2"}));
  ASSERT_TRUE(nsv.opened.ok());
  // 60000 milliseconds at 16384 ticks a second.
  EXPECT_EQ(nsv.opened.format().duration, 983040);
  EXPECT_EQ(nsv.opened.format().data_start, 1000);
  const std::vector<ReadPacket> packets = nsv.opened.Read();
  ASSERT_EQ(packets.size(), 4u);
  EXPECT_EQ(packets[0].data, Bytes("pic1"));
  EXPECT_EQ(packets[3].data, Bytes("snd2"));
  // Only each stream's first payload has a time.
  EXPECT_EQ(packets[0].time, 1);
  EXPECT_EQ(packets[1].time, 1);
  EXPECT_EQ(packets[2].time, kNoTime);
  const auto& streams = nsv.opened.format().streams;
  ASSERT_EQ(streams.size(), 2u);
  EXPECT_EQ(streams[0]->format.video.fourcc, "VP62"_cc);
  EXPECT_EQ(streams[0]->format.video.width, 320);
  EXPECT_EQ(streams[0]->format.packet_rate, (Fraction{30, 1}));
  EXPECT_EQ(streams[1]->format.audio.tag, AudioTag::Mp3);
}

TEST(NsvReader, WaitsForASyncHeaderWithPayload) {
  // Starting in the middle of a frame, and a short frame before any sync header: both skipped.
  Opening nsv("rest of a frame" + Short({"early", "early"}) + Sync({}) + Sync({"pic", "snd"}));
  ASSERT_TRUE(nsv.opened.ok());
  const std::vector<ReadPacket> packets = nsv.opened.Read();
  // The "early" payloads would make this four.
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_EQ(packets[0].data, Bytes("pic"));
}

TEST(NsvReader, PassesOverWhatItCantPlay) {
  // An auxiliary chunk counts in the video length; a sound of another codec makes no stream; an
  // audio length above 32768 drops its frame.
  const std::string big = "NSVs" + std::string("VP62MP3 ") + Le16(320) + Le16(240) + U8(0x1E) +
                          Le16(0) + U8(0) + Le16(0) + Le16(40000);
  // The header in big announces 40000 bytes of sound that don't follow. A reader that skipped by
  // that length would run past the frame with "after".
  Opening nsv(Sync({"picture", "pcm!", {std::string(10, 'x')}}, "VP62", "PCM ") + big +
              Sync({"after", ""}));
  const std::vector<ReadPacket> packets = nsv.opened.Read();
  EXPECT_THAT(packets.size(), 2u);
  EXPECT_EQ(packets.at(0).data, Bytes("picture"));
  EXPECT_EQ(packets.at(1).data, Bytes("after"));
  EXPECT_EQ(nsv.opened.format().streams.size(), 1u);
}

TEST(NsvReader, CountsH264PicturesForTheirTimes) {
  // The literal ends after \x88 because the "da" of "data" would be read as more hex digits. The
  // top bit of 0x88 codes first macroblock 0, so each slice starts a new picture.
  const std::string slice = std::string("\0\0\1\x65\x88", 5) + "data";
  Opening nsv(Sync({slice, "a1"}, "H264", "AAC ", 50, 100) + Short({slice, "a2"}) +
              Short({slice, "a3"}) + Sync({slice, "a4"}, "H264", "AAC ", 50, 100));
  const std::vector<ReadPacket> packets = nsv.opened.Read();
  ASSERT_EQ(packets.size(), 8u);
  const auto at = [](int64_t pictures) { return MulDiv64(pictures, kTicksPerSecond, 50) + 1; };
  EXPECT_EQ(packets[0].time, at(0));
  EXPECT_EQ(packets[2].time, at(1));
  EXPECT_EQ(packets[4].time, at(2));
  // Sound right after a sync header: at the pictures counted by then, and the sync offset.
  EXPECT_EQ(packets[1].time, at(0) + MillisecondsToTicks(100));
  // Three pictures came before this frame, at 50 a second.
  EXPECT_EQ(packets[7].time, at(3) + MillisecondsToTicks(100));
  EXPECT_EQ(packets[5].time, kNoTime);
}

TEST(NsvReader, SeeksByTheShareOfTheDuration) {
  std::string bytes = FileHeader(1000, 60000) + Sync({"pic", "snd"});
  bytes.resize(1000000, '\0');
  Opening nsv(bytes);
  CFormatBase& format = nsv.opened.format();
  ASSERT_EQ(format.seek(format, {.time = 30 * kTicksPerSecond}), Result::Ok);
  // Half the duration gives half the bytes after the file header: 1000 + 999000 / 2.
  EXPECT_EQ(format.reader().position(), 500500);
  ASSERT_EQ(format.seek(format, {.time = 0}), Result::Ok);
  EXPECT_EQ(format.reader().position(), 1000);
  MediaPacket packet;
  ASSERT_EQ(format.read_packet(format, format.reader(), packet), Result::Ok);
  EXPECT_EQ(packet.data.ToVector(), Bytes("pic"));
}

TEST(NsvReader, TellsTheFrameRates) {
  EXPECT_EQ(splitter::NsvFrameRate(0x1E), (Fraction{30, 1}));
  EXPECT_EQ(splitter::NsvFrameRate(0x83), (Fraction{24000, 1001}));
  EXPECT_EQ(splitter::NsvFrameRate(0x81), (Fraction{30000, 1001}));
  // The low two bits choose the base, 3 being 24000/1001. The five bits above them are 31 here,
  // which multiplies it by 31 - 15 = 16.
  EXPECT_EQ(splitter::NsvFrameRate(0xFF), (Fraction{384000, 1001}));
  // Low bits of 2 choose 25, and the 1 above them divides it by 1 + 1.
  EXPECT_EQ(splitter::NsvFrameRate(0x86), (Fraction{25, 2}));
}

}  // namespace
}  // namespace testing_support
