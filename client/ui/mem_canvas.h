// An off-screen surface that an element, a page or a dialog keeps and copies from: a composed
// picture, a page background, the dimmed screen behind a popup.
#pragma once

#include <optional>

#include "platform/gui/canvas.h"

namespace vemla {

class CMemCanvas {
 public:
  enum Result { kCreated = 0, kNoSize = 1 };

  /// Frees any earlier surface first, unless the size is empty: then nothing changes. A new surface
  /// holds the ground.
  Result Create(platform::Size size, platform::Color ground = platform::kBlack);
  void Free() { canvas_.reset(); }
  bool IsCreated() const { return canvas_.has_value(); }
  /// (0, 0, width, height), or empty.
  platform::Rect GetRect() const {
    return canvas_ ? platform::Rect::At({}, size_) : platform::Rect();
  }
  /// Null while not created.
  platform::Canvas* canvas() { return canvas_ ? &*canvas_ : nullptr; }
  const platform::Canvas* canvas() const { return canvas_ ? &*canvas_ : nullptr; }

  /// Copies `part` of the surface into `area` of the target, stretched when their sizes differ.
  /// Nothing while not created.
  void CopyTo(platform::Canvas& target, const platform::Rect& part,
              const platform::Rect& area) const;
  /// The same part of the surface to the same place: how a control copies the background that lies
  /// under it.
  void CopyTo(platform::Canvas& target, const platform::Rect& area) const {
    CopyTo(target, area, area);
  }

 private:
  std::optional<platform::Canvas> canvas_;
  platform::Size size_;
};

}  // namespace vemla
