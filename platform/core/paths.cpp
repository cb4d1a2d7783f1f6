/*
 * Translates device paths into host paths below the home, or below the skin's folder beside the
 * executable, and prepares the home with its folders. A failed step in PrepareHome makes it skip
 * the remaining ones.
 */
#include "platform/core/paths.h"

#include "platform/core/settings.h"
#include "platform/core/text.h"

namespace platform {

namespace fs = std::filesystem;

fs::path InstallFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

bool PrepareHome() {
  const fs::path home = ReadSettings().home;
  std::error_code error;
  // The home and its folders are its user's alone, also those that an earlier run made for all.
  const auto make_private = [&](const fs::path& folder) {
    if (!error) fs::create_directories(folder, error);
    if (!error) fs::permissions(folder, fs::perms::owner_all, error);
  };
  make_private(home);
  for (const auto folder : {kCacheFolder, kDocumentsFolder}) {
    fs::path path = home;
    // Goes down level by level, so that the folders between the home and the cache become private
    // too.
    for (const auto& name : HostPath(folder)->lexically_relative(home)) make_private(path /= name);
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
    // Refused even where the path would stay inside, as in "\a\..\b".
    if (name == u"..") return std::nullopt;
    host /= ToUtf8(name);
  }
  return host;
}

}  // namespace platform
