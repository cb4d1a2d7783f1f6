/*
 * Wraps a text to the width of its element, gives the wrapped height to a kinetic scroller and
 * draws the lines shifted by the scroll offset. A new text goes through ReplaceText, whose virtual
 * Layout wraps it at once with the current font and rectangle, so both should be set before it.
 * CTextView turns a tap into a modal dialog and takes the entry back, while CScrollText turns a
 * release into motion.
 */
#include "client/ui/scrolling_text.h"

#include <utility>

namespace vemla {

int CScrollingText::SetText(const platform::OptionalText& text) {
  if (!text) return -1;
  ReplaceText(text);
  return 0;
}

void CScrollingText::ReplaceText(platform::OptionalText text) {
  // CScrollText::Layout wraps nothing while the rectangle is empty, so lines kept here would be
  // paired with a text they weren't made from.
  lines_.Clear();
  text_ = std::move(text);
  Layout();
}

int CScrollingText::SetFont(int height, int weight) {
  font_ = {.height = height, .weight = weight};
  return 0;
}

void CScrollingText::Release() {
  scroller_.StopFling();
  lines_.Clear();
  text_.reset();
  font_ = {};
  CScrollingCtrl::Release();
}

void CScrollingText::Layout() {
  const Rect& area = GetRect();
  lines_.Wrap(platform::OrEmpty(text_), font_, area.width() - 2 * kMargin);
  scroller_.SetExtents(lines_.height(), Inner().height());
  PlaceScrollBar();
}

void CScrollingText::DrawLines(Canvas& canvas, platform::TextFormat format) {
  if (!text_) return;
  const Rect inner = Inner();
  const Canvas::Scope inside(canvas, inner);
  // With an inner top of 25 and an offset of 40 the first line starts at -15; the clip hides what
  // lies above the area.
  lines_.Draw(canvas, *text_, inner, inner.top - scroller_.offset(), {font_, color_, format});
}

int CTextView::Create(platform::Window& host) {
  CScrollingCtrl::Create(host);
  scroll_bar_.SetColor(platform::kBlack);
  return 1;
}

void CTextView::Release() {
  pen_down_ = false;
  CScrollingText::Release();
}

void CTextView::Draw(Canvas& canvas) {
  if (!IsVisible() || GetRect().empty()) return;
  const Rect& frame = GetRect();
  canvas.Fill(frame, platform::kWhite);
  canvas.Fill({frame.left, frame.top, frame.right, frame.top + 1}, kFrameColor);
  canvas.Fill({frame.left, frame.top, frame.left + 1, frame.bottom}, kFrameColor);
  DrawLines(canvas, {});
  scroll_bar_.Draw(canvas);
}

void CTextView::OnPenDown(const PenEvent& pen) {
  if (IsDisabled() || !StopMotion()) return;
  scroller_.Press(pen);
  pen_down_ = true;
}

void CTextView::OnPenUp(const PenEvent& pen) {
  // The flag is cleared before the dialog can open, so a release without its own press opens
  // nothing.
  if (IsDisabled() || !std::exchange(pen_down_, false)) return;
  if (scroller_.Lift(pen) == KineticScroller::Release::Fling) return;
  Edit();
}

void CTextView::Edit() {
  ShellServices* const shell = Shell();
  if (!shell || !host()) return;
  // The dialog works on a copy because Cancel sets its argument to none; text_ must survive that.
  platform::OptionalText entry = text_;
  const auto presence = Watch();
  const int result =
      shell->RunInputDialog(*host(), entry, EditStyle::PlainText, validation_, std::nullopt);
  // The dialog runs the message loop, which may have replaced the page and this view with it.
  if (presence.expired()) return;
  // An emptied entry comes back as none, and empties the view: the user cleared the text.
  if (result == 0) ReplaceText(std::move(entry));
  Layout();
  Redraw();
}

void CScrollText::Release() {
  background_ = nullptr;
  CScrollingText::Release();
}

void CScrollText::Layout() {
  // A width of 0 would leave 0 - 2 * 5 = -10 to wrap to; SetRect calls Layout again once there is
  // a place.
  if (!GetRect().empty()) CScrollingText::Layout();
}

void CScrollText::Draw(Canvas& canvas) {
  if (!IsVisible() || platform::OrEmpty(text_).empty() || !background_ || GetRect().empty()) return;
  background_->CopyTo(canvas, GetRect());
  DrawLines(canvas, format_);
  scroll_bar_.Draw(canvas);
}

void CScrollText::OnPenDown(const PenEvent& pen) {
  if (!IsDisabled() && StopMotion()) scroller_.Press(pen);
}

void CScrollText::OnPenUp(const PenEvent& pen) {
  if (!IsDisabled() && scroller_.scrollable() && scroller_.pressed()) scroller_.StartFling(pen);
}

}  // namespace vemla
