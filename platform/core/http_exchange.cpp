/*
 * Carries one HTTP request through libcurl's multi interface and turns its callbacks into steps
 * that a caller waits for. HttpExchange hands its steps to Transfer, which gives DriveUntil a
 * goal, and DriveUntil alternates Advance with short polls until the goal holds, the transfer
 * ends, the time runs out or a stop is requested. The callbacks run on the caller's thread and
 * leave their results in plain members without a lock, so two threads must not use one exchange at
 * once. A streamed body has to be written up to its announced length before the request is
 * complete.
 */
#include "platform/core/http_exchange.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include <sys/ioctl.h>
#include <unistd.h>

#include <curl/curl.h>

namespace platform {
namespace {

constexpr const char* kProtocols = "http,https";
constexpr long kMaxRedirects = 10;
constexpr long kReceiveBufferSize = 256 * 1024;
constexpr std::size_t kMaxHeadSize = 256 * 1024;
/// How often a wait looks for progress that wakes nothing, such as the peer taking in what the
/// socket's buffer holds.
constexpr std::chrono::milliseconds kProgressLook(250);

template <class Handle, auto Release>
using Owned = std::unique_ptr<Handle, std::integral_constant<decltype(Release), Release>>;

std::string_view Trimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const auto first = text.find_first_not_of(kBlanks);
  if (first == text.npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

/// A "#" too: our addresses have no fragment, and libcurl would cut the request there.
std::string Escaped(std::string_view url) {
  std::string escaped;
  for (const std::uint8_t byte : AsBytes(url)) {
    char code[sizeof "%00"];
    // A percent sign passes as it stands, so what is encoded already isn't encoded twice: "a
    // b%20c" becomes "a%20b%20c", and the byte 0xE9 becomes "%E9".
    const bool plain = byte > ' ' && byte <= '~' && byte != '#';
    std::snprintf(code, sizeof code, plain ? "%c" : "%%%02X", byte);
    escaped += code;
  }
  return escaped;
}

bool IsOneLine(std::string_view text) { return text.find_first_of("\r\n") == text.npos; }

curl_slist* HeaderList(const std::vector<std::string>& headers) {
  // An empty value withdraws a header that libcurl would add by itself.
  std::vector<std::string> lines = {"Accept:", "Expect:"};
  // Marks where the caller's lines begin. A line without a colon must not join "Expect:", which
  // would then have a value and withdraw nothing.
  const auto withdrawn = lines.size();
  for (const auto& header : headers) {
    const auto colon = header.find(':');
    if (colon == header.npos) {
      // libcurl drops a line without a colon, unless it rides on the line before.
      if (lines.size() > withdrawn) {
        lines.back() += "\r\n" + header;
      } else {
        lines.push_back(header);
      }
    } else if (Trimmed(std::string_view(header).substr(colon + 1)).empty()) {
      // Ours is sent with its empty value; libcurl's way to say so is a semicolon.
      lines.push_back(header.substr(0, colon) + ";");
    } else {
      lines.push_back(header);
    }
  }
  curl_slist* list = nullptr;
  for (const auto& line : lines) list = curl_slist_append(list, line.c_str());
  return list;
}

}  // namespace

std::optional<std::string> HttpResponse::Header(std::string_view name) const {
  const auto values = Headers(name);
  return values.empty() ? std::nullopt : std::optional(values.front());
}

std::vector<std::string> HttpResponse::Headers(std::string_view name) const {
  const std::string wanted(name);
  std::vector<std::string> values;
  for (const auto& field : fields) {
    if (curl_strequal(field.name.c_str(), wanted.c_str())) values.push_back(field.value);
  }
  return values;
}

/// libcurl pushes and our callers pull. It is driven only while a caller waits for something, so
/// no more is ever held than one round of it delivers.
class HttpExchange::Transfer {
 public:
  Transfer(const HttpRequest& request, std::stop_token stop) : stop_(std::move(stop)) {
    [[maybe_unused]] static const auto initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_.reset(curl_multi_init());
    easy_.reset(curl_easy_init());
    // A line break within a header would make two lines of it. With end_ set, DriveUntil skips
    // Advance, so missing handles are never driven.
    if (!multi_ || !easy_ || !IsOneLine(request.user_agent) ||
        !std::ranges::all_of(request.headers, IsOneLine)) {
      end_ = HttpStep::Failed;
      return;
    }
    SetRoute(request);
    SetContent(request);
    SetCallbacks();
    curl_multi_add_handle(multi_.get(), easy_.get());
  }

  ~Transfer() { curl_multi_remove_handle(multi_.get(), easy_.get()); }

  HttpStep Connect(Timeout timeout) {
    return DriveUntil([this] { return connected_; }, timeout);
  }

  HttpStep Write(ByteView piece, Timeout timeout) {
    // The pieces together may not exceed the announced length: with 10 bytes announced and 8
    // taken, a piece of 3 fails before any of it is sent.
    if (piece.size() > unsent_length_) return HttpStep::Failed;
    outgoing_ = piece;
    // outgoing_ is set first, because resuming lets libcurl ask OnRoomToSend for it. paused_ is
    // cleared before the call, so that a new pause isn't lost.
    if (std::exchange(paused_, false) && !end_) curl_easy_pause(easy_.get(), CURLPAUSE_CONT);
    const auto step = DriveUntil([this] { return outgoing_.empty() || answered_; }, timeout);
    // The view of the caller's memory is dropped whatever the outcome. After a time-out a part of
    // the piece may be gone already, which is why it can't be written again.
    const bool taken = std::exchange(outgoing_, {}).empty();
    return step == HttpStep::Done && !taken ? HttpStep::Failed : step;
  }

  HttpStep AwaitResponse(Timeout timeout) {
    return DriveUntil([this] { return answered_; }, timeout);
  }

  // While unread bytes remain, the goal holds at once and nothing more is received, so a slow
  // reader holds back the sender.
  Received AwaitData(Timeout timeout) {
    const auto step =
        DriveUntil([this] { return !Unread().empty() || end_ == HttpStep::Done; }, timeout);
    return {step, step == HttpStep::Done ? Unread().size() : 0};
  }

  // The buffer may be no larger than Unread(), which Read ensures. With 100 bytes held and reads
  // of 40, 40 and 20, taken_ goes to 40, 80 and 100, and only then is the string emptied, so no
  // bytes are shifted within it.
  void Take(std::span<std::uint8_t> buffer) {
    // Not std::ranges::copy, which made a byte loop of this and took a fifth of a download.
    if (!buffer.empty()) std::memcpy(buffer.data(), Unread().data(), buffer.size());
    taken_ += buffer.size();
    if (Unread().empty()) {
      incoming_.clear();
      taken_ = 0;
    }
  }

  const HttpResponse& response() const { return response_; }

 private:
  // curl_easy_setopt can't convert its argument, so Value must be the very type that the option
  // expects, hence 1L and the long{} casts. A refused option ends the exchange before it starts.
  template <class Value>
  void Set(CURLoption option, Value value) {
    if (curl_easy_setopt(easy_.get(), option, value) != CURLE_OK) end_ = HttpStep::Failed;
  }

  template <class Value>
  Value Get(CURLINFO info) const {
    Value value{};
    curl_easy_getinfo(easy_.get(), info, &value);
    return value;
  }

  void SetRoute(const HttpRequest& request) {
    Set(CURLOPT_URL, Escaped(request.url).c_str());
    Set(CURLOPT_PATH_AS_IS, 1L);
    Set(CURLOPT_PROTOCOLS_STR, kProtocols);
    Set(CURLOPT_REDIR_PROTOCOLS_STR, kProtocols);
    Set(CURLOPT_FOLLOWLOCATION, 1L);
    Set(CURLOPT_MAXREDIRS, kMaxRedirects);
    // Setting both, even to nothing, keeps the environment out of the choice.
    Set(CURLOPT_PROXY, request.proxy.c_str());
    Set(CURLOPT_NOPROXY, "");
    // Otherwise the blank line that ends a proxy's reply to CONNECT would reach OnHeadLine and
    // could pass for the end of the response's head.
    Set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    Set(CURLOPT_HTTP_VERSION, long{CURL_HTTP_VERSION_1_1});
    Set(CURLOPT_HTTP09_ALLOWED, long{request.accept_headless});
    Set(CURLOPT_BUFFERSIZE, kReceiveBufferSize);
    Set(CURLOPT_NOSIGNAL, 1L);
    // Otherwise closing would wait for a name look-up that hangs.
    Set(CURLOPT_QUICK_EXIT, 1L);
  }

  void SetContent(const HttpRequest& request) {
    Set(CURLOPT_USERAGENT, request.user_agent.c_str());
    headers_.reset(HeaderList(request.headers));
    Set(CURLOPT_HTTPHEADER, headers_.get());
    if (const auto* body = std::get_if<std::string>(&request.body)) {
      // The size goes first: without it, libcurl would copy the body only up to its first zero
      // byte.
      Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
      Set(CURLOPT_COPYPOSTFIELDS, body->data());
    } else if (const auto* streamed = std::get_if<StreamedBody>(&request.body)) {
      unsent_length_ = streamed->length;
      Set(CURLOPT_POST, 1L);
      Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(streamed->length));
    }
  }

  template <std::size_t (Transfer::*Handler)(std::span<char>)>
  static std::size_t Forward(char* data, std::size_t size, std::size_t count, void* self) {
    return (static_cast<Transfer*>(self)->*Handler)({data, size * count});
  }

  /// The socket of the connection, for what it still holds to send.
  static int OnSocket(void* self, curl_socket_t socket, curlsocktype) {
    static_cast<Transfer*>(self)->socket_ = socket;
    return CURL_SOCKOPT_OK;
  }

  static int OnSocketClosing(void* self, curl_socket_t socket) {
    auto& transfer = *static_cast<Transfer*>(self);
    // Several sockets may be opened in one exchange, so closing an older one must not forget the
    // current one. A closed descriptor is forgotten because its number may be given out again, and
    // Moved would then ask a stranger.
    if (transfer.socket_ == socket) transfer.socket_ = CURL_SOCKET_BAD;
    return close(socket);
  }

  static int OnConnected(void* self, char*, char*, int, int) {
    static_cast<Transfer*>(self)->connected_ = true;
    return CURL_PREREQFUNC_OK;
  }

  void SetCallbacks() {
    Set(CURLOPT_PREREQFUNCTION, &OnConnected);
    Set(CURLOPT_SOCKOPTFUNCTION, &OnSocket);
    Set(CURLOPT_CLOSESOCKETFUNCTION, &OnSocketClosing);
    Set(CURLOPT_READFUNCTION, &Forward<&Transfer::OnRoomToSend>);
    Set(CURLOPT_HEADERFUNCTION, &Forward<&Transfer::OnHeadLine>);
    Set(CURLOPT_WRITEFUNCTION, &Forward<&Transfer::OnBody>);
    for (const auto option : {CURLOPT_PREREQDATA, CURLOPT_SOCKOPTDATA, CURLOPT_CLOSESOCKETDATA,
                              CURLOPT_READDATA, CURLOPT_HEADERDATA, CURLOPT_WRITEDATA}) {
      // libcurl keeps this address, so a Transfer must stay where it was made; HttpExchange holds
      // it by pointer.
      Set(option, this);
    }
  }

  std::size_t OnRoomToSend(std::span<char> room) {
    // Returning 0 would tell libcurl that the body is over, so while bytes are still owed the
    // sending pauses until the next Write. Once unsent_length_ is 0, the 0 returned below means
    // just that end.
    if (outgoing_.empty() && unsent_length_ > 0) {
      paused_ = true;
      return CURL_READFUNC_PAUSE;
    }
    const auto count = std::min(room.size(), outgoing_.size());
    std::copy_n(AsChars(outgoing_).data(), count, room.data());
    outgoing_ = outgoing_.subspan(count);
    unsent_length_ -= count;
    return count;
  }

  std::size_t OnHeadLine(std::span<char> raw) {
    // Never reset, so the heads of redirects and the trailers all count towards the one limit.
    head_size_ += raw.size();
    received_ += raw.size();
    if (head_size_ > kMaxHeadSize) return CURL_WRITEFUNC_ERROR;
    if (answered_) return raw.size();  // A trailer.

    const auto line = Trimmed({raw.data(), raw.size()});
    if (line.starts_with("HTTP/")) {
      // A new status line drops the fields of the head before it. After a 302 with a Location, the
      // blank line accepts nothing; the 200 that follows starts afresh here, and its own blank
      // line calls AcceptResponse.
      response_.fields.clear();
    } else if (const auto colon = line.find(':'); colon != line.npos) {
      response_.fields.push_back(
          {std::string(line.substr(0, colon)), std::string(Trimmed(line.substr(colon + 1)))});
    } else if (line.empty() && !AnotherResponseFollows()) {
      AcceptResponse();
    }
    return raw.size();
  }

  std::size_t OnBody(std::span<char> data) {
    // A headless response has no blank line to end a head, so its first data is what marks it as
    // answered.
    AcceptResponse();
    received_ += data.size();
    incoming_.append(data.data(), data.size());
    return data.size();
  }

  // Tells whether the head just read is provisional: 100 gives class 1, and 302 gives class 3 and
  // counts only with a Location. A 304 without one is final.
  bool AnotherResponseFollows() const {
    constexpr long kInformational = 1;
    constexpr long kRedirection = 3;
    const long status_class = Get<long>(CURLINFO_RESPONSE_CODE) / 100;
    return status_class == kInformational ||
           (status_class == kRedirection && response_.Header("Location"));
  }

  void AcceptResponse() {
    if (std::exchange(answered_, true)) return;
    response_.status = static_cast<int>(Get<long>(CURLINFO_RESPONSE_CODE));
    response_.url = Get<const char*>(CURLINFO_EFFECTIVE_URL);
    const auto length = Get<curl_off_t>(CURLINFO_CONTENT_LENGTH_DOWNLOAD_T);
    // libcurl reports -1 for an unknown length, which leaves content_length empty.
    if (length >= 0) response_.content_length = length;
  }

  ByteView Unread() const { return AsBytes(incoming_).subspan(taken_); }

  void Advance() {
    int count = 0;
    if (curl_multi_perform(multi_.get(), &count) != CURLM_OK) end_ = HttpStep::Failed;
    const CURLMsg* finished = curl_multi_info_read(multi_.get(), &count);
    if (!finished) return;
    switch (finished->data.result) {
      case CURLE_OK: end_ = answered_ ? HttpStep::Done : HttpStep::Failed; break;
      case CURLE_PARTIAL_FILE: end_ = HttpStep::Cut; break;
      default: end_ = HttpStep::Failed;
    }
  }

  /// What has moved so far: bytes that came, bytes that libcurl took to send, and what the
  /// socket still holds of them, which shrinks as the peer takes it in.
  struct Movement {
    std::uint64_t received = 0;
    curl_off_t sent = 0;
    int unacknowledged = 0;
  };

  Movement Moved() const {
    Movement moved{.received = received_, .sent = Get<curl_off_t>(CURLINFO_SIZE_UPLOAD_T)};
    // TIOCOUTQ gives the bytes in the send queue that the peer hasn't acknowledged. Without a
    // socket, or when the query fails, 0 stands in and only the other two counts show progress.
    if (socket_ == CURL_SOCKET_BAD || ioctl(socket_, TIOCOUTQ, &moved.unacknowledged) != 0) {
      moved.unacknowledged = 0;
    }
    return moved;
  }

  static bool Progressed(const Movement& before, const Movement& now) {
    return now.received > before.received || now.sent > before.sent ||
           now.unacknowledged < before.unacknowledged;
  }

  /// The time-out is a stall: it runs from the last progress, in sending as in receiving, so a
  /// slow link never ends an exchange that moves.
  template <class Goal>
  HttpStep DriveUntil(Goal reached, Timeout timeout) {
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now() + timeout;
    // Taken once the goal is not reached at once, which spares a read of ready data the look.
    std::optional<Movement> moved;
    while (!stop_.stop_requested()) {
      if (!reached() && !end_) Advance();
      // The goal is looked at before end_, so data that came ahead of a failure is still handed
      // out.
      if (reached()) return HttpStep::Done;
      if (end_) return *end_;
      if (const Movement now = Moved(); !moved || Progressed(*moved, now)) {
        // The first look only sets the mark to compare with. With a time-out of 30 s, progress
        // seen after 20 s moves the deadline to 50 s from the start.
        if (moved) deadline = Clock::now() + timeout;
        moved = now;
      }
      // Rounded up, so that the last 0.4 ms count as 1 ms and not as a time-out. A time-out of
      // zero ends here, after one Advance.
      const auto left = std::chrono::ceil<Timeout>(deadline - Clock::now());
      if (left <= Timeout::zero()) return HttpStep::TimedOut;
      // A stop requested since the loop's check runs this callback at once, and the wake-up then
      // ends the poll below even though it hasn't begun.
      const std::stop_callback wake(stop_, [this] { curl_multi_wakeup(multi_.get()); });
      const auto slice = std::min<Timeout>(left, kProgressLook);
      curl_multi_poll(multi_.get(), nullptr, 0, static_cast<int>(slice.count()), nullptr);
    }
    return HttpStep::Stopped;
  }

  std::stop_token stop_;
  // Members are destroyed in reverse order: the easy handle, the multi handle, then this list,
  // which libcurl uses without copying and which must therefore outlive the easy handle.
  Owned<curl_slist, curl_slist_free_all> headers_;
  Owned<CURLM, curl_multi_cleanup> multi_;
  Owned<CURL, curl_easy_cleanup> easy_;

  bool connected_ = false;
  curl_socket_t socket_ = CURL_SOCKET_BAD;
  bool answered_ = false;
  std::optional<HttpStep> end_;

  ByteView outgoing_;
  std::uint64_t unsent_length_ = 0;
  bool paused_ = false;

  HttpResponse response_;
  std::size_t head_size_ = 0;
  std::uint64_t received_ = 0;
  std::string incoming_;
  std::size_t taken_ = 0;
};

HttpExchange::HttpExchange(const HttpRequest& request, std::stop_token stop)
    : transfer_(std::make_unique<Transfer>(request, std::move(stop))) {}

HttpExchange::~HttpExchange() = default;

HttpStep HttpExchange::Connect(Timeout timeout) { return transfer_->Connect(timeout); }

HttpStep HttpExchange::Write(ByteView piece, Timeout timeout) {
  return transfer_->Write(piece, timeout);
}

HttpStep HttpExchange::AwaitResponse(Timeout timeout) { return transfer_->AwaitResponse(timeout); }

HttpExchange::Received HttpExchange::AwaitData(Timeout timeout) {
  return transfer_->AwaitData(timeout);
}

HttpExchange::Received HttpExchange::Read(std::span<std::uint8_t> buffer, Timeout timeout) {
  auto received = AwaitData(timeout);
  // With 100 bytes waiting and a buffer of 40, the caller gets 40 and the other 60 stay for the
  // next call. A step that isn't Done has a count of 0, and nothing is taken.
  received.count = std::min(received.count, buffer.size());
  transfer_->Take(buffer.first(received.count));
  return received;
}

const HttpResponse& HttpExchange::response() const { return transfer_->response(); }

}  // namespace platform
