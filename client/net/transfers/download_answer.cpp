#include "client/net/transfers/download_answer.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string_view>

#include "client/net/http_status.h"

namespace vemla {
namespace {

/// What a Content-Range names: "bytes 10-99/100", "bytes */100", "bytes 0-9/*".
struct ContentRange {
  std::optional<std::uint64_t> first;
  std::optional<std::uint64_t> last;
  std::optional<std::uint64_t> size;
};

std::optional<std::uint64_t> ReadNumber(std::string_view text) {
  std::uint64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  return error == std::errc() && end == text.data() + text.size() ? std::optional(number)
                                                                  : std::nullopt;
}

ContentRange ReadContentRange(const std::optional<std::string>& header) {
  constexpr std::string_view kUnit = "bytes ";
  if (!header || !header->starts_with(kUnit)) return {};
  const std::string_view range = std::string_view(*header).substr(kUnit.size());
  const auto slash = range.find('/');
  if (slash == range.npos) return {};
  ContentRange read{.size = ReadNumber(range.substr(slash + 1))};
  const std::string_view span = range.substr(0, slash);
  if (const auto dash = span.find('-'); dash != span.npos) {
    read.first = ReadNumber(span.substr(0, dash));
    read.last = ReadNumber(span.substr(dash + 1));
  }
  return read;
}

/// A whole video in answer: its length is the size.
std::optional<BodyPlace> PlaceWhole(const DownloadAnswer& answer, std::uint64_t held) {
  // An answer that gives nothing, or no size, can't make a file whole.
  const auto size = answer.content_length;
  if (!size || *size == 0 || held > *size) return std::nullopt;
  return BodyPlace{.first = 0, .end = *size, .total = *size};
}

/// A piece in answer: it must go on from the file's end and lie inside the size that it names.
std::optional<BodyPlace> PlacePiece(const DownloadAnswer& answer, std::uint64_t held) {
  const ContentRange range = ReadContentRange(answer.content_range);
  if (!range.first || !range.last || !range.size || *range.first != held ||
      *range.last < *range.first || *range.last == std::numeric_limits<std::uint64_t>::max()) {
    return std::nullopt;
  }
  if (*range.last >= *range.size) return std::nullopt;
  // Of a body that is longer or shorter than its range, only what lies in both is the range's.
  const std::uint64_t length =
      std::min(*range.last - *range.first + 1, answer.content_length.value_or(UINT64_MAX));
  if (length == 0) return std::nullopt;
  return BodyPlace{.first = held, .end = held + length, .total = *range.size};
}

}  // namespace

std::optional<BodyPlace> PlaceBody(const DownloadAnswer& answer, std::uint64_t held) {
  switch (answer.status) {
    case kHttpOk: return PlaceWhole(answer, held);
    case kHttpPartialContent: return PlacePiece(answer, held);
    default: return std::nullopt;
  }
}

DownloadOutcome JudgeAnswer(const DownloadAnswer& answer, std::uint64_t held, std::uint64_t came) {
  if (answer.status == kHttpRangeNotSatisfiable) {
    // Nothing lies past the file's end when the file is the whole video.
    const auto size = ReadContentRange(answer.content_range).size;
    return held > 0 && size == held ? DownloadOutcome::Finished : DownloadOutcome::Failed;
  }
  const auto place = PlaceBody(answer, held);
  if (!place) return DownloadOutcome::Failed;
  if (came < place->end - place->first) return DownloadOutcome::Cut;
  // Bytes past the body's length are not the video's, and the file never takes them.
  return place->end == place->total ? DownloadOutcome::Finished : DownloadOutcome::More;
}

}  // namespace vemla
