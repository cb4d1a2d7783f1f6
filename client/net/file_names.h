// Texts from replies made safe as names of files.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vemla {

/// Bytes of a name that the file system takes.
inline constexpr std::size_t kMaxFileNameBytes = 255;

/// Each character that a file name can't hold becomes one that it can.
std::u16string SanitizeFileName(std::u16string_view name);
/// Also takes out the control characters, NUL among them, which no name should hold.
std::u16string SafeFileName(std::u16string_view text);

/// Of the text as UTF-8.
std::size_t Utf8Length(std::u16string_view text);
/// The longest start of the text that takes no more bytes, with no pair of surrogates split.
std::u16string_view CutToBytes(std::u16string_view text, std::size_t bytes);

/// The picture cache's name for a record's key. A key that is a safe name already keeps it, so
/// files cached before stay valid; one that cleaning changes, or that is too long, is cut to fit
/// and tagged with a hash of the whole key, so that no two keys share a file.
std::u16string CacheFileName(std::u16string_view prefix, std::u16string_view key,
                             std::u16string_view extension);

}  // namespace vemla
