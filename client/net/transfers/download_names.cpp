#include "client/net/transfers/download_names.h"

#include "client/net/file_names.h"

namespace vemla {
namespace {

constexpr std::u16string_view kDefaultExtension = u".mp4";
/// An extension longer than this is no extension but part of a name.
constexpr std::size_t kMaxExtension = 16;
/// Room kept for "[n]", which stays short in any real folder.
constexpr std::size_t kCounterRoom = 8;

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
  return SafeFileName(segment.substr(dot));
}

std::u16string DownloadFileName(const OptionalText& title, std::u16string_view url) {
  const std::u16string extension = DownloadExtension(url);
  const std::size_t room =
      kMaxFileNameBytes - kTemporarySuffix.size() - kCounterRoom - Utf8Length(extension);
  return std::u16string(CutToBytes(SafeFileName(OrEmpty(title)), room)) + extension;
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
