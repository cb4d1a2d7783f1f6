// The faint thumb that a scrolling control shows at its edge while its content doesn't fit. It has
// no track and takes no input: its owner gives it the offset and the largest offset.
#pragma once

#include "client/ui/mem_canvas.h"
#include "client/ui/skin_ctrl.h"

namespace vemla {

class CSkinScrollBar : public CSkinCtrl {
 public:
  static constexpr int kThickness = 5;

  // Take effect at the next Layout.
  void SetPos(int position) { position_ = position; }
  void SetRange(int range) { range_ = range; }
  void SetColor(Color color);
  const Rect& GetThumbRect() const { return thumb_; }

  void Release() override;
  /// Blends the thumb over the owner's content.
  void Draw(Canvas& canvas) override;
  /// Works out the thumb, only while visible. The bar runs along its longer side. While the content
  /// is pulled past an end the thumb is cut at that end.
  void Layout() override;

 private:
  int position_ = 0;
  int range_ = 1;
  Rect thumb_;
  Color color_ = platform::kWhite;
  /// The bar's whole length already blended with the colour: a thumb copies a part of it, so a
  /// tall thumb costs no more to draw than a short one.
  CMemCanvas tint_;
};

}  // namespace vemla
