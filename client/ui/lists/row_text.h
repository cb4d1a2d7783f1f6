// How the rows of the lists set their texts and ratings: a title on up to two lines, a clock
// time, and a row of stars.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gui/canvas.h"

namespace vemla {

struct TwoLineRule {
  /// A carriage return and line feed in the first line end it there.
  bool breaks_at_line_end = false;
  /// The first line holds the characters whose estimated widths sum to less than the width,
  /// rather than to no more than it.
  bool stops_short = false;
};

/// One line when two lines don't fit the area's height, else two: the first holds the characters
/// that fit by their estimated widths (`WidthEstimate`) and never more than really fit; the second
/// ends in an ellipsis.
void DrawTwoLines(platform::Canvas& canvas, std::u16string_view text, const platform::Rect& area,
                  const platform::TextStyle& style, TwoLineRule rule = {});

/// The code units that the first of two lines takes.
std::size_t FirstLineLength(std::u16string_view text, int width, const platform::Font& font,
                            TwoLineRule rule = {});

/// The text on one line: line breaks become blanks.
std::u16string SingleLine(std::u16string_view text);

/// "01:02:03" for a time of an hour or more, else "02:03". A negative time is 0.
std::u16string ClockText(std::int64_t milliseconds);

/// `lit` lit stars and, up to five, unlit ones, side by side in cells of the unlit star's size
/// from `at`; a negative count lights none. Stars stop where the next would cross `right`.
void DrawStars(platform::Canvas& canvas, const platform::Image& lit, const platform::Image& unlit,
               platform::Point at, std::int64_t lit_count, int right);

}  // namespace vemla
