// Where the skin's pictures lie, and how an element loads one.
#pragma once

#include <string>
#include <string_view>

#include "platform/gui/image.h"

namespace vemla {

/// The skin folder as a device path, with its trailing backslash; file names are formed as
/// "%sBtnSearchNormal.png" with it.
std::u16string GetSkinPath();

/// The skin folder's file of that name.
std::u16string SkinFile(std::u16string_view name);

/// A PNG or JPEG file by its device path. No picture when the path is empty or the file is
/// missing or broken.
platform::Image LoadPicture(std::u16string_view path);

/// Puts the file's picture into the slot, a picture or a fitted one: 0; -1 for no path, which
/// changes nothing, or for a file without a picture, which leaves the slot empty.
template <class Slot>
int LoadInto(Slot& slot, std::u16string_view path) {
  if (path.empty()) return -1;
  slot = Slot(LoadPicture(path));
  return slot ? 0 : -1;
}

}  // namespace vemla
