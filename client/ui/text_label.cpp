/*
 * Measuring and drawing share one wrap: whichever comes first breaks the text into lines, and the
 * other reuses them until SetText or Release clears them.
 */
#include "client/ui/text_label.h"

namespace vemla {

int CTextLabel::SetText(const platform::OptionalText& text) {
  if (!text) return -1;
  // The lines are lengths within the old text and would cut the new one in the wrong places.
  lines_.Clear();
  text_ = text;
  return 0;
}

int CTextLabel::SetFont(int height, int weight) {
  font_ = {.height = height, .weight = weight};
  return 0;
}

int CTextLabel::GetTextHeight(int width) {
  lines_.Wrap(platform::OrEmpty(text_), font_, width);
  return lines_.height();
}

void CTextLabel::Release() {
  lines_.Clear();
  text_.reset();
  font_ = {};
  CSkinCtrl::Release();
}

void CTextLabel::Draw(Canvas& canvas) {
  if (!IsVisible() || !text_ || text_->empty() || GetRect().empty()) return;
  const Rect& area = GetRect();
  lines_.Wrap(*text_, font_, area.width());
  const Canvas::Scope inside(canvas, area);
  lines_.Draw(canvas, *text_, area, area.top, {font_, color_, {align_}});
}

}  // namespace vemla
