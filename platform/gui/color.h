// A colour, and how much of what lies beneath it hides.
#pragma once

#include <cstdint>

namespace platform {

struct Color {
  std::uint32_t argb = 0;

  constexpr Color WithAlpha(std::uint8_t alpha) const {
    return {std::uint32_t{alpha} << 24 | (argb & 0xFFFFFF)};
  }
  friend constexpr bool operator==(Color, Color) = default;
};

/// An opaque colour from 0xRRGGBB.
constexpr Color Rgb(std::uint32_t rgb) { return {0xFF000000 | rgb}; }

inline constexpr Color kTransparent{};
inline constexpr Color kBlack = Rgb(0x000000);
inline constexpr Color kWhite = Rgb(0xFFFFFF);

}  // namespace platform
