// One HTTP request and its response, carried out step by step on the caller's thread. Every step
// has its own time-out, which counts from the last progress in sending or receiving, and a stop
// ends it at once.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/bytes.h"

namespace platform {

/// A body that the caller hands over piece by piece, with HttpExchange::Write.
struct StreamedBody {
  std::uint64_t length;
};

struct HttpRequest {
  /// http or https, the latter with the certificate verified. It may name a user and a password.
  /// Blanks, control characters and bytes beyond ASCII go out percent-encoded.
  std::string url;
  std::string proxy;  ///< host:port; empty for none, whatever the environment says.
  std::string user_agent;
  std::vector<std::string> headers;  ///< Whole lines without their ends, sent as they stand.
  /// A request with a body is a POST, one without a GET.
  std::variant<std::monostate, std::string, StreamedBody> body;
  /// Takes a response that doesn't start with "HTTP/", such as "ICY 200 OK", as all body.
  bool accept_headless = false;
};

/// The head of the last response, after any redirects.
struct HttpResponse {
  struct Field {
    std::string name;
    std::string value;
  };

  // Names match in any case.
  std::optional<std::string> Header(std::string_view name) const;
  std::vector<std::string> Headers(std::string_view name) const;

  int status = 0;  ///< 0 for a headless response.
  std::string url;
  std::optional<std::uint64_t> content_length;
  std::vector<Field> fields;
};

enum class HttpStep {
  Done,
  TimedOut,  ///< Nothing moved for the time-out. The wait may be repeated; a Write may not.
  Stopped,
  Cut,  ///< The server closed the connection before the end of the body that it announced.
  Failed,
};

class HttpExchange {
 public:
  using Timeout = std::chrono::milliseconds;

  struct Received {
    HttpStep step;
    std::size_t count = 0;  ///< Done with a count of 0 is the end of the body.
  };

  /// Nothing happens on the network before the first step, nor between steps.
  HttpExchange(const HttpRequest& request, std::stop_token stop);
  ~HttpExchange();

  /// Optional, for callers that give the connection a time-out of its own.
  [[nodiscard]] HttpStep Connect(Timeout timeout);
  /// The next piece of a streamed body. Fails if the server answers before it has taken it.
  [[nodiscard]] HttpStep Write(ByteView piece, Timeout timeout);
  /// Sends what is left to send, follows redirects and fills response().
  [[nodiscard]] HttpStep AwaitResponse(Timeout timeout);
  /// Waits for some of the body and tells how much Read would give at once. A time-out of zero
  /// polls. What arrived before a failure is always delivered first.
  [[nodiscard]] Received AwaitData(Timeout timeout);
  /// Like AwaitData, and takes as much of it as fits.
  [[nodiscard]] Received Read(std::span<std::uint8_t> buffer, Timeout timeout);

  const HttpResponse& response() const;

 private:
  class Transfer;
  std::unique_ptr<Transfer> transfer_;
};

}  // namespace platform
