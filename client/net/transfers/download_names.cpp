#include "client/net/transfers/download_names.h"

#include "client/net/file_names.h"

namespace vemla {
namespace {

constexpr std::u16string_view kDefaultExtension = u".mp4";
/// An extension longer than this is no extension but part of a name.
constexpr std::size_t kMaxExtension = 16;
/// Room kept for "[n]", which stays short in any real folder.
constexpr std::size_t kCounterRoom = 8;

/// Also takes out the control characters, which no name should hold.
std::u16string SafeName(std::u16string_view text) {
  std::u16string safe = SanitizeFileName(text);
  for (char16_t& unit : safe) {
    if (unit < u' ' || unit == u'\x7f') unit = u'_';
  }
  return safe;
}

std::size_t Utf8Length(char16_t unit) {
  if (unit < 0x80) return 1;
  if (unit < 0x800) return 2;
  // A surrogate pair is four bytes, two for each half.
  return unit >= 0xD800 && unit < 0xE000 ? 2 : 3;
}

/// The longest start of the text that takes no more bytes, with no pair of surrogates split.
std::u16string_view CutToBytes(std::u16string_view text, std::size_t bytes) {
  std::size_t used = 0;
  std::size_t end = 0;
  while (end < text.size()) {
    const bool pair = text[end] >= 0xD800 && text[end] < 0xDC00 && end + 1 < text.size();
    const std::size_t units = pair ? 2 : 1;
    std::size_t length = 0;
    for (std::size_t i = 0; i < units; ++i) length += Utf8Length(text[end + i]);
    if (used + length > bytes) break;
    used += length;
    end += units;
  }
  return text.substr(0, end);
}

std::size_t Utf8Length(std::u16string_view text) {
  std::size_t length = 0;
  for (const char16_t unit : text) length += Utf8Length(unit);
  return length;
}

}  // namespace

std::u16string DownloadExtension(std::u16string_view url) {
  if (const auto scheme = url.find(u"://"); scheme != url.npos) {
    const auto path = url.find(u'/', scheme + 3);
    url = path == url.npos ? std::u16string_view() : url.substr(path);
  }
  url = url.substr(0, url.find_first_of(u"?#"));
  const auto segment = url.substr(url.find_last_of(u"/\\") + 1);
  const auto dot = segment.rfind(u'.');
  if (dot == segment.npos || segment.size() - dot < 2 || segment.size() - dot > kMaxExtension) {
    return std::u16string(kDefaultExtension);
  }
  return SafeName(segment.substr(dot));
}

std::u16string DownloadFileName(const OptionalText& title, std::u16string_view url) {
  const std::u16string extension = DownloadExtension(url);
  const std::size_t room =
      kMaxFileNameBytes - kTemporarySuffix.size() - kCounterRoom - Utf8Length(extension);
  return std::u16string(CutToBytes(SafeName(OrEmpty(title)), room)) + extension;
}

std::u16string UniqueFileName(const std::filesystem::path& folder, std::u16string_view name,
                              const std::function<bool(std::u16string_view)>& taken) {
  // A name without an extension takes the counter in front.
  const auto found = name.rfind(u'.');
  const auto dot = found == name.npos ? 0 : found;
  const auto used = [&](const std::u16string& candidate) {
    std::error_code error;
    return taken(candidate) || std::filesystem::exists(folder / ToUtf8(candidate), error);
  };
  std::u16string candidate(name);
  for (int number = 1; used(candidate); ++number) {
    candidate = Format(u"%s[%d]%s", name.substr(0, dot), number, name.substr(dot));
  }
  return candidate;
}

}  // namespace vemla
