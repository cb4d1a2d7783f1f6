#include "client/ui/mem_canvas.h"

namespace vemla {

CMemCanvas::Result CMemCanvas::Create(platform::Size size, platform::Color ground) {
  if (size.width <= 0 || size.height <= 0) return kNoSize;
  canvas_.reset();
  canvas_.emplace(size, ground);
  size_ = size;
  return kCreated;
}

void CMemCanvas::CopyTo(platform::Canvas& target, const platform::Rect& part,
                        const platform::Rect& area) const {
  if (canvas_) target.Draw(*canvas_, part, area);
}

}  // namespace vemla
