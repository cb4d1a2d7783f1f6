/*
 * Drives CHttpClient against a scripted server and checks both ends of an exchange: the code that
 * the caller gets and the bytes that the server received. Request runs a whole exchange and leaves
 * the body for TakeBody. OpenGet leaves the exchange open, so that status and length can be read
 * until Close, and a multipart post is opened, written in pieces and then ended. The server
 * repeats its last scripted answer until it is given another, so one Answer can serve several
 * requests.
 */
#include "client/net/http_client.h"

#include <future>
#include <thread>

#include <gmock/gmock.h>

#include "client/model/vocabulary.h"
#include "tests/support/messages.h"
#include "tests/support/scripted_server.h"

namespace vemla {
namespace {

using testing_support::ClosedPort;
using testing_support::RawReply;
using testing_support::ScriptedServer;

std::u16string Wide(const std::string& text) { return FromUtf8(text); }

TEST(HttpClient, SplitsAddressesAsTheClientWritesThem) {
  struct Case {
    std::u16string_view url;
    std::u16string_view scheme;
    std::u16string_view host;
    int port;
    std::optional<std::u16string_view> path;
    std::string_view address;
  };
  // Without a scheme the address is read as http, and without a port the scheme gives 80 or 443.
  // Address() writes the port only where it differs from that default, as in 8443. A colon with no
  // digits gives port 0, which Address() leaves out, and an address without a path has nullopt
  // rather than an empty text.
  const Case cases[] = {
      {u"http://a.cn/a/b?c=1", u"http", u"a.cn", 80, u"/a/b?c=1", "http://a.cn/a/b?c=1"},
      {u"https://a.cn/x", u"https", u"a.cn", 443, u"/x", "https://a.cn/x"},
      {u"https://a.cn:8443/x", u"https", u"a.cn", 8443, u"/x", "https://a.cn:8443/x"},
      {u"a.cn:8080/p", u"http", u"a.cn", 8080, u"/p", "http://a.cn:8080/p"},
      {u"a.cn/p", u"http", u"a.cn", 80, u"/p", "http://a.cn/p"},
      {u"http://a.cn", u"http", u"a.cn", 80, std::nullopt, "http://a.cn"},
      {u"http://a.cn:/p", u"http", u"a.cn", 0, u"/p", "http://a.cn/p"},
      // Digits past any port reach none, rather than wrapping round to one.
      {u"http://a.cn:99999999999/p", u"http", u"a.cn", 65536, u"/p", "http://a.cn:65536/p"},
  };
  for (const auto& c : cases) {
    const auto split = ParseUrl(c.url);
    ASSERT_TRUE(split) << ToUtf8(c.url);
    EXPECT_EQ(split->scheme, c.scheme);
    EXPECT_EQ(split->host, c.host);
    EXPECT_EQ(split->port, c.port) << ToUtf8(c.url);
    EXPECT_EQ(split->path, c.path);
    EXPECT_EQ(split->Address(), c.address);
  }
  EXPECT_FALSE(ParseUrl(u""));
  EXPECT_EQ(CHttpClient().Request(u"", u"", HttpMethod::Get, u"UA"), HttpCode::NoUrl);
}

TEST(HttpClient, SendsEachKindOfRequestAsSpecified) {
  ScriptedServer server;
  server.Answer(RawReply::Ok(std::string(1024, 'x')));
  CHttpClient client;
  const auto url = Wide(server.Url("/a?b=1"));
  ASSERT_EQ(client.Request(url, u"", HttpMethod::Get, u"UA/2"), HttpCode::Ok);
  EXPECT_EQ(client.TakeBody().size(), 1024u);
  // The form body is sent as given: "k=%E4" isn't encoded again, which makes the Content-Length
  // below 5.
  ASSERT_EQ(client.Request(url, u"", HttpMethod::PostForm, u"UA/2", "k=%E4"), HttpCode::Ok);

  // A header without a name is refused with -1 and leaves no trace in the third request's head.
  EXPECT_EQ(client.AddHeader(u"", u"x"), -1);
  client.AddHeader(u"Range", u"bytes=5-");
  // A missing value writes the name alone, while an empty one writes the name and a colon.
  client.AddHeader(u"Bare", std::nullopt);
  client.AddHeader(u"Empty", u"");
  // An address from a reply may hold a "#", which is no fragment of ours.
  ASSERT_EQ(client.OpenGet(url + u"#c", u"", u"UA/2"), HttpCode::Ok);
  EXPECT_EQ(client.Status(), 200);
  EXPECT_EQ(client.ContentLength(), 1024u);
  client.Close();

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 3u);
  const std::string host = "Host: " + server.host() + "\r\n";
  // The whole head is compared, so the order of the headers and their spacing count as well.
  EXPECT_EQ(requests[0].head,
            "GET /a?b=1 HTTP/1.1\r\n" + host + "User-Agent: UA/2\r\nAccept: */*\r\n\r\n");
  EXPECT_EQ(requests[1].head, "POST /a?b=1 HTTP/1.1\r\n" + host +
                                  "User-Agent: UA/2\r\n"
                                  "Content-Type: application/x-www-form-urlencoded\r\n"
                                  "Content-Length: 5\r\n\r\n");
  EXPECT_EQ(requests[1].body, "k=%E4");
  // Added headers follow the client's own and have no space after the colon. The "#" is escaped to
  // %23, so "c" reaches the server and isn't cut off as a fragment.
  EXPECT_EQ(requests[2].head,
            "GET /a?b=1%23c HTTP/1.1\r\n" + host +
                "User-Agent: UA/2\r\nAccept: */*\r\nRange:bytes=5-\r\nBare\r\nEmpty:\r\n\r\n");
}

TEST(HttpClient, WritesAMultipartBodyPieceByPiece) {
  ScriptedServer server;
  server.Answer(RawReply::Ok("{}"));
  CHttpClient client;
  // The length goes out in the head, ahead of the body, so it has to be set before the post is
  // opened. It must equal the sum of the pieces, here 3 + 3.
  client.SetContentLength(6);
  ASSERT_EQ(client.OpenMultipartPost(Wide(server.Url("/up?pos=0")), u"", u"Mozilla/4.0"),
            HttpCode::Ok);
  ASSERT_EQ(client.Write(AsBytes("abc")), HttpCode::Ok);
  ASSERT_EQ(client.Write(AsBytes("def")), HttpCode::Ok);
  ASSERT_EQ(client.EndRequest(), HttpCode::Ok);
  client.Close();

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Header("Content-Type"),
            "multipart/form-data; boundary=--MULTI-PARTS-FORM-DATA-BOUNDARY");
  EXPECT_EQ(requests[0].Header("Content-Length"), "6");
  // The pieces arrive joined and with nothing added: the client names the boundary in the header,
  // but writing the boundary lines is up to the caller.
  EXPECT_EQ(requests[0].body, "abcdef");
}

TEST(HttpClient, EndsEachKindOfFailureWithItsCode) {
  ScriptedServer server;
  CHttpClient client;
  const ClosedPort refused;
  EXPECT_EQ(client.Request(Wide(refused.Url()), u"", HttpMethod::Get, u"UA"),
            HttpCode::ConnectFailed);
  // The reply promises 10 bytes and ends 4 short. A part of a body is a failure, not a shorter
  // success.
  server.Answer(RawReply::Ok("0123456789").CutBy(4));
  EXPECT_EQ(client.Request(Wide(server.Url()), u"", HttpMethod::Get, u"UA"), HttpCode::ReadFailed);
  // Only http and https are spoken.
  EXPECT_EQ(client.Request(u"ftp://" + Wide(server.host()) + u"/f", u"", HttpMethod::Get, u"UA"),
            HttpCode::ConnectFailed);
  // TLS with a verified certificate, so nothing readable reaches a server that has none.
  EXPECT_NE(
      client.Request(u"https://" + Wide(server.host()) + u"/secret", u"", HttpMethod::Get, u"UA"),
      HttpCode::Ok);
  // The server may have recorded whatever bytes the TLS attempt sent, so every head is searched
  // for the path.
  for (const auto& request : server.requests()) {
    EXPECT_EQ(request.head.find("/secret"), std::string::npos);
  }
}

TEST(HttpClient, AWholeBodyPastItsBoundFailsAsNoMemoryDoes) {
  ScriptedServer server;
  CHttpClient client;
  const auto url = Wide(server.Url());
  constexpr std::size_t kBound = 100'000;
  // Bytes without end: the stall time-out never trips, so only the bound ends it.
  server.Answer(RawReply::Endless());
  EXPECT_EQ(client.Request(url, u"", HttpMethod::Get, u"UA", {}, kBound), HttpCode::BodyTooLong);
  // The part read before the bound was reached is not handed out.
  EXPECT_TRUE(client.TakeBody().empty());
  // No bound is passed here, so it is the client's default that ends the reply.
  EXPECT_EQ(client.Request(url, u"", HttpMethod::PostForm, u"UA", "a=1"), HttpCode::BodyTooLong);
  // A length past the bound fails before its bytes come; one at the bound is whole.
  server.Answer(RawReply::Ok(std::string(kBound + 1, 'x')).StalledBy(1));
  EXPECT_EQ(client.Request(url, u"", HttpMethod::Get, u"UA", {}, kBound), HttpCode::BodyTooLong);
  // Lets the server finish the reply that it was holding back before it serves the next one.
  server.Resume();
  server.Answer(RawReply::Ok(std::string(kBound, 'x')));
  ASSERT_EQ(client.Request(url, u"", HttpMethod::Get, u"UA", {}, kBound), HttpCode::Ok);
  EXPECT_EQ(client.TakeBody().size(), kBound);
}

TEST(HttpClient, AStopEndsAStalledExchangeAtOnce) {
  ScriptedServer server;
  server.Answer(RawReply::Ok(std::string(5000, 'x')).StalledBy(10));
  std::stop_source stop;
  CHttpClient client;
  client.SetStopToken(stop.get_token());
  // The request blocks until it ends, so it runs on another thread while this one asks it to stop.
  auto request = std::async(std::launch::async, [&] {
    return client.Request(Wide(server.Url()), u"", HttpMethod::Get, u"UA");
  });
  // Waits until the server has the request, so that the stop meets an exchange under way and not
  // one that hasn't begun.
  ASSERT_TRUE(testing_support::Eventually([&] { return !server.requests().empty(); }));
  const auto asked = std::chrono::steady_clock::now();
  stop.request_stop();
  EXPECT_EQ(request.get(), HttpCode::Aborted);
  // Ending sooner than the connect time-out shows that the stop ended the request, not a time-out.
  EXPECT_LT(std::chrono::steady_clock::now() - asked, CHttpClient::kConnectTimeout);
  // Later exchanges of the stopped run fail at once too.
  EXPECT_EQ(client.Request(Wide(server.Url()), u"", HttpMethod::Get, u"UA"), HttpCode::Aborted);
  // The server still holds back the last 10 bytes of its first reply; this releases it before it
  // is destroyed.
  server.Resume();
}

}  // namespace
}  // namespace vemla
