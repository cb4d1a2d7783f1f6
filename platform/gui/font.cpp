#include "platform/gui/font.h"

#include <QFontMetrics>
#include <cmath>

#include "platform/core/text.h"
#include "platform/gui/qt_bridge.h"

namespace platform {
namespace {

// In ems: the depth of a Latin descender, and a line that also has room for accents.
constexpr double kDescent = 0.235;
constexpr double kLineHeight = 1.17;

int GlyphSize(const Font& font) { return std::lround(font.height / kLineHeight); }

}  // namespace

QFont ToQt(const Font& font) {
  QFont face(QStringList{"宋体", "WenQuanYi Micro Hei"});
  face.setPixelSize(GlyphSize(font));
  // Neither face has a bold cut, and a synthetic one clogs small Chinese characters.
  face.setBold(font.weight >= Font::kHeavy);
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
