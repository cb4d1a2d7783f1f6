/*
 * Runs one HTTP exchange at a time and maps the outcome of each step to an HttpCode. Request does
 * a whole exchange, from opening to closing, and leaves the reply in body_. The stepwise way is
 * OpenGet and then reads, or OpenMultipartPost, Write for each piece, EndRequest and then reads,
 * with Close at the end. Open drops whatever exchange came before, and the status and length of a
 * reply outlast Close until the next Open.
 */
#include "client/net/http_client.h"

#include <algorithm>
#include <utility>

namespace vemla {
namespace {

using platform::HttpStep;

constexpr std::size_t kReplyPiece = 1024;
constexpr int kHttpPort = 80;
constexpr int kHttpsPort = 443;
/// What follows a scheme's colon; the host starts after it.
constexpr std::size_t kSchemeSeparatorLength = std::char_traits<char16_t>::length(u"://");
/// A port that no address can reach, for digits that name none; it also keeps the sum in range.
constexpr int kBeyondPorts = 65536;

// A timeout and a stop have codes of their own whatever the step was; the other failures take the
// code that the caller names for its step.
HttpCode CodeOf(HttpStep step, HttpCode failure) {
  switch (step) {
    case HttpStep::Done: return HttpCode::Ok;
    case HttpStep::TimedOut: return HttpCode::TimedOut;
    case HttpStep::Stopped: return HttpCode::Aborted;
    case HttpStep::Cut:
    case HttpStep::Failed: break;
  }
  return failure;
}

}  // namespace

std::string SplitUrl::Address() const {
  std::string address = platform::ToUtf8(scheme) + "://" + platform::ToUtf8(host);
  // The scheme's own port is left out, so that the Host header reads as it always has.
  const bool own_port = port == 0 || (scheme == u"http" && port == kHttpPort) ||
                        (scheme == u"https" && port == kHttpsPort);
  if (!own_port) address += ":" + std::to_string(port);
  if (path) address += platform::ToUtf8(*path);
  return address;
}

// Splits leniently and fails only on an empty text. For example, host:8080/a gives the scheme
// http, the host "host", the port 8080 and the path /a.
std::optional<SplitUrl> ParseUrl(std::u16string_view url) {
  if (url.empty()) return std::nullopt;
  SplitUrl split{.scheme = u"http"};
  std::size_t host_start = 0;
  if (const auto colon = url.find(u':');
      colon != url.npos && colon + 1 < url.size() && url[colon + 1] == u'/') {
    split.scheme = url.substr(0, colon);
    // Bounded by the size, because a text that ends in "http:/" is shorter than the separator
    // assumes and substr would throw.
    host_start = std::min(colon + kSchemeSeparatorLength, url.size());
  }
  const auto host_end = std::min(url.find(u'/', host_start), url.size());
  const auto host_part = url.substr(host_start, host_end - host_start);
  if (const auto colon = host_part.find(u':'); colon != host_part.npos) {
    split.host = host_part.substr(0, colon);
    for (const char16_t unit : host_part.substr(colon + 1)) {
      // The port ends at the first character that is no digit, so 80x is read as 80.
      if (!platform::IsDigit(unit)) break;
      // Capped at each digit: 70000 grows through 7000 to 70000 and is held at 65536.
      split.port = std::min(split.port * 10 + (unit - u'0'), kBeyondPorts);
    }
  } else {
    split.host = host_part;
    split.port = split.scheme == u"https" ? kHttpsPort : kHttpPort;
  }
  if (host_end < url.size()) split.path = url.substr(host_end);
  return split;
}

CHttpClient::CHttpClient() = default;
CHttpClient::~CHttpClient() = default;

HttpCode CHttpClient::Open(std::u16string_view url, std::u16string_view proxy,
                           std::u16string_view user_agent, platform::HttpRequest request) {
  Close();
  status_.reset();
  reply_length_.reset();
  const auto split = ParseUrl(url);
  if (!split) return HttpCode::NoUrl;
  request.url = split->Address();
  request.proxy = platform::ToUtf8(proxy);
  request.user_agent = platform::ToUtf8(user_agent);
  // The exchange exists from here on even if connecting fails, until Close or the next Open
  // destroys it. It gets the stop token, so a stop can end its waits, which then give Aborted.
  exchange_ = std::make_unique<platform::HttpExchange>(request, stop_);
  return CodeOf(exchange_->Connect(kConnectTimeout), HttpCode::ConnectFailed);
}

// For GET requests only: both kinds of post send just their Content-Type, without the headers from
// AddHeader.
std::vector<std::string> CHttpClient::GetHeaders() const {
  std::vector<std::string> lines = {"Accept: */*"};
  lines.insert(lines.end(), headers_.begin(), headers_.end());
  return lines;
}

// Needs an open exchange. The status and length are stored only on success, so after a failure
// they stay as Open cleared them.
HttpCode CHttpClient::AwaitResponse(HttpCode failure) {
  const auto code = CodeOf(exchange_->AwaitResponse(kTransferTimeout), failure);
  if (code == HttpCode::Ok) {
    status_ = exchange_->response().status;
    reply_length_ = exchange_->response().content_length;
  }
  return code;
}

HttpCode CHttpClient::Request(std::u16string_view url, std::u16string_view proxy, HttpMethod method,
                              std::u16string_view user_agent, std::string_view body,
                              std::size_t most_bytes) {
  body_.clear();
  auto code = method == HttpMethod::PostForm
                  ? Open(url, proxy, user_agent,
                         {.headers = {"Content-Type: application/x-www-form-urlencoded"},
                          .body = std::string(body)})
                  : Open(url, proxy, user_agent, {.headers = GetHeaders()});
  if (code == HttpCode::Ok) {
    code = AwaitResponse(method == HttpMethod::PostForm ? HttpCode::BeginFailed
                                                        : HttpCode::SendFailed);
  }
  if (code == HttpCode::Ok) code = ReadAll(most_bytes);
  // Closed on success and failure alike, so ResponseHeader finds nothing after Request; what must
  // last has been copied to the members by then.
  Close();
  return code;
}

HttpCode CHttpClient::OpenGet(std::u16string_view url, std::u16string_view proxy,
                              std::u16string_view user_agent) {
  const auto code = Open(url, proxy, user_agent, {.headers = GetHeaders()});
  // The exchange is left open, so that the caller can read the body and the headers before it
  // calls Close.
  return code == HttpCode::Ok ? AwaitResponse(HttpCode::SendFailed) : code;
}

HttpCode CHttpClient::OpenMultipartPost(std::u16string_view url, std::u16string_view proxy,
                                        std::u16string_view user_agent) {
  // The length of the body is fixed here, before its first piece, so content_length_ must be set
  // earlier. The response isn't awaited yet; EndRequest does that once the pieces are written.
  return Open(url, proxy, user_agent,
              {.headers = {"Content-Type: multipart/form-data; boundary=" +
                           std::string(kMultipartBoundary)},
               .body = platform::StreamedBody{content_length_}});
}

HttpCode CHttpClient::Write(platform::ByteView piece) {
  if (!exchange_) return HttpCode::WriteFailed;
  return CodeOf(exchange_->Write(piece, kTransferTimeout), HttpCode::WriteFailed);
}

HttpCode CHttpClient::EndRequest() {
  return exchange_ ? AwaitResponse(HttpCode::EndFailed) : HttpCode::EndFailed;
}

HttpCode CHttpClient::Read(std::span<std::uint8_t> buffer, std::size_t& count) {
  count = 0;
  if (!exchange_) return HttpCode::ReadFailed;
  const auto received = exchange_->Read(buffer, kTransferTimeout);
  count = received.count;
  // A cut reply and other failures both return ReadFailed; this flag tells them apart.
  body_cut_ = received.step == HttpStep::Cut;
  return CodeOf(received.step, HttpCode::ReadFailed);
}

HttpCode CHttpClient::ReadAll(std::size_t most_bytes) {
  body_.clear();
  // A length past the bound is refused before a byte of it arrives.
  if (reply_length_ && *reply_length_ > most_bytes) return HttpCode::BodyTooLong;
  std::uint8_t piece[kReplyPiece];
  for (;;) {
    std::size_t count = 0;
    // The pieces that arrived before a failed read stay in body_.
    if (const auto code = Read(piece, count); code != HttpCode::Ok) return code;
    // A successful read of no bytes marks the end of the body.
    if (count == 0) return HttpCode::Ok;
    // Needed for a reply that gave no length. body_ never exceeds the bound, so the subtraction
    // can't wrap. With a bound of 1500, a first piece of 1024 leaves 476, and a second of 600 is
    // refused.
    if (count > most_bytes - body_.size()) {
      // What arrived is dropped, so a body that is too long isn't handed out in part.
      body_ = {};
      return HttpCode::BodyTooLong;
    }
    body_.insert(body_.end(), piece, piece + count);
  }
}

std::optional<std::string> CHttpClient::ResponseHeader(std::string_view name) const {
  return exchange_ ? exchange_->response().Header(name) : std::nullopt;
}

// Hands the body over and leaves body_ empty, so a second call gives nothing.
platform::Bytes CHttpClient::TakeBody() { return std::exchange(body_, {}); }

// Adds a line for later GET requests; Open doesn't clear them, so they go out with each one. The
// name X and the value 1 give X:1, and without a value the line is the bare name. An empty name is
// refused with -1.
int CHttpClient::AddHeader(std::u16string_view name, const platform::OptionalText& value) {
  if (name.empty()) return -1;
  auto line = platform::ToUtf8(name);
  if (value) line += ":" + platform::ToUtf8(*value);
  headers_.push_back(std::move(line));
  return 0;
}

void CHttpClient::Close() { exchange_.reset(); }

}  // namespace vemla
