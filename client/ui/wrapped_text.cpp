#include "client/ui/wrapped_text.h"

#include "platform/core/text.h"

namespace vemla {

int WidthEstimate::Of(char16_t unit) const {
  if (platform::IsDigit(unit)) return digit_;
  return unit < 0x80 ? letter_ : 2 * letter_ - 1;
}

namespace {

struct Line {
  std::size_t length = 0;   ///< In code units, with its line break.
  std::size_t content = 0;  ///< Without it.
  bool broken = false;      ///< Ended by a line break.
  bool overflowed = false;  ///< Ended before the character that the estimate found too wide.
};

/// The next line of `text` by the estimate. A line that starts with the character that overflowed
/// the previous one takes it whatever its width.
Line EstimatedLine(std::u16string_view text, const WidthEstimate& estimate, int width,
                   bool starts_with_overflow) {
  int run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') return {i + 2, i, true};
    if (unit == u'\n') return {i + 1, i, true};
    if (platform::IsLowSurrogate(unit)) continue;  // a pair is one character, never split
    run += estimate.Of(unit);
    if (run > width && !(starts_with_overflow && i == 0)) return {i, i, false, true};
  }
  return {text.size(), text.size()};
}

}  // namespace

void WrappedText::Wrap(std::u16string_view text, const platform::Font& font, int width) {
  if (wrapped() || width < 1 || text.empty()) return;
  const WidthEstimate estimate(font);
  bool starts_with_overflow = false;
  for (std::size_t start = 0;;) {
    const std::u16string_view rest = text.substr(start);
    Line line = EstimatedLine(rest, estimate, width, starts_with_overflow);
    // Wide letters can fit the estimate and not the place: the rest starts the next line.
    const std::size_t fitting = font.FittingLength(rest.substr(0, line.content), width);
    if (fitting > 0 && fitting < line.content) line = {fitting, fitting};
    lines_.push_back(line.length);
    height_ += font.height + kLineSpacing;
    start += line.length;
    starts_with_overflow = line.overflowed;
    // A final line break is followed by an empty line.
    if (start == text.size() && !line.broken) return;
  }
}

void WrappedText::Draw(platform::Canvas& canvas, std::u16string_view text,
                       const platform::Rect& area, int top,
                       const platform::TextStyle& style) const {
  const platform::TextStyle line_style{
      style.font,
      style.color,
      {style.format.align, platform::VerticalAlign::Top, style.format.ellipsis}};
  const int first_visible = canvas.visible().top;
  std::size_t start = 0;
  for (std::size_t length : lines_) {
    // A line that the bottom would cut is left out: a text at rest shows whole lines only.
    if (top + style.font.height > area.bottom) return;
    if (top + style.font.height > first_visible) {
      std::u16string_view line = text.substr(start, length);
      while (!line.empty() && (line.back() == u'\n' || line.back() == u'\r')) line.remove_suffix(1);
      canvas.DrawText(line, {area.left, top, area.right, area.bottom}, line_style);
    }
    start += length;
    top += style.font.height + kLineSpacing;
  }
}

}  // namespace vemla
