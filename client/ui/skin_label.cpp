/*
 * Draws a text in its rectangle with a stored font, colour and format; the caption adds an outline
 * by drawing the text repeatedly.
 */
#include "client/ui/skin_label.h"

namespace vemla {

int CSkinLabel::SetText(const platform::OptionalText& text) {
  if (!text) return -1;
  text_ = text;
  return 0;
}

int CSkinLabel::SetFont(int height, int weight) {
  font_ = {.height = height, .weight = weight};
  return 0;
}

void CSkinLabel::Release() {
  text_.reset();
  font_ = {};
  CSkinCtrl::Release();
}

void CSkinLabel::Draw(Canvas& canvas) {
  if (!IsVisible() || GetRect().empty()) return;
  canvas.DrawText(platform::OrEmpty(text_), GetRect(), {font_, color_, format_});
}

void CCaption::Draw(Canvas& canvas) {
  if (!IsVisible() || GetRect().empty() || !GetText()) return;
  const std::u16string_view text = *GetText();
  // The inset of one pixel keeps the shifted copies' rectangles within the element's own.
  const Rect inner = GetRect().Inset(1, 1);
  const platform::TextStyle outline{font(), outline_, format()};
  // The outline is the text drawn at every one-pixel step around its place.
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) canvas.DrawText(text, inner.Moved({dx, dy}), outline);
  }
  // Must come last: the loop also draws the outline colour at the unshifted place, which this
  // covers.
  canvas.DrawText(text, inner, {font(), color(), format()});
}

}  // namespace vemla
