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

/// An answer's place, or what it means when its body is not to be read.
struct Placing {
  std::optional<BodyPlace> place;
  DownloadOutcome otherwise = DownloadOutcome::Failed;
};

constexpr Placing kFailed{};
constexpr Placing kRestart{.otherwise = DownloadOutcome::Restart};

/// A whole of this size can't be the video that the file began when the file holds more, or when
/// an earlier answer gave another size.
bool IsAnotherVersion(std::uint64_t total, const HeldFile& file) {
  return file.held > total || (file.total && *file.total != total);
}

/// A whole video in answer: its length is the size, and its first bytes repeat the file's.
Placing PlaceWhole(const DownloadAnswer& answer, const HeldFile& file) {
  // An answer that gives nothing, or no size, can't make a file whole.
  const auto size = answer.content_length;
  if (!size || *size == 0) return kFailed;
  if (IsAnotherVersion(*size, file)) return kRestart;
  return {.place = BodyPlace{.first = 0, .end = *size, .total = *size}};
}

/// A piece in answer: it lies inside the size that it names, begins no later than the file's end
/// and brings something past it.
Placing PlacePiece(const DownloadAnswer& answer, const HeldFile& file) {
  const ContentRange range = ReadContentRange(answer.content_range);
  if (!range.first || !range.last || !range.size || *range.last < *range.first ||
      *range.last >= *range.size) {
    return kFailed;
  }
  if (IsAnotherVersion(*range.size, file)) return kRestart;
  if (*range.first > file.held) return kFailed;
  // Of a body that is longer or shorter than its range, only what lies in both is the range's.
  const std::uint64_t length =
      std::min(*range.last - *range.first + 1, answer.content_length.value_or(UINT64_MAX));
  const std::uint64_t end = *range.first + length;
  // One that only repeats the file would be asked for again and again.
  if (length == 0 || (end <= file.held && end != *range.size)) return kFailed;
  return {.place = BodyPlace{.first = *range.first, .end = end, .total = *range.size}};
}

/// Nothing lies past the file's end: whole when the file is the video, another version when the
/// video is now shorter than the file, or of another size than it was.
Placing PlaceNothing(const DownloadAnswer& answer, const HeldFile& file) {
  const auto size = ReadContentRange(answer.content_range).size;
  if (!size) return kFailed;
  if (IsAnotherVersion(*size, file)) return kRestart;
  return {.otherwise = file.held > 0 && *size == file.held ? DownloadOutcome::Finished
                                                           : DownloadOutcome::Failed};
}

Placing Place(const DownloadAnswer& answer, const HeldFile& file) {
  switch (answer.status) {
    case kHttpOk: return PlaceWhole(answer, file);
    case kHttpPartialContent: return PlacePiece(answer, file);
    case kHttpRangeNotSatisfiable: return PlaceNothing(answer, file);
    default: return kFailed;
  }
}

}  // namespace

std::optional<BodyPlace> PlaceBody(const DownloadAnswer& answer, const HeldFile& file) {
  return Place(answer, file).place;
}

DownloadOutcome JudgeAnswer(const DownloadAnswer& answer, const HeldFile& file,
                            std::uint64_t came) {
  const auto [place, otherwise] = Place(answer, file);
  if (!place) return otherwise;
  if (came < place->end - place->first) return DownloadOutcome::Cut;
  // Bytes past the body's length are not the video's, and the file never takes them.
  return place->end == place->total ? DownloadOutcome::Finished : DownloadOutcome::More;
}

}  // namespace vemla
