#include "client/ui/wrapped_text.h"

#include "platform/core/text.h"

namespace vemla {

void WrappedText::Wrap(std::u16string_view text, const platform::Font& font, int width) {
  if (wrapped()) return;
  if (width < 1 || text.empty()) return;
  const int letter = font.Width(u"T");
  const int digit = font.Width(u"1");
  const int line_height = font.height + kLineSpacing;
  const auto end_line = [&](std::size_t length) {
    lines_.push_back(length);
    height_ += line_height;
  };

  std::size_t count = 0;     // in the current line
  std::size_t previous = 0;  // before the current character
  int run = 0;               // the estimated width of the current line
  for (std::size_t i = 0; i < text.size();) {
    const char16_t unit = text[i];
    if (unit == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
      end_line(count + 2);
      count = 0;
      run = 0;
      i += 2;
    } else {
      ++count;
      if (unit == u'\n') {
        end_line(count);
        count = 0;
        run = 0;
      } else if (!platform::IsLowSurrogate(unit)) {  // a pair is one character, never split
        const int estimate = platform::IsDigit(unit) ? digit
                             : unit < 0x80           ? letter
                                                     : 2 * letter - 1;
        run += estimate;
        if (run > width) {
          end_line(previous);
          count = 1;
          run = estimate;
        }
      }
      ++i;
    }
    previous = count;
  }
  end_line(previous);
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
