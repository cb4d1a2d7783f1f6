// The skin's colours: a dark ground, surfaces that lighten as they rise, and one orange.
#pragma once

#include <QColor>

namespace skin {

constexpr QColor kGround{0x10, 0x12, 0x16};   // Continues the window's title bar.
constexpr QColor kBar{0x18, 0x1B, 0x21};      // Navigation and player bars.
constexpr QColor kSurface{0x1E, 0x21, 0x29};  // Rows, panels and popups.
constexpr QColor kOutline{0x2C, 0x30, 0x3A};
constexpr QColor kRaised{0x31, 0x36, 0x42};  // Buttons.
constexpr QColor kCream{0xFF, 0xE9, 0xD4};   // Wherever the program writes in black.

constexpr QColor kWhite{0xFF, 0xFF, 0xFF};
constexpr QColor kText{0xE9, 0xEB, 0xF0};
constexpr QColor kSoftText{0xA9, 0xAF, 0xBC};
constexpr QColor kFaint{0x62, 0x68, 0x76};

constexpr QColor kOrange{0xFF, 0x73, 0x02};  // The captions and sliders use it too.
constexpr QColor kLightOrange{0xFF, 0x9A, 0x3C};
constexpr QColor kDeepOrange{0xF0, 0x5A, 0x00};
constexpr QColor kBurntOrange{0xB4, 0x46, 0x00};
constexpr QColor kEmber{0x45, 0x2E, 0x21};  // A surface tinted with the orange.
constexpr QColor kChestnut{0x5A, 0x22, 0x0A};

constexpr QColor kRed{0xEF, 0x4B, 0x4B};
constexpr QColor kGreen{0x2D, 0xB5, 0x6E};
constexpr QColor kBlue{0x4A, 0x8F, 0xF0};

inline QColor Faded(QColor color, float opacity) {
  color.setAlphaF(opacity);
  return color;
}

}  // namespace skin
