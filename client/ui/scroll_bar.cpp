#include "client/ui/scroll_bar.h"

namespace vemla {
namespace {

constexpr std::uint8_t kThumbAlpha = 50;

struct Span {
  int start;
  int end;
};

/// Along the bar's axis, from its start `begin` over its `length`.
Span Thumb(int begin, int length, int position, int range) {
  // A range below 1 leaves nothing to scroll: the thumb fills the bar.
  if (range < 1) return {begin, begin + length};
  const int thumb = length * length / (length + range);
  Span span{begin + (length - thumb) * position / range, 0};
  span.end = span.start + thumb;
  if (span.end > begin + length) {
    span.end = begin + length;
  } else if (span.start < begin) {
    span.start = begin;
  }
  return span;
}

}  // namespace

void CSkinScrollBar::SetColor(Color color) {
  color_ = color;
  tint_.Free();
}

void CSkinScrollBar::Release() {
  position_ = 0;
  range_ = 1;
  thumb_ = {};
  color_ = platform::kWhite;
  tint_.Free();
  CSkinCtrl::Release();
}

void CSkinScrollBar::Layout() {
  if (!IsVisible()) return;
  const Rect& bar = GetRect();
  if (bar.width() > bar.height()) {
    const Span span = Thumb(bar.left, bar.width(), position_, range_);
    thumb_ = {span.start, bar.top, span.end, bar.bottom};
  } else {
    const Span span = Thumb(bar.top, bar.height(), position_, range_);
    thumb_ = {bar.left, span.start, bar.right, span.end};
  }
}

void CSkinScrollBar::Draw(Canvas& canvas) {
  if (!IsVisible() || IsDisabled() || thumb_.empty()) return;
  const Size bar = GetRect().size();
  if (tint_.GetRect().size() != bar) {
    if (tint_.Create(bar, platform::kTransparent) != CMemCanvas::kCreated) return;
    tint_.canvas()->Fill(tint_.GetRect(), color_.WithAlpha(kThumbAlpha));
  }
  tint_.CopyTo(canvas, Rect::At({}, thumb_.size()), thumb_);
}

}  // namespace vemla
