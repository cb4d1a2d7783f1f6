// One HTTP exchange at a time, as the tasks need it: a one-shot GET or form POST kept in memory, a
// GET read piece by piece, or a multipart POST written piece by piece. Every step waits with its
// own time-out, and a stop of the task ends the wait at once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/bytes.h"
#include "platform/core/http_exchange.h"
#include "platform/core/text.h"

namespace vemla {

enum class HttpCode {
  Ok = 0,
  NoSession = 1,
  NoCallbackThread = 2,
  ConnectFailed = 3,
  OpenFailed = 4,
  HeaderFailed = 5,
  SendFailed = 6,
  BeginFailed = 7,
  WriteFailed = 8,
  EndFailed = 9,
  ReadFailed = 10,
  TimedOut = 11,
  Aborted = 12,
  Closing = 13,
  NoMemory = 14,
  NoUrl = 15,
  /// A whole body past its bound: what running out of memory for it gives.
  BodyTooLong = 16,
};

// The most that a whole body may cost, well above any real one of its kind, since a server can
// send without end and the stall time-out never trips while bytes keep coming.
inline constexpr std::size_t kMostReplyBytes = 16u << 20;
inline constexpr std::size_t kMostPictureBytes = 8u << 20;
inline constexpr std::size_t kMostSignatureBytes = 4u << 10;

enum class HttpMethod { Get = 0, PostForm = 1 };

struct SplitUrl {
  std::u16string scheme;
  std::u16string host;
  int port = 0;                        ///< 0: the scheme's own.
  std::optional<std::u16string> path;  ///< From its "/" on; none for the server's root.

  /// The address to fetch: the scheme's own, so https goes over TLS.
  std::string Address() const;
};

/// None for an empty address.
std::optional<SplitUrl> ParseUrl(std::u16string_view url);

class CHttpClient {
 public:
  static constexpr auto kConnectTimeout = std::chrono::milliseconds(5000);
  static constexpr auto kTransferTimeout = std::chrono::milliseconds(15000);
  static constexpr std::string_view kMultipartBoundary = "--MULTI-PARTS-FORM-DATA-BOUNDARY";

  CHttpClient();
  ~CHttpClient();

  /// Every exchange from now on ends at once when the token's stop is requested.
  void SetStopToken(std::stop_token stop) { stop_ = std::move(stop); }

  // The proxy is host:port, empty for a direct connection.
  HttpCode Request(std::u16string_view url, std::u16string_view proxy, HttpMethod method,
                   std::u16string_view user_agent, std::string_view body = {},
                   std::size_t most_bytes = kMostReplyBytes);
  /// The exchange stays open for Status, ContentLength and Read until Close.
  HttpCode OpenGet(std::u16string_view url, std::u16string_view proxy,
                   std::u16string_view user_agent);
  /// With the length set before; the body goes through Write, and EndRequest ends it.
  HttpCode OpenMultipartPost(std::u16string_view url, std::u16string_view proxy,
                             std::u16string_view user_agent);

  void SetContentLength(std::uint64_t length) { content_length_ = length; }
  HttpCode Write(platform::ByteView piece);
  HttpCode EndRequest();
  /// 0 bytes with Ok is the end of the body.
  HttpCode Read(std::span<std::uint8_t> buffer, std::size_t& count);
  /// The whole body, kept until TakeBody; none past the bound.
  HttpCode ReadAll(std::size_t most_bytes);
  platform::Bytes TakeBody();

  // Of the last exchange's response, also once it is closed; none before it or without one.
  std::optional<int> Status() const { return status_; }
  std::optional<std::uint64_t> ContentLength() const { return reply_length_; }
  /// A header of the open exchange's response; none before it, without one, or once closed.
  std::optional<std::string> ResponseHeader(std::string_view name) const;
  /// Whether the last Read failed because the server hung up before the end of the body.
  bool BodyCut() const { return body_cut_; }

  /// A header of every GET; with no value it goes out as the name alone. -1 for no name.
  int AddHeader(std::u16string_view name, const platform::OptionalText& value);
  void ClearHeaders() { headers_.clear(); }

  /// Ends the exchange. Only the thread that runs it calls this; another thread stops it through
  /// the stop token.
  void Close();

 private:
  HttpCode Open(std::u16string_view url, std::u16string_view proxy, std::u16string_view user_agent,
                platform::HttpRequest request);
  HttpCode AwaitResponse(HttpCode failure);
  /// Those of every GET.
  std::vector<std::string> GetHeaders() const;

  std::stop_token stop_;
  std::unique_ptr<platform::HttpExchange> exchange_;
  std::vector<std::string> headers_;
  platform::Bytes body_;
  std::uint64_t content_length_ = 0;
  std::optional<int> status_;
  std::optional<std::uint64_t> reply_length_;
  bool body_cut_ = false;
};

}  // namespace vemla
