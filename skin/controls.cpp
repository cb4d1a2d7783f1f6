#include "skin/controls.h"

#include <stdexcept>

#include "skin/palette.h"

namespace skin {
namespace {

constexpr qreal kRowRadius = 12;
constexpr qreal kChoiceSide = 22;
constexpr qreal kChoiceBorder = 2;

struct Colors {
  QBrush fill;
  QColor ink;
};

Colors ColorsOf(Tone tone, State state) {
  const QBrush orange = Gradient(Qt::Vertical, {kOrange.lighter(108), kDeepOrange});
  if (state == State::Disabled) return {kOutline.darker(115), kFaint};
  const bool pressed = state == State::Selected;
  switch (tone) {
    case Tone::Plain: return pressed ? Colors{orange, kWhite} : Colors{kRaised, kText};
    case Tone::Tinted: return pressed ? Colors{orange, kWhite} : Colors{kEmber, kLightOrange};
    case Tone::Primary: return pressed ? Colors{kBurntOrange, kCream} : Colors{orange, kWhite};
    case Tone::Danger: return pressed ? Colors{kRed, kWhite} : Colors{kRaised, kRed.lighter(115)};
    case Tone::Bare: return {kBar, pressed ? kOrange : kText};
  }
  return {};
}

void RequireFit(const QString& label, qreal width, const QRectF& room) {
  constexpr qreal kLeastPadding = 4;
  if (width + 2 * kLeastPadding > room.width()) {
    throw std::runtime_error("the label doesn't fit: " + label.toStdString());
  }
}

/// The box of a check box or a radio choice. It brings its own patch of surface, which wipes the
/// other look's soft edge however often the two are drawn over each other.
void Choice(Sheet& sheet, State state, qreal radius) {
  const QPointF center = sheet.Bounds().center();
  const bool checked = state == State::Selected;
  sheet.Fill(Square(center, kChoiceSide + 2), kSurface);
  sheet.FillRounded(Square(center, kChoiceSide), radius, checked ? kOrange : kSoftText);
  if (checked) return;
  sheet.FillRounded(Square(center, kChoiceSide - 2 * kChoiceBorder), radius - kChoiceBorder,
                    kSurface);
}

}  // namespace

Shape Button(Face face, Tone tone, const QString& icon, const QString& label) {
  return [=](Sheet& sheet, State state) {
    const auto [fill, ink] = ColorsOf(tone, state);
    const QRectF rect = sheet.Bounds().marginsRemoved(face.inset);
    sheet.FillRounded(rect, face.radius, fill);
    if (label.isEmpty()) return sheet.Icon(icon, rect.center(), face.icon_size, ink);

    const qreal icon_room = icon.isEmpty() ? 0 : face.icon_size + face.text_size / 4;
    const qreal text_width = TextWidth(label, face.text_size);
    RequireFit(label, icon_room + text_width, rect);
    sheet.Text(label, rect.center() + QPointF(icon_room / 2, 0), face.text_size, ink);
    if (icon.isEmpty()) return;
    const QPointF shift((icon_room + text_width - face.icon_size) / 2, 0);
    sheet.Icon(icon, rect.center() - shift, face.icon_size, ink);
  };
}

Shape MenuButton(Tone tone, const QString& icon, const QString& label) {
  constexpr Face kDisc{.inset = {14, 0, 13, 27}, .radius = kRound, .icon_size = 32};
  constexpr int kTextSize = 17;
  return [=](Sheet& sheet, State state) {
    Button(kDisc, tone, icon)(sheet, state);
    const QRectF bounds = sheet.Bounds();
    RequireFit(label, TextWidth(label, kTextSize), bounds);
    sheet.Text(label, {bounds.center().x(), bounds.bottom() - 10}, kTextSize, kText);
  };
}

Shape NavTab(const QString& icon, const QString& label) {
  constexpr int kTextSize = 16;
  return [=](Sheet& sheet, State state) {
    const bool pressed = state == State::Selected;
    const qreal x = sheet.Bounds().center().x();
    if (pressed) sheet.FillRounded({x - 32, 8, 64, 34}, kRound, kEmber);
    sheet.Icon(icon, {x, 25}, 28, pressed ? kLightOrange : kText);
    RequireFit(label, TextWidth(label, kTextSize), sheet.Bounds());
    sheet.Text(label, {x, 55}, kTextSize, pressed ? kLightOrange : kSoftText);
  };
}

Shape Sign(const QColor& color, const QString& icon) {
  return [=](Sheet& sheet, State) {
    sheet.FillRounded(sheet.Bounds(), kRound, color);
    sheet.Icon(icon, sheet.Bounds().center(), 14, kWhite);
  };
}

void Row(Sheet& sheet, State state) {
  // A list copies its rows without blending, so the corners carry the page's ground.
  sheet.Fill(sheet.Bounds(), kGround);
  sheet.FillRounded(sheet.Bounds(), kRowRadius, state == State::Selected ? kCream : kSurface);
}

void CheckBox(Sheet& sheet, State state) {
  Choice(sheet, state, 6);
  if (state == State::Selected) sheet.Icon("check", sheet.Bounds().center(), 18, kWhite);
}

void Radio(Sheet& sheet, State state) {
  Choice(sheet, state, kRound);
  if (state != State::Selected) return;
  sheet.FillRounded(Square(sheet.Bounds().center(), 8), kRound, kWhite);
}

void Star(Sheet& sheet, State state) {
  const QColor color = state == State::Selected ? kLightOrange : Faded(kFaint, 0.55f);
  // As tall as the cell of a list row's stars, five of which fill its rectangle.
  sheet.Icon("star", sheet.Bounds().center(), 17, color);
}

void SliderThumb(Sheet& sheet, State state) {
  const QRectF bounds = sheet.Bounds();
  const bool held = state == State::Selected;
  sheet.FillRounded(Square(bounds.center(), bounds.height()), kRound, held ? kWhite : kOrange);
  sheet.FillRounded(Square(bounds.center(), 8), kRound, held ? kOrange : kWhite);
}

void PlayOverlay(Sheet& sheet, State) {
  const QPointF center = sheet.Bounds().center();
  sheet.FillRounded(Square(center, 48), kRound, Faded(kGround, 0.72f));
  sheet.Icon("play_arrow", center, 36, kWhite);
}

}  // namespace skin
