#include "platform/gui/font.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <algorithm>
#include <cmath>

#include "platform/core/text.h"
#include "platform/gui/qt_bridge.h"

namespace platform {
namespace {

constexpr char kFace[] = "Noto Sans CJK SC";
constexpr char kFallbackFace[] = "WenQuanYi Micro Hei";

// In ems: the depth below the baseline that the face's lowest glyphs reach ("|", "g", "("), and a
// line that has room for them and for the tallest, antialiased.
constexpr double kDescent = 0.28;
constexpr double kLineHeight = 1.26;

int GlyphSize(const Font& font) { return std::lround(font.height / kLineHeight); }

/// Whether the face has a bold and a black cut of its own. The fall-back has one weight only, and
/// a bold made up from it clogs small Chinese characters, so it is bold only at the heaviest.
bool HasWeights() {
  static const bool cut = QFontDatabase::styles(kFace).contains("Bold");
  return cut;
}

}  // namespace

QFont ToQt(const Font& font) {
  QFont face(QStringList{"宋体", kFace, kFallbackFace});
  face.setPixelSize(GlyphSize(font));
  if (HasWeights()) {
    face.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight, 1, 1000)));
  } else {
    face.setBold(font.weight >= Font::kHeavy);
  }
  face.setUnderline(font.underlined);
  face.setStyleStrategy(QFont::NoSubpixelAntialias);
  face.setHintingPreference(QFont::PreferVerticalHinting);
  face.setKerning(false);
  return face;
}

int Baseline(const Font& font) { return font.height - std::ceil(GlyphSize(font) * kDescent); }

int Font::Width(std::u16string_view text) const {
  return std::ceil(QFontMetricsF(ToQt(*this)).horizontalAdvance(ToQt(text)));
}

std::size_t Font::FittingLength(std::u16string_view text, int width) const {
  // Doubling first keeps the cost in proportion to one line, however long the text is.
  const auto fits = [&](std::size_t length) { return Width(Truncate(text, length)) <= width; };
  std::size_t fitting = 0;
  std::size_t too_long = 16;
  for (; fits(too_long); too_long *= 2) {
    if (too_long >= text.size()) return text.size();
    fitting = too_long;
  }
  while (too_long - fitting > 1) {
    const std::size_t middle = (fitting + too_long) / 2;
    (fits(middle) ? fitting : too_long) = middle;
  }
  return Truncate(text, fitting).size();
}

}  // namespace platform
