// What a download makes of the server's answer to its request: where the body's bytes go in the
// whole video, and, once the body has come, whether the video is whole, wants another request,
// was cut, was no answer to take, or is another version of the video than the file began. A file
// counts as whole only at exactly the size that the server gave for the whole video.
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

/// What the download held when it asked.
struct HeldFile {
  std::uint64_t held = 0;              ///< The bytes that the file holds.
  std::optional<std::uint64_t> total;  ///< The whole size that an earlier answer gave.
};

/// Where an answer's body lies in the whole video. Its bytes before `held` repeat what the file
/// holds, and are compared with it rather than written.
struct BodyPlace {
  std::uint64_t first = 0;  ///< The position of the body's first byte.
  std::uint64_t end = 0;    ///< The position after its last byte.
  std::uint64_t total = 0;  ///< The whole video's size.
};

enum class DownloadOutcome {
  Finished,  ///< The file holds the whole video.
  More,      ///< A piece that ends short of the whole: ask again from the file's end.
  Cut,       ///< The body ended before its length; what came is kept.
  Failed,    ///< Not the video's bytes; the file is as it was.
  Restart,   ///< Another version of the video: the file is begun again from nothing.
};

/// The body's place; none for an answer whose bytes the file can't take: an error, nothing, no
/// size for the whole, bytes from past the file's end, more than the whole, or another version.
std::optional<BodyPlace> PlaceBody(const DownloadAnswer& answer, const HeldFile& file);

/// How the download stands once `came` bytes of the answer's body have arrived, all of them
/// agreeing with what the file held.
DownloadOutcome JudgeAnswer(const DownloadAnswer& answer, const HeldFile& file, std::uint64_t came);

}  // namespace vemla
