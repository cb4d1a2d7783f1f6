// A picture as the bytes of its PNG file, as the service would send it.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/bytes.h"
#include "platform/core/file.h"
#include "platform/gui/image.h"

namespace testing_support {

/// Through a file of its own: cases and builds run side by side, so a shared name would mix them.
inline platform::Bytes PngBytes(const platform::Image& image) {
  std::string file = std::filesystem::temp_directory_path() / "vemla-png-XXXXXX";
  const int descriptor = mkstemp(file.data());
  if (descriptor < 0) return {};
  close(descriptor);
  const bool saved = image.SavePng(file);
  auto bytes = platform::ReadWholeFile(file);
  std::filesystem::remove(file);
  return saved && bytes ? std::move(*bytes) : platform::Bytes{};
}

}  // namespace testing_support
