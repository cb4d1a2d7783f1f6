// One picture being drawn, and the few strokes that the whole skin is made of.
#pragma once

#include <functional>
#include <initializer_list>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace skin {

/// The look of a picture that has several. `Selected` is also pressed, checked and lit.
enum class State { Normal, Selected, Disabled };

/// Starts out transparent. Throws `std::runtime_error` for an icon or a character that the fonts
/// lack, so that no empty box gets into the skin.
class Sheet {
 public:
  explicit Sheet(QSize size);

  const QImage& Image() const { return image_; }
  QRectF Bounds() const { return image_.rect(); }

  void Fill(const QRectF& rect, const QBrush& brush);
  void Fill(const QPainterPath& path, const QBrush& brush);
  /// A radius of `kRound` makes a pill or a disc.
  void FillRounded(const QRectF& rect, qreal radius, const QBrush& brush);
  /// `name` is a name of the Material Icons font; `size` is the side of the icon's square.
  void Icon(const QString& name, QPointF center, int size, const QColor& color);
  /// `size` is the width of a Chinese character.
  void Text(const QString& text, QPointF center, int size, const QColor& color);

 private:
  QImage image_;
  QPainter painter_;
};

/// Draws one look of a picture.
using Shape = std::function<void(Sheet&, State)>;

constexpr qreal kRound = 1000;

qreal TextWidth(const QString& text, int size);
QRectF Square(QPointF center, qreal side);
/// Evenly spaced colours across whatever is filled with the brush.
QBrush Gradient(Qt::Orientation direction, std::initializer_list<QColor> colors);

}  // namespace skin
