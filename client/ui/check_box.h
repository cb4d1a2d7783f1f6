// A picture that shows checked or unchecked, with a label to its right. Its state is its value:
// Selected is checked, and Disabled shows unchecked. A tap toggles it and sends
// WM_CHECKBOX_TOGGLED with 1 (now checked) or 0.
#pragma once

#include <string_view>

#include "client/ui/pressable.h"
#include "platform/core/text.h"

namespace vemla {

class CSkinCheckBox : public CPressable {
 public:
  static constexpr int kLabelGap = 10;

  CSkinCheckBox() : CPressable(Feedback::None) {}

  // 0, or -1 when the picture can't be loaded.
  int SetNormalImage(std::u16string_view path);
  int SetCheckedImage(std::u16string_view path);
  /// -1 for none; else 0.
  int SetText(const platform::OptionalText& text);
  int SetFont(int height, int weight);
  void SetTextColor(Color color) { text_color_ = color; }
  bool IsChecked() const { return GetState() == ElementState::Selected; }

  void Release() override;
  void Draw(Canvas& canvas) override;

 private:
  void OnTapped() override;

  platform::Image unchecked_;
  platform::Image checked_;
  platform::Font font_;
  Color text_color_ = platform::kBlack;
  platform::OptionalText label_;
};

}  // namespace vemla
