// The names under which downloaded videos are written: the title made safe, with the extension of
// the video's address, short enough for the file system, and unique in its folder.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "client/model/vocabulary.h"
#include "client/net/file_names.h"

namespace vemla {

inline constexpr std::u16string_view kTemporarySuffix = u".temp";

/// The extension of the last segment of the address's path, query and fragment left out; ".mp4"
/// when it has none that a file name can carry.
std::u16string DownloadExtension(std::u16string_view url);

/// The title made safe and cut so that the name, with "[n]" and the temporary suffix added, still
/// fits; then the address's extension.
std::u16string DownloadFileName(const OptionalText& title, std::u16string_view url);

/// The name, or the first with "[1]", "[2]", … before its extension, that is neither a file in
/// the folder nor taken.
std::u16string UniqueFileName(const std::filesystem::path& folder, std::u16string_view name,
                              const std::function<bool(std::u16string_view)>& taken);

}  // namespace vemla
