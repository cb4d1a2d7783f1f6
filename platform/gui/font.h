// The interface's typeface at a height and weight: "宋体", or else Noto Sans CJK SC, whose bold
// and black cuts are its own, or else WenQuanYi Micro Hei.
#pragma once

#include <compare>
#include <string_view>

namespace platform {

struct Font {
  static constexpr int kRegular = 400;
  static constexpr int kBold = 700;
  static constexpr int kHeavy = 900;

  int height = 20;  ///< The distance between lines, exactly. The glyphs fit inside it.
  int weight = kRegular;
  bool underlined = false;

  /// Of the text as one line.
  int Width(std::u16string_view text) const;
  /// How many code units from the start fit in the width; never half of a surrogate pair.
  std::size_t FittingLength(std::u16string_view text, int width) const;

  friend constexpr auto operator<=>(const Font&, const Font&) = default;
};

}  // namespace platform
