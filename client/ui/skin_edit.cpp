/*
 * Shows one line of text, masked or plain, and tells a sideways drag from a tap that opens the
 * input dialog. SetText derives shown_ from text_, Layout measures shown_ to decide whether the
 * box scrolls, and the pen handlers move offset_, by which Draw shifts the line. The dialog's
 * entry comes back through SetText, so it is cut and masked like any other text.
 */
#include "client/ui/skin_edit.h"

#include <algorithm>
#include <utility>

namespace vemla {
namespace {

EditStyle StyleOf(InputKind kind) {
  switch (kind) {
    case InputKind::Password: return EditStyle::Password;
    case InputKind::Digits: return EditStyle::Digits;
    case InputKind::Plain: break;
  }
  return EditStyle::PlainText;
}

/// What a paste brings after the first line break does not enter a box of one line.
std::u16string FirstLine(std::u16string_view text) {
  // Without a break the search gives npos and the whole text is kept; "ab\r\ncd" gives "ab".
  return std::u16string(text.substr(0, text.find_first_of(u"\r\n\u2028\u2029")));
}

}  // namespace

int CSkinEdit::SetText(const platform::OptionalText& text) {
  text_.reset();
  shown_.reset();
  if (!text) return -1;
  text_ = FirstLine(*text);
  // One asterisk per UTF-16 unit, so "abc" shows as "***"; Layout measures the asterisks, not the
  // password.
  shown_ = input_kind_ == InputKind::Password ? std::u16string(text_->size(), u'*') : *text_;
  Layout();
  return 0;
}

int CSkinEdit::SetPrompt(const platform::OptionalText& prompt) {
  if (!prompt) return -1;
  prompt_ = prompt;
  return 0;
}

int CSkinEdit::SetHint(const platform::OptionalText& hint) {
  hint_ = hint;
  return hint ? 0 : -1;
}

void CSkinEdit::SetReadOnly(bool read_only) { read_only_ = read_only; }

int CSkinEdit::SetFont(int height, int weight) {
  font_ = {.height = height, .weight = weight};
  return 0;
}

void CSkinEdit::Release() {
  text_.reset();
  shown_.reset();
  prompt_.reset();
  hint_.reset();
  font_ = {};
  pen_ = {};
  scrollable_ = false;
  offset_ = max_offset_ = 0;
  CSkinCtrl::Release();
}

void CSkinEdit::Layout() {
  // Create doesn't lay out, so a text set before it is measured only at the next Layout.
  if (!host()) return;
  if (shown_) {
    const int width = font_.Width(*shown_);
    const int area = TextArea().width();
    if (width > area) {
      scrollable_ = true;
      // A text 150 wide in an area of 100 can move by 50, where its end meets the right edge.
      max_offset_ = width - area;
      return;
    }
  }
  scrollable_ = false;
  offset_ = 0;
}

void CSkinEdit::Draw(Canvas& canvas) {
  if (!IsVisible() || GetRect().empty()) return;
  const Rect& box = GetRect();
  canvas.Fill(box, Background());
  canvas.Fill({box.left, box.top, box.right, box.top + 1}, kFrameColor);
  canvas.Fill({box.left, box.top, box.left + 1, box.bottom}, kFrameColor);

  const Rect area = TextArea();
  const Canvas::Scope inside(canvas, area);
  // Only the left edge moves, so at the full offset of 50 an area of 100 becomes a rectangle of
  // 150, as wide as the text.
  const Rect scrolled{area.left - offset_, area.top, area.right, area.bottom};
  if (shown_) {
    canvas.DrawText(*shown_, scrolled, {font_, text_color_, format_});
  } else if (hint_) {
    canvas.DrawText(*hint_, scrolled, {font_, kHintColor, format_});
  }
}

void CSkinEdit::OnPenDown(const PenEvent& pen) {
  if (IsDisabled()) return;
  pen_ = {.down = true};
  // When the text fits, only the press is recorded; OnPenMove then returns early, so the gesture
  // can't become a drag and the release counts as a tap.
  if (scrollable_) {
    pen_.down_point = pen_.last_point = pen.point;
    pen_.down_time = pen.time;
  }
}

void CSkinEdit::OnPenMove(const PenEvent& pen) {
  if (IsDisabled() || !scrollable_ || !pen_.down) return;
  pen_.gesture =
      NextGesture(pen_.gesture, pen_.down_point.x - pen.point.x, pen.time - pen_.down_time);
  // Leaving the box ends the gesture: with `down` cleared, later moves and the release do nothing
  // until the next press.
  if (!HitTest(pen.point)) {
    pen_ = {};
    return;
  }
  // The text follows the pen: from x 80 to 70 the offset grows by 10, held between 0 and
  // max_offset_.
  offset_ = std::clamp(offset_ + pen_.last_point.x - pen.point.x, 0, max_offset_);
  Redraw();
  pen_.last_point = pen.point;
}

void CSkinEdit::OnPenUp(const PenEvent&) {
  if (IsDisabled()) return;
  const Pen gesture = std::exchange(pen_, {});
  if (!gesture.down || read_only_ || gesture.gesture == Gesture::Drag) return;
  ShellServices* const shell = Shell();
  if (!shell || !host()) return;

  // A copy, since Cancel sets the dialog's argument to none and the box must then keep its text.
  platform::OptionalText entry = text_;
  const auto presence = Watch();
  const int result =
      shell->RunInputDialog(*host(), entry, StyleOf(input_kind_), validation_, prompt_);
  // The dialog runs the message loop, which may have replaced the page and this box with it.
  if (presence.expired() || result != 0) return;
  SetText(entry);
  Redraw();
}

}  // namespace vemla
