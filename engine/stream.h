// The base of the stream classes, which turn an address into bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/node.h"

namespace engine {

constexpr FourCC kFileClass = "FILE"_cc;
constexpr FourCC kHttpClass = "HTTP"_cc;  ///< Gets "http://" and "https://".
constexpr FourCC kMmsClass = "MMS_"_cc;   ///< Gets "mms://".

enum class SeekOrigin { Start = 0, Current = 1, End = 2 };

/// One link of a listing.
struct DirItem {
  std::u16string link;
  std::u16string decoded_link;  ///< With its %XX sequences resolved.
  char type = 0;                ///< From CheckExts.
  int64_t size = -1;            ///< -1 for an entry that can be entered, 0 for a file.
  int64_t date = -1;
};

struct DirFilter {
  std::string extensions;  ///< As CheckExts takes them.
  bool only_matching = false;
};

/// Addresses and headers are UTF-8. Calls block; they fail at once when `host->stop` asks.
struct CStreamBase : Node {
  Slot<Result(CStreamBase&, std::string_view url)> open;
  /// Waits for some bytes and gives their count: 0 at the end, nothing on failure. The engine tries
  /// again a few times after a failure, as the stream may have reconnected.
  Slot<std::optional<size_t>(CStreamBase&, std::span<uint8_t> buffer)> read;
  /// Gives the new position. After a cancelled or failed seek the engine always seeks again, from
  /// the start, before it reads.
  Slot<std::optional<int64_t>(CStreamBase&, int64_t offset, SeekOrigin)> seek;
  /// Optional. Starts a listing at `url`, or goes on with it when `url` is empty.
  Slot<Result(CStreamBase&, std::string_view url, const DirFilter&, DirItem&)> enum_dir;
  /// Optional. Bytes that can be read now; 0 while they are awaited, -1 at the end or on failure.
  Slot<int64_t(CStreamBase&)> data_available;

  // Set by `open`.
  std::string url;  ///< After redirects.
  std::string base_url;
  std::string content_type;  ///< In upper case.
  std::optional<int64_t> length;
  std::string pragma_received;

  bool silent = false;  ///< Opening shows no error.
  std::string pragma_to_send;
  /// Set along with a new `pragma_to_send`: the next seek makes a request even if it doesn't move.
  bool re_request = false;
};

inline bool IsNetworkStream(const CStreamBase& stream) {
  return stream.node_class == kHttpClass || stream.node_class == kMmsClass;
}

/// The type letter that a list like "flv:v;mp3:A" gives the extension of `url`, in any case and
/// before any query; 0 when it isn't listed.
char CheckExts(std::string_view url, std::string_view extensions);

/// Opens `url` with the class for its scheme; an address without one is a path of this machine.
Result OpenStream(std::string_view url, const Host& host, std::unique_ptr<CStreamBase>& stream);

}  // namespace engine
