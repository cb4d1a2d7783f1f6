/*
 * Draws the active dialog's title and OK button, and turns a tap on the button into the stack's
 * PressOkButton. The pen going down on the button sets the pressed state, and lifting or
 * cancelling clears it. Taps aren't checked here against the dialog having a button, since the
 * stack does that.
 */
#include "platform/gui/title_bar.h"

#include "platform/gui/window_stack.h"

namespace platform {
namespace {

constexpr int kMargin = 20;
constexpr Size kOkButtonSize = {64, 34};

constexpr Color kGround = Rgb(0x101216);
constexpr Color kButton = Rgb(0x2A2E38);
constexpr Color kPressedButton = Rgb(0xFF7302);
constexpr TextStyle kTitleStyle = {
    {.height = 24}, Rgb(0xE6E8EC), {Align::Left, VerticalAlign::Middle, true}};
constexpr TextStyle kButtonStyle = {{.height = 20}, kWhite, {Align::Center, VerticalAlign::Middle}};

}  // namespace

// On a bar 480 wide the button spans 396 to 460, and a title beside it ends at 376.
Rect TitleBar::OkButtonRect() const {
  const int right = frame().width() - kMargin;
  return Rect{right - kOkButtonSize.width, 0, right, kTitleBarHeight}.Centered(kOkButtonSize);
}

Rect TitleBar::Place(Size screen) const { return {0, 0, screen.width, kTitleBarHeight}; }

void TitleBar::OnPaint(Canvas& canvas) {
  canvas.Fill(ClientRect(), kGround);
  const Window* dialog = WindowStack::Get().ActiveDialog();
  if (!dialog) return;

  Rect title_area = ClientRect().Inset(kMargin, 0);
  if (dialog->HasOkButton()) {
    const Rect button = OkButtonRect();
    canvas.FillRounded(button, button.height() / 2, pressed_ ? kPressedButton : kButton);
    canvas.DrawText(u"OK", button, kButtonStyle);
    title_area.right = button.left - kMargin;
  }
  canvas.DrawText(dialog->title(), title_area, kTitleStyle);
}

void TitleBar::OnPenDown(const PenEvent& pen) { SetPressed(OkButtonRect().Contains(pen.point)); }

void TitleBar::OnPenUp(const PenEvent& pen) {
  // Read before SetPressed clears the state. A pen that slid off the button and was lifted
  // elsewhere doesn't count.
  const bool tapped = pressed_ && OkButtonRect().Contains(pen.point);
  SetPressed(false);
  if (tapped) WindowStack::Get().PressOkButton();
}

void TitleBar::SetPressed(bool pressed) {
  pressed_ = pressed;
  Invalidate(OkButtonRect());
}

}  // namespace platform
