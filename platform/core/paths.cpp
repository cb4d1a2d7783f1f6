#include "platform/core/paths.h"

#include "platform/core/settings.h"
#include "platform/core/text.h"

namespace platform {

namespace fs = std::filesystem;

fs::path InstallFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

bool PrepareHome() {
  const fs::path home = ReadSettings().home;
  std::error_code error;
  if (fs::create_directories(home, error)) fs::permissions(home, fs::perms::owner_all, error);
  for (const auto folder : {kCacheFolder, kDocumentsFolder}) {
    if (!error) fs::create_directories(*HostPath(folder), error);
  }
  return !error;
}

std::optional<fs::path> HostPath(std::u16string_view path) {
  if (path.empty() || path.find(u'\0') != path.npos) return std::nullopt;
  if (path.starts_with(u'/')) return ToUtf8(path);

  const bool in_skin = path.starts_with(kSkinFolder);
  if (in_skin) path.remove_prefix(kSkinFolder.size());
  fs::path host = in_skin ? InstallFolder() / "SKIN" : ReadSettings().home;
  for (const std::u16string& name : Split(path, u"\\/")) {
    if (name == u"..") return std::nullopt;
    host /= ToUtf8(name);
  }
  return host;
}

}  // namespace platform
