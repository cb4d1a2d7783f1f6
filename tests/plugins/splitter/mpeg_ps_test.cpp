// The MPEG program stream reader over streams built byte by byte.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/bytes.h"
#include "plugins/splitter/mpeg_ps.h"
#include "tests/plugins/clips.h"
#include "tests/plugins/splitter/movie_fixture.h"

namespace testing_support {
namespace {

using namespace engine;
using ::testing::ElementsAre;

// Builds small program streams in memory and checks which packets, streams and times the reader
// makes of them. Stamp feeds Mpeg2Header, whose result Pes wraps with a payload, and a test joins
// such packets after kPack. Opening sends the bytes through a file and the engine, which suits
// checks on whole clips; Direct calls the reader node itself, so that a test sees the result of
// each single call. One test compares the samples with those that ffmpeg decodes.
const std::string kPack("\0\0\1\xBA\x44\0\4\0\4\1\1\x89\xC3\xF8", 14);

/// A 33-bit time stamp of 90 kHz with its four-bit prefix.
std::string Stamp(uint8_t prefix, int64_t value) {
  // The 33 bits are split 3, 15 and 15, and each part ends in a marker bit of 1. With prefix 2,
  // 90000 gives 0x21, 0x0005 and 0xBF21: the middle part holds 2 (65536) and the last 24464.
  return U8(static_cast<uint8_t>(prefix << 4 | (value >> 29 & 0x0E) | 1)) +
         U16(static_cast<uint16_t>((value >> 14 & 0xFFFE) | 1)) +
         U16(static_cast<uint16_t>((value << 1 & 0xFFFE) | 1));
}

std::string Pes(uint8_t id, const std::string& header, const std::string& payload) {
  const std::string body = header + payload;
  // The length counts the header and payload but not the six bytes before them. It has 16 bits, so
  // a body above 65535 bytes would wrap.
  return std::string("\0\0\1", 3) + static_cast<char>(id) +
         U16(static_cast<uint16_t>(body.size())) + body;
}

/// The header of MPEG-2, with a presentation time and perhaps a decode time.
std::string Mpeg2Header(std::optional<int64_t> pts, std::optional<int64_t> dts = {},
                        uint8_t first = 0x80) {
  std::string stamps;
  // The test is for presence, not value, so a stamp of 0 is still written. Prefix 3 announces that
  // a decode time follows; 2 stands for a presentation time alone.
  if (pts) stamps += Stamp(dts ? 3 : 2, *pts);
  if (dts) stamps += Stamp(1, *dts);
  const uint8_t flags = (pts ? 0x80 : 0) | (dts ? 0x40 : 0);
  // The third byte gives the length of the stamps: 0, 5 or 10.
  return U8(first) + U8(flags) + U8(static_cast<uint8_t>(stamps.size())) + stamps;
}

struct Opening {
  explicit Opening(const std::string& bytes)
      : file(bytes), opened((splitter::MpegRegister(), file.path())) {}
  // The order matters: members are initialized as declared, and opened needs the path of a file
  // that exists. The comma expression registers the reader before the file is opened.
  FixtureFile file;
  Opened opened;
};

TEST(MpegReader, ReadsThePrivateStreamsOfDvds) {
  // Sub-stream 0x80 is AC-3; 0xA0 linear PCM, whose header byte gives its rate, channels and bits.
  const std::string ac3 = U8(0x80) + U8(1) + U16(1) + "ac3!";
  // The reader must strip seven bytes here, against four for AC-3. In 0x01 the top two bits, 0,
  // mean 16 bits, and the low three hold the channels less one, so the byte rate is 48000 * 2 * 2
  // = 192000.
  const std::string pcm = U8(0xA0) + U8(1) + U16(1) + U8(0) + U8(0x01) + U8(0x80) + "pcm!";
  // The top bits of 0x81 are 2, for 24 bits. Twelve bytes are just one pair of stereo frames (2 *
  // 2 * 3), so the packet is complete by itself.
  const std::string wide = U8(0xA1) + U8(1) + U16(1) + U8(0) + U8(0x81) + U8(0x80) + Zeros(12);
  Opening mpeg(kPack + Pes(0xBD, Mpeg2Header(9000), ac3) + Pes(0xBD, Mpeg2Header(9000), pcm) +
               Pes(0xBD, Mpeg2Header(9000), wide));
  ASSERT_TRUE(mpeg.opened.ok());
  const std::vector<ReadPacket> packets = mpeg.opened.Read();
  ASSERT_EQ(packets.size(), 3u);
  EXPECT_EQ(packets[0].data, std::vector<uint8_t>({'a', 'c', '3', '!'}));
  EXPECT_EQ(packets[1].data, std::vector<uint8_t>({'p', 'c', 'm', '!'}));
  const auto& streams = mpeg.opened.format().streams;
  ASSERT_EQ(streams.size(), 3u);
  EXPECT_EQ(streams[0]->number, 0x80);
  EXPECT_EQ(streams[0]->format.audio.tag, AudioTag::Ac3);
  const AudioFormat& audio = streams[1]->format.audio;
  EXPECT_EQ(audio.tag, AudioTag::Pcm);
  EXPECT_EQ(audio.sample_rate, 48000);
  EXPECT_EQ(audio.channels, 2);
  EXPECT_EQ(audio.bits, 16);
  EXPECT_TRUE(audio.big_endian);
  EXPECT_EQ(streams[1]->format.byte_rate, 192000);
  EXPECT_EQ(streams[2]->format.audio.bits, 24);
  EXPECT_EQ(streams[2]->format.byte_rate, 288000);
}

TEST(MpegReader, UnpacksWideLinearPcmIntoWholeSamples) {
  // A pair of sample frames holds the top 16 bits of each sample, then their low nibbles or bytes;
  // the codec takes each sample in three big-endian bytes. The first pair spans two packets.
  const auto lpcm = [](uint8_t header, const std::string& bytes) {
    return Pes(0xBD, Mpeg2Header(0),
               U8(0xA0) + U8(1) + U16(1) + U8(0) + U8(header) + U8(0x80) + bytes);
  };
  struct Case {
    uint8_t header;  ///< Bits, rate and channels.
    std::string first, second;
    std::vector<uint8_t> samples;
  };
  // In the first case 0x41 means 20 bits and two channels: four samples take 8 bytes, and their
  // nibbles 2 more. 0x1234 with nibble 5 becomes 01 23 45, and 0x8000 with nibble 0 becomes F8 00
  // 00, as the sign is extended to 24 bits. In the second, 0x80 means 24 bits and one channel, so
  // a pair takes 6 bytes, of which the last comes in the second packet.
  const Case cases[] = {
      {0x41,
       U16(0x1234) + U16(0xFFFF) + U16(0x8000),
       U16(0x0000) + U8(0x5F) + U8(0x01),
       {0x01, 0x23, 0x45, 0xFF, 0xFF, 0xFF, 0xF8, 0x00, 0x00, 0x00, 0x00, 0x01}},
      {0x80, U16(0x1234) + U16(0xFEDC) + U8(0x56), U8(0x78), {0x12, 0x34, 0x56, 0xFE, 0xDC, 0x78}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    Opening mpeg(kPack + lpcm(c.header, c.first) + lpcm(c.header, c.second));
    ASSERT_TRUE(mpeg.opened.ok());
    const std::vector<ReadPacket> packets = mpeg.opened.Read();
    // The first payload completes no pair, so it must give no packet of its own but be kept for
    // the second.
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].data, c.samples);
  }
}

TEST(MpegReader, GivesDvdLinearPcmAsFfmpegDecodesIt) {
  for (const char* channels : {"1", "2", "6"}) {
    SCOPED_TRACE(channels);
    const ClipFolder folder;
    const auto clip =
        folder.Make("lpcm.vob", "-f lavfi -i sine=frequency=440:sample_rate=48000 -t 0.5 -ac " +
                                    std::string(channels) + " -c:a pcm_dvd -sample_fmt s32 -f vob");
    const auto decoded = folder.Make("lpcm.raw", "-i '" + clip.string() + "' -f s32be");
    Opening mpeg(std::string(AsChars(ReadAll(clip))));
    ASSERT_TRUE(mpeg.opened.ok());
    EXPECT_EQ(mpeg.opened.format().streams.at(0)->format.audio.bits, 24);
    std::vector<uint8_t> samples;
    // The samples are joined because ffmpeg's raw output has no packet bounds to compare.
    for (const ReadPacket& packet : mpeg.opened.Read()) {
      samples.insert(samples.end(), packet.data.begin(), packet.data.end());
    }
    // ffmpeg gives each sample in the top three bytes of four.
    std::vector<uint8_t> expected;
    const std::vector<uint8_t> words = ReadAll(decoded);
    for (size_t at = 0; at + 4 <= words.size(); at += 4) {
      expected.insert(expected.end(), words.begin() + at, words.begin() + at + 3);
    }
    // Without this, two empty results would compare equal and the test would pass.
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(samples == expected) << samples.size() << " bytes, not " << expected.size();
  }
}

TEST(MpegReader, TimesPacketsFromTheFirstStreamsFirstStamp) {
  // MPEG-1 headers: the decode time wins. The first stamp, 0, is the start.
  const std::string mpeg1 = Stamp(3, 3600) + Stamp(1, 0);
  // The byte 0x0F is an MPEG-1 header without stamps. It drops the first sound packet, as no
  // stream exists for it yet, but "more" is kept without a time, because the picture stream has
  // begun. Four of the five packets remain.
  Opening mpeg(kPack + Pes(0xE0, mpeg1, std::string("\0\0\1\xB3", 4) + "pic1") +
               Pes(0xC0, U8(0x0F), "no stamp, no stream") + Pes(0xC0, Mpeg2Header(90000), "late") +
               Pes(0xE0, U8(0x0F), "more") + Pes(0xE0, Mpeg2Header(10800, 7200), "pic2"));
  ASSERT_TRUE(mpeg.opened.ok());
  const std::vector<ReadPacket> packets = mpeg.opened.Read();
  ASSERT_EQ(packets.size(), 4u);
  EXPECT_EQ(packets[0].time, 0);
  EXPECT_EQ(packets[1].time, kTicksPerSecond);
  EXPECT_EQ(packets[2].time, kNoTime);
  // The presentation times are the stamps that the decode times don't replace.
  EXPECT_EQ(packets[0].presentation, ToTicks(3600, 90000));
  EXPECT_EQ(packets[1].presentation, kTicksPerSecond);
  EXPECT_EQ(packets[2].presentation, kNoTime);
  // The decode stamp 7200 is 0.08 seconds after the start, and the presentation stamp 10800 is
  // 0.12.
  EXPECT_EQ(packets[3].time, ToTicks(7200, 90000));
  EXPECT_EQ(packets[3].presentation, ToTicks(10800, 90000));
  const auto& streams = mpeg.opened.format().streams;
  EXPECT_EQ(streams[0]->format.video.fourcc, "MPEG"_cc);
  EXPECT_EQ(streams[1]->format.audio.tag, AudioTag::Mpeg);
}

TEST(MpegReader, TellsMpeg4VisualByItsStartCodes) {
  struct Case {
    std::string start;
    FourCC fourcc;
  };
  // The strings contain zero bytes, so each needs its explicit length; without it the string would
  // be empty.
  const Case cases[] = {
      {std::string("\0\0\1\0\0\0\1\x20", 8), "MP4V"_cc},
      {std::string("\0\0\1\xB0\1\0\0\1", 8), "MP4V"_cc},
      {std::string("\0\0\1\x20\0\0\0\0", 8), "MP4V"_cc},
      {std::string("\0\0\1\xB3\x0B\0\x90\x13", 8), "MPEG"_cc},
  };
  for (const Case& c : cases) {
    Opening mpeg(kPack + Pes(0xE0, Mpeg2Header(0), c.start));
    ASSERT_EQ(mpeg.opened.Read().size(), 1u);
    EXPECT_EQ(mpeg.opened.format().streams.at(0)->format.video.fourcc, c.fourcc);
  }
}

/// A reader node over bytes in memory, called without the engine's demuxer.
class Direct {
 public:
  explicit Direct(std::string bytes) : bytes_(std::move(bytes)) {
    splitter::MpegRegister();
    host_.errors = [this](int number, std::u16string_view) { errors.push_back(number); };
    node_ = NodeCreate<CFormatBase>(splitter::kMpegClass, host_);
    // The reader only views bytes_, so the string must stay in place and unchanged while the node
    // is used.
    node_->readers.push_back(
        {std::make_unique<FormatReader>(platform::AsBytes(bytes_)), std::nullopt, 0});
    // A fatal ASSERT can't be used in a constructor, since it returns from the function.
    EXPECT_EQ(node_->init(*node_), Result::Ok);
  }

  Result Read(MediaPacket& packet) { return node_->read_packet(*node_, node_->reader(), packet); }

  std::vector<int> errors;

 private:
  // Declared before node_, so that it is destroyed after the node whose reader views it.
  std::string bytes_;
  Host host_;
  std::unique_ptr<CFormatBase> node_;
};

TEST(MpegReader, PassesOverPaddingInOneCall) {
  Direct format(kPack + Pes(0xBE, {}, std::string(2000, '\0')) +
                Pes(0xC0, Mpeg2Header(0), "after"));
  MediaPacket packet;
  ASSERT_EQ(format.Read(packet), Result::Ok);  // The pack.
  ASSERT_EQ(format.Read(packet), Result::Ok);  // The padding.
  // Ok with no stream means that the call used up input but has no payload to deliver.
  EXPECT_EQ(packet.stream, nullptr);
  ASSERT_EQ(format.Read(packet), Result::Ok);
  ASSERT_NE(packet.stream, nullptr);
  EXPECT_EQ(packet.data.size(), 5u);
}

TEST(MpegReader, RefusesScrambledPacketsOnce) {
  // Only the first header byte, 0x90 in place of the default 0x80, marks the packet as scrambled.
  const std::string scrambled = Pes(0xE0, Mpeg2Header(0, {}, 0x90), "secret");
  Direct format(kPack + scrambled + scrambled);
  std::vector<Result> results;
  for (int call = 0; call < 4; ++call) {
    MediaPacket packet;
    results.push_back(format.Read(packet));
  }
  EXPECT_THAT(results, ElementsAre(Result::Ok, Result::EndOfData, Result::EndOfData, Result::Ok));
  // Two calls end in EndOfData, yet the error is reported a single time.
  EXPECT_THAT(format.errors, ElementsAre(512));
}

}  // namespace
}  // namespace testing_support
