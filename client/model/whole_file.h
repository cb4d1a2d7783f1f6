// Reading and writing a whole file by its device path.
#pragma once

#include <string_view>

#include "client/model/vocabulary.h"

namespace vemla {

enum class FileResult {
  Ok = 0,
  CannotOpen = 1,
  ReadFailed = 4,
  WriteFailed = 5,
  NoPath = 7,
  NoData = 8,
};

/// After a failure the contents are empty.
[[nodiscard]] FileResult ReadFileAll(std::u16string_view path, Bytes& contents);

/// The file appears whole or not at all.
[[nodiscard]] FileResult WriteFileAll(std::u16string_view path, ByteView contents);

}  // namespace vemla
