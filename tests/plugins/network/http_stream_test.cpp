/*
 * Drives the HTTP stream against a scripted server and checks both what the reader gets and what
 * the server was asked. The fixture builds one stream node, and the tests call it through its
 * `open`, `read` and `seek` members while the host callbacks collect errors and comments. Several
 * tests set the stream's measured link cost by hand before a seek, so that the choice between
 * reading on and sending a new request doesn't depend on the speed of the machine. The last tests
 * compare a whole decode over HTTP with one from disk, and check how a base address is cut.
 */
#include "plugins/network/http_stream.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>

#include "engine/errors.h"
#include "platform/core/text.h"
#include "tests/plugins/clips.h"
#include "tests/plugins/splitter/reference.h"
#include "tests/support/scratch_home.h"
#include "tests/support/scripted_server.h"

namespace plugins::network {
namespace {

using engine::Result;
using namespace std::chrono_literals;
using engine::SeekOrigin;
using testing_support::RangedFile;
using testing_support::RawReply;
using testing_support::RawRequest;
using testing_support::ScriptedServer;

// The pattern repeats every 251 bytes, which no power of two divides, so a read that is off by a
// block size shows up as wrong bytes. Byte 1000, for example, holds 1000 - 3 * 251 = 247.
std::string Body(size_t size) {
  std::string body(size, '\0');
  for (size_t index = 0; index < size; ++index) body[index] = static_cast<char>(index % 251);
  return body;
}

class HttpStreamTest : public testing::Test {
 protected:
  // The stop token and both callbacks are in place before any test opens the stream. The callbacks
  // copy the text under the lock, since a view is no good after the call returns.
  HttpStreamTest() {
    host_.stop = stop_.get_token();
    host_.errors = [this](int number, std::u16string_view text) {
      const std::scoped_lock lock(mutex_);
      errors_.emplace_back(number, text);
    };
    host_.comments = [this](std::u16string_view comment) {
      const std::scoped_lock lock(mutex_);
      comments_.emplace_back(comment);
    };
    stream_.node_class = engine::kHttpClass;
    stream_.host = &host_;
    HttpCreate(stream_);
  }

  Result Open(std::string_view path) { return stream_.open(stream_, server_.Url(path)); }

  /// Reads up to `count` bytes, as far as the stream goes.
  std::string Read(size_t count) {
    std::string bytes(count, '\0');
    size_t filled = 0;
    // One read may give less than was asked, so the loop goes on until `count` bytes are there,
    // the read fails or it returns 0. Callers can't tell a failure from the end by this result.
    while (filled < count) {
      const auto got = stream_.read(
          stream_, {reinterpret_cast<uint8_t*>(bytes.data()) + filled, count - filled});
      if (!got || *got == 0) break;
      filled += *got;
    }
    // Cut to what arrived, so that a comparison also checks the length.
    bytes.resize(filled);
    return bytes;
  }

  // Gives the new position from the start of the body, whatever the origin, or nothing if the seek
  // was refused.
  std::optional<int64_t> Seek(int64_t offset, SeekOrigin origin = SeekOrigin::Start) {
    return stream_.seek(stream_, offset, origin);
  }

  // The server, the stop source and the host are declared before the stream, so they are destroyed
  // after it.
  testing_support::ScratchHome home_;
  ScriptedServer server_;
  std::stop_source stop_;
  engine::Host host_;
  CHttpStream stream_;

  std::mutex mutex_;
  std::vector<std::pair<int, std::u16string>> errors_;
  std::vector<std::u16string> comments_;
};

// An mms address is fetched by plain HTTP: the stream's `url` becomes the server's own address,
// and the request carries the headers of a media player.
TEST_F(HttpStreamTest, OpensAsAMediaPlayerAndReadsTheBody) {
  const std::string body = Body(5000);
  server_.Answer(RawReply::Ok(body,
                              "Content-Type: video/x-flv\r\nPragma: features=\"seekable\"\r\n"
                              "Pragma: client-id=7\r\n"));
  ASSERT_EQ(stream_.open(stream_, "mms://" + server_.host() + "/clip"), Result::Ok);
  EXPECT_EQ(stream_.url, server_.Url("/clip"));
  EXPECT_EQ(stream_.content_type, "VIDEO/X-FLV");
  EXPECT_EQ(stream_.length, 5000);
  EXPECT_EQ(stream_.pragma_received, "features=\"seekable\",client-id=7,");
  // 6000 bytes are asked of a body of 5000, so this also checks that reading ends at the length.
  EXPECT_EQ(Read(6000), body);
  // -1 marks the end of the body; a connection that merely has nothing ready gives 0, as the
  // stalled read further down shows.
  EXPECT_EQ(stream_.data_available(stream_), -1);

  const RawRequest request = server_.requests().at(0);
  EXPECT_EQ(request.Line(), "GET /clip HTTP/1.1");
  EXPECT_EQ(request.Header("User-Agent"), "NSPlayer/10.0.0.3803");
  EXPECT_EQ(request.Header("Icy-MetaData"), "1");
  EXPECT_EQ(request.Header("Pragma"),
            "no-cache,rate=1.000000,stream-time=0,stream-offset=4294967295:4294967295,"
            "request-context=1,max-duration=2147492981");
  // Opening starts at byte 0 and needs no range.
  EXPECT_FALSE(request.Header("Range"));
}

// The path is 405 characters long, and neither the request line nor the stored `url` may shorten
// it.
TEST_F(HttpStreamTest, ALongAddressGoesOutWhole) {
  server_.Answer(RawReply::Ok("x"));
  const std::string path = "/" + std::string(400, 'a') + ".flv";
  ASSERT_EQ(Open(path), Result::Ok);
  EXPECT_EQ(server_.requests().at(0).Line(), "GET " + path + " HTTP/1.1");
  EXPECT_EQ(stream_.url, server_.Url(path));
}

// One status that the server gives to every request, and what the failed open must leave behind.
struct Refusal {
  int status;
  // Requests the server has seen once the open gives up: 6 for 401 and 403, which are tried again,
  // and 1 for the others.
  size_t requests;
  int error;  ///< 0 for none.
  bool silent = false;
};

class RefusalTest : public HttpStreamTest, public testing::WithParamInterface<Refusal> {};

// The open returns OpenFailed for each status; the cause is told apart by the error number that
// goes to the host.
TEST_P(RefusalTest, FailsTheOpenAfterItsRequestsAndSaysWhy) {
  const Refusal& refusal = GetParam();
  server_.Answer(RawReply::Status(refusal.status));
  stream_.silent = refusal.silent;
  EXPECT_EQ(Open("/clip"), Result::OpenFailed);
  EXPECT_EQ(server_.requests().size(), refusal.requests);
  if (refusal.error == 0) {
    EXPECT_TRUE(errors_.empty());
  } else {
    // Six tries still report a single error.
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0].first, refusal.error);
  }
  // After a failed open a read gives no value, which differs from the 0 of a body that has ended.
  EXPECT_FALSE(stream_.read(stream_, {}));
}

INSTANTIATE_TEST_SUITE_P(Statuses, RefusalTest,
                         testing::Values(Refusal{403, 6, int(Result::HttpFailed)},
                                         Refusal{401, 6, int(Result::Unauthorized)},
                                         Refusal{404, 1, int(Result::OpenFailed)},
                                         Refusal{410, 1, int(Result::OpenFailed)},
                                         Refusal{503, 1, int(Result::HttpFailed)},
                                         Refusal{404, 1, 0, true}),
                         [](const auto& refusal) {
                           // Test names must be unique within the suite, and 404 is listed twice,
                           // so the silent row gets a suffix.
                           return std::to_string(refusal.param.status) +
                                  (refusal.param.silent ? "_silent" : "");
                         });

// The host takes its messages as UTF-16, so the address is converted before it is looked for in
// the text.
TEST_F(HttpStreamTest, ANotFoundNamesTheAddress) {
  EXPECT_EQ(Open("/missing"), Result::OpenFailed);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].second.find(platform::FromUtf8(server_.Url("/missing"))),
            std::u16string::npos);
}

// The result and the reported error differ here: the open returns OpenFailed, while the host is
// given HttpFailed.
TEST_F(HttpStreamTest, AnAddressThatNoServerAnswersFailsWithAMessage) {
  const testing_support::ClosedPort nobody;
  EXPECT_EQ(stream_.open(stream_, nobody.Url("/clip")), Result::OpenFailed);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0].first, int(Result::HttpFailed));
}

/// A link that has shown `bytes_per_second` and answers a new request in 200 ms.
LinkCost Link(int64_t bytes_per_second) {
  // With one second waited, `bytes` is also the rate. At 100000 bytes per second the 200 ms of a
  // request are worth 20000 bytes: a seek less far ahead is cheaper to read through.
  return {.bytes = bytes_per_second, .waited = std::chrono::seconds(1), .request = 200ms};
}

// Takes one open stream through a short step ahead, a long one, a step back and a seek from the
// end, counting the requests after the first three.
TEST_F(HttpStreamTest, SeeksByReadingOnOrByAskingForARange) {
  const std::string body = Body(200000);
  server_.AnswerWith(RangedFile(body));
  ASSERT_EQ(Open("/clip"), Result::Ok);
  const auto requests = [this] { return server_.requests().size(); };
  // At 100 KB/s, 149 KB ahead come later than the answer to a new request.
  stream_.cost = Link(100000);

  // 1000 bytes take 10 ms on this link, far less than a request, so the first answer is read on.
  EXPECT_EQ(Seek(1000), 1000);
  EXPECT_EQ(requests(), 1u);
  EXPECT_EQ(Read(10), body.substr(1000, 10));

  EXPECT_EQ(Seek(150000), 150000);
  ASSERT_EQ(requests(), 2u);
  EXPECT_EQ(server_.requests()[1].Header("Range"), "bytes=150000-");
  EXPECT_EQ(Read(10), body.substr(150000, 10));
  // The second answer carries just the last 50000 bytes, yet the length must stay that of the
  // whole body.
  EXPECT_EQ(stream_.length, 200000);

  // Going back can't be done by reading on. So near the start the request has no Range, and the
  // first 100 bytes of the new answer are passed over.
  EXPECT_EQ(Seek(100), 100);
  ASSERT_EQ(requests(), 3u);
  EXPECT_FALSE(server_.requests()[2].Header("Range"));
  EXPECT_EQ(Read(10), body.substr(100, 10));

  // 200000 - 10 = 199990, and the read after it gets the 10 bytes that are left of the 100 it asks
  // for.
  EXPECT_EQ(Seek(-10, SeekOrigin::End), 199990);
  EXPECT_EQ(Read(100), body.substr(199990));
}

// This server promises ranges but answers each request with the whole body, so the stream has to
// drop 120000 bytes itself. Taking the answer as the range asked for would give the bytes of
// offset 0.
TEST_F(HttpStreamTest, ARangeAnsweredFromTheStartIsPassedOverToThePosition) {
  const std::string body = Body(200000);
  server_.Answer(RawReply::Ok(body, "Accept-Ranges: bytes\r\n"));
  ASSERT_EQ(Open("/clip"), Result::Ok);
  EXPECT_EQ(Seek(120000), 120000);
  EXPECT_EQ(server_.requests().at(1).Header("Range"), "bytes=120000-");
  EXPECT_EQ(Read(10), body.substr(120000, 10));
}

// 3000000 bytes at 20 MB/s take 150 ms, less than the 200 ms of a request, so even a distance this
// long is read through.
TEST_F(HttpStreamTest, AheadWhatComesSoonerThanAnAnswerIsReadOn) {
  const std::string body = Body(4000000);
  server_.AnswerWith(RangedFile(body));
  ASSERT_EQ(Open("/clip"), Result::Ok);
  stream_.cost = Link(20000000);
  EXPECT_EQ(Seek(3000000), 3000000);
  EXPECT_EQ(server_.requests().size(), 1u);
  EXPECT_EQ(Read(10), body.substr(3000000, 10));
}

// By the cost set here 200000 bytes take 2 ms against 50 ms for a request, so the seek starts by
// reading on. The first answer stops after 100000 bytes, and the seek must then turn to a new
// request instead of waiting for the rest.
TEST_F(HttpStreamTest, ReadingOnThatTakesAsLongAsAnAnswerAsksAgain) {
  const std::string body = Body(400000);
  server_.AnswerWith([&body, first = true](const RawRequest& request) mutable {
    // `first` lives in the lambda, which is why it is mutable: the first request gets the stalling
    // answer, later ones the ranged file.
    if (std::exchange(first, false)) return RawReply::Ok(body).StalledBy(300000);
    return RangedFile(body)(request);
  });
  ASSERT_EQ(Open("/clip"), Result::Ok);
  stream_.cost = {.bytes = 100000000, .waited = 1s, .request = 50ms};
  EXPECT_EQ(Seek(200000), 200000);
  ASSERT_EQ(server_.requests().size(), 2u);
  EXPECT_EQ(server_.requests()[1].Header("Range"), "bytes=200000-");
  EXPECT_EQ(Read(10), body.substr(200000, 10));
  server_.Resume();
}

TEST_F(HttpStreamTest, WithoutRangesOnlySeeksAheadThatAreNearlyThereSucceed) {
  const std::string body = Body(100000);
  // The answer has neither a length nor an Accept-Ranges header, as with a live source.
  server_.Answer(RawReply{"HTTP/1.0 200 OK\r\n\r\n" + body});
  ASSERT_EQ(Open("/live"), Result::Ok);
  EXPECT_FALSE(stream_.length);
  EXPECT_EQ(Seek(1000), 1000);
  stream_.cost = Link(10000);
  // 69000 bytes at 10 KB/s would take 6.9 s, and without ranges there is no other way, so the seek
  // is refused. The stream stays usable: the same seek succeeds next, when 1 MB/s brings it down
  // to 69 ms.
  EXPECT_FALSE(Seek(70000));
  stream_.cost = Link(1000000);
  EXPECT_EQ(Seek(70000), 70000);
  EXPECT_EQ(Read(10), body.substr(70000, 10));
  EXPECT_EQ(server_.requests().size(), 1u);
}

// The connection closes 5000 bytes before the promised length. The second request continues at
// byte 15000 if the server has ranges; otherwise it asks for the whole body and skips what was
// already read.
TEST_F(HttpStreamTest, ACutBodyIsAskedForAgainFromWhereItStopped) {
  const std::string body = Body(20000);
  for (const bool ranges : {true, false}) {
    SCOPED_TRACE(ranges);
    server_.AnswerWith([&body, ranges, first = true](const RawRequest& request) mutable {
      if (std::exchange(first, false)) {
        return RawReply::Ok(body, ranges ? "Accept-Ranges: bytes\r\n" : "Accept-Ranges: none\r\n")
            .CutBy(5000);
      }
      return ranges ? RangedFile(body)(request) : RawReply::Ok(body);
    });
    ASSERT_EQ(Open("/clip"), Result::Ok);
    // The read comes up short at the cut, but by then the new request has been sent, and the next
    // read goes on from it without a gap.
    EXPECT_EQ(Read(20000), body.substr(0, 15000));
    EXPECT_EQ(server_.requests().back().Header("Range"),
              ranges ? std::optional<std::string>("bytes=15000-") : std::nullopt);
    EXPECT_EQ(Read(20000), body.substr(15000));
  }
}

TEST_F(HttpStreamTest, AStalledReadEndsAtOnceWhenTheHostStopsAndASeekThenAsksAnew) {
  const std::string body = Body(200000);
  server_.AnswerWith([&body, first = true](const RawRequest& request) mutable {
    if (std::exchange(first, false)) return RawReply::Ok(body).StalledBy(190000);
    return RangedFile(body)(request);
  });
  ASSERT_EQ(Open("/clip"), Result::Ok);
  // 190000 of the 200000 bytes are held back, so exactly 10000 can be read before the stream
  // stalls.
  EXPECT_EQ(Read(10000).size(), 10000u);
  EXPECT_EQ(stream_.data_available(stream_), 0);
  // The read has to wait on a thread of its own, since this one asks for the stop. Should the stop
  // come before the read begins, the result is the same empty text.
  auto blocked = std::async(std::launch::async, [this] { return Read(100); });
  stop_.request_stop();
  EXPECT_EQ(blocked.get(), "");

  // As the engine does after cancelling a read for a seek.
  std::stop_source fresh;
  host_.stop = fresh.get_token();
  // 10000 is where the stalled read stood. Even this seek, which moves nowhere, must ask again,
  // since the old answer yields nothing more.
  for (const int64_t offset : {10000, 150000}) {
    EXPECT_EQ(Seek(offset), offset);
    EXPECT_EQ(Read(10), body.substr(static_cast<size_t>(offset), 10));
  }
  server_.Resume();
}

/// The body of an ICY station that sends `audio` with a metadata block after every 8192 bytes: the
/// first holds a title, the second one whose closing quote is missing, the rest are empty.
std::string IcyBody(std::string_view audio) {
  constexpr size_t kInterval = 8192;
  // A metadata block starts with its length in units of 16 bytes: the 2 here announces 32, and the
  // text is filled up with zeros to that size.
  const auto block = [](std::string text) {
    text.resize(32, '\0');
    return '\2' + text;
  };
  std::string body = "ICY 200 OK\r\nicy-name:Radio One\r\nicy-genre:Pop";
  // The zeros are added as a counted string because a literal would end at the first one. They
  // follow the genre directly and must not show up in its comment.
  body += std::string(3, '\0') + "\r\nicy-metaint:8192\r\n\r\n";
  for (size_t at = 0, blocks = 0; at < audio.size(); at += kInterval, ++blocks) {
    body += audio.substr(at, kInterval);
    // The audio ends here, so no block follows its last piece, even when that piece is a full
    // interval.
    if (at + kInterval >= audio.size()) break;
    // An empty block is a length byte of 0 with nothing after it.
    body += blocks == 0   ? block("StreamTitle='A - B';")
            : blocks == 1 ? block("StreamTitle='C - D")
                          : std::string(1, '\0');
  }
  return body;
}

TEST_F(HttpStreamTest, AnIcyStationLosesItsMetadataAndTellsItsTitles) {
  // Three full intervals and 100 bytes more, so the reader crosses all three kinds of block and
  // ends inside an interval.
  const std::string audio = Body(3 * 8192 + 100);
  server_.Answer(RawReply{IcyBody(audio)});

  ASSERT_EQ(Open("/radio"), Result::Ok);
  EXPECT_EQ(Read(audio.size() + 1000), audio);
  // The station sends no Content-Type, so the type comes from the ICY answer itself.
  EXPECT_EQ(stream_.content_type, "AUDIO/MPEG");
  EXPECT_FALSE(stream_.length);
  // The station's name and genre come first, then the titles as the reading reaches them. The
  // title without its closing quote is still told, and the empty block adds nothing.
  EXPECT_EQ(comments_, (std::vector<std::u16string>{u"TITLE=Radio One", u"GENRE=Pop",
                                                    u"TITLE=A - B", u"TITLE=C - D"}));
}

// Opening succeeds even though the ICY status line refuses; the failure comes out at the first
// read.
TEST_F(HttpStreamTest, AnIcyRefusalFailsTheRead) {
  server_.Answer(RawReply{"ICY 404 Not Found\r\n\r\nno such station, sorry\r\n"});
  ASSERT_EQ(Open("/radio"), Result::Ok);
  std::vector<uint8_t> buffer(100);
  EXPECT_FALSE(stream_.read(stream_, buffer));
}

TEST(ThroughTheEngine, AClipOverHttpDecodesAsTheFileDoes) {
  const testing_support::ClipFolder clips;
  const auto clip =
      clips.Make("clip.flv",
                 "-f lavfi -i testsrc2=size=160x120:rate=25 -f lavfi -i sine=frequency=440 -t 4 "
                 "-c:v libx264 -bf 2 -g 25 -c:a libmp3lame");
  const auto bytes = testing_support::ReadAll(clip);
  ScriptedServer server;
  server.AnswerWith(RangedFile({bytes.begin(), bytes.end()}));

  // Each position is decoded twice, from disk and over HTTP. With `-g 25` at 25 frames per second
  // key frames are at most a second apart.
  for (const double seek : {-1.0, 2.5, 0.5}) {
    SCOPED_TRACE(seek);
    const std::vector<uint32_t> from_file = testing_support::EnginePictures(clip, seek);
    // Two empty lists would compare equal, so the reference must hold pictures.
    EXPECT_FALSE(from_file.empty());
    EXPECT_EQ(testing_support::EnginePictures(server.Url("/clip.flv"), seek), from_file);
  }
}

// The query and the last part of the path go, and so does the closing slash. With no path after
// the host the address stays whole: the slashes after `http:` don't count as a folder.
TEST(BaseUrl, IsTheFolderOfTheFinalAddress) {
  EXPECT_EQ(BaseUrl("http://host/music/index.html?x=1"), "http://host/music");
  EXPECT_EQ(BaseUrl("http://host/music/"), "http://host/music");
  EXPECT_EQ(BaseUrl("http://host"), "http://host");
}

}  // namespace
}  // namespace plugins::network
