#include "skin/artwork.h"

#include <cmath>
#include <numbers>

#include <QRadialGradient>
#include <QTransform>

#include "skin/palette.h"

namespace skin {
namespace {

constexpr char kName[] = "栗舟";
constexpr char kMotto[] = "观看 · 上传 · 分享";

/// Moves a path drawn on a grid of 100 × 100 into `box`.
QPainterPath Placed(const QPainterPath& path, const QRectF& box) {
  return QTransform(box.width() / 100, 0, 0, box.height() / 100, box.x(), box.y()).map(path);
}

/// 栗舟 is a "chestnut boat": half a shell for a hull, and a play sign for a sail.
void Boat(Sheet& sheet, const QRectF& box, const QColor& sail_color, const QColor& hull_color) {
  QPainterPath sail({37, 21});
  sail.quadTo(37, 14, 43, 17.6);
  sail.lineTo(69, 33.4);
  sail.quadTo(74, 36.5, 69, 39.6);
  sail.lineTo(43, 55.4);
  sail.quadTo(37, 59, 37, 52);
  sheet.Fill(Placed(sail, box), sail_color);

  QPainterPath hull({19, 58});
  hull.quadTo(50, 68, 81, 58);
  hull.quadTo(85, 56.8, 83.6, 60.6);
  hull.cubicTo(78, 76, 66, 83, 50, 83);
  hull.cubicTo(34, 83, 22, 76, 16.4, 60.6);
  hull.quadTo(15, 56.8, 19, 58);
  sheet.Fill(Placed(hull, box), hull_color);
}

void Badge(Sheet& sheet, const QRectF& box) {
  sheet.FillRounded(box, box.width() * 0.24, Gradient(Qt::Vertical, {kLightOrange, kDeepOrange}));
  Boat(sheet, box, kWhite, kChestnut);
}

/// Fills everything below a gentle swell around `level`; `phase` is in turns.
void Wave(Sheet& sheet, qreal level, qreal phase, const QColor& crest) {
  constexpr qreal kHeight = 14;
  constexpr qreal kLength = 420;
  const QRectF bounds = sheet.Bounds();
  QPainterPath water(bounds.bottomLeft());
  for (qreal x = 0; x <= bounds.right(); ++x) {
    water.lineTo(x, level + kHeight * std::sin(2 * std::numbers::pi * (x / kLength + phase)));
  }
  water.lineTo(bounds.bottomRight());
  sheet.Fill(water, Gradient(Qt::Vertical, {crest, kGround}));
}

}  // namespace

Shape Flat(const QBrush& brush) {
  return [=](Sheet& sheet, State) { sheet.Fill(sheet.Bounds(), brush); };
}

Shape Panel(qreal radius) {
  return [=](Sheet& sheet, State) {
    sheet.FillRounded(sheet.Bounds(), radius, kOutline);
    sheet.FillRounded(sheet.Bounds().adjusted(1, 1, -1, -1), radius - 1, kSurface);
  };
}

void PageGround(Sheet& sheet, State) {
  // Only the header is adorned: the rows' corners rely on the rest being flat.
  sheet.Fill(sheet.Bounds(), kGround);
  sheet.FillRounded({sheet.Bounds().center().x() - 14, 53, 28, 4}, kRound,
                    Gradient(Qt::Horizontal, {kLightOrange, kDeepOrange}));
}

void BottomBar(Sheet& sheet, State) {
  // Tabs and sliders stretch slices of their bar, so it may vary only from top to bottom.
  sheet.Fill(sheet.Bounds(), kOutline);
  sheet.Fill(sheet.Bounds().adjusted(0, 1, 0, 0), kBar);
}

void Divider(Sheet& sheet, State) {
  constexpr qreal kIndent = 20;
  sheet.Fill(QRectF(kIndent, 2, sheet.Bounds().width() - 2 * kIndent, 1), kRaised);
}

void SearchArea(Sheet& sheet, State) {
  constexpr char kPrompt[] = "想看点什么？";
  constexpr int kSize = 18;
  sheet.Fill(sheet.Bounds(), Gradient(Qt::Vertical, {kGround, kSurface}));
  sheet.Text(kPrompt, {20 + TextWidth(kPrompt, kSize) / 2, 21}, kSize, kSoftText);
}

void VideoPlaceholder(Sheet& sheet, State) {
  sheet.Fill(sheet.Bounds(), Gradient(Qt::Vertical, {kRaised, kOutline}));
  Boat(sheet, Square(sheet.Bounds().center(), 52), kFaint, kFaint);
}

void UserPlaceholder(Sheet& sheet, State) {
  QPainterPath person;
  person.addEllipse(QPointF(50, 39), 18, 18);
  person.addEllipse(QPointF(50, 98), 36, 35);
  sheet.Fill(sheet.Bounds(), Gradient(Qt::Vertical, {kRaised.lighter(115), kOutline}));
  sheet.Fill(Placed(person, sheet.Bounds()), Gradient(Qt::Vertical, {kSoftText, kFaint}));
}

void ProgramIcon(Sheet& sheet, State) { Badge(sheet, sheet.Bounds().adjusted(12, 12, -12, -12)); }

void Logo(Sheet& sheet, State) {
  Badge(sheet, {46, 6, 96, 96});
  sheet.Text(kName, {232, 40}, 58, kWhite);
  sheet.Text(kMotto, {232, 90}, 16, kSoftText);
}

void Splash(Sheet& sheet, State) {
  const QPointF center(sheet.Bounds().center().x(), 230);
  QRadialGradient glow(center, center.y());
  glow.setStops({{0, Faded(kOrange, 0.3f)}, {0.55, Faded(kOrange, 0.07f)}, {1, Faded(kOrange, 0)}});
  sheet.Fill(sheet.Bounds(), kGround);
  sheet.Fill(sheet.Bounds(), glow);
  Badge(sheet, Square(center, 144));
  sheet.Text(kName, center + QPointF(0, 132), 60, kWhite);
  sheet.Text(kMotto, center + QPointF(0, 194), 20, kSoftText);
  // The nearest wave is dark: an upgrade's caption and progress bar lie on it.
  Wave(sheet, 536, 0.1, kOrange);
  Wave(sheet, 558, 0.45, kChestnut.lighter(140));
  Wave(sheet, 586, 0.8, kSurface);
}

}  // namespace skin
