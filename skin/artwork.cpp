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

/// All of `bounds` below a swell around `level`; `phase` is in turns.
QPainterPath Water(const QRectF& bounds, qreal level, qreal phase) {
  const qreal height = bounds.width() * 0.03;
  const qreal length = bounds.width() * 0.875;
  QPainterPath water(bounds.bottomLeft());
  for (qreal x = bounds.left(); x <= bounds.right(); ++x) {
    water.lineTo(x, level + height * std::sin(2 * std::numbers::pi * (x / length + phase)));
  }
  water.lineTo(bounds.bottomRight());
  return water;
}

/// 栗舟 is a "chestnut boat": a chestnut-brown hull under a play sign for a mainsail.
void Boat(Sheet& sheet, const QRectF& box, const QColor& sail_color, const QColor& hull_color) {
  QPainterPath sails({44, 18});
  sails.quadTo(44, 12, 49, 15.4);
  sails.lineTo(76, 34.4);
  sails.quadTo(79.6, 37, 76, 39.6);
  sails.lineTo(49, 58.6);
  sails.quadTo(44, 62, 44, 56);
  sails.closeSubpath();
  sails.moveTo(39.5, 26);
  sails.lineTo(39.5, 59);
  sails.quadTo(30, 59, 22, 57);
  sails.quadTo(34, 44, 39.5, 26);
  sheet.Fill(Placed(sails, box), sail_color);

  QPainterPath hull({16, 62});
  hull.quadTo(55, 69, 87, 57);
  hull.quadTo(81, 75, 68, 82);
  hull.lineTo(30, 82);
  hull.quadTo(20, 75, 16, 62);
  sheet.Fill(Placed(hull, box), hull_color);
}

void Badge(Sheet& sheet, const QRectF& box) {
  const QRectF grid(0, 0, 100, 100);
  QPainterPath tile;
  tile.addRoundedRect(box, 48, 48, Qt::RelativeSize);
  sheet.Fill(tile, Gradient(Qt::Vertical, {kLightOrange, kDeepOrange}));
  Boat(sheet, box, kWhite, kChestnut);
  sheet.Fill(Placed(Water(grid, 79, 0.55), box) & tile, kCream);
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

void Divider(Sheet& sheet, State) { sheet.Fill(QRectF(0, 2, sheet.Bounds().width(), 1), kOutline); }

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
  const auto wave = [&](qreal level, qreal phase, const QColor& crest) {
    sheet.Fill(Water(sheet.Bounds(), level, phase), Gradient(Qt::Vertical, {crest, kGround}));
  };
  wave(536, 0.1, kOrange);
  wave(558, 0.45, kChestnut.lighter(140));
  wave(586, 0.8, kSurface);
}

}  // namespace skin
