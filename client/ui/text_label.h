// A read-only text of several lines without scrolling: the message popup's and the comment popup's.
// The popups ask it for the height of its wrapped text to centre it.
#pragma once

#include "client/ui/skin_ctrl.h"
#include "client/ui/wrapped_text.h"
#include "platform/core/text.h"

namespace vemla {

class CTextLabel : public CSkinCtrl {
 public:
  /// -1 for none; else 0. The text is wrapped again at the next draw or measure.
  int SetText(const platform::OptionalText& text);
  /// Set before the text is first wrapped: it isn't wrapped again for a new font.
  int SetFont(int height, int weight);
  void SetTextColor(Color color) { color_ = color; }
  /// Of each line.
  void SetFormat(platform::Align align) { align_ = align; }
  /// Of the text wrapped to that width; once wrapped, the height stays until the next text.
  int GetTextHeight(int width);

  void Release() override;
  void Draw(Canvas& canvas) override;

 private:
  platform::OptionalText text_;
  platform::Font font_;
  Color color_ = platform::kWhite;
  WrappedText lines_;
  platform::Align align_ = platform::Align::Left;
};

}  // namespace vemla
