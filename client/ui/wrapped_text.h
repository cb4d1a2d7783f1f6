// A text broken into lines by the toolkit's own rule, and drawn line by line. The rule estimates
// widths from two measured characters rather than measuring each one; a line that the estimate
// lets run wider than its place is cut where it really ends.
#pragma once

#include <string_view>
#include <vector>

#include "platform/gui/canvas.h"

namespace vemla {

/// The width of a character as the toolkit estimates it: a digit is as wide as "1", other ASCII as
/// "T", anything else as two "T"s less a pixel.
class WidthEstimate {
 public:
  explicit WidthEstimate(const platform::Font& font)
      : letter_(font.Width(u"T")), digit_(font.Width(u"1")) {}

  int Of(char16_t unit) const;

 private:
  int letter_;
  int digit_;
};

class WrappedText {
 public:
  static constexpr int kLineSpacing = 2;

  /// Until Wrap, there are no lines.
  bool wrapped() const { return !lines_.empty(); }
  void Clear() { lines_.clear(), height_ = 0; }

  /// Breaks at CR LF, at LF, and before the character that would make a line wider than `width`
  /// by the estimate, or earlier where the line really is wider. A line keeps its line break.
  /// Nothing happens for a width below 1 or an empty text.
  void Wrap(std::u16string_view text, const platform::Font& font, int width);
  /// Every line counts its height and the spacing; so does the empty line after a final break.
  int height() const { return height_; }
  /// In code units.
  const std::vector<std::size_t>& lines() const { return lines_; }

  /// One line under the other from `top`, in the style's font, colour and horizontal alignment,
  /// as long as a line fits above the area's bottom. The canvas clips nothing: the caller does.
  void Draw(platform::Canvas& canvas, std::u16string_view text, const platform::Rect& area, int top,
            const platform::TextStyle& style) const;

 private:
  std::vector<std::size_t> lines_;
  int height_ = 0;
};

}  // namespace vemla
