// A picture that doesn't change. Copies share their pixels.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/core/bytes.h"
#include "platform/core/geometry.h"
#include "platform/gui/color.h"

namespace platform {

class Image {
 public:
  /// No picture: its size is 0 by 0, and drawing it draws nothing.
  Image() = default;

  /// PNG or JPEG. Anything else, or a picture of more pixels than any screen could use, gives no
  /// picture, before it is decoded. With the size at which it is shown, a picture larger in either
  /// side is decoded at that size, so that it never costs more pixels than are shown.
  static Image Decode(ByteView bytes, Size shown = {});
  static Image Load(const std::filesystem::path& file);

  explicit operator bool() const { return pixels_ != nullptr; }
  Size size() const;
  Color PixelAt(Point point) const;

  /// Better looking than stretching while drawing, and the cost is paid once.
  Image Scaled(Size size) const;
  [[nodiscard]] bool SavePng(const std::filesystem::path& file) const;

  /// Compares the pixels.
  bool operator==(const Image& other) const;

 private:
  friend struct QtBridge;
  struct Pixels;

  std::shared_ptr<const Pixels> pixels_;
};

}  // namespace platform
