// The byte reader that untrusted input goes through, over memory and over a file, and the class
// registry with its texts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>

#include "engine/format.h"
#include "engine/format_reader.h"
#include "engine/node.h"
#include "engine/stream.h"

namespace {

using namespace engine;

std::vector<uint8_t> Counting(size_t count) {
  std::vector<uint8_t> bytes(count);
  std::iota(bytes.begin(), bytes.end(), uint8_t{0});
  return bytes;
}

class TempFile {
 public:
  explicit TempFile(const std::vector<uint8_t>& bytes)
      : path_(std::filesystem::temp_directory_path() /
              ("vemla-reader-" + std::to_string(getpid()))) {
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::ssize(bytes));
  }
  ~TempFile() { std::filesystem::remove(path_); }
  std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

TEST(FormatReader, ReadsFieldsAndStopsAtSections) {
  const std::vector<uint8_t> bytes{0, 0, 0, 12, 'm', 'o', 'o', 'v', 1, 2, 3, 4, 5, 6, 7, 8};
  FormatReader reader(Bytes{bytes});
  uint32_t size = 0;
  FourCC type{};
  ASSERT_TRUE(reader.ReadBE(size, type));
  EXPECT_EQ(size, 12u);
  EXPECT_EQ(type, "moov"_cc);
  {
    const Section atom(reader, size - 8);
    Uint24 number;
    ASSERT_TRUE(reader.ReadBE(number));
    EXPECT_EQ(number.value, 0x010203u);
    uint16_t beyond = 0;
    EXPECT_FALSE(reader.ReadLE(beyond));  // One byte is left in the section.
    EXPECT_TRUE(reader.Eof());
    EXPECT_FALSE(atom.cut_short());
  }
  EXPECT_EQ(reader.position(), 12);
  EXPECT_EQ(reader.ReadByte(), 5);
  {
    const Section too_long(reader, 100);
    EXPECT_TRUE(too_long.cut_short());
    EXPECT_EQ(reader.Remaining(), 3);
  }
  EXPECT_TRUE(reader.Eof());
  EXPECT_FALSE(reader.Skip(1));
  EXPECT_FALSE(reader.Seek(17));
  ASSERT_TRUE(reader.Seek(4));
  EXPECT_FALSE(reader.ReadBytes(20).has_value());
  EXPECT_TRUE(reader.Eof());  // A failed read consumed what there was.
}

/// The file as the engine opens it; null when it can't.
std::unique_ptr<CStreamBase> OpenFile(const TempFile& file, const Host& host) {
  std::unique_ptr<CStreamBase> input;
  if (OpenStream(file.path(), host, input) != Result::Ok) return nullptr;
  return input;
}

TEST(FormatReader, ReadsAFileInBlocksWithoutCopyingPackets) {
  const std::vector<uint8_t> bytes = Counting(300000);
  const TempFile file(bytes);
  Host host;
  std::unique_ptr<CStreamBase> input = OpenFile(file, host);
  ASSERT_TRUE(input);
  FormatReader reader(std::move(input));
  EXPECT_EQ(reader.Length(), 300000);

  // Across the boundary of the reader's blocks: one reference, several pieces.
  ASSERT_TRUE(reader.Skip(65000));
  const std::optional<BlockRef> packet = reader.ReadAsRef(2000);
  ASSERT_TRUE(packet);
  EXPECT_GE(packet->pieces().size(), 2u);
  EXPECT_EQ(packet->ToVector(), std::vector<uint8_t>(bytes.begin() + 65000, bytes.begin() + 67000));

  // Far ahead, back a little, and a look elsewhere that leaves the reader where it was.
  ASSERT_TRUE(reader.Seek(250000));
  EXPECT_EQ(reader.ReadByte(), bytes[250000]);
  ASSERT_TRUE(reader.Seek(240000));
  EXPECT_EQ(reader.ReadByte(), bytes[240000]);
  std::array<uint8_t, 4> head{};
  EXPECT_EQ(reader.ReadAt(1000, head), 4u);
  EXPECT_EQ(head[0], bytes[1000]);
  EXPECT_EQ(reader.ReadByte(), bytes[240001]);
  const Bytes peeked = reader.PeekBuffer(100000);
  EXPECT_EQ(peeked.size(), 59998u);
  EXPECT_EQ(reader.position(), 240002);
  EXPECT_EQ(reader.ReadUpTo(1 << 20).size(), 59998u);
  EXPECT_TRUE(reader.Eof());
  EXPECT_FALSE(reader.failed());
}

/// The seeks that a reader asks of its input, which over a network are new requests.
std::vector<int64_t> g_seeks;
Slot<std::optional<int64_t>(CStreamBase&, int64_t, SeekOrigin)> g_file_seek;

std::optional<int64_t> CountedSeek(CStreamBase& stream, int64_t offset, SeekOrigin origin) {
  g_seeks.push_back(offset);
  return g_file_seek(stream, offset, origin);
}

TEST(FormatReader, ReadsBlocksElsewhereWithOneSeekThereAndOneBack) {
  const std::vector<uint8_t> bytes = Counting(1000000);
  const TempFile file(bytes);
  Host host;
  std::unique_ptr<CStreamBase> input = OpenFile(file, host);
  ASSERT_TRUE(input);
  g_file_seek = std::exchange(input->seek, CountedSeek);
  g_seeks.clear();
  FormatReader reader(std::move(input));
  ASSERT_TRUE(reader.Skip(100));
  EXPECT_EQ(reader.ReadByte(), bytes[100]);

  // An index read block after block, and a block that the reader already holds.
  std::array<uint8_t, 8192> block{};
  for (int64_t at = 800000; at < 900000; at += std::ssize(block)) {
    ASSERT_EQ(reader.ReadAt(at, block), block.size());
    EXPECT_EQ(block[0], bytes[static_cast<size_t>(at)]);
  }
  ASSERT_EQ(reader.ReadAt(0, block), block.size());
  EXPECT_EQ(block[5], bytes[5]);
  EXPECT_EQ(g_seeks, std::vector<int64_t>{800000});

  // The reader goes on where it stood, and beyond what it held, back in the input.
  ASSERT_TRUE(reader.Skip(65435));
  EXPECT_EQ(reader.ReadByte(), bytes[65536]);
  EXPECT_EQ(g_seeks, (std::vector<int64_t>{800000, 65536}));
  ASSERT_TRUE(reader.Seek(900000));
  EXPECT_EQ(reader.ReadByte(), bytes[900000]);
}

/// As a server without ranges: the stream goes on reading, and no seek moves it.
std::optional<int64_t> RefusedSeek(CStreamBase& stream, int64_t offset, SeekOrigin origin) {
  const std::optional<int64_t> here = g_file_seek(stream, 0, SeekOrigin::Current);
  if (origin == SeekOrigin::Current && offset == 0) return here;
  if (origin == SeekOrigin::Start && offset == here) return here;
  return std::nullopt;
}

Slot<std::optional<size_t>(CStreamBase&, std::span<uint8_t>)> g_file_read;
int64_t g_readable = 0;

std::optional<size_t> FailingRead(CStreamBase& stream, std::span<uint8_t> buffer) {
  if (g_readable <= 0) return std::nullopt;
  const std::optional<size_t> count =
      g_file_read(stream, buffer.first(std::min<size_t>(buffer.size(), g_readable)));
  if (count) g_readable -= static_cast<int64_t>(*count);
  return count;
}

TEST(FormatReader, ReadsThroughWhereTheInputWontSeekAndTellsAFailureFromAnEnd) {
  const std::vector<uint8_t> bytes = Counting(6000000);
  const TempFile file(bytes);
  Host host;
  std::unique_ptr<CStreamBase> input = OpenFile(file, host);
  ASSERT_TRUE(input);
  g_file_seek = std::exchange(input->seek, RefusedSeek);
  g_file_read = std::exchange(input->read, FailingRead);
  g_readable = 5500000;
  FormatReader reader(std::move(input));

  // Ahead, what the input won't seek to is read through.
  ASSERT_TRUE(reader.Seek(5000000));
  EXPECT_EQ(reader.ReadByte(), bytes[5000000]);
  // Behind what the reader holds it can't go, and it goes on where it stood.
  std::array<uint8_t, 4> head{};
  EXPECT_EQ(reader.ReadAt(10, head), 0u);
  EXPECT_FALSE(reader.Seek(100));
  EXPECT_EQ(reader.ReadByte(), bytes[5000001]);
  EXPECT_FALSE(reader.failed());

  // An input that fails is no end of the data.
  EXPECT_EQ(reader.ReadUpTo(1 << 20).size(), 5500000u - 5000002u);
  EXPECT_TRUE(reader.Eof());
  EXPECT_EQ(reader.failure(), FormatReader::Failure::Input);
}

TEST(CheckExts, FindsTheTypeLetterOfTheExtension) {
  EXPECT_EQ(CheckExts("http://host/a/video.FLV?x=1.mp3", "flv:v;mp3:A"), 'v');
  EXPECT_EQ(CheckExts("/music/song.mp3", "flv:v;mp3:A"), 'A');
  EXPECT_EQ(CheckExts("/folder.flv/file", "flv:v"), 0);
  EXPECT_EQ(CheckExts("noextension", "flv:v"), 0);
}

struct CountingNode : Node {
  std::vector<std::string> created;
};

TEST(NodeRegistry, CreatesFromTheRootDownAndOrdersByPriority) {
  NodeRegisterClass({"BASE"_cc, FourCC::None, 0, NewInstance<CountingNode>,
                     +[](CountingNode& node) { node.created.push_back("BASE"); }});
  NodeRegisterClass({"LOW_"_cc, "BASE"_cc, 1, nullptr,
                     +[](CountingNode& node) { node.created.push_back("LOW_"); }});
  NodeRegisterClass({"HIGH"_cc, "BASE"_cc, 9, nullptr, {}});
  NodeRegisterClass({"KID_"_cc, "LOW_"_cc, 5, nullptr,
                     +[](CountingNode& node) { node.created.push_back("KID_"); }});
  StringAdd("KID_"_cc, ClassText::Name, "Kid");

  EXPECT_THAT(NodeEnumClass("BASE"_cc), ::testing::ElementsAre("HIGH"_cc, "KID_"_cc, "LOW_"_cc));
  const Host host;
  const std::unique_ptr<Node> node = NodeCreate("KID_"_cc, host);
  ASSERT_TRUE(node);
  EXPECT_EQ(node->node_class, "KID_"_cc);
  EXPECT_THAT(static_cast<CountingNode&>(*node).created,
              ::testing::ElementsAre("BASE", "LOW_", "KID_"));
  EXPECT_EQ(NodeCreate("NONE"_cc, host), nullptr);

  NodeUnRegisterClass("LOW_"_cc);
  EXPECT_THAT(NodeEnumClass("BASE"_cc), ::testing::ElementsAre("HIGH"_cc));
  EXPECT_EQ(StringGet("KID_"_cc, ClassText::Name), "");
  EXPECT_EQ(NodeCreate("KID_"_cc, host), nullptr);
}

/// Packets of 100 bytes, each with its number in its first byte; one a second, and every fifth a
/// key packet. The time comes only from the packet's bytes, as in a stream that has no index.
struct CNumbered : CFormatBase {};

Result NumberedRead(CNumbered& format, FormatReader& reader, MediaPacket& packet) {
  std::optional<BlockRef> data = reader.ReadAsRef(100);
  if (!data) return Result::EndOfData;
  const int number = data->ToVector()[0];
  packet.data = std::move(*data);
  packet.stream = format.streams.front().get();
  packet.time = number * kTicksPerSecond;
  packet.key = number % 5 == 0;
  return Result::Ok;
}

TEST(FormatSeekByPacket, LandsOnTheLastKeyPacketBeforeTheTime) {
  std::vector<uint8_t> bytes(200 * 100);
  for (size_t i = 0; i < 200; ++i) bytes[i * 100] = static_cast<uint8_t>(i);
  const Host host;
  CNumbered format;
  format.host = &host;
  format.readers.push_back({std::make_unique<FormatReader>(engine::Bytes(bytes)), std::nullopt, 0});
  format.file_size = std::ssize(bytes);
  format.packet_size = 100;
  format.read_packet = NumberedRead;
  Format_AddStream(format)->format.type = PacketType::Video;
  for (const int64_t seconds : {123, 7, 0, 199, 150}) {
    SCOPED_TRACE(seconds);
    ASSERT_EQ(Format_SeekByPacket(format, {seconds * kTicksPerSecond, -1, true}), Result::Ok);
    // What the search read stays for delivery; else reading goes on where it left the reader.
    MediaPacket packet;
    if (format.pending.empty()) {
      ASSERT_EQ(NumberedRead(format, format.reader(), packet), Result::Ok);
    } else {
      packet = format.pending.front();
    }
    EXPECT_TRUE(packet.key);
    EXPECT_EQ(packet.time, seconds / 5 * 5 * kTicksPerSecond);
  }
}

TEST(FormatFindReader, GivesTheNearestReaderForRangesFarApart) {
  // A damaged index can put a stream's chunks further away than any distance that the search
  // expected; with no second input, the one reader serves it.
  const std::vector<uint8_t> bytes = Counting(16);
  CFormatBase format;
  format.readers.push_back({std::make_unique<FormatReader>(engine::Bytes(bytes)), std::nullopt, 0});
  FormatReader& first = Format_FindReader(format, 0, 100);
  for (const auto& [lowest, highest] :
       {std::pair{kHuge * 2, kHuge * 3}, std::pair{INT64_MAX - 1, INT64_MAX},
        std::pair{INT64_MIN, INT64_MIN + 1}}) {
    EXPECT_EQ(&Format_FindReader(format, lowest, highest), &first);
  }
}

}  // namespace
