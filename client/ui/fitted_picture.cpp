/*
 * Draws the picture directly where it already has the area's size, and otherwise from the cached
 * copy, rescaled when sizes differ.
 */
#include "client/ui/fitted_picture.h"

namespace vemla {

void FittedPicture::Draw(platform::Canvas& canvas, const platform::Rect& area) const {
  if (!picture_ || area.empty()) return;
  if (picture_.size() == area.size()) {
    canvas.Draw(picture_, area.origin());
    return;
  }
  if (fitted_.size() != area.size()) fitted_ = picture_.Scaled(area.size());
  canvas.Draw(fitted_, area.origin());
}

}  // namespace vemla
