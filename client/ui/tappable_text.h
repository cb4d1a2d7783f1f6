// A text on a colour that works as a button: the Cancel of the upgrade download, a keyword of the
// search history. It turns red while the pen is on it.
#pragma once

#include "client/ui/pressable.h"
#include "platform/core/text.h"

namespace vemla {

class CTappableText : public CPressable {
 public:
  static constexpr Color kTextColor = platform::kWhite;
  static constexpr Color kPressedTextColor = ColorRef(0x0000FF);
  static constexpr Color kBackground = ColorRef(0x0085FF);

  explicit CTappableText(platform::TextFormat format)
      : CPressable(Feedback::Pressed), format_(format) {}

  /// -1 for none; else 0.
  int SetText(const platform::OptionalText& text);
  const platform::OptionalText& GetText() const { return text_; }
  void SetBkColor(Color color) { background_ = color; }
  void SetFont(const platform::Font& font) { font_ = font; }

  void Release() override;
  void Draw(Canvas& canvas) override;

 private:
  platform::OptionalText text_;
  platform::Font font_;
  Color background_ = kBackground;
  platform::TextFormat format_;
};

/// Sends WM_SKIN_COMMAND with its id when tapped.
class CTextPanel : public CTappableText {
 public:
  CTextPanel() : CTappableText({platform::Align::Center, platform::VerticalAlign::Middle, true}) {}

  int SetFont(int height, int weight);

 private:
  void OnTapped() override;
};

}  // namespace vemla
