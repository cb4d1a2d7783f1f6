#include "plugins/network/http_stream.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <tuple>

#include "engine/comments.h"
#include "engine/errors.h"
#include "platform/core/settings.h"
#include "plugins/network/ascii_text.h"
#include "plugins/network/connection.h"
#include "plugins/network/html_directory.h"

namespace plugins::network {
namespace {

using namespace std::chrono_literals;
using engine::Result;
using platform::HttpStep;

constexpr auto kOpenTimeout = 30s;
constexpr auto kReadTimeout = 180s;
constexpr auto kRetryPause = 200ms;
/// Client errors other than 404 and 410 may pass, so the request is made up to six times.
constexpr int kClientErrorRetries = 5;
/// Closer than this, reading on is cheaper than asking again.
constexpr int64_t kNearSeek = 65536;
constexpr size_t kMaxCommentValue = 121;
constexpr size_t kIcyStatusToken = 16;
/// An ICY answer's status line and headers are looked for in this many bytes at most.
constexpr size_t kMaxIcyHead = 16384;

using Clock = std::chrono::steady_clock;

/// Waits, unless the host asks to stop; false then.
bool Pause(const CHttpStream& stream, std::chrono::milliseconds time) {
  std::mutex mutex;
  std::condition_variable_any woken;
  std::unique_lock lock(mutex);
  const std::stop_token stop = stream.host->stop;
  woken.wait_for(lock, stop, time, [] { return false; });
  return !stop.stop_requested();
}

/// A seek cancels by stopping the token that the exchange heeds; the exchange is then useless.
bool Alive(const CHttpStream& stream) {
  return stream.exchange && !stream.exchange_stop.stop_requested();
}

void CloseExchange(CHttpStream& stream) { stream.exchange.reset(); }

void Report(const CHttpStream& stream, Open how, Result error, std::string_view subject = {}) {
  if (how == Open::Fresh && !stream.silent) engine::ShowError(*stream.host, error, subject);
}

void Comment(const CHttpStream& stream, std::u16string_view key, std::string_view value,
             size_t limit = std::u16string::npos) {
  const std::u16string text = platform::Decode(value, platform::CodePage::Ansi);
  engine::SendComment(stream.host->comments,
                      std::u16string(key) + std::u16string(platform::Truncate(text, limit)));
}

/// The headers that the stream takes notice of, in a response or in an ICY answer's body.
void TakeHeader(CHttpStream& stream, std::string_view name, std::string_view value) {
  const auto is = [name](std::string_view wanted) {
    return name.size() == wanted.size() && StartsWithNoCase(name, wanted);
  };
  if (is("Content-Type")) {
    stream.content_type = Upper(value);
  } else if (is("icy-genre")) {
    Comment(stream, u"GENRE=", value, kMaxCommentValue);
  } else if (is("icy-name")) {
    Comment(stream, u"TITLE=", value);
  } else if (is("icy-metaint")) {
    stream.icy.Start(platform::LeadingInteger(platform::FromUtf8(value)));
  }
}

/// Lines of "name: value", which end at a line feed.
void TakeHeaderBlock(CHttpStream& stream, std::string_view block) {
  while (!block.empty()) {
    std::string_view line = block.substr(0, block.find('\n'));
    block.remove_prefix(std::min(block.size(), line.size() + 1));
    if (line.ends_with('\r')) line.remove_suffix(1);
    const size_t colon = line.find(':');
    if (colon == line.npos) continue;
    std::string_view value = line.substr(colon + 1);
    value.remove_prefix(std::min(value.size(), value.find_first_not_of(" \t")));
    // A value ends at a NUL too, as a station that pads its header leaves one.
    TakeHeader(stream, line.substr(0, colon), value.substr(0, value.find('\0')));
  }
}

enum class IcyAnswer { Pending, Taken, Refused };

/// An ICY server answers with a status line and headers of its own at the start of the body, which
/// the connection may cut anywhere: they are collected until their blank line, or until it is
/// clear that there is none, and what follows them is held for the reader. `ended` says that no
/// more of the body comes.
IcyAnswer TakeIcyAnswer(CHttpStream& stream, bool ended) {
  constexpr std::string_view kIcy = "ICY ";
  std::string& head = *stream.icy_head;
  const auto give_as_body = [&stream, &head] {
    stream.held = std::move(head);
    stream.icy_head.reset();
    return IcyAnswer::Taken;
  };
  if (!kIcy.starts_with(std::string_view(head).substr(0, kIcy.size()))) return give_as_body();
  size_t blank = 0;
  size_t end = head.find('\n');
  for (; end != head.npos; end = head.find('\n', end + 1)) {
    blank = head.compare(end + 1, 1, "\n") == 0 ? 1 : head.compare(end + 1, 2, "\r\n") == 0 ? 2 : 0;
    if (blank != 0) break;
  }
  if (end == head.npos && !ended && head.size() < kMaxIcyHead) return IcyAnswer::Pending;
  if (head.size() <= kIcyStatusToken && end == head.npos) return give_as_body();
  std::string_view code = std::string_view(head).substr(kIcy.size(), kIcyStatusToken - kIcy.size());
  code.remove_prefix(std::min(code.size(), code.find_first_not_of(' ')));
  int status = 0;
  std::from_chars(code.data(), code.data() + code.size(), status);
  if (status != 200) return IcyAnswer::Refused;
  stream.content_type = "AUDIO/MPEG";
  if (end == head.npos) return give_as_body();
  TakeHeaderBlock(stream, std::string_view(head).substr(0, end + 1));
  head.erase(0, end + 1 + blank);
  return give_as_body();
}

/// The proxy that the environment configures for the scheme of `url`.
std::string EnvironmentProxy(std::string_view url) {
  const bool secure = StartsWithNoCase(url, "https:");
  for (const char* name :
       {secure ? "https_proxy" : "http_proxy", secure ? "HTTPS_PROXY" : "HTTP_PROXY"}) {
    if (const char* proxy = std::getenv(name); proxy && *proxy) return proxy;
  }
  return {};
}

/// Where the body of a new request starts.
enum class Resume {
  FromStart,  ///< A first open, or a live stream, which starts again where it is now.
  WithRange,  ///< The server is asked for the bytes from the position.
  PassOver,   ///< A server without ranges sends a file from its start, up to the position again.
};

Resume ResumeFor(const CHttpStream& stream, Open how) {
  if (how == Open::Fresh || stream.position == 0) return Resume::FromStart;
  if (stream.ranges_accepted) return Resume::WithRange;
  return stream.length ? Resume::PassOver : Resume::FromStart;
}

std::vector<std::string> RequestHeaders(const CHttpStream& stream, Resume resume, Pragma pragma) {
  std::vector<std::string> headers;
  if (resume == Resume::WithRange) {
    headers.push_back("Range: bytes=" + std::to_string(stream.position) + "-");
  }
  if (pragma == Pragma::Send) {
    std::string_view text = stream.pragma_to_send;
    while (!text.empty()) {
      std::string_view line = text.substr(0, text.find('\n'));
      text.remove_prefix(std::min(text.size(), line.size() + 1));
      if (line.ends_with('\r')) line.remove_suffix(1);
      if (!line.empty()) headers.emplace_back(line);
    }
  }
  return headers;
}

/// Sends the request and waits for the head of the answer: through the device's proxy if it names
/// one, else directly and then once more as the environment configures.
HttpStep Request(CHttpStream& stream, const std::string& address, Open how, Resume resume,
                 Pragma pragma) {
  for (;;) {
    platform::HttpRequest request{.url = address,
                                  .user_agent = std::string(kUserAgent),
                                  .headers = RequestHeaders(stream, resume, pragma),
                                  .accept_headless = true};
    if (NetConnect(platform::ReadSettings().web_site) == Result::Ok) {
      request.proxy = NetCurrentProxy();
      if (!request.proxy.empty()) stream.access = Access::Proxy;
    }
    if (request.proxy.empty() && stream.access == Access::Preconfigured) {
      request.proxy = EnvironmentProxy(address);
    }
    stream.exchange_stop = stream.host->stop;
    stream.exchange = std::make_unique<platform::HttpExchange>(request, stream.exchange_stop);
    const HttpStep step = stream.exchange->AwaitResponse(kOpenTimeout);
    if (step == HttpStep::Done || step == HttpStep::Stopped) return step;
    if (how == Open::Again || stream.access != Access::Direct) return step;
    CloseExchange(stream);
    stream.access = Access::Preconfigured;
  }
}

/// The first byte of a partial answer, from "Content-Range: bytes 100-999/1000".
std::optional<int64_t> RangeStart(const platform::HttpResponse& response) {
  const auto range = response.Header("Content-Range");
  if (!range) return std::nullopt;
  const size_t digits = range->find_first_of("0123456789");
  int64_t start = 0;
  if (digits == range->npos ||
      std::from_chars(range->data() + digits, range->data() + range->size(), start).ec !=
          std::errc{}) {
    return std::nullopt;
  }
  return start;
}

/// Reads `count` bytes with `read` and forgets them; false when the body ends or fails first.
template <class Read>
bool Discard(int64_t count, Read read) {
  std::vector<uint8_t> scratch(static_cast<size_t>(std::min(count, kNearSeek)));
  while (count > 0) {
    const std::optional<size_t> got = read(std::span(scratch).first(
        static_cast<size_t>(std::min<int64_t>(count, std::ssize(scratch)))));
    if (!got || *got == 0) return false;
    count -= static_cast<int64_t>(*got);
  }
  return true;
}

/// A piece of the body as it comes, counted into what the connection has shown of its speed.
platform::HttpExchange::Received ReadBody(CHttpStream& stream, std::span<uint8_t> piece,
                                          Clock::time_point until = Clock::time_point::max()) {
  const Clock::time_point started = Clock::now();
  const auto timeout =
      until == Clock::time_point::max()
          ? kReadTimeout
          : std::clamp(std::chrono::duration_cast<std::chrono::milliseconds>(until - started),
                       std::chrono::milliseconds::zero(), std::chrono::milliseconds(kReadTimeout));
  const auto got = stream.exchange->Read(piece, timeout);
  if (got.step == HttpStep::Done || got.step == HttpStep::TimedOut) {
    stream.cost.bytes += static_cast<int64_t>(got.count);
    stream.cost.waited += Clock::now() - started;
  }
  return got;
}

/// Passes over `count` bytes of the body that come before the position.
bool Skip(CHttpStream& stream, int64_t count) {
  return Discard(count, [&stream](std::span<uint8_t> piece) -> std::optional<size_t> {
    const auto got = ReadBody(stream, piece);
    if (got.step != HttpStep::Done) return std::nullopt;
    return got.count;
  });
}

/// Takes in the head of a successful answer. False when its body can't start at the position.
bool TakeResponse(CHttpStream& stream, Open how, Resume resume, Pragma pragma) {
  const platform::HttpResponse& response = stream.exchange->response();
  // A server that ignores the range answers from the start, or one elsewhere; what comes before
  // the position is passed over, and a start beyond it is of no use.
  int64_t start = 0;
  if (resume == Resume::WithRange && response.status == 206) {
    start = RangeStart(response).value_or(stream.position);
  }
  if (response.content_length > 0) {
    stream.length = start + static_cast<int64_t>(*response.content_length);
  }
  if (pragma == Pragma::Send) {
    stream.pragma_received.clear();
    for (const auto& value : response.Headers("Pragma")) stream.pragma_received += value + ",";
    for (const auto& field : response.fields) TakeHeader(stream, field.name, field.value);
  }
  if (how == Open::Fresh) {
    const auto ranges = response.Header("Accept-Ranges");
    stream.ranges_accepted =
        ranges ? FindNoCase(*ranges, "BYTES") != ranges->npos : stream.length >= 1;
  }
  if (start > stream.position || !Skip(stream, stream.position - start)) return false;
  // Only the start of a resource's body may be an ICY answer.
  if (start == 0 && stream.position == 0) stream.icy_head.emplace();
  return true;
}

bool IsClientError(int status) { return status >= 400 && status < 500; }
bool IsServerError(int status) { return status >= 500 && status < 600; }

Result OpenFailed(CHttpStream& stream) {
  CloseExchange(stream);
  return Result::OpenFailed;
}

Result SetUrl(CHttpStream& stream, std::string_view url) {
  stream.pragma_to_send = kDefaultPragma;
  return HttpOpen(stream, url, Open::Fresh, Pragma::Send);
}

Result Reopen(CHttpStream& stream) {
  return HttpOpen(stream, stream.url, Open::Again, Pragma::Send);
}

/// The audio of the body, with an ICY answer's headers and metadata taken out. A wait that passes
/// `until` gives up, and leaves asking again to the caller.
std::optional<size_t> ReadAudio(CHttpStream& stream, std::span<uint8_t> buffer,
                                Clock::time_point until) {
  if (stream.host->stop.stop_requested() || !stream.exchange) return std::nullopt;
  if (!Alive(stream) && Reopen(stream) != Result::Ok) return std::nullopt;
  for (;;) {
    std::span<uint8_t> data;
    if (!stream.held.empty()) {
      data = buffer.first(std::min(buffer.size(), stream.held.size()));
      std::memcpy(data.data(), stream.held.data(), data.size());
      stream.held.erase(0, data.size());
    } else {
      const auto got = ReadBody(stream, buffer, until);
      if (got.step == HttpStep::Stopped) return std::nullopt;
      if (got.step == HttpStep::TimedOut && until != Clock::time_point::max()) return std::nullopt;
      if (got.step != HttpStep::Done) {
        // Timed out, cut or failed: the connection may have dropped, so ask again from here.
        std::ignore = Reopen(stream);
        return std::nullopt;
      }
      data = buffer.first(got.count);
      if (stream.icy_head) {
        stream.icy_head->append(engine::AsChars(data));
        const IcyAnswer answer = TakeIcyAnswer(stream, got.count == 0);
        if (answer == IcyAnswer::Refused) {
          CloseExchange(stream);
          return std::nullopt;
        }
        continue;
      }
      if (got.count == 0) return 0;
    }
    const size_t audio = stream.icy.Filter(data, [&stream](std::string_view block) {
      if (const auto title = StreamTitle(block); !title.empty()) {
        Comment(stream, u"TITLE=", title, kMaxCommentValue);
      }
    });
    if (audio == 0) continue;
    stream.position += static_cast<int64_t>(audio);
    return audio;
  }
}

/// Reads `count` bytes of what the reader would get and forgets them; false when they don't come
/// by `until`.
bool ReadOn(CHttpStream& stream, int64_t count, Clock::time_point until) {
  return Discard(count, [&stream, until](std::span<uint8_t> piece) {
    return ReadAudio(stream, piece, until);
  });
}

/// Whether `distance` bytes ahead come sooner than a new request would answer, as far as the
/// connection has shown. Closer than kNearSeek they always count as near.
bool NearlyThere(const CHttpStream& stream, int64_t distance) {
  if (distance < kNearSeek) return true;
  const LinkCost& cost = stream.cost;
  if (cost.bytes == 0) return false;
  const double seconds_per_byte =
      std::chrono::duration<double>(cost.waited).count() / static_cast<double>(cost.bytes);
  return static_cast<double>(distance) * seconds_per_byte <=
         std::chrono::duration<double>(cost.request).count();
}

}  // namespace

std::optional<size_t> HttpRead(CHttpStream& stream, std::span<uint8_t> buffer) {
  return ReadAudio(stream, buffer, Clock::time_point::max());
}

Result HttpOpen(CHttpStream& stream, std::string_view url, Open how, Pragma pragma) {
  const std::string requested(url);  // `url` may be the stream's own, which is cleared below.
  const Resume resume = ResumeFor(stream, how);
  if (resume == Resume::FromStart) stream.position = 0;
  for (int attempt = 0;; ++attempt) {
    CloseExchange(stream);
    stream.content_type.clear();
    stream.length.reset();
    const Clock::time_point asked = Clock::now();
    if (how == Open::Again) {
      if (!Pause(stream, kRetryPause)) return Result::OpenFailed;
    } else {
      stream.access = Access::Direct;
      stream.url.clear();
    }
    stream.icy.Start(0);
    stream.icy_head.reset();
    stream.held.clear();
    stream.listing = {};
    stream.re_request = false;
    if (requested.empty()) return Result::Ok;

    const bool mms = StartsWithNoCase(requested, "mms://");
    const std::string address = mms ? "http://" + requested.substr(6) : requested;
    const HttpStep step = Request(stream, address, how, resume, pragma);
    if (step != HttpStep::Done) {
      if (step != HttpStep::Stopped) {
        Report(stream, how, mms ? Result::MmsFailed : Result::HttpFailed, mms ? "MMS" : address);
      }
      return OpenFailed(stream);
    }
    // What asking again costs: the pause before it, then the request.
    stream.cost.request =
        Clock::now() - asked + (how == Open::Fresh ? kRetryPause : Clock::duration{});

    const platform::HttpResponse& response = stream.exchange->response();
    stream.url = response.url.empty() ? address : response.url;
    stream.base_url = BaseUrl(stream.url);
    stream.content_type = Upper(response.Header("Content-Type").value_or(""));
    const int status = response.status;
    if (IsClientError(status)) {
      const bool gone = status == 404 || status == 410;
      if (!gone && attempt < kClientErrorRetries) {
        if (how == Open::Fresh && !Pause(stream, kRetryPause)) return OpenFailed(stream);
        continue;
      }
      if (status == 401) {
        Report(stream, how, Result::Unauthorized);
      } else {
        Report(stream, how, gone ? Result::OpenFailed : Result::HttpFailed,
               gone ? std::string_view(stream.url) : std::string_view());
      }
      return OpenFailed(stream);
    }
    if (IsServerError(status)) {
      Report(stream, how, Result::HttpFailed, stream.url);
      return OpenFailed(stream);
    }
    if (!TakeResponse(stream, how, resume, pragma)) return OpenFailed(stream);
    return Result::Ok;
  }
}

namespace {

std::optional<int64_t> HttpSeek(CHttpStream& stream, int64_t offset, engine::SeekOrigin origin) {
  if (origin == engine::SeekOrigin::Current) offset += stream.position;
  if (origin == engine::SeekOrigin::End) {
    if (!stream.length) return std::nullopt;
    offset += *stream.length;
  }
  if (offset < 0 || stream.host->stop.stop_requested()) return std::nullopt;

  bool alive = Alive(stream);
  if ((!alive || offset < stream.position) && offset < kNearSeek) {
    stream.position = 0;
    if (Reopen(stream) != Result::Ok) return std::nullopt;
    alive = true;
  }
  // A new pragma to send makes even a seek that doesn't move a new request. Ahead, what comes
  // sooner than the answer to a new request is read on; with ranges, for no longer than that.
  if (alive && !stream.re_request) {
    const int64_t distance = offset - stream.position;
    if (distance == 0) return stream.position;
    if (distance > 0 && NearlyThere(stream, distance)) {
      const Clock::time_point until =
          stream.ranges_accepted ? Clock::now() + stream.cost.request : Clock::time_point::max();
      if (ReadOn(stream, distance, until) && stream.position == offset) return stream.position;
    }
  }
  // Without ranges a file comes again from its start, and is passed over up to the offset.
  if (stream.ranges_accepted || offset == 0 || (stream.length && NearlyThere(stream, offset))) {
    stream.position = offset;
    if (Reopen(stream) == Result::Ok) return stream.position;
    return std::nullopt;
  }
  // Without ranges, a stream that a cancelled read left behind can only come back by reading on.
  if (!alive) {
    stream.position = 0;
    if (Reopen(stream) == Result::Ok && ReadOn(stream, offset, Clock::time_point::max())) {
      return stream.position;
    }
  }
  return std::nullopt;
}

int64_t HttpDataAvailable(CHttpStream& stream) {
  if (!Alive(stream)) return -1;
  if (!stream.held.empty()) return std::ssize(stream.held);
  const auto ready = stream.exchange->AwaitData(std::chrono::milliseconds::zero());
  if (ready.step == HttpStep::Done) return ready.count > 0 ? static_cast<int64_t>(ready.count) : -1;
  if (ready.step != HttpStep::TimedOut) return -1;
  if (stream.host->reconnect && NetConnectionLost()) std::ignore = Reopen(stream);
  return 0;
}

}  // namespace

std::string BaseUrl(std::string_view url) {
  url = url.substr(0, url.find_first_of("?#"));
  const size_t host = url.find("://");
  const size_t path = url.find('/', host == url.npos ? 0 : host + 3);
  if (path == url.npos) return std::string(url);
  return std::string(url.substr(0, url.rfind('/')));
}

void HttpCreate(CHttpStream& stream) {
  stream.open = SetUrl;
  stream.read = HttpRead;
  stream.seek = HttpSeek;
  stream.enum_dir = HttpEnumDir;
  stream.data_available = HttpDataAvailable;
}

void HttpRegister() {
  NetInit();
  engine::NodeRegisterClass({.node_class = engine::kHttpClass,
                             .parent = engine::kStreamClass,
                             .priority = 1,
                             .instance = engine::NewInstance<CHttpStream>,
                             .create = HttpCreate});
  engine::NodeRegisterClass(
      {.node_class = engine::kMmsClass, .parent = engine::kHttpClass, .priority = 1});
}

void HttpUnRegister() {
  NetShutdown();
  engine::NodeUnRegisterClass(engine::kMmsClass);
  engine::NodeUnRegisterClass(engine::kHttpClass);
}

}  // namespace plugins::network
