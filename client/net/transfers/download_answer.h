// What a download makes of the server's answer to its request: where the body's bytes go in the
// whole video, and, once the body has come, whether the video is whole, wants another request,
// was cut, or was no answer to take. A file counts as whole only at exactly the size that the
// server gave for the whole video.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vemla {

/// The head of an answer, as far as a download reads it.
struct DownloadAnswer {
  int status = 0;
  std::optional<std::uint64_t> content_length;
  std::optional<std::string> content_range;
};

/// Where an answer's body lies in the whole video.
struct BodyPlace {
  std::uint64_t first = 0;  ///< The position of the body's first byte.
  std::uint64_t end = 0;    ///< The position after its last byte.
  std::uint64_t total = 0;  ///< The whole video's size.
};

/// The body's place, for a file that holds `held` bytes of the video; none for an answer whose
/// bytes the file can't take: an error, nothing, no size for the whole, bytes from elsewhere than
/// the file's end, or more than the whole.
std::optional<BodyPlace> PlaceBody(const DownloadAnswer& answer, std::uint64_t held);

enum class DownloadOutcome {
  Finished,  ///< The file holds the whole video.
  More,      ///< A piece that ends short of the whole: ask again from the file's end.
  Cut,       ///< The body ended before its length; what came is kept.
  Failed,    ///< Not the video's bytes; the file is as it was.
};

/// How the download stands once `came` bytes of the answer's body have arrived for a file that
/// held `held` bytes before it.
DownloadOutcome JudgeAnswer(const DownloadAnswer& answer, std::uint64_t held, std::uint64_t came);

}  // namespace vemla
