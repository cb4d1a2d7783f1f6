// A picture drawn to fill a rectangle. The scaled copy is made once per size, since scaling well
// costs more than drawing.
#pragma once

#include "platform/gui/canvas.h"

namespace vemla {

class FittedPicture {
 public:
  FittedPicture() = default;
  explicit FittedPicture(platform::Image picture) : picture_(std::move(picture)) {}
  /// Bytes from the network, decoded no larger than where they are shown.
  FittedPicture(platform::ByteView bytes, platform::Size shown)
      : picture_(platform::Image::Decode(bytes, shown)) {}

  explicit operator bool() const { return static_cast<bool>(picture_); }
  platform::Size size() const { return picture_.size(); }

  void Draw(platform::Canvas& canvas, const platform::Rect& area) const;

 private:
  platform::Image picture_;
  mutable platform::Image fitted_;
};

}  // namespace vemla
