// One line of text over whatever lies behind it, and the outlined title of a page or popup.
#pragma once

#include "client/ui/skin_ctrl.h"
#include "platform/core/text.h"

namespace vemla {

class CSkinLabel : public CSkinCtrl {
 public:
  static constexpr platform::TextFormat kCentred = {platform::Align::Center,
                                                    platform::VerticalAlign::Middle};

  /// -1 for none, which changes nothing; else 0. The caller redraws a label that is on screen.
  int SetText(const platform::OptionalText& text);
  const platform::OptionalText& GetText() const { return text_; }
  int SetFont(int height, int weight);
  void SetTextColor(Color color) { color_ = color; }
  void SetFormat(platform::TextFormat format) { format_ = format; }

  void Release() override;
  void Draw(Canvas& canvas) override;

 protected:
  const platform::Font& font() const { return font_; }
  Color color() const { return color_; }
  platform::TextFormat format() const { return format_; }

 private:
  platform::OptionalText text_;
  platform::Font font_;
  Color color_ = platform::kWhite;
  platform::TextFormat format_ = kCentred;
};

/// Orange text with a one-pixel white outline, by default. Without a text it draws nothing.
class CCaption : public CSkinLabel {
 public:
  static constexpr Color kTextColor = ColorRef(0x0273FF);

  CCaption() { SetTextColor(kTextColor); }

  void SetOutlineColor(Color color) { outline_ = color; }

  void Draw(Canvas& canvas) override;

 private:
  Color outline_ = platform::kWhite;
};

}  // namespace vemla
