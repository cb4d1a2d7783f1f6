#include "skin/sheet.h"

#include <algorithm>
#include <stdexcept>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QLinearGradient>

namespace skin {
namespace {

constexpr char kIconFamily[] = "Material Icons";
constexpr char kTextFamily[] = "WenQuanYi Micro Hei";
// The Chinese font has one weight; tracing its outlines gives a medium one.
constexpr qreal kTraceWidthPerPixel = 0.028;

QFont Font(const char* family, int size) {
  QFont font(family);
  font.setPixelSize(size);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::NoFontMerging);
  if (!QFontInfo(font).family().startsWith(family)) {
    throw std::runtime_error(std::string("the font is not installed: ") + family);
  }
  return font;
}

}  // namespace

Sheet::Sheet(QSize size) : image_(size, QImage::Format_ARGB32_Premultiplied) {
  image_.fill(Qt::transparent);
  painter_.begin(&image_);
  painter_.setRenderHint(QPainter::Antialiasing);
}

void Sheet::Fill(const QRectF& rect, const QBrush& brush) { FillRounded(rect, 0, brush); }

void Sheet::Fill(const QPainterPath& path, const QBrush& brush) { painter_.fillPath(path, brush); }

void Sheet::FillRounded(const QRectF& rect, qreal radius, const QBrush& brush) {
  radius = std::min({radius, rect.width() / 2, rect.height() / 2});
  QPainterPath path;
  path.addRoundedRect(rect, radius, radius);
  Fill(path, brush);
}

void Sheet::Icon(const QString& name, QPointF center, int size, const QColor& color) {
  const QFont font = Font(kIconFamily, size);
  // A known name is a ligature: it shapes into one square glyph.
  if (qRound(QFontMetricsF(font).horizontalAdvance(name)) != size) {
    throw std::runtime_error("no such icon: " + name.toStdString());
  }
  QPainterPath path;
  path.addText(Square(center, size).bottomLeft().toPoint(), font, name);
  Fill(path, color);
}

void Sheet::Text(const QString& text, QPointF center, int size, const QColor& color) {
  const QFont font = Font(kTextFamily, size);
  const QFontMetricsF metrics(font);
  if (!std::ranges::all_of(text, [&](QChar character) { return metrics.inFont(character); })) {
    throw std::runtime_error("the font lacks a character of " + text.toStdString());
  }
  // Centring a full-height character, not the text's own ink, keeps neighbours on one baseline.
  const QPointF middle(TextWidth(text, size) / 2, metrics.tightBoundingRect("栗").center().y());
  QPainterPath path;
  path.addText((center - middle).toPoint(), font, text);
  Fill(path, color);
  painter_.strokePath(path, QPen(color, size * kTraceWidthPerPixel));
}

qreal TextWidth(const QString& text, int size) {
  return QFontMetricsF(Font(kTextFamily, size)).horizontalAdvance(text);
}

QRectF Square(QPointF center, qreal side) {
  return {center.x() - side / 2, center.y() - side / 2, side, side};
}

QBrush Gradient(Qt::Orientation direction, std::initializer_list<QColor> colors) {
  QLinearGradient gradient({0, 0}, direction == Qt::Horizontal ? QPointF(1, 0) : QPointF(0, 1));
  gradient.setCoordinateMode(QGradient::ObjectMode);
  for (qreal index = 0; const QColor& color : colors) {
    gradient.setColorAt(index++ / (colors.size() - 1), color);
  }
  return gradient;
}

}  // namespace skin
