// Conversions between our types and Qt's. Only this folder's sources include it.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

#include "platform/gui/canvas.h"

namespace platform {

struct QtBridge {
  static Image Wrap(QImage pixels);
  static const QImage& Pixels(const Image& image);
  static const QImage& Pixels(const Canvas& canvas);
};

inline QPoint ToQt(Point point) { return {point.x, point.y}; }
inline QSize ToQt(Size size) { return {size.width, size.height}; }
inline QRect ToQt(const Rect& rect) { return {ToQt(rect.origin()), ToQt(rect.size())}; }
inline QColor ToQt(Color color) { return QColor::fromRgba(color.argb); }
inline QString ToQt(std::u16string_view text) { return QStringView(text).toString(); }
QFont ToQt(const Font& font);

/// From the top of a line of that font.
int Baseline(const Font& font);

}  // namespace platform
