// The ASF reader over files built byte by byte: the header objects, the packet parser with its
// fragments, compressed payloads and descrambling, and the chunks of MMS over HTTP.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "engine/stream.h"
#include "platform/core/bytes.h"
#include "plugins/network/http_stream.h"
#include "plugins/splitter/asf_format.h"
#include "tests/plugins/clips.h"
#include "tests/plugins/splitter/movie_fixture.h"
#include "tests/support/scripted_server.h"

namespace testing_support {
namespace {

using namespace engine;
using splitter::CAsfFormat;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

// The low half comes first, as in the file; the conversion to 32 bits drops the upper half from
// the first call.
std::string Le64(uint64_t value) { return Le32(static_cast<uint32_t>(value)) + Le32(value >> 32); }

// Takes upper-case digits, as the GUID texts below are written. A lower-case 'a' would give 42
// instead of 10.
uint8_t Hex(char digit) {
  return static_cast<uint8_t>(digit <= '9' ? digit - '0' : digit - 'A' + 10);
}

/// A GUID in the byte order of the file.
std::string Guid(std::string_view text) {
  std::string bytes;
  // The first three groups are stored as little-endian numbers, so their bytes run backwards,
  // while the last two groups stay in reading order. "75B22630-668E" becomes 30 26 B2 75 8E 66.
  for (const int at : {6, 4, 2, 0, 11, 9, 16, 14, 19, 21, 24, 26, 28, 30, 32, 34})
    bytes += static_cast<char>(Hex(text[at]) << 4 | Hex(text[at + 1]));
  return bytes;
}

const std::string kHeader = Guid("75B22630-668E-11CF-A6D9-00AA0062CE6C");
const std::string kFileProperties = Guid("8CABDCA1-A947-11CF-8EE4-00C00C205365");
const std::string kStreamProperties = Guid("B7DC0791-A9B7-11CF-8EE6-00C00C205365");
const std::string kAudioMedia = Guid("F8699E40-5B4D-11CF-A8FD-00805F5C442B");
const std::string kVideoMedia = Guid("BC19EFC0-5B4D-11CF-A8FD-00805F5C442B");
const std::string kContentDescription = Guid("75B22633-668E-11CF-A6D9-00AA0062CE6C");
const std::string kData = Guid("75B22636-668E-11CF-A6D9-00AA0062CE6C");
const std::string kHeaderExtension = Guid("5FBF03B5-A92E-11CF-8EE3-00C00C205365");
const std::string kReserved1 = Guid("ABD3D211-A9BA-11CF-8EE6-00C00C205365");
const std::string kNoCorrection = Guid("20FB5700-5B55-11CF-A8FD-00805F5C442B");
const std::string kAudioSpread = Guid("BFC3CD50-618F-11CF-8BB2-00AA00B4E220");
const std::string kExtendedContent = Guid("D2D0A440-E307-11D2-97F0-00A0C95EA850");
const std::string kMarker = Guid("F487CD01-A951-11CF-8EE6-00C00C205365");
const std::string kExtendedStream = Guid("14E6A5CB-C672-4332-8399-A96952065B5A");

// The size of an object includes its own GUID and size field, 16 + 8 bytes: a body of 10 bytes
// gives 34.
std::string Object(const std::string& guid, const std::string& body) {
  return guid + Le64(24 + body.size()) + body;
}

// The closing zero is part of the result and so of the sizes computed from it: "Jazz" takes 10
// bytes, not 8.
std::string Utf16(std::u16string_view text) {
  std::string bytes;
  for (const char16_t unit : text) bytes += Le16(unit);
  return bytes + Le16(0);
}

struct Properties {
  uint64_t play = 100000000;  ///< 10 s in 100 ns.
  // In milliseconds, unlike `play`, which includes it.
  uint32_t preroll = 0;
  uint32_t flags = 2;  // Seekable.
  uint32_t packet_size = 200;
};

// The play and send durations are the same, as are the smallest and largest packet size, which
// makes the packets fixed in size. The closing rate is in bits: 64000 is read back as 8000 bytes
// per second.
std::string FileProperties(const Properties& p) {
  return Object(kFileProperties, Zeros(16) + Le64(0) + Le64(0) + Le64(0) + Le64(p.play) +
                                     Le64(p.play) + Le64(p.preroll) + Le32(p.flags) +
                                     Le32(p.packet_size) + Le32(p.packet_size) + Le32(64000));
}

// The lengths of the type-specific and the correction data both come before the stream number, and
// the two blocks themselves close the object in the same order.
std::string StreamProperties(int number, const std::string& type, const std::string& specific,
                             const std::string& correction = kNoCorrection,
                             const std::string& correction_data = {}) {
  return Object(kStreamProperties,
                type + correction + Le64(0) + Le32(static_cast<uint32_t>(specific.size())) +
                    Le32(static_cast<uint32_t>(correction_data.size())) +
                    Le16(static_cast<uint16_t>(number)) + Zeros(4) + specific + correction_data);
}

// An 18-byte wave format: tag 0x55 for MP3, 2 channels, 44100 Hz, 16000 bytes per second, block
// size 1, and no bits per sample or extra data.
std::string Mp3Audio() {
  return Le16(0x55) + Le16(2) + Le32(44100) + Le32(16000) + Le16(1) + Le16(0) + Le16(0);
}

/// The type-specific data of video, with the size that it declares for its format data.
std::string Mp4Video(uint16_t declared = 40, const std::string& extra = {}) {
  // 11 bytes of size, flags and length come before a 40-byte bitmap header. `extra` follows that
  // header and is not counted in `declared` unless the caller does so.
  return Le32(320) + Le32(240) + U8(2) + Le16(declared) + Le32(40) + Le32(320) + Le32(240) +
         Le16(1) + Le16(24) + "M4S2" + Zeros(20) + extra;
}

/// A header, its objects and the start of the Data Object.
std::string AsfFile(const std::string& objects, const std::string& packets = {}) {
  // The fixed part of the header is 16 + 8 + 4 + 2 = 30 bytes, and that of the Data Object 24 + 16
  // + 8 + 2 = 50. The object count stays 1 however many objects are passed, so the tests with
  // several rely on the reader not stopping at that count.
  return kHeader + Le64(30 + objects.size()) + Le32(1) + "\x01\x02" + objects + kData +
         Le64(50 + packets.size()) + Zeros(16) + Le64(0) + "\x01\x01" + packets;
}

// One payload of a packet. With the defaults it is a key payload at the start of an object of
// stream 1; a fragment sets `offset` and repeats the `object_size` and `time` of its object.
struct Payload {
  int stream = 1;
  uint32_t offset = 0;  ///< Into the media object, or for a compressed payload its time.
  // Size of the whole object, not of this piece; it isn't written for a compressed payload.
  uint32_t object_size = 0;
  uint32_t time = 0;
  std::string data;
  bool key = true;
  bool compressed = false;  ///< `data` holds sub-payloads, each with its length byte first.
  // Milliseconds from one sub-payload to the next.
  uint8_t delta = 0;
};

/// A packet of `size` bytes with error correction, padding lengths of a byte and several payloads.
std::string Packet(const std::vector<Payload>& payloads, uint32_t size = 200,
                   uint32_t send_time = 0, uint8_t first = 0x82) {
  std::string body;
  for (const Payload& p : payloads) {
    // The top bit of the stream byte marks a key frame and the low bits hold the number. The
    // object number after it is 0 throughout, so fragments are told apart by stream and offset.
    body += U8(static_cast<uint8_t>(p.stream | (p.key ? 0x80 : 0))) + U8(0) + Le32(p.offset);
    // The byte after the offset is the length of the extra data. 8 announces the object's size and
    // time; 1 marks a compressed payload, whose single byte is the time step. A plain payload thus
    // has 17 bytes ahead of its data.
    body += p.compressed ? U8(1) + U8(p.delta) : U8(8) + Le32(p.object_size) + Le32(p.time);
    body += Le16(static_cast<uint16_t>(p.data.size())) + p.data;
  }
  // Multiple payloads; padding length a byte; payload lengths a word.
  const std::string head = U8(first) + Zeros(2) + U8(0x09) + U8(0x5D);
  // The 5 bytes of `head`, the padding length, 6 bytes for send time and duration, and the payload
  // count: 13 bytes before the payloads.
  const size_t used = head.size() + 1 + 6 + 1 + body.size();
  // The padding length is one byte, so the packet comes out `size` bytes long as long as the
  // payloads leave 0 to 255 bytes. "good" in a packet of 200 uses 13 + 17 + 4 = 34 and leaves 166.
  const auto padding = static_cast<uint8_t>(size - used);
  return head + U8(padding) + Le32(send_time) + Le16(0) +
         U8(static_cast<uint8_t>(0x80 | payloads.size())) + body + Zeros(padding);
}

/// Reads a reader node over bytes in memory, without the engine's demuxer.
class Reader {
 public:
  // Does by hand what a node needs before `init`: its class registered, a reader over the bytes
  // and the file size. The comment callback is set first because `init` already sends the comments
  // of the header. The result is kept, not asserted, so that tests can expect a refusal.
  explicit Reader(std::string bytes, FourCC node_class = splitter::kAsfClass)
      : bytes_(std::move(bytes)) {
    splitter::AsfRegister();
    host_.comments = [this](std::u16string_view text) { comments.emplace_back(text); };
    node_ = NodeCreate<CFormatBase>(node_class, host_);
    node_->readers.push_back(
        {std::make_unique<FormatReader>(platform::AsBytes(bytes_)), std::nullopt, 0});
    node_->file_size = std::ssize(bytes_);
    result = node_->init(*node_);
  }

  // The cast holds for the default class; a Reader made with another one must really have a
  // CAsfFormat behind it.
  CAsfFormat& asf() const { return static_cast<CAsfFormat&>(*node_); }

  std::vector<ReadPacket> Read() {
    std::vector<ReadPacket> packets;
    // The limit ends the test if a faulty reader never reports the end of its data.
    for (int calls = 0; calls < 1000; ++calls) {
      MediaPacket packet;
      // Results other than EndOfData don't stop the loop, so reading goes on past a damaged
      // packet.
      const Result read = node_->read_packet(*node_, node_->reader(), packet);
      if (read == Result::EndOfData) break;
      // A call may use up a packet without completing an object; it then leaves `stream` unset.
      if (packet.stream)
        packets.push_back({packet.stream->number, packet.time, packet.data.ToVector(), packet.key});
    }
    return packets;
  }

  Result result;
  std::vector<std::u16string> comments;

 private:
  // The bytes and the host are declared before the node, so they are destroyed after it.
  std::string bytes_;
  Host host_;
  std::unique_ptr<CFormatBase> node_;
};

std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// The header --------------------------------------------------------------------------------

TEST(AsfHeader, TakesTheDurationAfterThePreroll) {
  Reader reader(
      AsfFile(FileProperties({.preroll = 3000}) + StreamProperties(1, kAudioMedia, Mp3Audio())));
  ASSERT_EQ(reader.result, Result::Ok);
  // 10 s of play time less 3000 ms of preroll.
  EXPECT_EQ(reader.asf().duration, 7 * kTicksPerSecond);
  EXPECT_EQ(reader.asf().packet_size, 200);
  EXPECT_EQ(reader.asf().byte_rate, 8000);
  ASSERT_EQ(reader.asf().streams.size(), 1u);
  EXPECT_EQ(reader.asf().streams[0]->format.audio.tag, AudioTag::Mp3);

  // With flag 1 the file is a broadcast: its duration is unknown although the header still says 10
  // s. A packet size of 0 makes the reader fall back to a limit of its own.
  Reader broadcast(AsfFile(FileProperties({.flags = 1, .packet_size = 0})));
  ASSERT_EQ(broadcast.result, Result::Ok);
  EXPECT_EQ(broadcast.asf().duration, kNoTime);
  EXPECT_EQ(broadcast.asf().max_packet, 4194304);
  EXPECT_TRUE(broadcast.asf().broadcast_start);
}

TEST(AsfHeader, RefusesWhatIsNoAsfOrDamaged) {
  // Long enough to hold a header, but it starts with the wrong GUID.
  EXPECT_EQ(Reader("RIFF" + Zeros(60)).result, Result::BadData);
  // An object that claims 10 bytes is smaller than its own 24-byte head, so there is no telling
  // where the next one starts.
  const std::string short_object = kFileProperties + Le64(10);
  EXPECT_EQ(Reader(kHeader + Le64(100) + Le32(1) + "\x01\x02" + short_object).result,
            Result::BadData);
  // No Data Object before the end.
  EXPECT_EQ(Reader(kHeader + Le64(130) + Le32(1) + "\x01\x02" + FileProperties({})).result,
            Result::BadData);
}

TEST(AsfHeader, DescribesTheStreams) {
  const std::string extra = "\x00\x00\x01\xB0\x01\x00\x00\x01\xB5\x09\x00";
  // Format data of 40 bytes declared, but the type-specific data holds 51 + extra.
  const std::string video = StreamProperties(2, kVideoMedia, Mp4Video(40, extra));
  const std::string spread =
      U8(8) + Le16(8) + Le16(8) + Le16(1) + U8(0);  // Packet / chunk = 1: nothing to reorder.
  const std::string audio = StreamProperties(1, kAudioMedia, Mp3Audio(), kAudioSpread, spread);
  // The same number again, inside the header extension: the first definition wins.
  const std::string again = StreamProperties(2, kAudioMedia, Mp3Audio());
  // 60 bytes of fixed fields and two counts of 0 come before the stream properties nested inside.
  const std::string extended = Object(kExtendedStream, Zeros(60) + Le16(0) + Le16(0) + again);
  const std::string extension =
      Object(kHeaderExtension,
             kReserved1 + Le16(6) + Le32(static_cast<uint32_t>(extended.size())) + extended);
  // The extension stands before the plain definition of stream 2, so its audio version is the one
  // that must last.
  Reader reader(AsfFile(FileProperties({}) + audio + extension + video));
  ASSERT_EQ(reader.result, Result::Ok);
  const auto& streams = reader.asf().streams;
  // Stream 2 is defined twice but listed once.
  ASSERT_EQ(streams.size(), 2u);
  // Span 8 was declared, but with one chunk to a packet there is nothing to put back in order, so
  // the reader turns descrambling off.
  EXPECT_EQ(static_cast<splitter::AsfStream&>(*streams[0]).span, 0);
  const PacketFormat& format = streams[1]->format;
  EXPECT_EQ(format.type, PacketType::Audio);  // From the extension, which came first.
  // The same video definition without the extension before it, to check that it is read when
  // nothing precedes it.
  Reader plain(AsfFile(FileProperties({}) + video));
  const PacketFormat& picture = plain.asf().streams.at(0)->format;
  EXPECT_EQ(picture.video.fourcc, "M4S2"_cc);
  EXPECT_EQ(picture.video.width, 320);
  EXPECT_EQ(picture.extra, Bytes(extra));
}

TEST(AsfHeader, SendsDescriptionsAndMarkersAsComments) {
  const std::string title = Utf16(u"");
  const std::string author = Utf16(u"作者");
  // All five lengths stand together before the texts; the last three are 0, and nothing is written
  // for them.
  const std::string description =
      Object(kContentDescription, Le16(static_cast<uint16_t>(title.size())) +
                                      Le16(static_cast<uint16_t>(author.size())) + Le16(0) +
                                      Le16(0) + Le16(0) + title + author);
  const std::string name = Utf16(u"WM/Genre");
  const std::string value = Utf16(u"Jazz");
  // Each entry gives its name, a type and a value. The first has type 0, text, and becomes a
  // comment; the second, named X, has type 3 and holds a number, for which no comment is expected.
  const std::string extended =
      Object(kExtendedContent, Le16(2) + Le16(static_cast<uint16_t>(name.size())) + name + Le16(0) +
                                   Le16(static_cast<uint16_t>(value.size())) + value + Le16(2) +
                                   "X" + Zeros(1) + Le16(3) + Le16(4) + Le32(7));
  const std::string chapter = Utf16(u"Intro");
  // The length of a marker's name counts characters, not bytes: "Intro" with its closing zero
  // takes 12 bytes and is written as 6.
  const std::string entry =
      Le32(0) + Le32(0) + Le32(static_cast<uint32_t>(chapter.size() / 2)) + chapter;
  // The marker's time is in 100 ns: 905000000 is 90.5 s, which is told as 00:01:30.500.
  const std::string marker =
      Object(kMarker, Zeros(16) + Le32(1) + Le16(0) + Le16(0) + Le64(0) + Le64(905000000) +
                          Le16(static_cast<uint16_t>(entry.size())) + entry);
  Reader reader(AsfFile(FileProperties({}) + description + extended + marker));
  ASSERT_EQ(reader.result, Result::Ok);
  // Names come out in upper case, the comments in the order of their objects. Chapters count from
  // 01, with the name before the time.
  EXPECT_THAT(reader.comments, ElementsAre(u"AUTHOR=作者", u"WM/GENRE=Jazz", u"CHAPTER01NAME=Intro",
                                           u"CHAPTER01=00:01:30.500"));
}

// The packets -------------------------------------------------------------------------------

std::string TwoStreams() {
  // Stream 1 is sound and stream 2 a picture; the payloads below choose between them by number.
  return FileProperties({}) + StreamProperties(1, kAudioMedia, Mp3Audio()) +
         StreamProperties(2, kVideoMedia, Mp4Video());
}

TEST(AsfPackets, JoinsTheFragmentsOfAnObject) {
  // Three pieces of different letters, 40 + 40 + 20 bytes, so that a lost or misplaced one changes
  // the result.
  const std::string frame = std::string(40, 'a') + std::string(40, 'b') + std::string(20, 'c');
  const std::string packets =
      Packet({{.stream = 2,
               .offset = 0,
               .object_size = 100,
               .time = 120,
               .data = frame.substr(0, 40)}}) +
      // A fragment whose object began before the data: dropped.
      Packet({{.stream = 1, .offset = 30, .object_size = 60, .time = 80, .data = "lost"},
              {.stream = 2,
               .offset = 40,
               .object_size = 100,
               .time = 120,
               .data = frame.substr(40, 40)}}) +
      Packet(
          {{.stream = 2, .offset = 80, .object_size = 100, .time = 120, .data = frame.substr(80)},
           {.stream = 1, .object_size = 3, .time = 0, .data = "mp3", .key = false}});
  Reader reader(AsfFile(TwoStreams(), packets));
  const std::vector<ReadPacket> read = reader.Read();
  // Just two objects come out of five payloads: the frame, completed by the third packet, and the
  // sound that follows it in the same packet.
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].stream, 2);
  EXPECT_EQ(read[0].data, Bytes(frame));
  EXPECT_EQ(read[0].time, MillisecondsToTicks(120));
  EXPECT_TRUE(read[0].key);
  EXPECT_EQ(read[1].data, Bytes("mp3"));
  EXPECT_TRUE(read[1].key);  // Sound is key even where its payload isn't marked.
}

TEST(AsfPackets, SplitsCompressedPayloads) {
  // Each sub-payload has its own length byte, so pieces of different sizes can share one payload.
  const std::string subpayloads = U8(3) + "one" + U8(3) + "two" + U8(5) + "three";
  Reader reader(AsfFile(
      TwoStreams(),
      Packet(
          {{.stream = 1, .offset = 1000, .data = subpayloads, .compressed = true, .delta = 40}})));
  const std::vector<ReadPacket> read = reader.Read();
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[2].data, Bytes("three"));
  for (size_t i = 0; i < read.size(); ++i) {
    // The offset field holds the time of the first piece, and each further piece adds the delta:
    // 1000, 1040 and 1080 ms.
    EXPECT_EQ(read[i].time, MillisecondsToTicks(1000 + 40 * static_cast<int64_t>(i)));
  }
}

TEST(AsfPackets, PassesOverDamagedPackets) {
  // 0x81 is no error correction that a packet may have; fixed sizes still find the next one.
  const std::string packets = Packet({{.object_size = 3, .data = "bad"}}, 200, 0, 0x81) +
                              Packet({{.object_size = 4, .data = "good"}});
  Reader reader(AsfFile(TwoStreams(), packets));
  const std::vector<ReadPacket> read = reader.Read();
  // The bad packet costs its own object and nothing else; the next packet is found 200 bytes after
  // its start.
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].data, Bytes("good"));
}

TEST(AsfPackets, EndWhereTheDataIsCutShort) {
  // Fragments whose start was lost, of objects too large, and of a whole object, each cut by the
  // end of the file: the data ends, and nothing half read comes out.
  const std::vector<Payload> cases[] = {
      {{.offset = 40, .object_size = 100, .data = std::string(50, 'x')}},
      {{.object_size = 100 << 20, .data = std::string(50, 'x')}},
      {{.object_size = 50, .data = std::string(50, 'x')}},
  };
  for (const auto& payloads : cases) {
    const std::string packet = Packet(payloads);
    // 13 bytes of packet head and 17 of payload head leave 10 of the 50 data bytes before the cut.
    Reader reader(AsfFile(TwoStreams(), packet.substr(0, 40)));
    EXPECT_TRUE(reader.Read().empty());
  }
}

TEST(AsfPackets, TimesObjectsFromTheStreamOffset) {
  // The preroll puts the stream's zero 500 ms in; an earlier object is held at 0.
  const std::string header =
      FileProperties({.preroll = 500}) + StreamProperties(1, kAudioMedia, Mp3Audio());
  Reader reader(AsfFile(header, Packet({{.object_size = 1, .time = 200, .data = "a"},
                                        {.object_size = 1, .time = 700, .data = "b"}})));
  const std::vector<ReadPacket> read = reader.Read();
  ASSERT_EQ(read.size(), 2u);
  // 200 - 500 would be -300 ms, and such a time is raised to 0. The second object comes at 700 -
  // 500 = 200 ms.
  EXPECT_EQ(read[0].time, 0);
  EXPECT_EQ(read[1].time, MillisecondsToTicks(200));
}

TEST(AsfPackets, DescramblesAudioSpread) {
  // Span 3 over 9 chunks of 2 bytes, 3 chunks to a row.
  const std::string spread = U8(3) + Le16(6) + Le16(2) + Le16(0);
  const std::string header =
      FileProperties({}) + StreamProperties(1, kAudioMedia, Mp3Audio(), kAudioSpread, spread);
  std::string object;
  // Each chunk is its own digit twice, "00" to "88", so the expected text below shows the order of
  // the chunks directly.
  for (char chunk = '0'; chunk <= '8'; ++chunk) object += std::string(2, chunk);
  Reader reader(AsfFile(header, Packet({{.object_size = 18, .data = object}})));
  std::vector<ReadPacket> read = reader.Read();
  ASSERT_EQ(read.size(), 1u);
  // The chunks were sent row by row and are taken out column by column: 0, 3, 6, then 1, 4, 7,
  // then 2, 5, 8.
  EXPECT_EQ(read[0].data, Bytes("003366114477225588"));

  // An object that isn't span × row chunks long: nothing outside it is touched.
  Reader odd(AsfFile(header, Packet({{.object_size = 7, .data = "0011223"}})));
  read = odd.Read();
  ASSERT_EQ(read.size(), 1u);
  // Chunks 0, 3 (cut short by the object's end) and 1; chunk 6 would lie beyond it.
  EXPECT_EQ(read[0].data, Bytes("00311"));
}

// MMS over HTTP ------------------------------------------------------------------------------

/// A server that gives one answer to each request, and keeps the Pragma text of each re-request.
struct FakeServer : CStreamBase {
  // Needs at least one entry. The last one is given again when there are more requests than
  // answers.
  std::vector<std::string> answers;
  size_t answer = 0;
  int64_t position = 0;
  std::vector<std::string> requests;
};

// Reads within the current answer and gives 0 at its end. It does not go on to the next answer;
// that takes a re-request through ServerSeek.
std::optional<size_t> ServerRead(FakeServer& server, std::span<uint8_t> buffer) {
  const std::string& bytes = server.answers[server.answer];
  // The subtraction can't wrap below zero, because ServerSeek refuses an offset past the end and a
  // read stops there.
  const size_t count = std::min(buffer.size(), bytes.size() - static_cast<size_t>(server.position));
  std::copy_n(bytes.begin() + server.position, count, buffer.begin());
  server.position += static_cast<int64_t>(count);
  return count;
}

std::optional<int64_t> ServerSeek(FakeServer& server, int64_t offset, SeekOrigin) {
  if (server.re_request) {
    server.requests.push_back(server.pragma_to_send);
    server.re_request = false;
    server.answer = std::min(server.answer + 1, server.answers.size() - 1);
    server.position = 0;
    return 0;
  }
  // A plain seek counts from the start of the current answer, since the origin is ignored.
  if (offset > std::ssize(server.answers[server.answer])) return std::nullopt;
  server.position = offset;
  return offset;
}

// The length field counts the body and the 8 bytes after the field, but not the 4 bytes up to it:
// a body of 4 bytes is written with length 12 and takes 16 in all. It has 16 bits, so a body may
// have at most 65527 bytes.
std::string Chunk(char kind, const std::string& body, uint8_t dollar = '$') {
  return std::string{static_cast<char>(dollar), kind} +
         Le16(static_cast<uint16_t>(body.size() + 8)) + Zeros(8) + body;
}

// An end chunk has no body, so its length is the bare 8.
const std::string kEnd = std::string("$E") + Le16(8) + Zeros(8);

/// A node of the class for MMS over HTTP, reading what the server answers.
class MmsReader {
 public:
  // The server is set up in full before the reader takes it over, because `init` reads the header
  // at once and may already send a second request.
  explicit MmsReader(std::vector<std::string> answers) {
    splitter::AsfRegister();
    auto server = std::make_unique<FakeServer>();
    server->read = ServerRead;
    server->seek = ServerSeek;
    server->answers = std::move(answers);
    server->pragma_received = "no-cache,client-id=1,";
    // Taken before ownership moves to the reader, so that tests can look at the requests
    // afterwards. It is valid as long as the node keeps that reader.
    server_ = server.get();
    node_ = NodeCreate<CFormatBase>(splitter::kAsfHttpClass, host_);
    node_->readers.push_back({std::make_unique<FormatReader>(std::move(server)), std::nullopt, 0});
    result = node_->init(*node_);
  }

  CFormatBase& node() const { return *node_; }
  const FakeServer& server() const { return *server_; }

  std::vector<ReadPacket> Read() {
    std::vector<ReadPacket> packets;
    for (int calls = 0; calls < 10000; ++calls) {
      MediaPacket packet;
      // Ends at EndOfData alone, with a limit on the calls in case it never comes.
      if (node_->read_packet(*node_, node_->reader(), packet) == Result::EndOfData) break;
      if (packet.stream)
        packets.push_back({packet.stream->number, packet.time, packet.data.ToVector(), packet.key});
    }
    return packets;
  }

  Result result;

 private:
  Host host_;
  FakeServer* server_ = nullptr;
  std::unique_ptr<CFormatBase> node_;
};

std::vector<std::vector<uint8_t>> DataOf(const std::vector<ReadPacket>& packets) {
  std::vector<std::vector<uint8_t>> data;
  for (const ReadPacket& packet : packets) data.push_back(packet.data);
  return data;
}

// Wraps a real clip in chunks and expects the same packets as from the file itself.
TEST(AsfOverMms, ReadsTheChunksOfAClipAsItsFile) {
  const ClipFolder folder;
  const auto path =
      folder.Make("clip.asf",
                  "-f lavfi -i testsrc=size=176x144:rate=25 -f lavfi -i sine -t 1 -c:v mpeg4 "
                  "-c:a libmp3lame");
  const std::vector<uint8_t> file = ReadAll(path);
  const std::string bytes(file.begin(), file.end());
  // Reading the plain file first gives the header's length and the packet size, by which the
  // chunks are cut.
  Reader plain(bytes);
  ASSERT_EQ(plain.result, Result::Ok);
  const auto start = static_cast<size_t>(plain.asf().data_start);
  const auto size = static_cast<size_t>(plain.asf().packet_size);
  // A size of 0 would keep the loop below from ever moving on.
  ASSERT_GT(size, 0u);
  // The header alone, as the first answer is; then the header and one packet in each chunk, the
  // type word of some with bit 7 set, and chunks of other kinds between them.
  const std::string header = Chunk('H', bytes.substr(0, start));
  std::string stream = header;
  for (size_t at = start, count = 0; at + size <= bytes.size(); at += size, ++count) {
    // Every third packet, from the first on, gets 0xA4, which is '$' with bit 7 set; the reader
    // must take both for the same chunk type.
    stream += Chunk('D', bytes.substr(at, size), count % 3 ? '$' : 0xA4);
    if (count % 4 == 1) stream += Chunk('M', "meta");
  }
  // The packet after the end chunk is a valid one, so reading past the end would show as extra
  // objects.
  stream += kEnd + Chunk('D', bytes.substr(start, size));
  MmsReader mms({header, stream});
  ASSERT_EQ(mms.result, Result::Ok);
  // The first answer held no data, so `init` itself has asked again, this time naming both streams
  // from time 0.
  ASSERT_EQ(mms.server().requests.size(), 1u);
  EXPECT_THAT(mms.server().requests[0], ::testing::HasSubstr("stream-time=0,"));
  EXPECT_THAT(mms.server().requests[0],
              ::testing::EndsWith("stream-switch-count=2,stream-switch-entry=ffff:1:0 ffff:2:0\n"));
  const std::vector<ReadPacket> expected = plain.Read();
  ASSERT_FALSE(expected.empty());
  // The end chunk ends the data: the packet after it is not read.
  const std::vector<ReadPacket> read = mms.Read();
  EXPECT_EQ(read.size(), expected.size());
  // Compared as a plain truth value, so a mismatch doesn't print the bytes of the whole clip.
  EXPECT_TRUE(DataOf(read) == DataOf(expected));
}

TEST(AsfOverMms, AsksTheServerAgainToSeek) {
  const std::string packets = Chunk('D', Packet({{.object_size = 1, .data = "a"}}));
  // There is one answer only, so the request made by the seek gets the same chunks again.
  MmsReader mms({Chunk('H', AsfFile(TwoStreams())) + packets + kEnd});
  ASSERT_EQ(mms.result, Result::Ok);
  EXPECT_TRUE(mms.server().requests.empty());  // Data came with the header.
  // The seek is handed to the server as a time in milliseconds: 10 s become stream-time=10000.
  ASSERT_EQ(mms.node().seek(mms.node(), {.time = 10 * kTicksPerSecond}), Result::Ok);
  ASSERT_EQ(mms.server().requests.size(), 1u);
  EXPECT_THAT(mms.server().requests[0],
              ::testing::StartsWith("Pragma: no-cache,rate=1.000000,stream-time=10000,"));
  // A negative time can't be asked of the server, so the seek is turned down.
  EXPECT_EQ(mms.node().seek(mms.node(), {.time = -1}), Result::NotSupported);
}

TEST(AsfOverMms, ClipsAPacketToItsChunk) {
  // Packets of up to 1500 bytes, each chunk holding one without its padding.
  const std::string header =
      FileProperties({.packet_size = 1500}) + StreamProperties(1, kAudioMedia, Mp3Audio());
  const std::string first = Packet({{.object_size = 900, .data = std::string(900, 'x')}}, 1500);
  // The packet uses 13 + 17 + 2 = 32 bytes and its chunk is cut at 40, so the padding length in
  // the packet is larger than what the chunk holds. The reader must go by the end of the chunk and
  // still deliver both bytes.
  const std::string second = Packet({{.object_size = 2, .data = "yz"}}, 1500);
  MmsReader mms({Chunk('H', AsfFile(header)) + Chunk('D', first.substr(0, 1000)) +
                 Chunk('D', second.substr(0, 40)) + kEnd});
  ASSERT_EQ(mms.result, Result::Ok);
  const std::vector<ReadPacket> read = mms.Read();
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].data.size(), 900u);
  EXPECT_EQ(read[1].data, Bytes("yz"));
}

TEST(AsfOverMms, PlaysAndSeeksByAskingTheServerAgain) {
  // Both plugins are registered before the address is opened, one for the connection and one for
  // the chunks.
  plugins::network::HttpRegister();
  splitter::AsfRegister();
  const ClipFolder folder;
  const auto path = folder.Make("clip.asf",
                                "-f lavfi -i testsrc=size=176x144:rate=25 -f lavfi -i sine -t 3 "
                                "-c:v mpeg4 -g 12 -c:a libmp3lame");
  const std::vector<uint8_t> file = ReadAll(path);
  const std::string bytes(file.begin(), file.end());
  Opened plain(path);
  ASSERT_TRUE(plain.ok());
  const auto start = static_cast<size_t>(plain.format().data_start);
  const auto size = static_cast<size_t>(plain.format().packet_size);
  const std::string header = Chunk('H', bytes.substr(0, start));
  std::string stream = header;
  for (size_t at = start; at + size <= bytes.size(); at += size)
    stream += Chunk('D', bytes.substr(at, size));
  stream += kEnd;
  // The first answer is the header alone; a request for streams from a time gets them all.
  const std::string headers =
      "Content-Type: application/x-mms-framed\r\nPragma: no-cache,client-id=7\r\n";
  ScriptedServer server;
  // The texts are captured by reference and declared before the server, so they outlive it.
  server.AnswerWith([&](const RawRequest& request) {
    // The answer depends on what is asked and not on a count: a request that names no streams gets
    // the header alone.
    const bool streams = request.head.find("stream-switch-entry=") != std::string::npos;
    return RawReply::Ok(streams ? stream : header, headers);
  });
  Opened mms("mms://" + server.host() + "/clip");
  ASSERT_TRUE(mms.ok());
  const std::vector<ReadPacket> expected = plain.Read();
  const std::vector<ReadPacket> packets = mms.Read();
  ASSERT_EQ(packets.size(), expected.size());
  for (size_t i = 0; i < packets.size(); ++i) EXPECT_TRUE(packets[i].data == expected[i].data) << i;
  // The server sends the clip from its start for this request too, so what is checked is the time
  // asked for and that packets come again, not which ones.
  ASSERT_EQ(mms.demuxer().SeekTime(2 * engine::kTicksPerSecond), engine::Result::Ok);
  EXPECT_FALSE(mms.Read(1).empty());
  const std::vector<RawRequest> requests = server.requests();
  // One request for the header, one for the streams from 0 and one for the seek to 2 s.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_THAT(requests[1].head, ::testing::HasSubstr("stream-time=0,"));
  EXPECT_THAT(requests[2].head, ::testing::HasSubstr("stream-time=2000,"));
  EXPECT_THAT(requests[2].head, ::testing::HasSubstr("stream-switch-count=2,"));
}

}  // namespace
}  // namespace testing_support
