/*
 * Shared drawing and wording for list rows: text on two lines, clock times and star ratings.
 * DrawTwoLines gets the split from FirstLineLength, which estimates it from character widths and
 * then checks it against the font's own measure. Splits count units of the source text, while
 * measuring and drawing use SingleLine's output, which may be shorter; SourceLength converts
 * between them.
 */
#include "client/ui/lists/row_text.h"

#include <algorithm>

#include "client/ui/wrapped_text.h"
#include "platform/core/format.h"
#include "platform/core/text.h"

namespace vemla {
namespace {

constexpr int kStarCount = 5;
constexpr int kLineSpacing = 2;

bool IsLineEnd(std::u16string_view text, std::size_t i) {
  return text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n';
}

std::size_t EstimatedFirstLine(std::u16string_view text, int width, const platform::Font& font,
                               TwoLineRule rule) {
  const WidthEstimate estimate(font);
  int sum = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Past both units, so that the second line starts after the break: "ab\r\ncd" gives 4.
    if (rule.breaks_at_line_end && IsLineEnd(text, i)) return i + 2;
    sum += estimate.Of(text[i]);
    // With characters 25 wide in a width of 100, the plain rule takes four and stops_short three.
    if (rule.stops_short ? sum >= width : sum > width) return i;
  }
  return text.size();
}

/// The code units of the text that SingleLine turns into `shown` units.
std::size_t SourceLength(std::u16string_view text, std::size_t shown) {
  // A CR LF shows as one space: three shown units of "ab\r\ncd" come from four.
  std::size_t i = 0;
  for (std::size_t out = 0; i < text.size() && out < shown; ++i) {
    if (!IsLineEnd(text, i)) ++out;
  }
  return i;
}

}  // namespace

std::size_t FirstLineLength(std::u16string_view text, int width, const platform::Font& font,
                            TwoLineRule rule) {
  std::size_t split = EstimatedFirstLine(text, width, font, rule);
  // Keeps both halves of a surrogate pair together on the second line.
  if (split < text.size() && platform::IsLowSurrogate(text[split])) --split;
  // The estimate may take more than really fits; the rest moves to the second line.
  const std::size_t fitting = font.FittingLength(SingleLine(text.substr(0, split)), width);
  return std::min(split, SourceLength(text, fitting));
}

std::u16string SingleLine(std::u16string_view text) {
  std::u16string line;
  line.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsLineEnd(text, i)) continue;
    line.push_back(text[i] == u'\r' || text[i] == u'\n' ? u' ' : text[i]);
  }
  return line;
}

void DrawTwoLines(platform::Canvas& canvas, std::u16string_view text, const platform::Rect& area,
                  const platform::TextStyle& style, TwoLineRule rule) {
  platform::TextStyle line_style = style;
  line_style.format.ellipsis = true;
  const platform::Font& font = style.font;
  // A font of height 22 needs 46; less gets one line with an ellipsis.
  if (area.height() < 2 * (font.height + 1)) {
    canvas.DrawText(SingleLine(text), area, line_style);
    return;
  }
  const std::size_t split = FirstLineLength(text, area.width(), font, rule);
  line_style.format.ellipsis = false;
  canvas.DrawText(SingleLine(text.substr(0, split)), area, line_style);
  platform::Rect second = area;
  second.top += font.height + kLineSpacing;
  line_style.format.ellipsis = true;
  canvas.DrawText(SingleLine(text.substr(split)), second, line_style);
}

std::u16string ClockText(std::int64_t milliseconds) {
  // Negative times count as zero and parts of a second are dropped: 65,999 gives 01:05, and
  // 3,725,000 gives 01:02:05.
  const std::int64_t seconds = std::max<std::int64_t>(milliseconds, 0) / 1000;
  const std::int64_t hours = seconds / 3600;
  const std::int64_t minutes = seconds % 3600 / 60;
  if (hours != 0) return platform::Format(u"%.2d:%.2d:%.2d", hours, minutes, seconds % 60);
  return platform::Format(u"%.2d:%.2d", minutes, seconds % 60);
}

void DrawStars(platform::Canvas& canvas, const platform::Image& lit, const platform::Image& unlit,
               platform::Point at, std::int64_t lit_count, int right) {
  const platform::Size cell = unlit.size();
  // A cell without width would never advance `at.x`, so the right edge could not end the loop.
  if (cell.width <= 0) return;
  const std::int64_t shown = std::max<std::int64_t>(lit_count, 0);
  // A count of 3 gives three lit and two unlit stars, 7 gives seven lit ones; those that would
  // cross `right` are left out.
  const std::int64_t total = std::max<std::int64_t>(shown, kStarCount);
  for (std::int64_t i = 0; i < total && at.x + cell.width <= right; ++i, at.x += cell.width) {
    canvas.Draw(i < shown ? lit : unlit, platform::Rect::At(at, cell));
  }
}

}  // namespace vemla
