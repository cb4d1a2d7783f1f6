/*
 * Keeps a single floating text box in one static slot that ShowToast fills and CloseToast empties.
 * The box works out its own rectangle from the width of its text and the screen's size.
 */
#include "client/screens/toast.h"

#include <memory>
#include <utility>

#include "client/ui/skin_ctrl.h"

namespace vemla {
namespace {

constexpr Color kBorderColor = ColorRef(0x888888);
constexpr Color kFillColor = ColorRef(0x3C3C3C);

std::unique_ptr<CPopMsgDlg>& TheToast() {
  static std::unique_ptr<CPopMsgDlg> toast;
  return toast;
}

}  // namespace

// On a 480 by 800 screen, a text 100 wide starts at 190, so the box spans 170 to 310. Its bottom
// is 800 - 266 + 10 = 544.
platform::Rect CPopMsgDlg::Place(platform::Size screen) const {
  const int width = kFont.Width(text_);
  const int height = text_.empty() ? 0 : kFont.height;
  const int left = (screen.width - width) / 2;
  const int bottom = screen.height - screen.height / 3;
  return {left - 2 * kMargin, bottom - height - kMargin, left + width + 2 * kMargin,
          bottom + kMargin};
}

void CPopMsgDlg::OnPaint(platform::Canvas& canvas) {
  const platform::Rect all = ClientRect();
  canvas.Fill(all, kBorderColor);
  canvas.FillRounded(all, kCornerSize / 2, kFillColor, kBorderColor, kBorderWidth);
  canvas.DrawText(
      text_, all,
      {kFont, platform::kWhite, {platform::Align::Center, platform::VerticalAlign::Middle}});
}

void ShowToast(std::u16string text) {
  CloseToast();
  TheToast() = std::make_unique<CPopMsgDlg>(std::move(text));
  TheToast()->Show();
}

// The slot is emptied first; the old box is destroyed as the statement ends.
bool CloseToast() { return std::exchange(TheToast(), nullptr) != nullptr; }

const CPopMsgDlg* CurrentToast() { return TheToast().get(); }

}  // namespace vemla
