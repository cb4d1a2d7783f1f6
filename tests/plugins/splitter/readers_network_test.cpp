// The ASF, WAV, MPEG and raw MP3 readers over HTTP, and ASF over MMS framing, through the network
// plug-in and a loopback server.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "plugins/libmad/mp3_format.h"
#include "plugins/network/http_stream.h"
#include "plugins/splitter/readers.h"
#include "tests/plugins/clips.h"
#include "tests/plugins/splitter/movie_fixture.h"
#include "tests/support/scripted_server.h"

namespace testing_support {
namespace {

using engine::Ticks;

void RegisterClasses() {
  plugins::network::HttpRegister();
  splitter::AsfRegister();
  splitter::WavRegister();
  splitter::MpegRegister();
  plugins::mad::Mp3FormatRegister();
}

// The picture is ffmpeg's input 0 and the sound its input 1, so "-map 1" in a clip's arguments
// keeps the sound alone. The arguments are appended directly, which is why the text ends in a
// space.
constexpr const char* kClip =
    "-f lavfi -i testsrc=size=176x144:rate=25 -f lavfi -i sine=sample_rate=22050 -t 3 ";

TEST(ReadersOverHttp, PlayAndSeekAsFromAFile) {
  RegisterClasses();
  const ClipFolder folder;
  const std::pair<const char*, const char*> clips[] = {
      {"clip.asf", "-c:v mpeg4 -g 12 -c:a libmp3lame"},
      {"clip.mpg", "-c:v mpeg4 -g 12 -bf 0 -c:a mp2"},
      {"clip.wav", "-map 1 -c:a pcm_s16le"},
      {"clip.mp3", "-map 1 -c:a libmp3lame -q:a 4"},
  };
  for (const auto& [name, arguments] : clips) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> bytes = ReadAll(folder.Make(name, std::string(kClip) + arguments));
    ScriptedServer server;
    server.AnswerWith(RangedFile({bytes.begin(), bytes.end()}));
    // The file side opens a second clip made with the same arguments under another name, so the
    // comparison rests on ffmpeg giving the same packets both times.
    Opened file(folder.Make(std::string("copy-") + name, std::string(kClip) + arguments));
    Opened http(server.Url(std::string("/") + name));
    ASSERT_TRUE(file.ok());
    ASSERT_TRUE(http.ok());
    const std::vector<ReadPacket> expected = file.Read();
    const std::vector<ReadPacket> packets = http.Read();
    ASSERT_EQ(packets.size(), expected.size());
    for (size_t i = 0; i < packets.size(); ++i) {
      EXPECT_EQ(packets[i].time, expected[i].time) << i;
      EXPECT_TRUE(packets[i].data == expected[i].data) << i;
    }
    for (Opened* opened : {&file, &http}) {
      // Both readers have just read their whole clip, so this seek goes back from the end, to 2 s
      // of 3.
      ASSERT_EQ(opened->demuxer().SeekTime(2 * engine::kTicksPerSecond), engine::Result::Ok);
    }
    const std::vector<ReadPacket> after = http.Read(4);
    const std::vector<ReadPacket> after_file = file.Read(4);
    ASSERT_EQ(after.size(), after_file.size());
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].time, after_file[i].time) << i;
  }
}

// Low byte first: 0x1234 becomes 34 12. Bits above the sixteenth are dropped.
std::string Le16(size_t value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8 & 0xFF)};
}

// The length counts the eight zero bytes and the body but not the four bytes before them: a body
// of 100 bytes gives 108, and an empty one 8. A body above 65527 bytes would wrap the 16-bit
// length.
std::string Chunk(char kind, std::string_view body) {
  return std::string{'$', kind} + Le16(body.size() + 8) + std::string(8, '\0') + std::string(body);
}

TEST(AsfOverMms, PlaysAndSeeksByAskingTheServerAgain) {
  RegisterClasses();
  const ClipFolder folder;
  const auto path =
      folder.Make("clip.asf", std::string(kClip) + "-c:v mpeg4 -g 12 -c:a libmp3lame");
  const std::vector<uint8_t> file = ReadAll(path);
  const std::string bytes(file.begin(), file.end());
  Opened plain(path);
  ASSERT_TRUE(plain.ok());
  // The plain reader's own view of the file tells where the header ends and how long a packet is,
  // so the same file can be cut into MMS chunks without parsing it here.
  const auto start = static_cast<size_t>(plain.format().data_start);
  const auto size = static_cast<size_t>(plain.format().packet_size);
  const std::string header = Chunk('H', bytes.substr(0, start));
  std::string stream = header;
  // One chunk for each whole packet; a tail shorter than a packet is left out.
  for (size_t at = start; at + size <= bytes.size(); at += size)
    stream += Chunk('D', bytes.substr(at, size));
  stream += Chunk('E', "");
  // The first answer is the header alone; a request for streams from a time gets them all.
  const std::string headers =
      "Content-Type: application/x-mms-framed\r\nPragma: no-cache,client-id=7\r\n";
  ScriptedServer server;
  // The lambda refers to the strings above, which are declared before the server and so outlive
  // it.
  server.AnswerWith([&](const RawRequest& request) {
    const bool streams = request.head.find("stream-switch-entry=") != std::string::npos;
    return RawReply::Ok(streams ? stream : header, headers);
  });
  Opened mms("mms://" + server.host() + "/clip");
  ASSERT_TRUE(mms.ok());
  const std::vector<ReadPacket> expected = plain.Read();
  const std::vector<ReadPacket> packets = mms.Read();
  ASSERT_EQ(packets.size(), expected.size());
  for (size_t i = 0; i < packets.size(); ++i) EXPECT_TRUE(packets[i].data == expected[i].data) << i;
  ASSERT_EQ(mms.demuxer().SeekTime(2 * engine::kTicksPerSecond), engine::Result::Ok);
  // The server sends the stream from its start whatever time is asked for, so the packets after a
  // seek can't be compared with the file's. Here it is enough that data comes again, and the
  // requests below show where the seek went.
  EXPECT_FALSE(mms.Read(1).empty());
  const std::vector<RawRequest> requests = server.requests();
  // One request for the header, one to play from the start and one for the seek. The time is sent
  // in milliseconds, so 2 s must appear as 2000, and the seek has to ask for both streams again.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_THAT(requests[1].head, ::testing::HasSubstr("stream-time=0,"));
  EXPECT_THAT(requests[2].head, ::testing::HasSubstr("stream-time=2000,"));
  EXPECT_THAT(requests[2].head, ::testing::HasSubstr("stream-switch-count=2,"));
}

}  // namespace
}  // namespace testing_support
