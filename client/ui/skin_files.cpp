/*
 * Builds the device paths of skin files and loads pictures from them; a path without a host path
 * gives an empty image.
 */
#include "client/ui/skin_files.h"

#include "platform/core/paths.h"

namespace vemla {

std::u16string GetSkinPath() { return std::u16string(platform::kSkinFolder); }

std::u16string SkinFile(std::u16string_view name) { return GetSkinPath().append(name); }

platform::Image LoadPicture(std::u16string_view path) {
  const auto file = platform::HostPath(path);
  return file ? platform::Image::Load(*file) : platform::Image();
}

}  // namespace vemla
