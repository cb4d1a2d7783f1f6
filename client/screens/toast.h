// The small box without buttons that floats over the page while a long action runs, such as the
// clearing of the picture cache. There is at most one.
#pragma once

#include <string>

#include "platform/gui/window.h"

namespace vemla {

class CPopMsgDlg : public platform::Window {
 public:
  static constexpr int kMargin = 10;  ///< Above and below the text; twice this at the sides.
  static constexpr int kCornerSize = 10;
  static constexpr int kBorderWidth = 2;
  static constexpr platform::Font kFont = {22, platform::Font::kBold};

  explicit CPopMsgDlg(std::u16string text) : text_(std::move(text)) {}

 private:
  /// Centred horizontally, its bottom edge 10 pixels below two thirds of the screen's height.
  platform::Rect Place(platform::Size screen) const override;
  void OnPaint(platform::Canvas& canvas) override;
  /// Enter and Escape take the box away.
  void OnKey(platform::Key) override { Hide(); }

  std::u16string text_;
};

/// Closes the toast that is shown, then shows this one until CloseToast.
void ShowToast(std::u16string text);
/// False when there was none.
bool CloseToast();
/// The toast on screen, or null.
const CPopMsgDlg* CurrentToast();

}  // namespace vemla
