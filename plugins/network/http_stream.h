// The network input of the engine: an HTTP resource as a stream of bytes, also when it comes from a
// streaming media server (with its "Pragma" requests) or an ICY radio station (whose metadata it
// removes and tells as comments). It seeks by reading on or by asking again with a byte range, and
// comes back by itself after the connection drops.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>

#include "engine/stream.h"
#include "platform/core/http_exchange.h"
#include "platform/core/text.h"
#include "plugins/network/icy_metadata.h"

namespace plugins::network {

using namespace engine::literals;

inline constexpr std::string_view kUserAgent = "NSPlayer/10.0.0.3803";
/// What a streaming media server needs to hear from a player that asks for a stream.
inline constexpr std::string_view kDefaultPragma =
    "Icy-MetaData:1\n"
    "Pragma: no-cache,rate=1.000000,stream-time=0,stream-offset=4294967295:4294967295,"
    "request-context=1,max-duration=2147492981\n";

/// How a request reaches the server when the device names no proxy: directly, else through the
/// one that the environment configures.
enum class Access { Direct, Preconfigured, Proxy };

/// A page being listed as a directory.
struct Listing {
  std::string page;
  size_t scan = 0;
  int pass = 0;
  engine::DirFilter filter;
  platform::CodePage code_page = platform::CodePage::Ansi;
  bool active = false;
};

/// What the connection has shown of its cost: the bytes of bodies and the time spent waiting for
/// them, and how long asking again takes. A seek reads on where that is the cheaper way.
struct LinkCost {
  int64_t bytes = 0;
  std::chrono::steady_clock::duration waited{};
  std::chrono::steady_clock::duration request{};
};

struct CHttpStream : engine::CStreamBase {
  std::unique_ptr<platform::HttpExchange> exchange;
  std::stop_token exchange_stop;  ///< The stop that `exchange` heeds.
  int64_t position = 0;           ///< Bytes delivered since the start of the resource.
  bool ranges_accepted = false;
  Access access = Access::Direct;
  /// The start of the body while it may still be an ICY answer's status line and headers.
  std::optional<std::string> icy_head;
  /// Bytes of the body that came with an ICY answer's headers, not yet filtered and delivered.
  std::string held;
  IcyMetadataFilter icy;
  LinkCost cost;
  Listing listing;
};

void HttpCreate(CHttpStream& stream);

enum class Open { Fresh, Again };
enum class Pragma { Omit, Send };

/// Opens `url`, or closes for an empty one. Opening again keeps the position and asks for the
/// rest from there.
engine::Result HttpOpen(CHttpStream& stream, std::string_view url, Open how, Pragma pragma);
/// Some bytes of the body, 0 at its end, none on failure.
std::optional<size_t> HttpRead(CHttpStream& stream, std::span<uint8_t> buffer);

/// The address that relative links of the page at `url` start from, without the final "/".
std::string BaseUrl(std::string_view url);

/// Registers HTTP and MMS_ with the plug-in's connection.
void HttpRegister();
void HttpUnRegister();

}  // namespace plugins::network
