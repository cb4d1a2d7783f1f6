// The FLV reader over tags built byte by byte, the AudioSpecificConfig parser, and the plug-in's
// entry as the engine loads it.
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/format.h"
#include "engine/plugin.h"
#include "plugins/splitter/audio_specific_config.h"
#include "plugins/splitter/flv.h"

namespace {

using namespace engine;
using splitter::CFlvFormat;

constexpr uint8_t kAudio = 8, kVideo = 9, kScript = 18;

/// An FLV file: the header, then tags with the size word before each and one at the end.
class FlvFile {
 public:
  FlvFile() : bytes_{'F', 'L', 'V', 1, 5, 0, 0, 0, 9} {}

  /// Gives the position of the tag's previous-tag-size word.
  int64_t Tag(uint8_t type, uint32_t time, std::vector<uint8_t> data,
              std::optional<uint32_t> size = {}) {
    const auto position = static_cast<int64_t>(bytes_.size());
    Number(previous_, 4);
    const uint32_t declared = size.value_or(static_cast<uint32_t>(data.size()));
    bytes_.push_back(type);
    Number(declared, 3);
    Number(time & 0xFFFFFF, 3);
    bytes_.push_back(static_cast<uint8_t>(time >> 24));
    Number(0, 3);
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    previous_ = 11 + declared;
    return position;
  }
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> bytes = bytes_;
    for (int shift = 24; shift >= 0; shift -= 8)
      bytes.push_back(static_cast<uint8_t>(previous_ >> shift));
    return bytes;
  }

 private:
  void Number(uint32_t value, int count) {
    for (int shift = (count - 1) * 8; shift >= 0; shift -= 8)
      bytes_.push_back(static_cast<uint8_t>(value >> shift));
  }

  std::vector<uint8_t> bytes_;
  uint32_t previous_ = 0;
};

std::vector<uint8_t> Avc(uint8_t frame, uint8_t packet_type, std::vector<uint8_t> payload,
                         int32_t composition = 0) {
  const auto byte = [composition](int shift) { return static_cast<uint8_t>(composition >> shift); };
  payload.insert(payload.begin(),
                 {static_cast<uint8_t>(frame << 4 | 7), packet_type, byte(16), byte(8), byte(0)});
  return payload;
}
std::vector<uint8_t> Flv1(uint8_t frame, uint8_t size = 4) {
  std::vector<uint8_t> data(size, 0xAB);
  data[0] = static_cast<uint8_t>(frame << 4 | 2);
  return data;
}
std::vector<uint8_t> Mp3(uint8_t flags = 0x2F) { return {flags, 0xFF, 0xFB, 0x90, 0x00}; }

/// An FLV reader over bytes in memory.
class Reader {
 public:
  explicit Reader(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {
    static const bool registered = (splitter::FlvRegister(), true);
    (void)registered;
    node_ = NodeCreate<CFormatBase>("FLV_"_cc, host_);
    flv().readers.push_back(
        {std::make_unique<FormatReader>(engine::Bytes(bytes_)), std::nullopt, 0});
    flv().file_size = std::ssize(bytes_);
    init_ = flv().init(flv());
  }

  CFlvFormat& flv() { return static_cast<CFlvFormat&>(*node_); }
  Result init() const { return init_; }

  /// As the engine reads: first what a seek kept for delivery.
  Result Next(MediaPacket& packet) {
    packet = MediaPacket{};
    if (!flv().pending.empty()) {
      packet = std::move(flv().pending.front());
      flv().pending.pop_front();
      return Result::Ok;
    }
    return flv().read_packet(flv(), flv().reader(), packet);
  }
  /// The packets up to the end, skipping calls that give none.
  std::vector<MediaPacket> All() {
    std::vector<MediaPacket> packets;
    MediaPacket packet;
    for (Result result; (result = Next(packet)) != Result::EndOfData;) {
      if (result == Result::Ok && packet.stream) packets.push_back(packet);
    }
    return packets;
  }
  Result Seek(int64_t position, Ticks time = kNoTime) {
    return flv().seek(flv(), {time, position, true});
  }

 private:
  std::vector<uint8_t> bytes_;
  Host host_;
  std::unique_ptr<CFormatBase> node_;
  Result init_;
};

TEST(FlvReader, RecognisesItsHeader) {
  EXPECT_EQ(Reader(FlvFile().Bytes()).init(), Result::Ok);
  EXPECT_EQ(Reader({'F', 'L', 'X', 1, 5}).init(), Result::NotSupported);
  EXPECT_EQ(Reader({'F', 'L'}).init(), Result::EndOfData);
}

TEST(FlvReader, SequenceHeadersConfigureAndAreNoPackets) {
  FlvFile file;
  file.Tag(kScript, 0, {2, 0, 10, 'o', 'n', 'M', 'e', 't', 'a', 'D', 'a', 't', 'a'});
  file.Tag(kVideo, 0, Avc(1, 0, {1, 0x64, 0, 0x1F}));
  file.Tag(kVideo, 0, Avc(1, 1, {0, 0, 0, 1, 0x65}));
  file.Tag(kVideo, 40, Avc(2, 2, {}));  // End of sequence.
  file.Tag(kAudio, 40, Mp3());
  Reader reader(file.Bytes());
  const std::vector<MediaPacket> packets = reader.All();
  ASSERT_EQ(packets.size(), 2u);
  const FormatStream& video = *packets[0].stream;
  EXPECT_EQ(video.number, splitter::kFlvVideoStream);
  EXPECT_EQ(video.prepared->video.fourcc, "FAVC"_cc);
  EXPECT_THAT(video.prepared->extra, ::testing::ElementsAre(1, 0x64, 0, 0x1F));
  EXPECT_EQ(packets[0].data.ToVector(), (std::vector<uint8_t>{0, 0, 0, 1, 0x65}));
  EXPECT_TRUE(packets[0].key);

  const PacketFormat& audio = *packets[1].stream->prepared;
  EXPECT_EQ(audio.audio.tag, AudioTag::Mp3);
  EXPECT_EQ(audio.audio.sample_rate, 44100);
  EXPECT_EQ(audio.audio.channels, 2);
  EXPECT_EQ(audio.byte_rate, 44100 * 2 * 2);
  EXPECT_EQ(packets[1].time, MillisecondsToTicks(40));

  // A stream whose first tag ends a sequence gets its configuration in its pictures.
  FlvFile inline_configuration;
  inline_configuration.Tag(kVideo, 0, Avc(2, 2, {}));
  inline_configuration.Tag(kVideo, 40, Avc(1, 1, {0, 0, 0, 1, 0x67, 0, 0, 0, 1, 0x65}));
  Reader bare(inline_configuration.Bytes());
  const std::vector<MediaPacket> pictures = bare.All();
  ASSERT_EQ(pictures.size(), 1u);
  ASSERT_TRUE(pictures[0].stream->prepared);
  EXPECT_EQ(pictures[0].stream->prepared->video.fourcc, "FAVC"_cc);
}

TEST(FlvReader, TimesCountFromTheFirstTagAndNeverStepBack) {
  FlvFile file;
  file.Tag(kAudio, 100, Mp3());
  file.Tag(kAudio, 120, Mp3());
  file.Tag(kVideo, 50, Flv1(1));  // A new stream, earlier than the base.
  file.Tag(kVideo, 100 + (1u << 24) + 16, Flv1(2));
  Reader reader(file.Bytes());
  std::vector<Ticks> times;
  for (const MediaPacket& packet : reader.All()) times.push_back(packet.time);
  EXPECT_THAT(times, ::testing::ElementsAre(0, MillisecondsToTicks(20), 0,
                                            MillisecondsToTicks((1 << 24) + 16)));
}

TEST(FlvReader, PicturesCodedOutOfOrderAreSeenAtTheirCompositionTime) {
  FlvFile file;
  file.Tag(kVideo, 0, Avc(1, 0, {1, 0x64, 0, 0x1F}));
  file.Tag(kVideo, 0, Avc(1, 1, {0x65}, 80));
  file.Tag(kVideo, 40, Avc(2, 1, {0x41}, 120));
  file.Tag(kVideo, 80, Avc(2, 1, {0x01}, -40));  // Signed: before its decode time.
  Reader reader(file.Bytes());
  std::vector<Ticks> times, presentations;
  for (const MediaPacket& packet : reader.All()) {
    times.push_back(packet.time);
    presentations.push_back(packet.presentation);
  }
  EXPECT_THAT(times, ::testing::ElementsAre(0, MillisecondsToTicks(40), MillisecondsToTicks(80)));
  EXPECT_THAT(presentations,
              ::testing::ElementsAre(MillisecondsToTicks(80), MillisecondsToTicks(160),
                                     MillisecondsToTicks(40)));
}

TEST(FlvReader, AacTakesItsSoundFromTheConfiguration) {
  FlvFile file;
  file.Tag(kAudio, 0, {0xAF, 0, 0x12, 0x10});  // Object type 2, 44100 Hz, 2 channels.
  file.Tag(kAudio, 23, {0xAF, 1, 0x21, 0x22});
  Reader reader(file.Bytes());
  const std::vector<MediaPacket> packets = reader.All();
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(packets[0].stream->prepared->audio.tag, AudioTag::Aac);
  EXPECT_EQ(packets[0].stream->prepared->audio.channels, 2);
  EXPECT_EQ(packets[0].stream->prepared->audio.sample_rate, 44100);
  EXPECT_EQ(packets[0].data.ToVector(), (std::vector<uint8_t>{0x21, 0x22}));

  // Without a configuration the flags tell the sound, until one comes.
  FlvFile bare;
  bare.Tag(kAudio, 0, {0xAB, 1, 0x21});         // 22050 Hz, 2 channels.
  bare.Tag(kAudio, 23, {0xAF, 0, 0x0D, 0x88});  // Object type 1, 8000 Hz, 1 channel.
  bare.Tag(kAudio, 46, {0xAF, 1, 0x22});
  Reader unconfigured(bare.Bytes());
  MediaPacket first;
  ASSERT_EQ(unconfigured.Next(first), Result::Ok);
  ASSERT_TRUE(first.stream && first.stream->prepared);
  EXPECT_EQ(first.stream->prepared->audio.tag, AudioTag::Aac);
  EXPECT_EQ(first.stream->prepared->audio.sample_rate, 22050);
  EXPECT_EQ(first.stream->prepared->audio.channels, 2);
  EXPECT_EQ(first.data.ToVector(), (std::vector<uint8_t>{0x21}));
  ASSERT_EQ(unconfigured.All().size(), 1u);
  EXPECT_EQ(first.stream->prepared->audio.sample_rate, 8000);
  EXPECT_EQ(first.stream->prepared->audio.channels, 1);

  FlvFile eight;
  eight.Tag(kAudio, 0, {0xAF, 0, 0x12, 0x40});  // Channel configuration 8.
  Reader refused(eight.Bytes());
  MediaPacket packet;
  EXPECT_EQ(refused.Next(packet), Result::Failed);
}

TEST(FlvReader, BadTagsAreSkippedOrEndTheData) {
  FlvFile file;
  file.Tag(kVideo, 0, {0x14, 1, 2});  // Codec 4: not supported.
  file.Tag(kAudio, 0, Mp3());
  file.Tag(kVideo, 10, {0x17, 1});  // Too short for the AVC header: the stream has none yet.
  file.Tag(kAudio, 20, Mp3());
  file.Tag(kAudio, 30, Mp3(), 100);  // Cut short by the end of the file.
  Reader reader(file.Bytes());
  MediaPacket packet;
  EXPECT_EQ(reader.Next(packet), Result::NotSupported);
  EXPECT_EQ(reader.Next(packet), Result::Ok);
  EXPECT_EQ(packet.time, 0);
  EXPECT_EQ(packet.data.size(), 4u);
  // The unsupported stream stays and its tags come as its packets; the reader never passes a tag.
  EXPECT_EQ(reader.Next(packet), Result::Ok);
  EXPECT_EQ(packet.data.ToVector(), (std::vector<uint8_t>{1}));
  EXPECT_EQ(reader.Next(packet), Result::Ok);
  EXPECT_EQ(packet.time, MillisecondsToTicks(20));
  EXPECT_EQ(reader.Next(packet), Result::EndOfData);
}

TEST(FlvReader, IndexTakesAKeyPictureForEachFiftiethOfTheFile) {
  Reader reader(FlvFile().Bytes());
  reader.flv().file_size = 1 << 20;
  for (const int64_t position : {15000, 30000, 40000, 70000})
    splitter::FlvAddKeyframe(reader.flv(), position);
  EXPECT_THAT(reader.flv().index, ::testing::ElementsAre(30000, 70000));
  reader.flv().file_size = 0;
  splitter::FlvAddKeyframe(reader.flv(), 900000);
  EXPECT_EQ(reader.flv().index.size(), 2u);
}

/// Forty pictures, a key picture every tenth, with sound between them.
struct KeyedFile {
  KeyedFile() {
    file.Tag(kVideo, 0, Avc(1, 0, {1, 0x42, 0, 0x1E}));
    for (uint32_t i = 0; i < 40; ++i) {
      const int64_t position =
          file.Tag(kVideo, i * 40, Avc(i % 10 ? 2 : 1, 1, std::vector<uint8_t>(300, uint8_t(i))));
      if (i % 10 == 0) keys.push_back(position);
      positions.push_back(position);
      file.Tag(kAudio, i * 40 + 20, Mp3());
    }
  }
  FlvFile file;
  std::vector<int64_t> keys, positions;
};

TEST(FlvReader, SeeksLandOnTheKeyPictureBeforeThePosition) {
  KeyedFile keyed;
  Reader reader(keyed.file.Bytes());
  // The first picture: the sound playing when it is seen may come before it.
  const auto first_after_seek = [&](int64_t position) {
    EXPECT_EQ(reader.Seek(position), Result::Ok);
    MediaPacket packet;
    while (reader.Next(packet) == Result::Ok &&
           (!packet.stream || packet.stream->format.type != PacketType::Video)) {
    }
    return packet;
  };
  MediaPacket packet = first_after_seek(0);
  const int revision = packet.stream->revision;
  // Forward with an empty index, further, back, and back to the start.
  packet = first_after_seek(keyed.positions[25]);
  EXPECT_TRUE(packet.key);
  EXPECT_EQ(packet.time, MillisecondsToTicks(20 * 40));
  packet = first_after_seek(keyed.positions[35]);
  EXPECT_EQ(packet.time, MillisecondsToTicks(30 * 40));
  packet = first_after_seek(keyed.positions[12]);
  EXPECT_EQ(packet.time, MillisecondsToTicks(10 * 40));
  packet = first_after_seek(0);
  EXPECT_EQ(packet.time, 0);
  EXPECT_TRUE(packet.key);
  // The sequence header read again doesn't make the stream new.
  EXPECT_EQ(packet.stream->revision, revision);
  EXPECT_THAT(packet.stream->prepared->extra, ::testing::ElementsAre(1, 0x42, 0, 0x1E));
}

TEST(FlvReader, ASeekNeverLandsAfterTheTimeThatThePositionStoodFor) {
  // Four seconds of small pictures, then four of large ones, a key picture every ten.
  FlvFile file;
  for (uint32_t frame = 0; frame < 200; ++frame) {
    file.Tag(kVideo, frame * 40, Flv1(frame % 10 == 0 ? 1 : 2, frame < 100 ? 4 : 200));
  }
  const std::vector<uint8_t> bytes = file.Bytes();
  Reader reader(bytes);
  reader.All();
  // By the mean rate, 6 s stand three quarters into the file, which is 7 s in.
  const Ticks time = 6 * kTicksPerSecond;
  ASSERT_EQ(reader.Seek(std::ssize(bytes) * 3 / 4, time), Result::Ok);
  MediaPacket packet;
  ASSERT_EQ(reader.Next(packet), Result::Ok);
  EXPECT_EQ(packet.time, MillisecondsToTicks(6000));
  EXPECT_TRUE(packet.key);
  // Without a time, the position alone counts.
  ASSERT_EQ(reader.Seek(std::ssize(bytes) * 3 / 4), Result::Ok);
  ASSERT_EQ(reader.Next(packet), Result::Ok);
  EXPECT_EQ(packet.time, MillisecondsToTicks(6800));
}

TEST(FlvReader, AForwardSeekFromMidFileNeverGoesBackToTheStart) {
  KeyedFile keyed;
  Reader reader(keyed.file.Bytes());
  reader.flv().file_size = 0;  // As over a network stream of unknown size: no index.
  MediaPacket packet;
  // Read into the third group of pictures, then seek a little further inside it.
  while (reader.Next(packet) == Result::Ok &&
         reader.flv().reader().position() < keyed.positions[23]) {
  }
  ASSERT_EQ(reader.Seek(keyed.positions[26]), Result::Ok);
  const auto next_picture = [](Reader& from, MediaPacket& picture) {
    while (from.Next(picture) == Result::Ok &&
           (!picture.stream || picture.stream->number != splitter::kFlvVideoStream)) {
    }
  };
  // The sound that plays when it is seen comes first, then the key picture read before the
  // start of the scan.
  ASSERT_EQ(reader.Next(packet), Result::Ok);
  EXPECT_EQ(packet.time, MillisecondsToTicks(19 * 40 + 20));
  next_picture(reader, packet);
  EXPECT_TRUE(packet.key);
  EXPECT_EQ(packet.time, MillisecondsToTicks(20 * 40));
  // With none read before it either, the next one after the position will do.
  Reader fresh(keyed.file.Bytes());
  fresh.flv().file_size = 0;
  while (fresh.Next(packet) == Result::Ok && fresh.flv().reader().position() < keyed.positions[1]) {
  }
  fresh.flv().last_key.reset();
  ASSERT_EQ(fresh.Seek(keyed.positions[5]), Result::Ok);
  next_picture(fresh, packet);
  EXPECT_EQ(packet.time, MillisecondsToTicks(10 * 40));
}

std::vector<uint8_t> Bits(std::string_view text) {
  std::vector<uint8_t> bytes;
  int count = 0;
  for (const char bit : text) {
    if (bit != '0' && bit != '1') continue;
    if (count % 8 == 0) bytes.push_back(0);
    bytes.back() |= static_cast<uint8_t>((bit - '0') << (7 - count % 8));
    ++count;
  }
  return bytes;
}

TEST(AudioSpecificConfig, ReadsTheFixedPartAndTheSbrExtension) {
  struct Case {
    std::string_view bits;
    int consumed, object, frequency, channels, sbr, extension, extension_frequency;
  };
  const Case cases[] = {
      {"00010 0100 0010 000", 13, 2, 44100, 2, -1, 0, 0},
      {"00101 0110 0010 0011 00010", 22, 2, 24000, 2, 1, 5, 48000},
      {"11111 000001 0011 0001", 19, 33, 48000, 1, -1, 0, 0},
      {"00010 1111 000000010101100010001000 0001", 37, 2, 88200, 1, -1, 0, 0},
      // Backward-compatible signalling after the fixed part.
      {"00010 0111 0010 010 1011 0111 00101 1 0011", 13, 2, 22050, 2, 1, 5, 48000},
  };
  for (const Case& c : cases) {
    splitter::AudioSpecificConfig config;
    EXPECT_EQ(splitter::ParseAudioSpecificConfig(config, Bits(c.bits)), c.consumed) << c.bits;
    EXPECT_EQ(config.object_type, c.object) << c.bits;
    EXPECT_EQ(config.frequency, c.frequency) << c.bits;
    EXPECT_EQ(config.channel_configuration, c.channels) << c.bits;
    EXPECT_EQ(config.sbr_present, c.sbr) << c.bits;
    EXPECT_EQ(config.extension_object_type, c.extension) << c.bits;
    EXPECT_EQ(config.extension_frequency, c.extension_frequency) << c.bits;
  }
}

TEST(SplitterEntry, RegistersOnlyForItsInterfaceVersion) {
  void* library = dlopen(VEMLA_SPLITTER_PLUGIN, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto* enter = reinterpret_cast<Result (*)(int)>(dlsym(library, "DLLRegister"));
  auto* leave = reinterpret_cast<void (*)()>(dlsym(library, "DLLUnRegister"));
  ASSERT_TRUE(enter && leave);
  const auto formats = [] { return NodeEnumClass(kFormatClass); };
  EXPECT_EQ(enter(527), Result::WrongVersion);
  EXPECT_THAT(formats(), ::testing::Not(::testing::Contains("FLV_"_cc)));
  EXPECT_EQ(enter(kInterfaceVersion), Result::Ok);
  EXPECT_THAT(formats(), ::testing::Contains("FLV_"_cc));
  EXPECT_EQ(StringGet("FLV_"_cc, ClassText::Name), "Flash Video ");
  EXPECT_EQ(StringGet("FLV_"_cc, ClassText::Extensions), "flv:v");
  EXPECT_EQ(StringGet("FLV_"_cc, ClassText::ContentTypes), "video/flv,video/x-flv");
  leave();
  EXPECT_THAT(formats(), ::testing::Not(::testing::Contains("FLV_"_cc)));
  EXPECT_EQ(StringGet("FLV_"_cc, ClassText::Name), "");
  dlclose(library);
}

}  // namespace
