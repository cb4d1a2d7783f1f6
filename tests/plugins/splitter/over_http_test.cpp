// The readers over HTTP: a file with its movie header at the end needs a seek there and back,
// and seeking needs byte ranges.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string_view>
#include <thread>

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

/// Where each request asks the body to start.
std::vector<int64_t> RangeStarts(const std::vector<RawRequest>& requests) {
  std::vector<int64_t> starts;
  for (const RawRequest& request : requests) {
    starts.push_back(static_cast<int64_t>(request.RangeStart().value_or(0)));
  }
  return starts;
}

TEST(ReadersOverHttp, AnFlvSeekFindsTheSoundPlayingAtItsPictureInAFewRequests) {
  plugins::network::HttpRegister();
  splitter::FlvRegister();
  const ClipFolder folder;
  // Pictures of some 80 KB. The seek goes back to key pictures that lie beyond what the reader
  // keeps behind it. Interleaved, the sound playing at the one landed on lies just before it;
  // laid a second ahead, some 2 MB before, read back in pieces that double, where a tag at a time
  // would cost some 40 requests. How many requests a scan costs depends on how the bytes arrive.
  const struct {
    const char* name;
    const char* layout;
    size_t most_requests;
  } layouts[] = {{"even.flv", "", 3}, {"ahead.flv", "-audio_preload 1000000", 7}};
  for (const auto& layout : layouts) {
    SCOPED_TRACE(layout.name);
    const auto path =
        folder.Make(layout.name, std::string("-f lavfi -i testsrc2=size=1280x720:rate=25 "
                                             "-f lavfi -i sine -t 8 -c:v libx264 -preset "
                                             "ultrafast -qp 0 -g 25 -c:a libmp3lame ") +
                                     layout.layout);
    const std::vector<uint8_t> bytes = ReadAll(path);
    ScriptedServer server;
    server.AnswerWith(RangedFile({bytes.begin(), bytes.end()}));
    Opened file(path);
    Opened http(server.Url("/clip.flv"));
    ASSERT_TRUE(file.ok());
    ASSERT_TRUE(http.ok());
    // Read to the end, so that the seek goes back from an entry of the index of key pictures.
    http.Read();
    file.Read();
    const size_t before = server.requests().size();
    // The same position for both: over the network the duration is only estimated.
    const engine::SeekRequest request{.time = engine::kTicksPerSecond * 5 / 2,
                                      .position = std::ssize(bytes) * 3 / 8};
    for (Opened* opened : {&file, &http}) {
      ASSERT_EQ(opened->demuxer().Seek(request), engine::Result::Ok);
    }
    const std::vector<ReadPacket> after = http.Read(40);
    const std::vector<int64_t> starts = RangeStarts(server.requests());
    const std::vector<ReadPacket> after_file = file.Read(40);
    ASSERT_EQ(after.size(), after_file.size());
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].time, after_file[i].time) << i;
    ASSERT_FALSE(after.empty());
    EXPECT_LE(starts.size() - before, layout.most_requests);
    // The bytes just before a place where the seek may land come with it, never by a request of
    // their own.
    for (size_t i = before; i < starts.size(); ++i) {
      for (size_t j = i + 1; j < starts.size(); ++j) {
        EXPECT_FALSE(starts[j] < starts[i] && starts[i] - starts[j] <= 64 * 1024)
            << starts[j] << " after " << starts[i];
      }
    }
  }
}

/// Packet by packet: the same times and the same bytes.
void ExpectSamePackets(const std::vector<ReadPacket>& packets,
                       const std::vector<ReadPacket>& expected) {
  ASSERT_EQ(packets.size(), expected.size());
  for (size_t i = 0; i < packets.size(); ++i) {
    ASSERT_EQ(packets[i].time, expected[i].time) << i;
    ASSERT_TRUE(packets[i].data == expected[i].data) << i;
  }
}

/// How a server answers for a file.
struct Serving {
  const char* name;
  ScriptedServer::Script (*script)(const std::string& body);
};

/// The body with an ICY station's header and a metadata block after every 8192 bytes.
std::string AsIcyStation(const std::string& body) {
  constexpr size_t kInterval = 8192;
  std::string station = "ICY 200 OK\r\nicy-name:One\r\nicy-metaint:8192\r\n\r\n";
  for (size_t at = 0; at < body.size(); at += kInterval) {
    station += body.substr(at, kInterval);
    if (at + kInterval < body.size()) station += std::string("\1StreamTitle='A';\0\0\0\0\0\0", 17);
  }
  return station;
}

const Serving kServings[] = {
    {"ranges", [](const std::string& body) { return RangedFile(body); }},
    {"cut in the middle",
     [](const std::string& body) -> ScriptedServer::Script {
       return [body, ranged = RangedFile(body), first = true](const RawRequest& request) mutable {
         if (std::exchange(first, false)) return RawReply::Ok(body).CutBy(body.size() / 2);
         return ranged(request);
       };
     }},
    {"no ranges",
     [](const std::string& body) -> ScriptedServer::Script {
       return [body](const RawRequest&) { return RawReply::Ok(body, "Accept-Ranges: none\r\n"); };
     }},
    {"redirect",
     [](const std::string& body) -> ScriptedServer::Script {
       return [ranged = RangedFile(body)](const RawRequest& request) {
         if (request.Line().starts_with("GET /moved/")) return ranged(request);
         return RawReply::Status(302, "", "Location: /moved/file\r\n");
       };
     }},
};

// The HTTP class, with an open that waits until the first piece of the answer is at hand, and only
// then lets the server send the rest: so the stream gets the answer cut where the test cuts it.
ScriptedServer* g_cutting_server = nullptr;
engine::Slot<engine::Result(engine::CStreamBase&, std::string_view)> g_http_open;

engine::Result OpenThenLetTheRestCome(engine::CStreamBase& stream, std::string_view url) {
  const engine::Result result = g_http_open(stream, url);
  for (int polls = 0; result == engine::Result::Ok && stream.data_available(stream) == 0; ++polls) {
    if (polls == 10000) {
      ADD_FAILURE() << "the first piece never came";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  g_cutting_server->Resume();
  return result;
}

void CreateCutHttp(plugins::network::CHttpStream& stream) {
  plugins::network::HttpCreate(stream);
  g_http_open = std::exchange(stream.open, OpenThenLetTheRestCome);
}

TEST(ReadersOverHttp, AnIcyStationCutAnywhereGivesTheMp3FilesPackets) {
  plugins::network::HttpRegister();
  plugins::mad::Mp3FormatRegister();
  engine::NodeRegisterClass({.node_class = engine::kHttpClass,
                             .parent = engine::kStreamClass,
                             .priority = 1,
                             .instance = engine::NewInstance<plugins::network::CHttpStream>,
                             .create = CreateCutHttp});
  const ClipFolder folder;
  const auto mp3 = folder.Make("clip.mp3", "-f lavfi -i sine -t 3 -c:a libmp3lame");
  Opened file(mp3);
  ASSERT_TRUE(file.ok());
  const std::vector<ReadPacket> expected = file.Read();
  const std::vector<uint8_t> bytes = ReadAll(mp3);
  const std::string station = AsIcyStation({bytes.begin(), bytes.end()});
  // Whole, after the status line, in the middle of a header line, and inside the status line.
  for (const size_t cut :
       {station.size(), station.find('\n') + 1, station.find("metaint") + 3, size_t{2}}) {
    SCOPED_TRACE(station.substr(0, cut).substr(0, 40));
    ScriptedServer server;
    g_cutting_server = &server;
    server.Answer(RawReply{station.substr(0, cut), station.substr(cut)});
    Opened http(server.Url("/radio"));
    ASSERT_TRUE(http.ok());
    const std::vector<ReadPacket> packets = http.Read();
    ExpectSamePackets(packets, expected);
    EXPECT_EQ(http.format().reader().input()->content_type, "AUDIO/MPEG");
    EXPECT_EQ(http.comments.front(), u"TITLE=One");
    EXPECT_EQ(http.comments.back(), u"TITLE=A");
  }
}

TEST(ReadersOverHttp, EveryWayOfServingGivesTheFilesPackets) {
  plugins::network::HttpRegister();
  splitter::FlvRegister();
  plugins::mad::Mp3FormatRegister();
  const ClipFolder folder;
  // Tags of some 100 KB, farther apart than a read goes through, and an index at the end.
  const auto flv = folder.Make("large.flv",
                               "-f lavfi -i testsrc2=size=640x360:rate=25 -f lavfi -i sine -t 2 "
                               "-c:v libx264 -preset ultrafast -qp 0 -g 25 -c:a libmp3lame");
  const auto avi = folder.Make("clip.avi",
                               "-f lavfi -i testsrc=size=176x144:rate=25 -f lavfi -i sine -t 3 "
                               "-c:v mpeg4 -g 12 -c:a libmp3lame");
  const auto mp3 = folder.Make("clip.mp3", "-f lavfi -i sine -t 3 -c:a libmp3lame");
  for (const auto& path : {flv, avi, mp3}) {
    const std::vector<uint8_t> bytes = ReadAll(path);
    const std::string body(bytes.begin(), bytes.end());
    Opened file(path);
    ASSERT_TRUE(file.ok());
    const std::vector<ReadPacket> expected = file.Read();
    ASSERT_EQ(file.demuxer().SeekTime(engine::kTicksPerSecond), engine::Result::Ok);
    const std::vector<ReadPacket> expected_after = file.Read();
    std::vector<std::pair<std::string, ScriptedServer::Script>> servings;
    for (const Serving& serving : kServings)
      servings.emplace_back(serving.name, serving.script(body));
    if (path == mp3) {
      servings.emplace_back("an ICY station", [station = AsIcyStation(body)](const RawRequest&) {
        return RawReply{station};
      });
    }
    for (auto& [name, script] : servings) {
      SCOPED_TRACE(path.filename().string() + ", " + name);
      ScriptedServer server;
      server.AnswerWith(std::move(script));
      Opened http(server.Url("/" + path.filename().string()));
      ASSERT_TRUE(http.ok());
      const std::vector<ReadPacket> packets = http.Read();
      ExpectSamePackets(packets, expected);
      EXPECT_EQ(http.end, engine::Result::EndOfData);
      // A station can't seek.
      if (name == std::string("an ICY station")) continue;
      ASSERT_EQ(http.demuxer().SeekTime(engine::kTicksPerSecond), engine::Result::Ok);
      const std::vector<ReadPacket> after = http.Read();
      ExpectSamePackets(after, expected_after);
    }
  }
}

/// A whole file in an answer that gives neither its length nor ranges.
std::string WithoutLengthOrRanges(std::string_view body, bool chunked) {
  if (!chunked) return "HTTP/1.0 200 OK\r\n\r\n" + std::string(body);
  constexpr size_t kChunk = 32 * 1024;
  std::string answer = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  for (size_t at = 0; at < body.size(); at += kChunk) {
    const std::string_view chunk = body.substr(at, kChunk);
    char size[16];
    std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
    answer += size + std::string(chunk) + "\r\n";
  }
  return answer + "0\r\n\r\n";
}

TEST(ReadersOverHttp, ASeekThatTheStreamCantMakeFailsWhereverItIsFoundOut) {
  plugins::network::HttpRegister();
  splitter::FlvRegister();
  splitter::MpegRegister();
  const ClipFolder folder;
  const std::string clip =
      "-f lavfi -i testsrc2=size=160x120:rate=25 -f lavfi -i sine=frequency=440 -t 30 ";
  for (const auto& [name, codecs] : {std::pair{"clip.avi", "-c:v mpeg4 -g 50 -c:a libmp3lame"},
                                     {"clip.flv", "-c:v flv -g 50 -c:a libmp3lame -ar 22050"},
                                     {"clip.vob", "-c:v mpeg2video -g 12 -c:a mp2"}}) {
    const std::vector<uint8_t> bytes = ReadAll(folder.Make(name, clip + codecs));
    const std::string body(bytes.begin(), bytes.end());
    for (const bool chunked : {false, true}) {
      SCOPED_TRACE(std::string(name) + (chunked ? ", chunked" : ", HTTP/1.0"));
      ScriptedServer server;
      server.Answer(RawReply{WithoutLengthOrRanges(body, chunked)});
      Opened http(server.Url(std::string("/") + name));
      ASSERT_TRUE(http.ok());
      // The reader may learn only at the next read that the stream can't go there.
      const engine::Result seek = http.demuxer().SeekTime(20 * engine::kTicksPerSecond);
      if (seek == engine::Result::Ok) {
        EXPECT_TRUE(http.Read().empty());
        EXPECT_EQ(http.end, engine::Result::NotSupported);
        EXPECT_EQ(http.errors.size(), 1u);
      } else {
        EXPECT_EQ(seek, engine::Result::NotSupported);
      }
    }
  }
}

TEST(ReadersOverHttp, AReadThatFailsForGoodIsAnErrorNotAnEnd) {
  plugins::network::HttpRegister();
  splitter::FlvRegister();
  const ClipFolder folder;
  const std::vector<uint8_t> bytes = ReadAll(
      folder.Make("clip.flv",
                  "-f lavfi -i testsrc2=size=160x120:rate=25 -f lavfi -i sine -t 10 -c:v flv "
                  "-g 50 -c:a libmp3lame -ar 22050"));
  const std::string body(bytes.begin(), bytes.end());
  const RawReply cut = RawReply::Ok(body).CutBy(body.size() / 2);
  const std::pair<const char*, std::vector<RawReply>> servers[] = {
      {"dropped, then every request refused", {cut, RawReply::Status(503)}},
      {"every answer cut at one place, without ranges",
       {RawReply::Ok(body, "Accept-Ranges: none\r\n").CutBy(body.size() / 2)}},
  };
  for (const auto& [name, replies] : servers) {
    SCOPED_TRACE(name);
    ScriptedServer server;
    server.Answer(replies);
    Opened http(server.Url("/clip.flv"));
    ASSERT_TRUE(http.ok());
    EXPECT_FALSE(http.Read().empty());
    EXPECT_EQ(http.end, engine::Result::Failed);
    EXPECT_EQ(http.errors, std::vector{static_cast<int>(engine::Result::HttpFailed)});
  }
  // Where the open looks at the file's end, it is the open that fails, and not for the format.
  plugins::mad::Mp3FormatRegister();
  const std::vector<uint8_t> sound =
      ReadAll(folder.Make("clip.mp3", "-f lavfi -i sine -t 10 -c:a libmp3lame"));
  ScriptedServer server;
  server.Answer({RawReply::Ok(std::string(sound.begin(), sound.end())).CutBy(sound.size() / 2),
                 RawReply::Status(503)});
  Opened http(server.Url("/clip.mp3"));
  EXPECT_FALSE(http.ok());
  EXPECT_EQ(http.errors, std::vector{static_cast<int>(engine::Result::HttpFailed)});
}

}  // namespace
}  // namespace testing_support
