// The readers over HTTP: a file with its movie header at the end needs a seek there and back,
// and seeking needs byte ranges.
#include <gtest/gtest.h>

#include "plugins/libmad/mp3_format.h"
#include "plugins/network/http_stream.h"
#include "plugins/splitter/readers.h"
#include "tests/plugins/clips.h"
#include "tests/plugins/splitter/movie_fixture.h"
#include "tests/support/scripted_server.h"

namespace testing_support {
namespace {

TEST(ReadersOverHttp, PlayAndSeekAsFromAFile) {
  plugins::network::HttpRegister();
  for (void (*enter)() : {splitter::AsfRegister, splitter::WavRegister, splitter::MpegRegister,
                          splitter::FlvRegister, plugins::mad::Mp3FormatRegister}) {
    enter();
  }
  const ClipFolder folder;
  const std::string clip = "-f lavfi -i testsrc=size=176x144:rate=25 -f lavfi -i sine -t 3 ";
  constexpr const char* kMovie = "-c:v mpeg4 -g 12 -c:a libmp3lame";
  const std::pair<const char*, const char*> clips[] = {
      {"last.mp4", kMovie},
      {"clip.avi", kMovie},
      {"clip.flv", "-c:v libx264 -pix_fmt yuv420p -bf 2 -g 25 -c:a libmp3lame"},
      {"clip.asf", kMovie},
      {"clip.mpg", "-c:v mpeg4 -g 12 -bf 0 -c:a mp2"},
      {"clip.wav", "-map 1 -c:a pcm_s16le"},
      {"clip.mp3", "-map 1 -c:a libmp3lame -q:a 4"},
  };
  for (const auto& [name, arguments] : clips) {
    SCOPED_TRACE(name);
    const auto path = folder.Make(name, clip + arguments);
    const std::vector<uint8_t> bytes = ReadAll(path);
    ScriptedServer server;
    server.AnswerWith(RangedFile({bytes.begin(), bytes.end()}));
    Opened file(path);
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
      ASSERT_EQ(opened->demuxer().SeekTime(2 * engine::kTicksPerSecond), engine::Result::Ok);
    }
    const std::vector<ReadPacket> after = http.Read(8);
    const std::vector<ReadPacket> after_file = file.Read(8);
    ASSERT_EQ(after.size(), after_file.size());
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].time, after_file[i].time) << i;
  }
}

}  // namespace
}  // namespace testing_support
