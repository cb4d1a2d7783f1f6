/*
 * Drives HttpExchange against a scripted server and checks the bytes sent, the head reported and
 * the step with which a wait ends. A test first gives the server its replies, then runs one or
 * more exchanges and finally compares the requests that the server has kept. ReadToEnd drains a
 * body and keeps the reason for its end, and Fetch wraps a whole exchange around it. Where time
 * itself is tested, a shorter or longer limit replaces the usual one.
 */
#include "platform/core/http_exchange.h"

#include <gmock/gmock.h>

#include "tests/support/messages.h"
#include "tests/support/scripted_server.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing_support::RawReply;
using testing_support::ScriptedServer;

// A limit and not a delay: a wait returns as soon as something happens, so this long value costs
// time only when an exchange hangs.
constexpr auto kPatience = 200s;

/// The body, and the step that ended it.
using Body = std::pair<std::string, HttpStep>;

// A count of 0 marks the end, and the step that comes with it says why. The buffer is reused, so
// only its first `count` bytes belong to the current read.
Body ReadToEnd(HttpExchange& exchange) {
  std::string body;
  for (Bytes buffer(1000);;) {
    const auto [step, count] = exchange.Read(buffer, kPatience);
    if (count == 0) return {body, step};
    body += AsChars(buffer).substr(0, count);
  }
}

Body Fetch(const HttpRequest& request) {
  HttpExchange exchange(request, {});
  return ReadToEnd(exchange);
}

// Appends the text's own length again and again: "0", "1" and so on to "9", then "10", "12", "14".
// A lost or swapped block therefore shows up. The result can be a little longer than asked, as
// Pattern(11) has 12 characters, so callers use its size().
std::string Pattern(std::size_t size) {
  std::string text;
  while (text.size() < size) text += std::to_string(text.size());
  return text;
}

TEST(HttpExchange, SendsWhatItIsGivenAndNothingElse) {
  ScriptedServer server;
  // The dots in the path stay, while the space, the line break and the "#" are encoded, so nothing
  // in an address can end the request line or be cut off as a fragment.
  Fetch({.url = server.Url("/a/../b c?d=中\r\n#e"),
         .user_agent = "Agent/1",
         .headers = {"Range:bytes=5-", "Bare", "Empty:"}});
  Fetch({.url = "http://me:secret@" + server.host(), .body = std::string("a=\0", 3)});
  // A header with a line break would smuggle in a second one. The exchange fails, and the count of
  // two requests below shows that it sent nothing.
  EXPECT_EQ(Fetch({.url = server.Url(), .headers = {"A: 1\r\nB: 2"}}).second, HttpStep::Failed);

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].head,
            "GET /a/../b%20c?d=%E4%B8%AD%0D%0A%23e HTTP/1.1\r\nHost: " + server.host() +
                "\r\nUser-Agent: Agent/1\r\nRange:bytes=5-\r\nBare\r\nEmpty:\r\n\r\n");
  EXPECT_EQ(requests[1].Line(), "POST / HTTP/1.1");
  EXPECT_EQ(requests[1].Header("Authorization"), "Basic bWU6c2VjcmV0");
  EXPECT_EQ(requests[1].body, std::string("a=\0", 3));
}

TEST(HttpExchange, GivesTheLastHeadBeforeAnyBodyHasCome) {
  ScriptedServer server;
  server.Answer({RawReply::Status(302, "moved", "Location: /new\r\nPragma: old\r\n"),
                 RawReply::Status(206, "body", "Pragma: a\r\npragma:  b \r\n").StalledBy(4)});
  HttpExchange exchange({.url = server.Url("/old")}, {});
  ASSERT_EQ(exchange.AwaitResponse(kPatience), HttpStep::Done);
  EXPECT_EQ(exchange.response().status, 206);
  EXPECT_EQ(exchange.response().url, server.Url("/new"));
  EXPECT_EQ(exchange.response().content_length, 4u);
  EXPECT_THAT(exchange.response().Headers("PRAGMA"), ElementsAre("a", "b"));

  // Running out of time here is no failure of the exchange: it goes on and delivers the body after
  // Resume.
  EXPECT_EQ(exchange.AwaitData(0ms).step, HttpStep::TimedOut);
  server.Resume();
  EXPECT_EQ(ReadToEnd(exchange), Body("body", HttpStep::Done));
}

TEST(HttpExchange, TellsHowABodyEnded) {
  const std::string large = Pattern(3'000'000);
  const std::string icy = "ICY 200 OK\r\nicy-metaint:8\r\n\r\nsound";
  // Each case is a reply, whether a reply without an HTTP head is accepted, and the expected body
  // and end. "whole" cut by 2 gives "who" and Cut, while a reply that breaks off inside its head
  // is Failed. With headless replies accepted, the ICY text is body from its first byte.
  const std::tuple<RawReply, bool, Body> kCases[] = {
      {RawReply::Ok(large), false, {large, HttpStep::Done}},
      {RawReply::Ok(""), false, {"", HttpStep::Done}},
      {RawReply::Ok("whole").CutBy(2), false, {"who", HttpStep::Cut}},
      {RawReply{}, false, {"", HttpStep::Failed}},
      {RawReply{"HTTP/1.1 200 OK\r\nA: b"}, false, {"", HttpStep::Failed}},
      {RawReply{icy}, false, {"", HttpStep::Failed}},
      {RawReply{icy}, true, {icy, HttpStep::Done}},
      {RawReply::Status(302, "", "Location: file:///etc/passwd\r\n"),
       false,
       {"", HttpStep::Failed}},
      {RawReply::Status(302, "", "Location: /loop\r\n"), false, {"", HttpStep::Failed}},
  };
  ScriptedServer server;
  for (const auto& [reply, headless, expected] : kCases) {
    server.Answer(reply);
    // Compared inside EXPECT_TRUE, so that a mismatch doesn't print three million characters.
    EXPECT_TRUE(Fetch({.url = server.Url(), .accept_headless = headless}) == expected)
        << reply.bytes.substr(0, 100);
  }
  EXPECT_EQ(Fetch({.url = "file:///etc/passwd"}), Body("", HttpStep::Failed));
}

TEST(HttpExchange, StreamsABodyOfAnyLength) {
  ScriptedServer server;
  server.Answer(RawReply::Ok("thanks"));
  const std::string body = Pattern(2'000'000);
  HttpExchange exchange({.url = server.Url(), .body = StreamedBody{body.size()}}, {});
  ASSERT_EQ(exchange.Connect(kPatience), HttpStep::Done);
  // The parts double in size, 1, 2, 4 and so on, which covers the body in 21 writes; substr
  // shortens the last one.
  for (std::size_t at = 0, size = 1; at < body.size(); at += size, size *= 2) {
    ASSERT_EQ(exchange.Write(AsBytes(body.substr(at, size)), kPatience), HttpStep::Done);
  }
  // The announced length is used up, so more is refused, yet the reply can still be read.
  EXPECT_EQ(exchange.Write(AsBytes("too much"), kPatience), HttpStep::Failed);
  EXPECT_EQ(ReadToEnd(exchange), Body("thanks", HttpStep::Done));
  EXPECT_TRUE(server.requests().at(0).body == body);

  // Five billion doesn't fit in 32 bits. Only the head and five bytes need to be sent to check the
  // announced length.
  EXPECT_EQ(HttpExchange({.url = server.Url(), .body = StreamedBody{5'000'000'000}}, {})
                .Write(AsBytes("start"), kPatience),
            HttpStep::Done);
  ASSERT_TRUE(testing_support::Eventually([&] { return server.requests().size() == 2; }));
  EXPECT_EQ(server.requests()[1].Header("Content-Length"), "5000000000");
}

TEST(HttpExchange, UsesTheGivenProxyAndNeverTheEnvironments) {
  const testing_support::ClosedPort nobody;
  // Nothing listens at this address, so a request that followed the environment would fail to
  // arrive.
  setenv("http_proxy", nobody.Url().c_str(), 1);
  ScriptedServer server;
  Fetch({.url = server.Url("/direct")});
  setenv("no_proxy", "*", 1);
  // The target is the closed port, so only the given proxy can take this request, even with
  // no_proxy set to "*". The full address in its request line shows that it was sent as to a
  // proxy.
  Fetch({.url = nobody.Url("/far"), .proxy = server.host()});

  ASSERT_EQ(server.requests().size(), 2u);
  EXPECT_EQ(server.requests()[0].Line(), "GET /direct HTTP/1.1");
  EXPECT_EQ(server.requests()[1].Line(), "GET " + nobody.Url("/far") + " HTTP/1.1");
}

TEST(HttpExchange, AStopEndsAWait) {
  ScriptedServer server;
  std::stop_source stop;
  // The stop is requested while the server handles the request, and no reply follows. With a limit
  // of 24 hours only the stop can end the wait.
  server.AnswerWith([&](const auto&) {
    stop.request_stop();
    return RawReply::Silence();
  });
  HttpExchange exchange({.url = server.Url()}, stop.get_token());
  EXPECT_EQ(exchange.AwaitResponse(24h), HttpStep::Stopped);
}

TEST(HttpExchange, WaitsForAServerThatReadsSlowlyAndGivesUpOnOneThatStopsReading) {
  constexpr auto kStall = 4s;
  // Read for longer than the stall, and sent at once into the sockets' buffers.
  const std::string body = Pattern(600'000);
  constexpr std::size_t kPace = 100'000;
  const auto post = [&](ScriptedServer& server) {
    HttpExchange exchange({.url = server.Url(), .body = StreamedBody{body.size()}}, {});
    // Parts of 64 KB make ten writes, the last of about 10 KB. A step other than Done is returned
    // at once, wherever the time runs out.
    for (std::size_t at = 0; at < body.size(); at += 64 * 1024) {
      const auto step = exchange.Write(
          AsBytes(body).subspan(at, std::min<std::size_t>(64 * 1024, body.size() - at)), kStall);
      if (step != HttpStep::Done) return step;
    }
    return exchange.AwaitResponse(kStall);
  };
  ScriptedServer slow;
  slow.Answer(RawReply::Ok("taken"));
  // At 100,000 bytes a second the body takes about 6 seconds, longer than the limit of 4, so the
  // limit must count from the last progress and not from the start.
  slow.ReadBodiesAt(kPace);
  EXPECT_EQ(post(slow), HttpStep::Done);
  ASSERT_EQ(slow.requests().size(), 1u);
  EXPECT_TRUE(slow.requests()[0].body == body);

  ScriptedServer stopped;
  stopped.ReadBodiesAt(kPace);
  // Half of the body is read and then nothing more, so progress stops and the same limit has to
  // end the exchange.
  stopped.HoldBodiesAfter(300'000);
  EXPECT_EQ(post(stopped), HttpStep::TimedOut);
  stopped.Resume();
}

}  // namespace
}  // namespace platform
